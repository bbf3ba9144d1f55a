#pragma once
// MIDI keyboard entry from an input port: opening and closing the chosen input, the echo of what
// arrives to the MIDI output, and the hand-over of key events to real-time entry. The input's
// reader thread never touches the score or a window: it echoes straight to the thread-safe MIDI
// output and posts each key event, with the time it arrived, to the user-interface thread, where
// the posted calls run in the order the events came.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi_input.h"

namespace notarion {

// Opens the remembered input ("MidiPort.ini": by name, else by number; the first input when
// nothing usable is remembered) and starts entry. With no input, or when the open fails, the
// user is told (gMsgNoMidiInputDevice), nothing stays open and false is returned.
bool StartMidiKeyboardEntry();
// Stops delivering, unsubscribes and closes the input. Events already posted do nothing.
void StopMidiKeyboardEntry();
bool MidiKeyboardEntryActive();

// What the reader thread does with one message: system messages are dropped, every channel
// message is echoed, and presses and releases are posted to real-time entry.
void HandleMidiInMessage(const MidiInMessage& message);

// Program exit and tests: entry stopped, the input closed.
void ResetMidiInputEntry();

}  // namespace notarion
