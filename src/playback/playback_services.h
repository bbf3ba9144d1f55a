#pragma once
// Per-voice playback tables and the voice-settings window state that the score model writes.
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

inline constexpr int kPlaybackVoices = 33;  // voices 0 to 32
extern int32_t gVoicePercussion[kPlaybackVoices];  // 1: percussion voice
extern int32_t gVoiceProgram[kPlaybackVoices];     // General MIDI program
extern int32_t gVoiceDrumKind[kPlaybackVoices];    // playing-style number

// Percussion key of a note at a staff position (-3 to 44) of a voice; 35 by default.
uint8_t& DrumMapKey(int32_t voice, int32_t position);

// The voice-settings window: the panels of voices 0 to 15 and its instrument and percussion
// name lists (entry = General MIDI program; percussion entry 0 = key 35).
struct VoiceSettingsWindow {
    std::u16string SSPanel1[16];  // notation type
    std::u16string SSPanel2[16];  // instrument
    std::u16string SSPanel3[16];  // playing style
    std::vector<std::u16string> List1;
    std::vector<std::u16string> List2;
    int32_t drumDisplayVoice = -1;  // voice of the last drum-display refresh
    // Shows the instrument or the percussion display for the voice's notation type.
    void 处理鼓设置的显示(int32_t voice);
};
extern VoiceSettingsWindow OpenDlg;

}  // namespace notarion

namespace notarion {

// The voice shown in the voice-settings dialog.
extern int32_t gSettingsDialogVoice;
// Compiles the whole score into play order (mode 0: playback); the play-order compiler by
// default. Tests of other subsystems replace it.
extern void (*CompilePerformanceOrder)(int32_t mode);
// Only writes the voice start mark, code 253, into slot 45 of column gFirstColumn of every line
// of the first system.
void CompilePerformanceOrderDefault(int32_t mode);
// Per-voice tables and articulation values that the new-score reset, the options file and the
// score files read and write.
extern int32_t gVoiceVolume[kPlaybackVoices];
extern int32_t gBeatVelocity[kPlaybackVoices];
extern int32_t gOctaveShift;
extern int32_t gForceSync;  // 1 = forced synchronisation off

extern float gAccentFactor, gFermataFactor, gPendingAccent, gStaccatoFactor;
extern int32_t gStaccatoSlider, gNormalGateSlider, gNormalGateEighths;


}  // namespace notarion
