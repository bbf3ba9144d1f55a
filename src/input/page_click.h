#pragma once
// The page click: a point of the page picture becomes a score position (column, line, slot);
// points outside the editable area and clicks in a state that forbids editing are refused;
// otherwise the click opens its undo step, runs the handler of the current tool's category and
// ends with the measure numbering and a full redraw of the page.
#include <cstdint>

namespace notarion {

// A click at (x, y) of the page picture (twips times the zoom). Called by the page mouse
// routing with gClickX, gClickY and by keyboard entry with the cursor's point.
void HandlePageClick(int32_t& x, int32_t& y);
// The click at a score position (what HandlePageClick does once it has mapped its point):
// refuses the line-head column and columns from gEndColumn on, slots outside -3 .. 46 and the
// locked states, then dispatches within one undo step. True when the score changed.
bool ClickCell(int32_t column, int32_t line, int32_t slot);
// The dispatch of an accepted click; true when the click changed the score.
bool DispatchPageClick(int32_t& column, int32_t& line, int32_t& slot);

// Clicks this near the bottom of the page picture never edit.
inline constexpr int32_t kPageBottomDeadBand = 300;

void ResetPageClick();

}  // namespace notarion
