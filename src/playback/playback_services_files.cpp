/*
 * Defines shared playback values, starting at zero, and resets the percussion keys of voices 0 to
 * 16 through the references DrumMapKey returns.
 */
#include "playback/playback_services.h"

namespace notarion {

int32_t gVoiceVolume[kPlaybackVoices] = {};
int32_t gBeatVelocity[kPlaybackVoices] = {};
int32_t gOctaveShift = 0;
int32_t gSettingsDialogVoice = 0;
int32_t gForceSync = 0;
float gAccentFactor = 0, gFermataFactor = 0, gPendingAccent = 0, gStaccatoFactor = 0;
int32_t gStaccatoSlider = 0, gNormalGateSlider = 0, gNormalGateEighths = 0;

void InitDefaultDrumMap() {
    static constexpr int kKeys[17] = {49, 59, 51, 42, 50, 48, 47, 38, 45,
                                      43, 41, 36, 44, 77, 56, 33, 57};
    for (int v = 0; v <= 16; ++v) {
        // The whole range gets 35 first, then positions 15 to 31 are overwritten: 15 with 49, 31
        // with 57.
        for (int p = -3; p <= 44; ++p) DrumMapKey(v, p) = 35;
        for (int p = 15; p <= 31; ++p) DrumMapKey(v, p) = static_cast<uint8_t>(kKeys[p - 15]);
    }
}

}  // namespace notarion
