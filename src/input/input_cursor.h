#pragma once
// The input cursor: the note column and shown row where keyboard and MIDI-keyboard entry put the
// next note. The cursor commands move it (with wrapping into the neighbouring row of the same
// voice), keep its row on screen, switch the metronome and the note-spacing manner of MIDI entry;
// the arrow keys move it, and change the numbered note under the pointer.
#include <cstdint>
#include <string>

#include "input/tool_state.h"  // gCursorColumn, gCursorLine
#include "model/input_modes.h"  // gMetronomeOff

namespace notarion {

extern int32_t gCursorMaxColumn;  // furthest column reached
extern int32_t gMidiEntryDuration;  // note value of step-by-step MIDI entry: 1 .. 32

// One of the ten commands of the cursor toolbar Toolbar2 (by its key), then the common tail.
void CursorCommand(const std::u16string& name);
void WrapCursorToVoiceRow();
// Arrow keys and backspace as cursor commands; digit keys set gMidiEntryDuration in step entry.
void CursorKeyCommand(int32_t keyCode);
// Arrow keys change the duration (left, right) or degree (up, down) of the numbered note under
// the pointer: one undo step, the score marked modified, the page redrawn.
void EditHoveredNoteByKey(int32_t keyCode);

// The cursor label 界面光标 shows "v" again (after the arc entry's prompts).
void ResetPromptLabel();

void ResetInputCursor();

}  // namespace notarion
