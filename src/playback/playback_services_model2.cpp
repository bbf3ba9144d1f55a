/*
 * Holds the per-voice percussion, program and style tables and a key map that DrumMapKey fills
 * with 35 on its first call, then hands out by reference so writes persist.
 */
#include "playback/playback_services.h"

namespace notarion {

int32_t gVoicePercussion[kPlaybackVoices] = {};
int32_t gVoiceProgram[kPlaybackVoices] = {};
int32_t gVoiceDrumKind[kPlaybackVoices] = {};
VoiceSettingsWindow OpenDlg;

uint8_t& DrumMapKey(int32_t voice, int32_t position) {
    static uint8_t map[kPlaybackVoices][48] = {};
    static bool filled = false;
    if (!filled) {
        for (auto& v : map)
            for (auto& k : v) k = 35;
        filled = true;
    }
    return map[voice][position + 3];
}

void VoiceSettingsWindow::处理鼓设置的显示(int32_t voice) { drumDisplayVoice = voice; }

}  // namespace notarion
