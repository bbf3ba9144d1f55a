#include "input/tool_state_p22.h"

#include <initializer_list>

namespace notarion {

int32_t gTwoClickStep = 0;
int32_t gRangeClickStep = 0;
int32_t gInputOctave = 0;
int32_t gInputTicks = 12;
int32_t gInputLayer = 0;
int32_t gInsertModeOn = 0;
int32_t gInputLocked = 0;
int32_t gNoRecomputeAfterDot = 0;
int32_t gSlurEntryState = 0;
int32_t gJianpuArcEntryStateA = 0;
int32_t gJianpuArcEntryStateB = 0;
int32_t gTupletEntryState = 0;
int32_t gTieEntryState = 0;
int32_t gArcStartSlot = 0;
int32_t gClickX = 0;
int32_t gClickY = 0;
int32_t gStaffNoteKind = 0;
int32_t gInputMarkerLine = 0;
int32_t gCursorColumn = 0;
int32_t gCursorLine = 0;

namespace {
bool In(int32_t code, std::initializer_list<int32_t> codes) {
    for (int32_t c : codes)
        if (c == code) return true;
    return false;
}
}  // namespace

int32_t CategoryOfTool(int32_t tool) {
    if (In(tool, {1, 2, -11, -12, 10, 57, 88, 69, 70, 62})) return 1;
    if (In(tool, {95, 32, 40, 61, 71})) return 3;
    if (In(tool, {96, 92, 97, 98, 99, 100})) return 8;
    if (tool >= 3 && tool <= 8) return 13;
    if (tool >= -16 && tool <= -13) return 11;
    if (In(tool, {26, 31, 38, 39, 23, 9, 19, 60})) return 2;
    if ((tool >= 11 && tool <= 17) || (tool >= 42 && tool <= 50) || (tool >= 72 && tool <= 79))
        return 9;
    if (tool >= -7 && tool <= -1) return 10;
    if (In(tool, {20, 21, 22, 28, 29, 18, 89, 90, 91, 58, 59, 41})) return 4;
    if (In(tool, {51, 52, 30, 53, 24, 27})) return 5;
    if (In(tool, {33, 34, 36, 37, 64, 65, 66, 67, 68, 35})) return 6;
    if (In(tool, {54, 80, 81, 83, 82, 84, 85, 86, 87, 55, 56, 25})) return 7;
    if (tool > 100) return 12;
    return 0;
}

void ResetToolState() {
    gTwoClickStep = 0;
    gRangeClickStep = 0;
    gInputOctave = 0;
    gInputTicks = 12;
    gInputLayer = 0;
    gInsertModeOn = 0;
    gInputLocked = 0;
    gNoRecomputeAfterDot = 0;
    gSlurEntryState = 0;
    gJianpuArcEntryStateA = 0;
    gJianpuArcEntryStateB = 0;
    gTupletEntryState = 0;
    gTieEntryState = 0;
    gArcStartSlot = 0;
    gClickX = 0;
    gClickY = 0;
    gStaffNoteKind = 0;
    gInputMarkerLine = 0;
    gCursorColumn = 0;
    gCursorLine = 0;
}

}  // namespace notarion
