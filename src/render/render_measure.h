#pragma once
// Measuring single characters on the drawing targets.
#include <cstdint>
#include <string_view>

#include "platform/device.h"

namespace notarion {

// Digit metrics in twips, measured at the start of every redraw.
extern int32_t gDigitWidth;
extern int32_t gDigitHalfHeight;
extern int32_t gLyricDigitHalfWidth;
extern int32_t gLyricDigitHalfHeight;

// Advance width (bearings included) in device pixels of a character in the device's font.
double GetGlyphPixelWidth(OutputDevice* device, int32_t code);
// Height in twips of the one-character text in the current target's font.
double MeasureCharHeight(int32_t code);
// Set face and size on the current target, then measure there in twips.
double MeasureCharHeightInFont(std::u16string_view face, float points, int32_t code);
double MeasureCharWidthInFont(std::u16string_view face, float points, int32_t code);
void MeasureDigitMetrics();
// Measures the clef, key-signature sign and meter widths of staff row heads on the current
// target into gStaffHeadMarks (layout/page_coords.h).
void MeasureStaffHeadMarks();

}  // namespace notarion
