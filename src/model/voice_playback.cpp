/*
 * Keeps the per-voice playback settings in zero-initialised globals and the percussion keys in a
 * map reached through DrumMapKey. The map fills itself with the default key on first use, so no
 * set-up call has to come before a lookup. DrumMapKey returns a reference for reading or writing,
 * StaffDrumMapKey returns a value after bringing the position into range, and InitDefaultDrumMap
 * writes its keys through the same reference.
 */
#include "model/voice_playback.h"

#include <algorithm>

namespace notarion {

int32_t gVoicePercussion[kPlaybackVoices] = {};
int32_t gVoiceProgram[kPlaybackVoices] = {};
int32_t gVoiceDrumKind[kPlaybackVoices] = {};
int32_t gVoiceVolume[kPlaybackVoices] = {};
int32_t gBeatVelocity[kPlaybackVoices] = {};
int32_t gOctaveShift = 0;
int32_t gForceSync = 0;
float gAccentFactor = 0, gFermataFactor = 0, gPendingAccent = 0, gStaccatoFactor = 0;
int32_t gStaccatoSlider = 0, gNormalGateSlider = 0, gNormalGateEighths = 0;
int32_t gMidiImportTable[kMidiImportVoices] = {};
int32_t gSettingsDialogVoice = 0;

namespace {

constexpr uint8_t kDefaultDrumKey = 35;
constexpr int32_t kFirstPosition = -3, kLastPosition = 44;

}  // namespace

uint8_t& DrumMapKey(int32_t voice, int32_t position) {
    static uint8_t map[kPlaybackVoices][kLastPosition - kFirstPosition + 1] = {};
    static bool filled = false;
    if (!filled) {
        for (auto& v : map)
            for (auto& k : v) k = kDefaultDrumKey;
        filled = true;
    }
    if (voice < 0 || voice >= kPlaybackVoices || position < kFirstPosition || position > kLastPosition) {
        // No entry there: a byte outside the map that reads as the default key every time and
        // takes a write without touching any voice's entries.
        static uint8_t outside = kDefaultDrumKey;
        outside = kDefaultDrumKey;
        return outside;
    }
    // Each voice has 48 entries and positions start at -3, so position 15 is entry 18.
    return map[voice][position - kFirstPosition];
}

int32_t StaffDrumMapKey(int32_t voice, int32_t position) {
    if (voice < 0 || voice >= kPlaybackVoices) return kDefaultDrumKey;
    return DrumMapKey(voice, std::clamp(position, kFirstPosition, kLastPosition));
}

void InitDefaultDrumMap() {
    static constexpr int kKeys[17] = {49, 59, 51, 42, 50, 48, 47, 38, 45,
                                      43, 41, 36, 44, 77, 56, 33, 57};
    for (int v = 0; v <= 16; ++v) {
        for (int p = -3; p <= 44; ++p) DrumMapKey(v, p) = 35;
        // Must follow the fill with 35, which would wipe these keys. Position 15 takes the first
        // key, 49, and position 31 the last, 57.
        for (int p = 15; p <= 31; ++p) DrumMapKey(v, p) = static_cast<uint8_t>(kKeys[p - 15]);
    }
}

}  // namespace notarion
