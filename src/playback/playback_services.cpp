// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "playback/playback_services.h"

#include "layout/layout_params.h"
#include "model/score_store.h"
#include "playback/play_order.h"

namespace notarion {

// Callers compile through this pointer, so assigning another function with the same signature
// swaps the compiler for all of them.
void (*CompilePerformanceOrder)(int32_t mode) = &CompilePlayOrder;

void CompilePerformanceOrderDefault(int32_t) {
    for (int32_t line = 0; line < gVoiceCount; ++line) SetItemAttr(gFirstColumn, line, 45, 2, 253);
}

}  // namespace notarion

namespace notarion {

int32_t gVoiceVolume[kPlaybackVoices] = {};
int32_t gBeatVelocity[kPlaybackVoices] = {};
int32_t gOctaveShift = 0;
int32_t gSettingsDialogVoice = 0;
int32_t gForceSync = 0;
float gAccentFactor = 0, gFermataFactor = 0, gPendingAccent = 0, gStaccatoFactor = 0;
int32_t gStaccatoSlider = 0, gNormalGateSlider = 0, gNormalGateEighths = 0;

}  // namespace notarion

namespace notarion {

int32_t gVoicePercussion[kPlaybackVoices] = {};
int32_t gVoiceProgram[kPlaybackVoices] = {};
int32_t gVoiceDrumKind[kPlaybackVoices] = {};
VoiceSettingsWindow OpenDlg;

uint8_t& DrumMapKey(int32_t voice, int32_t position) {
    static uint8_t map[kPlaybackVoices][48] = {};
    static bool filled = false;
    // The flag makes the fill run once; without it each call would wipe the keys that callers
    // wrote through the returned reference.
    if (!filled) {
        for (auto& v : map)
            for (auto& k : v) k = 35;
        filled = true;
    }
    // The shift maps positions -3 to 44 onto indexes 0 to 47, so position 15 is index 18. Neither
    // argument is range-checked, so callers must stay within the table.
    return map[voice][position + 3];
}

void VoiceSettingsWindow::处理鼓设置的显示(int32_t voice) { drumDisplayVoice = voice; }

}  // namespace notarion
