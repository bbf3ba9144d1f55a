
/*
 * Defines the move, tool, lyric and range state as globals that all start at zero.
 */
#include "input/input_services.h"

namespace notarion {

int32_t gMoveMode = 0;
int32_t gToolSubState = 0;
int32_t gLyricDeleteArmed = 0;
int32_t gLyricInsertArmed = 0;
int32_t gRangeStartColumn = 0, gRangeStartLine = 0, gRangeStartSlot = 0;
int32_t gRangeEndColumn = 0, gRangeEndLine = 0, gRangeEndSlot = 0;

}  // namespace notarion
