/*
 * Defines two input flags as globals, both starting at zero.
 */
#include "input/input_services.h"

namespace notarion {

int16_t gLyricAutoAlign = 0;
int32_t gClickPending = 0;

}  // namespace notarion
