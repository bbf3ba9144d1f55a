/*
 * Holds the states and start slot that the two clicks of an arc share, and the replaceable hooks
 * through which those clicks reach the arc entry.
 */
#include "input/arc_click.h"

#include "input/arc_entry.h"

namespace notarion {

int32_t gSlurEntryState = 0;
int32_t gTieEntryState = 0;
int32_t gTupletEntryState = 0;
int32_t gJianpuArcEntryStateA = 0;
int32_t gArcStartSlot = 0;
ArcClickHook StartStaffArc = &StartStaffArcEntry;
ArcClickHook FinishStaffArc = &FinishStaffArcEntry;
ArcClickHook StartJianpuArc = &StartJianpuArcEntry;
ArcClickHook FinishJianpuArc = &FinishJianpuArcEntry;

void ResetArcClickState() {
    gSlurEntryState = 0;
    gTieEntryState = 0;
    gTupletEntryState = 0;
    gJianpuArcEntryStateA = 0;
    gArcStartSlot = 0;
    // Forgets a half-entered arc without taking back its first mark, which saves then no longer
    // leave out.
    ResetArcEntry();
    StartStaffArc = &StartStaffArcEntry;
    FinishStaffArc = &FinishStaffArcEntry;
    StartJianpuArc = &StartJianpuArcEntry;
    FinishJianpuArc = &FinishJianpuArcEntry;
}

}  // namespace notarion
