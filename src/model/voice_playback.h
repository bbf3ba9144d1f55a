#pragma once
// Per-voice playback settings that a score file stores and a new score resets: instruments,
// percussion, volumes, the drum map and the articulation values.
#include <cstdint>

namespace notarion {

inline constexpr int kPlaybackVoices = 33;  // voices 0 to 32
extern int32_t gVoicePercussion[kPlaybackVoices];  // 1: percussion voice
extern int32_t gVoiceProgram[kPlaybackVoices];     // General MIDI program
extern int32_t gVoiceDrumKind[kPlaybackVoices];    // playing-style number
extern int32_t gVoiceVolume[kPlaybackVoices];
extern int32_t gBeatVelocity[kPlaybackVoices];
extern int32_t gOctaveShift;
extern int32_t gForceSync;  // 1 = forced synchronisation off

extern float gAccentFactor, gFermataFactor, gPendingAccent, gStaccatoFactor;
extern int32_t gStaccatoSlider, gNormalGateSlider, gNormalGateEighths;

// Percussion key of a note at a staff position (-3 to 44) of a voice; 35 by default. A voice
// or position beyond the map answers the default key 35, and a write there changes no entry.
uint8_t& DrumMapKey(int32_t voice, int32_t position);
// The key that a staff-drum note at staff position `position` of `voice` sounds: the voice's
// drum map entry. A position beyond the map (-3 to 44) takes the nearest end of it; a voice
// beyond the table takes the default key 35.
int32_t StaffDrumMapKey(int32_t voice, int32_t position);
// Voices 0 to 16: every position key 35, positions 15 to 31 their General MIDI drum keys.
void InitDefaultDrumMap();

// Clef code (0 to 6) per voice 0 to 32 that a MIDI import gives each staff voice it creates;
// the staff line heads take their clef from the entry of their voice.
inline constexpr int kMidiImportVoices = 33;
extern int32_t gMidiImportTable[kMidiImportVoices];

// The voice shown in the voice-settings dialog.
extern int32_t gSettingsDialogVoice;

}  // namespace notarion
