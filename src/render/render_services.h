#pragma once
// Drawing values the score model and layout set or read.
#include <cstdint>

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

// Font zoom of the score style (1.0, 0.9 or 0.8); every text and glyph size is multiplied by it.
extern float gFontZoom;

// Kinds of voice in the score, set at each redraw: 1 numbered voices only, 5 staff voices only,
// 10 both.
extern int32_t gScoreNotationMix;
// 1 while every drawing call goes to the print target, 0 while drawing goes to the page picture.
extern int32_t gDrawingToPrint;
// Raised when something is drawn below the print page's bottom margin; the redraw clears it
// at its start and tells the user at its end.
extern int32_t gBottomMarginOverflow;

}  // namespace notarion
