#pragma once
// MIDI keyboard entry in the program: real-time entry writes at the input cursor, orders chords
// with the note input, redraws through the main window; the MIDI-keyboard toggle opens and
// closes the chosen input.
namespace notarion {

// Installs real-time entry's hooks for the program's life.
void InstallMidiKeyboardEntry();
// The toggle's load and unload of the hidden MIDI input form: opens or closes the input. When
// the input cannot be opened the user has been told and the toggle is switched back off.
void LoadMidiInputForm(bool loaded);

}  // namespace notarion
