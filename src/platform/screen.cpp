/*
 * Defines the shared scale, usable at its 96 dpi value beforehand.
 */
#include "platform/screen.h"

namespace notarion {

float gScreenTwipsPerPixel = 15.0f;

}  // namespace notarion
