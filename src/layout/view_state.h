#pragma once
// State of the page view that the coordinate mapping, pagination and drawing read: where drawing
// goes, the kinds of voice on the page, the input view and its probes, and whether input hints
// are drawn.
#include <cstdint>

namespace notarion {

// 1 while every drawing call goes to the print target, 0 while drawing goes to the page picture.
extern int32_t gDrawingToPrint;
// Kinds of voice in the score, set at each redraw: 1 numbered voices only, 5 staff voices only,
// 10 both.
extern int32_t gScoreNotationMix;
// Raised when something is drawn below the print page's bottom margin; the redraw clears it
// at its start and tells the user at its end.
extern int32_t gBottomMarginOverflow;

// 0 the combined input method (keyboard, mouse click and slide), 1 keyboard and click only. A
// program option: it survives a new score.
extern int32_t gClickOnlyInput;
// Non-zero while the fixed-width input view is on.
extern int32_t gFixedColumnWidth;
// 0 click input, 1 slide input (20 and 21 while switching).
extern int32_t gSlideInputMode;
// 1 while the menu option "不显示控制符" is checked: the hint marks of note and arc input are
// not drawn on the screen. A program option kept in "deza.ini".
extern int32_t gHideMarkHints;
// 1 while most prompts are off (the main window's menu entry "关闭提示"); the bottom-margin
// warning of the page redraw is one of them.
extern int32_t gHintsOff;

// The slots at the height of the cursor in the shown lines above and below it, written by
// FindNeighbourLineSlots and read by the keyboard cursor movement between lines. A valid flag
// is -1 when its slot is usable, 0 when not; the lines are shown indexes.
extern int16_t gProbeAboveValid, gProbeBelowValid;
extern int32_t gProbeAboveSlot, gProbeBelowSlot;
extern int32_t gProbeAboveLine, gProbeBelowLine;

// Puts every value above back to its start-up default.
void ResetViewState();

}  // namespace notarion
