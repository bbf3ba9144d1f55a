#pragma once
// Respelling the numbered notes of the whole score for a new key.
#include <cstdint>

namespace notarion {

// Rewrites every numbered-notation note of the score so that it keeps its pitch when the key
// code changes from oldKey to newKey; drops the undo history and redraws. A replaceable hook so
// that the key change can be tested on its own.
extern void (*RespellNotesInKey)(int32_t oldKey, int32_t newKey);
void RespellNotesInKeyDefault(int32_t oldKey, int32_t newKey);

}  // namespace notarion
