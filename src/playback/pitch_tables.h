#pragma once
// Pitch arithmetic of numbered notation: degrees to MIDI keys. The staff positions' keys are in
// model/staff_pitch.h.
#include <cstdint>

namespace notarion {

// One-note octave mark in force while the play-order compiler runs (+1, -1, 0); 0 otherwise.
extern int32_t gOttavaShift;

// MIDI key of a numbered-notation note: degree flags (1, 2, 4 … 64; 128 rest), octave code
// (11..13 dots above, 9..7 below), whole octaves of shift, the score line (its voice's notation
// type decides drum handling) and the key's tonic offset in semitones. Never below 0.
int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t octaveOffset,
                              int32_t line, int32_t keyOffset);

}  // namespace notarion
