#pragma once
// Drawing values the score model and layout set or read.
#include <cstdint>

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

// Font zoom of the score style (1.0, 0.9 or 0.8); every text and glyph size is multiplied by it.
extern float gFontZoom;

}  // namespace notarion
