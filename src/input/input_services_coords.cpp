/*
 * Defines column width, slide mode and probe results as globals, all starting at zero.
 */
#include "input/input_services.h"

namespace notarion {

int32_t gFixedColumnWidth = 0;
int32_t gSlideInputMode = 0;
int16_t gProbeAboveValid = 0, gProbeBelowValid = 0;
int32_t gProbeAboveSlot = 0, gProbeBelowSlot = 0;
int32_t gProbeAboveLine = 0, gProbeBelowLine = 0;

}  // namespace notarion
