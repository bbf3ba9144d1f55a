#include "model/staff_pitch.h"

#include <algorithm>
#include <array>

namespace notarion {

namespace {

constexpr int32_t kFirstPosition = -3;
constexpr int32_t kLastPosition = 44;
constexpr int32_t kLastAccidentalPosition = 46;
constexpr int32_t kKeyCount = 129;  // keys 0 .. 128
constexpr int32_t kPositionsPerOctave = 7;

// Where the key signature marks its accidentals, relative to the clef's base: the k-th sharp
// and the k-th flat (treble clef: F C G D A E B and B E A D G C F).
constexpr int32_t kSharpOrder[7] = {19, 22, 18, 21, 24, 20, 23};
constexpr int32_t kFlatOrder[7] = {23, 20, 24, 21, 25, 22, 26};

int32_t KeySignatureBase(int32_t clef) {
    switch (clef) {
        case 1: return 1;
        case 2: return 2;
        case 4: return 4;
        case 5: return -1;
        default: return 0;
    }
}

// The position (with the clef's reference added) whose step within the octave reads E.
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

// The key-signature accidental of every position -3 .. 46: +1 sharpened, -1 flattened.
struct KeyAccidentals {
    std::array<int32_t, kLastAccidentalPosition - kFirstPosition + 1> values{};
    int32_t At(int32_t position) const {
        if (position < kFirstPosition || position > kLastAccidentalPosition) return 0;
        return values[static_cast<size_t>(position - kFirstPosition)];
    }
    // The position and its octaves up to three above and below.
    void SetAllOctaves(int32_t position, int32_t value) {
        for (int32_t k = -3; k <= 3; ++k) {
            const int32_t p = position + k * kPositionsPerOctave;
            if (p >= kFirstPosition && p <= kLastAccidentalPosition) {
                values[static_cast<size_t>(p - kFirstPosition)] = value;
            }
        }
    }
};

KeyAccidentals BuildKeyAccidentals(int32_t clef, int32_t keySignature) {
    KeyAccidentals table;
    const int32_t base = KeySignatureBase(clef);
    const int32_t count = std::min(7, std::abs(keySignature));
    for (int32_t k = 0; k < count; ++k) {
        if (keySignature > 0) table.SetAllOctaves(base + kSharpOrder[k], 1);
        else table.SetAllOctaves(base + kFlatOrder[k], -1);
    }
    return table;
}

int32_t NaturalKey(int32_t clef, int32_t position, int32_t octaveShift) {
    const int32_t d = ClefReference(clef) + position;
    const int32_t octave = d / kPositionsPerOctave;  // truncates toward zero
    const int32_t step = d % kPositionsPerOctave;
    const int32_t semitone = step > 2 ? 1 : 0;       // E, D, C lie a whole tone apart, C-B a half
    return 124 + 12 * (octaveShift - octave) - 2 * step + semitone;
}

}  // namespace

int32_t StaffPositionToMidiKey(int32_t clef, int32_t keySignature, int32_t position,
                               int32_t /*noteKind*/, int32_t accidental, int32_t octaveShift) {
    const int32_t natural = NaturalKey(clef, position, octaveShift);
    switch (accidental) {
        case kAccidentalNone:
            return natural + BuildKeyAccidentals(clef, keySignature).At(position);
        case kAccidentalSharp: return natural + 1;
        case kAccidentalFlat: return natural - 1;
        case kAccidentalDoubleSharp: return natural + 2;
        case kAccidentalDoubleFlat: return natural - 2;
        case kAccidentalNatural: return natural;
        default: return 0;
    }
}

int32_t MidiKeyToStaffPosition(int32_t clef, int32_t keySignature, int32_t key,
                               int32_t& accidental, int32_t octaveShift) {
    if (key < 0 || key >= kKeyCount) return kNoStaffPosition;
    const KeyAccidentals inKey = BuildKeyAccidentals(clef, keySignature);
    std::array<int32_t, kKeyCount> inKeyPosition, naturalPosition, sharpPosition, flatPosition;
    for (auto* table : {&inKeyPosition, &naturalPosition, &sharpPosition, &flatPosition}) {
        table->fill(kNoStaffPosition);
    }
    // Positions are visited from the top down the staff, so the lowest spelling wins.
    const auto put = [](std::array<int32_t, kKeyCount>& table, int32_t k, int32_t position) {
        if (k >= 0 && k < kKeyCount) table[static_cast<size_t>(k)] = position;
    };
    for (int32_t p = kFirstPosition; p <= kLastPosition; ++p) {
        const int32_t natural = NaturalKey(clef, p, octaveShift);
        put(inKeyPosition, natural + inKey.At(p), p);
        put(naturalPosition, natural, p);
        put(sharpPosition, natural + 1, p);
        put(flatPosition, natural - 1, p);
    }
    const auto k = static_cast<size_t>(key);
    int32_t position = inKeyPosition[k];
    int32_t found = kAccidentalNone;
    if (key != 0 && position == kNoStaffPosition) {
        if (naturalPosition[k] != kNoStaffPosition) {
            position = naturalPosition[k];
            found = kAccidentalNatural;
        } else if (sharpPosition[k] != kNoStaffPosition) {
            position = sharpPosition[k];
            found = kAccidentalSharp;
        } else if (flatPosition[k] != kNoStaffPosition) {
            position = flatPosition[k];
            found = kAccidentalFlat;
        }
    }
    if (position == kNoStaffPosition && key != 0) return kNoStaffPosition;
    accidental = found;
    return std::max(position, -1);
}

}  // namespace notarion
