#pragma once
// The dashes of a long numbered note: dash k of a note stands k times the dash spacing (two
// columns; the layout centre's "增時線間距", page option 23, widens or narrows it) right of its
// note, whatever the columns after the note hold. The layout draws them (layout/length_marks.h);
// the entry and the room a move leaves between columns count them here.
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
// The columns after a numbered note of `duration` that its dashes stand in: the next note, a
// barline or the row's end stands after the last of them (0 for a note without dashes).
int32_t JianpuDashColumns(int32_t duration);

}  // namespace notarion
