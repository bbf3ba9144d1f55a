#include "model/settings.h"

#include "base/numeric.h"

namespace notarion {

float gSettingsFloats[kSettingsFloatCount] = {};

int32_t ScoreLastLine() { return RoundToLong(gSettingsFloats[kSettingLastLine]); }

}  // namespace notarion
