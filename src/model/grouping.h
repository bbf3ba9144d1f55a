#pragma once
// The automatic grouping of the notes of a beat and the clearing of a measure's groups.
#include <cstdint>

namespace notarion {

// Sets the group position (item attribute 8) of every staff and numbered-notation note (codes 5
// and -1) of the measure of (column, line) to 0.
void ClearMeasureGrouping(int32_t column, int32_t line, int32_t slot);
// Beams the staff notes (code 5) of the layer between gRangeStartColumn and gRangeEndColumn of
// line gRangeStartLine: attribute 8 becomes 1 for the first, 2 for the middle and 3 for the last
// column, when at least two columns qualify.
void GroupSelectedStaffNotes(int32_t layer);
// The same underlining for numbered-notation notes (code -1).
void GroupSelectedJianpuNotes();

}  // namespace notarion
