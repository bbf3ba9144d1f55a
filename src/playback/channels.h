#pragma once
// MIDI channels and programs of the voices, and the measure states that change meter, tempo,
// octave and the per-voice tables while the score is compiled, played, exported or drawn.
#include <cstdint>

namespace notarion {

// MIDI channel 0 to 15 of voices 1 to 32 (entry = voice number; entry 0 unused).
extern int16_t gVoiceChannel[33];

inline constexpr int32_t kDrumChannel = 9;

// Gives every voice of the score a channel: drum and rhythm voices (types 11, 12, 13, 51)
// channel 9; melodic voices channels 0-8 and 10-15 in voice order. Melodic voices past the
// fifteenth share those channels in turn, preferring one already playing their program.
void AssignMidiChannels();
// Assigns the channels and returns the channel of voice `voiceIndex` + 1.
int32_t GetVoiceChannel(int32_t voiceIndex);
// Assigns the channels and sends every voice's program change (drum voices program 0 on the
// drum channel). Returns the channel of voice `voiceIndex` + 1.
int32_t SendProgramChanges(int32_t voiceIndex);

// Makes the settings of the cell's measure the current ones when that measure changes them:
// meter, tempo, octave and the per-voice tables (all voices, or voices 1 to the line's voice + 1
// with mode 3 or 5). Mode 0 then sends the program changes, mode 5 re-assigns the channels.
// Returns 1 when the measure changes settings, else 0.
int32_t ApplyMeasureState(int32_t column, int32_t slot, int32_t line, int32_t mode);
// The settings of measure-state record 0 (the start of the score), programs and program
// changes included unless `skipPrograms` is not 0.
void ApplyInitialMeasureState(int32_t skipPrograms);

// Silences every sounding note (panic on the open output) and sends the program changes again.
void ResetMidiOut();

}  // namespace notarion
