#include "input/arc_click.h"

namespace notarion {

namespace {
void NoArc(int32_t&, int32_t&, int32_t&) {}
}  // namespace

int32_t gSlurEntryState = 0;
int32_t gTieEntryState = 0;
int32_t gTupletEntryState = 0;
int32_t gJianpuArcEntryStateA = 0;
int32_t gArcStartSlot = 0;
ArcClickHook StartStaffArc = &NoArc;
ArcClickHook FinishStaffArc = &NoArc;
ArcClickHook StartJianpuArc = &NoArc;
ArcClickHook FinishJianpuArc = &NoArc;

void ResetArcClickState() {
    gSlurEntryState = 0;
    gTieEntryState = 0;
    gTupletEntryState = 0;
    gJianpuArcEntryStateA = 0;
    gArcStartSlot = 0;
    StartStaffArc = &NoArc;
    FinishStaffArc = &NoArc;
    StartJianpuArc = &NoArc;
    FinishJianpuArc = &NoArc;
}

}  // namespace notarion
