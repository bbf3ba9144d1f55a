#pragma once
// Grouping of short notes: numbered notes under common underlines, staff notes under common
// beams. The marks live in the notes (attribute 8: 1 first, 2 middle, 3 last) with the stem
// direction of staff notes (attribute 9). The measure check groups each complete beat; the
// manual range tool groups the range it was given.
#include <cstdint>

namespace notarion {

// Sets the group position (item attribute 8) of every staff and numbered-notation note (codes 5
// and -1) of the measure of (column, line) to 0.
void ClearMeasureGrouping(int32_t column, int32_t line, int32_t slot);
// Beams the staff notes (code 5) of the layer between gRangeStartColumn and gRangeEndColumn of
// line gRangeStartLine (nothing when the range spans two lines or holds one note): marks 1, 2,
// 3 by column, the stems down when the notes lie mostly above the middle line (layer 0 only;
// other layers keep their stems up), a chord marked as one. Small notes (layer 3) are marked
// only when they fill more than half the columns. A note of a quarter or longer ends the walk;
// a rest ends it with the message that the manual grouping failed. Records every cell it marks
// into the open undo step; with none open (a whole-score command emptied the rings) it records
// nothing.
void GroupSelectedStaffNotes(int32_t layer);
// Underlines the numbered notes in slot 23 of the range: marks 1, 2, 3 when at least two notes
// are there. A note longer than a quarter ends the group early; the note before it then ends
// the group (mark 3), and a single note before it keeps no mark.
void GroupSelectedJianpuNotes();

}  // namespace notarion
