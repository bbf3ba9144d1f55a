/*
 * Sets two scale values and treats a line's number as its shown index.
 */
#include "layout/layout_services.h"

namespace notarion {

float gFontZoom = 1.0f;
float gScreenTwipsPerPixel = 15.0f;

}  // namespace notarion

namespace notarion {

int32_t LineKindOf(int32_t) { return 0; }
int32_t ShownIndexOfLine(int32_t line) { return line; }

}  // namespace notarion
