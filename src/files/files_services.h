#pragma once
// Whole-score transformations of the score files subsystem that other subsystems call.
#include <cstdint>

namespace notarion {

// Rewrites every numbered-notation note of the score so that it keeps its pitch when the key
// code changes from oldKey to newKey; drops the undo history and redraws.
extern void (*RespellNotesInKey)(int32_t oldKey, int32_t newKey);
void RespellNotesInKeyDefault(int32_t oldKey, int32_t newKey);

}  // namespace notarion
