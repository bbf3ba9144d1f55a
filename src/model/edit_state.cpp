/*
 * Holds the editing session's shared state as plain globals with their start-up values, through
 * which the tools, grouping and redraw pass settings to one another.
 */
#include "model/edit_state.h"

namespace notarion {

int32_t gCurrentTool = 0;
int32_t gMoveMode = 0;
int32_t gToolSubState = 0;
int32_t gLyricDeleteArmed = 0;
int32_t gLyricInsertArmed = 0;
int32_t gClickPending = 0;
int32_t gLyricEntryView = 0;
int16_t gLyricAutoAlign = 0;
// All zeros span one column, where grouping finds fewer than two notes and changes nothing.
int32_t gRangeStartColumn = 0, gRangeStartLine = 0, gRangeStartSlot = 0;
int32_t gRangeEndColumn = 0, gRangeEndLine = 0, gRangeEndSlot = 0;
int32_t gInsertDeleteCount = 1;
// Indexed directly by measures per line, so 4 gives 14 columns; entries 0 to 2 are padding.
int32_t gMeasureWidthByBars[7] = {0, 0, 0, 18, 14, 11, 9};
std::u16string VoltaNumberText;
int32_t gErrorCheckOn = 0;
int32_t gGridRebuildPending = 0;
int32_t gFinalBarLine = 0;
int32_t gFinalBarColumn = 0;
GrowableTable<int32_t, -1> gLineClefOffset(kInitialLastLine);

int32_t gLastButton = 0;
int32_t gInputDegree = 0;
int32_t gStaffInputTicks = 0;
int32_t gGlyphCode = 0;
std::u16string gButtonKeyText;
std::u16string gPressedButtonKey;
int32_t gPressedToolbar = 0;

}  // namespace notarion
