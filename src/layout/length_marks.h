#pragma once
// Where the dashes of a long numbered note stand: dash k of a note is drawn k times the dash
// spacing (two columns; the layout centre's "增時線間距", page option 23, widens or narrows it)
// right of its note, whatever the columns after the note hold. A note whose dashes would stand past the row's
// last note column is written at the start of its voice's next row instead (the entry asks here).
// A score that already holds such a note (one written before the entry moved them, or read from
// a file) keeps it where it is: its system draws its columns narrower, so that the dashes end
// within the row and a barline in the row's last column stands after them at the row's edge.
#include <cstdint>

namespace notarion {

// The dashes a numbered note or rest of a duration code draws: 3 for a whole, 2 for three beats,
// 1 for a half, 0 for the rest.
int32_t JianpuDashCount(int32_t duration);
// The dash spacing in columns: 2 at the layout centre's default.
double JianpuDashSpacing();
// Whether the dashes of a numbered note of `duration` written in `column` stand within the row:
// its last dash no further right than the row's last note column (a note without dashes fits).
bool JianpuDashesFitRow(int32_t column, int32_t duration);
// The columns the dashes of the long numbered notes in the rows of `line`'s system need beyond
// the row's last column (0 where every dash fits): the last dash stands at most in the row's last
// column, and a column before a barline standing there. The system's columns are drawn narrower
// by that many columns (ColumnWidth), and a barline in the row's last column stands that many
// columns further right, at the row's edge (RowEndBarlineShiftOf).
double JianpuDashRoomOfSystem(int32_t line);

}  // namespace notarion
