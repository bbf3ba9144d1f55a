#pragma once
// Where the dashes of a long numbered note stand: dash k of a note is drawn k times the dash
// spacing (two columns; the layout centre's "增時線間距", page option 23, widens or narrows it)
// right of its note, whatever the columns after the note hold. A note whose dashes would stand past the row's
// last note column is written at the start of its voice's next row instead (the entry asks here).
// A score that already holds such a note (one written before the entry moved them, or read from
// a file) keeps it where it is: its system draws its columns narrower, so that the dashes end
// within the row and a barline in the row's last column stands after them at the row's edge.
#include <cstdint>

#include "model/jianpu_dashes.h"

namespace notarion {

// The columns the dashes of the long numbered notes in the rows of `line`'s system need beyond
// the row's last column (0 where every dash fits): the last dash stands at most in the row's last
// column, and a column before a barline standing there. The system's columns are drawn narrower
// by that many columns (ColumnWidth), and a barline in the row's last column stands that many
// columns further right, at the row's edge (RowEndBarlineShiftOf).
double JianpuDashRoomOfSystem(int32_t line);

}  // namespace notarion
