#include "model/settings.h"

namespace notarion {

float gSettingsFloats[kSettingsFloatCount] = {};

}  // namespace notarion
