#pragma once
// Playback values that the new-score reset, the options and the score files read and write:
// the per-voice tables, the drum map and the articulation factors.
#include <cstdint>

namespace notarion {

inline constexpr int kPlaybackVoiceCount = 33;  // voices 0 to 32

extern int32_t gVoiceProgram[kPlaybackVoiceCount];
extern int32_t gVoiceVolume[kPlaybackVoiceCount];
extern int32_t gVoicePercussion[kPlaybackVoiceCount];
extern int32_t gVoiceDrumKind[kPlaybackVoiceCount];
extern int32_t gBeatVelocity[kPlaybackVoiceCount];
// Percussion key of a staff position (-3 to 44) for each voice: gDrumMap[voice][position + 3].
extern uint8_t gDrumMap[kPlaybackVoiceCount][48];
inline uint8_t& DrumMapKey(int voice, int position) { return gDrumMap[voice][position + 3]; }

extern int32_t gOctaveShift;
extern int32_t gSettingsDialogVoice;
extern int32_t gForceSync;  // 1 = forced synchronisation off

extern float gAccentFactor, gFermataFactor, gPendingAccent, gStaccatoFactor;
extern int32_t gStaccatoSlider, gNormalGateSlider, gNormalGateEighths;

// Voices 0 to 16: every position key 35, positions 15 to 31 their General MIDI drum keys.
void InitDefaultDrumMap();

}  // namespace notarion
