#pragma once
// Pitch of staff positions: the MIDI key that a staff position sounds under a clef and a key
// signature, and the position at which a key is written. Every call builds its own tables, so
// conversions running on two threads at once (the compiler on the interface thread, real-time
// entry on the MIDI thread, the drawing) do not disturb each other.
#include <array>
#include <cstdint>
#include <optional>

#include "model/element_codes.h"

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

// The key-signature and key tables of one clef, key signature and octave setting, over the
// staff positions kSlotStaffTop .. kSlotStaffBottom (-3 .. 44, growing downwards).
struct StaffPitchTables {
    static constexpr int kPositions = kSlotStaffBottom - kSlotStaffTop + 1;
    // +1 sharpened, -1 flattened by the key signature; positions -3 .. 46.
    std::array<int32_t, 50> keyAccidentals{};
    std::array<int32_t, kPositions> naturalKeys{};  // key of each position without accidental
    std::array<int32_t, kPositions> inKeyKeys{};    // key of each position in the key signature
    int32_t KeyAccidental(int32_t position) const { return keyAccidentals[position + 3]; }
    int32_t NaturalKey(int32_t position) const { return naturalKeys[position + 3]; }
    int32_t InKeyKey(int32_t position) const { return inKeyKeys[position + 3]; }
};

// Marks the key signature's accidentals (+n sharps, -n flats, at most 7) of a clef
// (0 treble, 1 alto, 2 bass, 4, 5; other codes as 0) at every octave of the staff.
void BuildKeySignatureAccidentals(StaffPitchTables& tables, int32_t clef, int32_t keySignature);
// Writes `value` at the position and every 7th position above and below it within -3 .. 46.
void SetKeyAccidentalAllOctaves(StaffPitchTables& tables, int32_t position, int32_t value);
// The full tables, with `octaveShift` octaves of the voice settings. A clef code other than
// 0, 1, 2, 4 and 5 reads as a treble clef one position lower.
StaffPitchTables BuildStaffPitchTables(int32_t clef, int32_t keySignature, int32_t octaveShift);

// `octaves` as semitones, summed as a real and kept within kFarSemitones either way. A score file
// may store any Long as an octave shift; ten octaves already take every key out of the MIDI
// range, and the keys summed from this stay far from the limits of an int.
inline constexpr int32_t kFarSemitones = 1200;
int32_t OctaveSemitones(double octaves);

// MIDI key of a staff position (-3 .. 44) with an accidental kind (kAccidentalNone applies the
// key signature); empty for a position off the staff or an accidental that is none of the six
// kinds. Uses gOctaveShift.
std::optional<int32_t> StaffPositionToMidiKey(int32_t clef, int32_t keySignature,
                                              int32_t position, int32_t accidental);
// Staff position of a MIDI key (-3 .. 44), or kNoStaffPosition: the position that sounds the
// key in the key signature (accidental 0), else the natural (3), sharp (1) or flat (-1)
// spelling in that order, the lowest position on the staff winning. `accidentalOut` receives
// what the note needs; it is left alone when there is no position (except for key 0, which
// reports 0). Uses gOctaveShift.
int32_t MidiKeyToStaffPosition(int32_t clef, int32_t keySignature, int32_t key,
                               int32_t& accidentalOut);

}  // namespace notarion
