#pragma once
// Erasing by click: the eraser (tool 38) and the tool that deletes connecting lines (tool 9).
#include <cstdint>

namespace notarion {

// The eraser. In this order: a barline (from the whole system when the click is beside it), a
// volta (from the whole system), then, unless clefs are added by hand, the first of: the item
// at the click with its grace notes, the dots of the note before, the accidental of the note
// after, an item of the line above or, when that line has no slot at this height, below.
int32_t EraseAtClick(int32_t column, int32_t line, int32_t slot);
// Removes the item at the slot (a main numbered note with its grace anchor and grace notes; a
// grace note in slot 21 alone, after a hint) and re-applies the chord rules.
void DeleteJianpuNoteParts(int32_t column, int32_t line, int32_t slot);
// Tool 9: a note loses its arc marks (its text); any other item is removed.
int32_t ClearItemAtClick(int32_t column, int32_t line, int32_t slot);

}  // namespace notarion
