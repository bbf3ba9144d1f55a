#include "model/staff_pitch.h"

#include <algorithm>

#include "base/numeric.h"
#include "model/voice_playback.h"

namespace notarion {

namespace {

constexpr int32_t kPositionsPerOctave = 7;
constexpr int32_t kLastAccidentalPosition = 46;
constexpr int32_t kMaxKey = 128;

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

// Where the key signature marks its accidentals, relative to the clef's base: the k-th sharp
// and the k-th flat (treble clef: F C G D A E B and B E A D G C F).
constexpr int32_t kSharpOrder[7] = {19, 22, 18, 21, 24, 20, 23};
constexpr int32_t kFlatOrder[7] = {23, 20, 24, 21, 25, 22, 26};

}  // namespace

void SetKeyAccidentalAllOctaves(StaffPitchTables& tables, int32_t position, int32_t value) {
    for (int32_t p = position - 3 * kPositionsPerOctave; p <= position + 3 * kPositionsPerOctave;
         p += kPositionsPerOctave)
        if (p >= kSlotStaffTop && p <= kLastAccidentalPosition) tables.keyAccidentals[p + 3] = value;
}

void BuildKeySignatureAccidentals(StaffPitchTables& tables, int32_t clef, int32_t keySignature) {
    tables.keyAccidentals.fill(0);
    const int32_t base = ClefKeySignatureBase(clef);
    for (int32_t k = 0; k < keySignature && k < 7; ++k)
        SetKeyAccidentalAllOctaves(tables, base + kSharpOrder[k], 1);
    for (int32_t k = 0; k < -keySignature && k < 7; ++k)
        SetKeyAccidentalAllOctaves(tables, base + kFlatOrder[k], -1);
}

int32_t OctaveSemitones(double octaves) {
    return RoundToLong(std::clamp(12.0 * octaves, -static_cast<double>(kFarSemitones),
                                  static_cast<double>(kFarSemitones)));
}

StaffPitchTables BuildStaffPitchTables(int32_t clef, int32_t keySignature, int32_t octaveShift) {
    StaffPitchTables tables;
    BuildKeySignatureAccidentals(tables, clef, keySignature);
    const int32_t c = ClefReference(clef);
    for (int32_t p = kSlotStaffTop; p <= kSlotStaffBottom; ++p) {
        const int32_t d = c + p;
        const int32_t octave = d / kPositionsPerOctave;  // truncates toward zero
        const int32_t step = d % kPositionsPerOctave;    // E, D, C, B, A, G, F
        const int32_t semitone = step > 2 ? 1 : 0;       // E-D and D-C a whole tone, C-B a half
        // Whole octaves: OctaveSemitones in integers, which a table built for every note of an
        // import asks for often.
        const auto octaves = static_cast<int32_t>(std::clamp<int64_t>(
            12 * (static_cast<int64_t>(octaveShift) - octave), -kFarSemitones, kFarSemitones));
        const int32_t natural = 124 + octaves - 2 * step + semitone;
        tables.naturalKeys[p + 3] = natural;
        tables.inKeyKeys[p + 3] = natural + tables.KeyAccidental(p);
    }
    return tables;
}

std::optional<int32_t> StaffPositionToMidiKey(int32_t clef, int32_t keySignature,
                                              int32_t position, int32_t accidental) {
    if (position < kSlotStaffTop || position > kSlotStaffBottom) return std::nullopt;
    const StaffPitchTables t = BuildStaffPitchTables(clef, keySignature, gOctaveShift);
    const int32_t natural = t.NaturalKey(position);
    switch (accidental) {
        case kAccidentalNone: return t.InKeyKey(position);
        case kAccidentalSharp: return natural + 1;
        case kAccidentalFlat: return natural - 1;
        case kAccidentalDoubleSharp: return natural + 2;
        case kAccidentalDoubleFlat: return natural - 2;
        case kAccidentalNatural: return natural;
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
    for (int32_t p = kSlotStaffTop; p <= kSlotStaffBottom; ++p) {
        const int32_t n = t.NaturalKey(p);
        if (t.InKeyKey(p) == key) inKey = p;
        if (n == key) natural = p;
        if (n + 1 == key) sharp = p;
        if (n - 1 == key) flat = p;
    }
    if (inKey != kNoStaffPosition || key == 0) {
        accidentalOut = kAccidentalNone;
        return inKey;
    }
    if (natural != kNoStaffPosition) {
        accidentalOut = kAccidentalNatural;
        return natural;
    }
    if (sharp != kNoStaffPosition) {
        accidentalOut = kAccidentalSharp;
        return sharp;
    }
    if (flat != kNoStaffPosition) {
        accidentalOut = kAccidentalFlat;
        return flat;
    }
    return kNoStaffPosition;
}

}  // namespace notarion
