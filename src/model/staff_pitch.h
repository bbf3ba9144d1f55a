#pragma once
// Pitch of staff positions: the MIDI key that a staff position sounds under a clef and a key
// signature, and the position at which a key is written. Every call builds its own tables, so
// conversions running on two threads at once do not disturb each other.
#include <cstdint>

namespace notarion {

// Accidental kinds of a staff note.
inline constexpr int32_t kAccidentalNone = 0;  // as the key signature says
inline constexpr int32_t kAccidentalSharp = 1;
inline constexpr int32_t kAccidentalFlat = -1;
inline constexpr int32_t kAccidentalDoubleSharp = 2;
inline constexpr int32_t kAccidentalDoubleFlat = -2;
inline constexpr int32_t kAccidentalNatural = 3;

// MidiKeyToStaffPosition's answer for a key that no staff position of the clef writes.
inline constexpr int32_t kNoStaffPosition = 128;

// The key of a staff position (-3 .. 44) under the clef code (0, 1, 2, 4, 5; any other reads
// as a treble clef one position lower) and the key signature (+n sharps, -n flats), with the
// accidental applied; `octaveShift` whole octaves are added. An accidental that is none of the
// six kinds gives 0. `noteKind` is not used.
int32_t StaffPositionToMidiKey(int32_t clef, int32_t keySignature, int32_t position,
                               int32_t noteKind, int32_t accidental, int32_t octaveShift = 0);

// The staff position (-1 .. 44) at which the key is written: the position that sounds the key
// in the key signature (accidental 0), else the natural (3), sharp (1) or flat (-1) spelling in
// that order, the accidental returned through `accidental`. Positions -3 and -2 come back as
// -1. A key that no position fits gives kNoStaffPosition and leaves `accidental` as it was
// (key 0 sets it to 0).
int32_t MidiKeyToStaffPosition(int32_t clef, int32_t keySignature, int32_t key,
                               int32_t& accidental, int32_t octaveShift = 0);

}  // namespace notarion
