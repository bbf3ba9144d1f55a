#pragma once
// The hand-over of slur, tie, tuplet, volta and span-arc clicks to the arc entry, and the arc
// entry states the click dispatch reads.
#include <cstdint>

namespace notarion {

// Arc entry states: 2 armed, 1 first point placed, 0 off.
extern int32_t gSlurEntryState;
extern int32_t gTieEntryState;
extern int32_t gTupletEntryState;
extern int32_t gJianpuArcEntryStateA;
// The slot of an arc's first point.
extern int32_t gArcStartSlot;

// The two clicks of an arc on a staff line and on a numbered line (and of voltas and span
// arcs on any line): the two-click arc entry of input/arc_entry.h; tests may put their own
// routines here.
using ArcClickHook = void (*)(int32_t& column, int32_t& line, int32_t& slot);
extern ArcClickHook StartStaffArc;
extern ArcClickHook FinishStaffArc;
extern ArcClickHook StartJianpuArc;
extern ArcClickHook FinishJianpuArc;

// True when (column, line) comes after an arc's first point (firstColumn, firstLine) in reading
// order: a later line, or the same line further right. The earlier of the two ends is the head.
constexpr bool ComesAfterArcStart(int32_t column, int32_t line, int32_t firstColumn, int32_t firstLine) {
    return line > firstLine || (line == firstLine && column > firstColumn);
}

// The states off and the hooks back to the arc entry.
void ResetArcClickState();

}  // namespace notarion
