/*
 * Keeps the shared settings array, zeroes it on request, and reads the last line as an integer.
 */
#include "model/settings.h"

#include "base/numeric.h"

namespace notarion {

float gSettingsFloats[kSettingsFloatCount] = {};

void ResetSettingsFloats() {
    for (float& value : gSettingsFloats) value = 0.0f;
}

int32_t ScoreLastLine() { return RoundToLong(gSettingsFloats[kSettingLastLine]); }

}  // namespace notarion
