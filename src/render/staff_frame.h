#pragma once
// The frame of a system, drawn before its items: the row numbers in the left margin of the
// screen page, the staff lines of the staff rows (1 to 8 lines, or none), a dotted guide line
// under every other row on the screen, and the system line through the rows. Also the dotted
// line that joins two extension marks of a row.
#include <cstdint>

namespace notarion {

// 1 while the main window's option "纯粹音符(不显示辅助虚线)" is ticked: no row numbers, staff
// lines or guide lines are drawn (system lines still are). A program option: "deza.ini" keeps it.
extern int32_t gHideGuideLines;

// Frames the rows of the system that holds `line` that lie on the current page.
void DrawSystemFrame(int32_t line);

// The x (zoomed twips) where the staff lines of the staff row `line` end on the right: at its
// last barline, which may stand right of its column off the last notes; on the score's last
// system at the final barline's column.
float StaffLinesRightX(int32_t line);

// A dotted line from the column after `column` to the next extension mark (code 127 or 129) in
// the same slot of the line; nothing when no such mark follows.
void DrawDottedExtension(int32_t column, int32_t slot, int32_t line);

// The measure-check flag that the play-order compiler keeps for a line (0, 1 incomplete,
// 2 empty); 0 when it has kept none.
int32_t LineMeasureCheckFlag(int32_t line);

}  // namespace notarion
