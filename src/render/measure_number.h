#pragma once
// The measure number drawn above a barline.
#include <cstdint>

namespace notarion {

// Draws the measure number of the cell's measure with its top-left point at (x, y) twips.
void DrawMeasureNumber(int32_t x, int32_t y, int32_t column, int32_t line);

}  // namespace notarion
