#include "input/tool_state.h"

namespace notarion {

int32_t gTwoClickStep = 0;
int32_t gRangeClickStep = 0;
int32_t gInputOctave = 0;
int32_t gInputTicks = 12;
int32_t gStaffNoteKind = 1;
int32_t gInputLayer = 0;
int32_t gNoRecomputeAfterDot = 0;
int32_t gClefAddManual = 0;
int32_t gInputLocked = 0;
int32_t gInsertModeOn = 0;
int32_t gInputMarkerLine = 0;
int32_t gClickX = 0;
int32_t gClickY = 0;
int32_t gCursorColumn = 0;
int32_t gCursorLine = 0;

void ResetToolState() {
    gTwoClickStep = 0;
    gRangeClickStep = 0;
    gInputOctave = 0;
    gInputTicks = 12;
    gStaffNoteKind = 1;
    gInputLayer = 0;
    gNoRecomputeAfterDot = 0;
    gInputLocked = 0;
    gInsertModeOn = 0;
    gInputMarkerLine = 0;
    gClickX = 0;
    gClickY = 0;
    gCursorColumn = 0;
    gCursorLine = 0;
    // No button pressed yet: no degree, staff duration, glyph or last button chosen.
    gInputDegree = 0;
    gStaffInputTicks = 0;
    gGlyphCode = 0;
    gLastButton = 0;
}

}  // namespace notarion
