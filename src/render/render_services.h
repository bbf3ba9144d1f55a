#pragma once
// Drawing values and procedures that other subsystems set, read or call. Procedures the drawing
// has not installed yet are replaceable hooks with a minimal default.
#include <cstdint>

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

// Font zoom of the score style (1.0, 0.9 or 0.8); every text and glyph size is multiplied by it.
extern float gFontZoom;

// Clears the current drawing target and redraws the current page when the fourth argument is 0
// (only the fourth argument is read).
extern void (*RedrawPage)(int32_t& a, int32_t& b, int32_t& c, int32_t& d);

// Kinds of voice in the score, set at each redraw: 1 numbered voices only, 5 staff voices only,
// 10 both.
extern int32_t gScoreNotationMix;
// 1 while every drawing call goes to the print target, 0 while drawing goes to the page picture.
extern int32_t gDrawingToPrint;
// Raised when something is drawn below the print page's bottom margin; the redraw clears it
// at its start and tells the user at its end.
extern int32_t gBottomMarginOverflow;

}  // namespace notarion
