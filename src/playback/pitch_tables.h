#pragma once
// Pitch arithmetic: numbered-notation degrees and staff positions to MIDI keys and back, and the
// default drum map. The staff tables are built per call, so conversions may run on several
// threads at once (the compiler on the interface thread, real-time entry on the MIDI thread).
#include <array>
#include <cstdint>
#include <optional>

namespace notarion {

// One-note octave mark in force while the play-order compiler runs (+1, -1, 0); 0 otherwise.
extern int32_t gOttavaShift;

// MIDI key of a numbered-notation note: degree flags (1, 2, 4 … 64; 128 rest), octave code
// (11..13 dots above, 9..7 below), whole octaves of shift, the score line (its voice's notation
// type decides drum handling) and the key's tonic offset in semitones. Never below 0.
int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t octaveOffset,
                              int32_t line, int32_t keyOffset);

// Staff positions -3 .. 44 (growing downwards, 23 the middle line).
inline constexpr int32_t kStaffFirstPosition = -3;
inline constexpr int32_t kStaffLastPosition = 44;
inline constexpr int32_t kNoStaffPosition = 128;  // a key with no position

// The key-signature and key tables of one clef, key signature and octave setting.
struct StaffPitchTables {
    static constexpr int kPositions = kStaffLastPosition - kStaffFirstPosition + 1;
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
// The full tables, with `octaveShift` octaves of the voice settings.
StaffPitchTables BuildStaffPitchTables(int32_t clef, int32_t keySignature, int32_t octaveShift);

// MIDI key of a staff position with an accidental: 0 in key, 1 sharp, -1 flat, 2 double sharp,
// -2 double flat, 3 natural; empty for any other accidental. Uses gOctaveShift.
std::optional<int32_t> StaffPositionToMidiKey(int32_t clef, int32_t keySignature,
                                              int32_t position, int32_t accidental);
// Staff position of a MIDI key (-3 .. 44), or kNoStaffPosition. `accidentalOut` receives what
// the note needs: 0 in key, 3 natural, 1 sharp, -1 flat; it is left alone when there is no
// position (except for key 0, which reports 0).
int32_t MidiKeyToStaffPosition(int32_t clef, int32_t keySignature, int32_t key,
                               int32_t& accidentalOut);

}  // namespace notarion
