#pragma once
// Pointer tracking over the page: the cross pointer and hint over items and the hovered item for
// arrow-key editing, the reference pitch or meter in the status bar, the input line marker and
// the slide input on numbered lines, and the symbol of the current tool at the pointer (an
// overlay the page canvas paints over the page picture: a move never draws into the page and
// redraws it only when the marker line changes).
#include <cstdint>

#include "input/tool_state.h"  // gInputMarkerLine

namespace notarion {

extern int32_t gHoverActive;  // -1 while the pointer is over an item with an element code
extern int32_t gHoverLine, gHoverColumn, gHoverSlot;
extern bool gInputMarkerShown;
extern int32_t gSlideRefY;        // y of slot 23 of the marker line; 0 until set
extern double gLastPointerX, gLastPointerY;
extern double gCursorBlitX, gCursorBlitY;  // pixel centre of the last pointer symbol
extern int32_t gCursorPictureSaved;
// Settings #28: moves counted up to 2; the symbol is drawn only from 2 on.
inline constexpr int kSettingPointerMoves = 28;

void OnPageMouseMove(int32_t button, int32_t shift, double x, double y);
// The degree and octave buttons from the pointer's height against slot 23 of the marker line.
void SlidePitchFromPointer(int32_t y);
void ShowInputLineMarker(int32_t shownLine);
// Puts the input line marker on the first row, as a score started afresh has it, whatever the
// score before left it at: shown there where the pointer's height picks the notes (`slide`, the
// slide input, on a numbered first row), so that the pointer crossing the page leaves it there
// until it meets another row's notes; hidden otherwise, its line the first row all the same.
void PutInputLineMarkerOnFirstRow(bool slide);
// Places the shown input line marker again where its line now stands on the current page, when
// the rows moved under it (a chord written lowers its row): the page redraw calls it. Nothing
// while it is hidden, off the current page or in place.
void FollowInputLineMarker();
void HideInputLineMarker();

// The hover hint, in the current script.
const char16_t* HoverHint();

void ResetPointerTracking();

}  // namespace notarion
