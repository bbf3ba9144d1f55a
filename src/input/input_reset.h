#pragma once
// Puts the whole note-input state back to how the program starts: tool values, toolbar state,
// mouse routing, dragging, pointer tracking, the popup instance, the input cursor and the
// default window double.
namespace notarion {
void ResetNoteInput();
}  // namespace notarion
