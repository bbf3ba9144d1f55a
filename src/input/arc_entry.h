#pragma once
// Two-click arc entry: slurs, ties and tuplet brackets on staff rows (ArcMarker texts with ids
// and shapes), and slurs, ties, tuplet brackets, older arcs, voltas and span arcs on numbered
// rows (JianpuArcMarks and anchor codes). The click dispatch calls these through the hooks of
// input/arc_click.h.
//
// An end never takes over another item: on a slot holding something other than a note, or on a
// note whose text would lose an arc end, it goes on the nearest free slot as an anchor. A
// finished arc is one undo step holding both clicks' cells; an Undo or another edit between the
// two clicks disarms the arc.
#include <cstdint>

namespace notarion {

// The first point of the arc being entered (gArcStartSlot is with the click hooks).
extern int32_t gArcStartColumn;
extern int32_t gArcStartLine;
// The span-arc entry state (2 armed, 1 first point taken, 0 off).
extern int32_t gJianpuArcEntryStateB;

// The hooks' routines (column, line, slot), the ends possibly moved.
void StartStaffArcEntry(int32_t& column, int32_t& line, int32_t& slot);
void FinishStaffArcEntry(int32_t& column, int32_t& line, int32_t& slot);
void StartJianpuArcEntry(int32_t& column, int32_t& line, int32_t& slot);
void FinishJianpuArcEntry(int32_t& column, int32_t& line, int32_t& slot);

// Takes back a half-entered arc: exactly what its first click wrote, and the states off. Called
// when another tool is chosen; every arc state goes off.
void CancelHalfEnteredArc();

// No arc half-entered, the start point cleared.
void ResetArcEntry();

}  // namespace notarion
