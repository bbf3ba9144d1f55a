#include "playback/pitch_tables.h"

#include "model/score_helpers.h"
#include "model/voices.h"
#include "model/voice_playback.h"

namespace notarion {

int32_t gOttavaShift = 0;

namespace {

int32_t DegreeSemitone(int32_t degree) {
    switch (degree) {
        case 1: return 1;
        case 2: return 3;
        case 4: return 5;
        case 8: return 6;
        case 16: return 8;
        case 32: return 10;
        case 64: return 12;
        default: return 0;  // rests and values that are no degree flag
    }
}

int32_t OctaveCodeShift(int32_t code) {
    switch (code) {
        case 11: return 12;
        case 12: return 24;
        case 13: return 36;
        case 9: return -12;
        case 8: return -24;
        case 7: return -36;
        default: return 0;
    }
}

// Reference of each clef: the value that makes position p the (c + p)-th step below the top E.
int32_t ClefReference(int32_t clef) {
    switch (clef) {
        case 0: return 8;
        case 1: return 14;
        case 2: return 20;
        case 4: return 12;
        case 5: return 16;
        default: return 9;
    }
}

int32_t ClefKeySignatureBase(int32_t clef) {
    switch (clef) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 4;
        case 5: return -1;
        default: return 0;
    }
}

constexpr int32_t kSharpOrder[7] = {19, 22, 18, 21, 24, 20, 23};  // F C G D A E B (treble)
constexpr int32_t kFlatOrder[7] = {23, 20, 24, 21, 25, 22, 26};   // B E A D G C F (treble)
constexpr int32_t kMaxKey = 128;

}  // namespace

int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t octaveOffset,
                              int32_t line, int32_t keyOffset) {
    const int32_t semitone = DegreeSemitone(degree);
    const int32_t shift = OctaveCodeShift(octaveCode);
    const int32_t base = 59 + 12 * octaveOffset;
    const int32_t voice = VoiceOfLine(line);
    const int32_t type = (voice >= 0 && voice < kVoiceInfoCount) ? gVoiceInfo[voice].notationType : 0;
    const int32_t program = (voice >= 0 && voice < kPlaybackVoices) ? gVoiceProgram[voice] : 0;
    int32_t key;
    switch (type) {
        case kVoiceJianpuDrum: key = semitone + shift + base; break;
        case kVoiceJianpuRhythm: key = program; break;
        case kVoiceJianpuOldDrum: key = program + (semitone + shift + base) - 60; break;
        default: key = semitone + shift + base + keyOffset; break;
    }
    key += 12 * gOttavaShift;
    return key < 0 ? 0 : key;
}

void SetKeyAccidentalAllOctaves(StaffPitchTables& tables, int32_t position, int32_t value) {
    for (int32_t p = position - 21; p <= position + 21; p += 7)
        if (p >= -3 && p <= 46) tables.keyAccidentals[p + 3] = value;
}

void BuildKeySignatureAccidentals(StaffPitchTables& tables, int32_t clef, int32_t keySignature) {
    tables.keyAccidentals.fill(0);
    const int32_t base = ClefKeySignatureBase(clef);
    for (int32_t k = 0; k < keySignature && k < 7; ++k)
        SetKeyAccidentalAllOctaves(tables, base + kSharpOrder[k], 1);
    for (int32_t k = 0; k < -keySignature && k < 7; ++k)
        SetKeyAccidentalAllOctaves(tables, base + kFlatOrder[k], -1);
}

StaffPitchTables BuildStaffPitchTables(int32_t clef, int32_t keySignature, int32_t octaveShift) {
    StaffPitchTables tables;
    BuildKeySignatureAccidentals(tables, clef, keySignature);
    const int32_t c = ClefReference(clef);
    for (int32_t p = kStaffFirstPosition; p <= kStaffLastPosition; ++p) {
        const int32_t d = c + p;
        const int32_t e = d / 7;
        const int32_t m = d % 7;
        const int32_t f = m > 2 ? 1 : 0;
        const int32_t natural = 124 + 12 * (octaveShift - e) - 2 * m + f;
        tables.naturalKeys[p + 3] = natural;
        tables.inKeyKeys[p + 3] = natural + tables.KeyAccidental(p);
    }
    return tables;
}

std::optional<int32_t> StaffPositionToMidiKey(int32_t clef, int32_t keySignature,
                                              int32_t position, int32_t accidental) {
    if (position < kStaffFirstPosition || position > kStaffLastPosition) return std::nullopt;
    const StaffPitchTables t = BuildStaffPitchTables(clef, keySignature, gOctaveShift);
    const int32_t natural = t.NaturalKey(position);
    switch (accidental) {
        case 0: return t.InKeyKey(position);
        case 1: return natural + 1;
        case -1: return natural - 1;
        case 2: return natural + 2;
        case -2: return natural - 2;
        case 3: return natural;
        default: return std::nullopt;
    }
}

int32_t MidiKeyToStaffPosition(int32_t clef, int32_t keySignature, int32_t key,
                               int32_t& accidentalOut) {
    if (key < 0 || key > kMaxKey) return kNoStaffPosition;
    const StaffPitchTables t = BuildStaffPitchTables(clef, keySignature, gOctaveShift);
    // Position whose in-key, natural, sharp or flat key is `key`; later positions win.
    int32_t inKey = kNoStaffPosition, natural = kNoStaffPosition, sharp = kNoStaffPosition,
            flat = kNoStaffPosition;
    for (int32_t p = kStaffFirstPosition; p <= kStaffLastPosition; ++p) {
        const int32_t n = t.NaturalKey(p);
        if (t.InKeyKey(p) == key) inKey = p;
        if (n == key) natural = p;
        if (n + 1 == key) sharp = p;
        if (n - 1 == key) flat = p;
    }
    if (inKey != kNoStaffPosition || key == 0) {
        accidentalOut = 0;
        return inKey;
    }
    if (natural != kNoStaffPosition) {
        accidentalOut = 3;
        return natural;
    }
    if (sharp != kNoStaffPosition) {
        accidentalOut = 1;
        return sharp;
    }
    if (flat != kNoStaffPosition) {
        accidentalOut = -1;
        return flat;
    }
    return kNoStaffPosition;
}

}  // namespace notarion
