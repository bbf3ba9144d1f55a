#pragma once
// The MIDI output at start-up: the chosen output is remembered in the settings store, and a
// failed open asks whether to go on silently.
#include <string>
#include <string_view>

#include "platform/midi_out.h"

namespace notarion {

// The chosen output's name in the settings store.
class SettingsMidiOutChoice : public MidiOutChoiceStore {
public:
    std::u16string Load() override;
    void Save(std::u16string_view name) override;
};

// The MIDI output before the main window is shown. A chosen outside port is opened here; when
// it is gone or will not open, the user is asked whether to start without it (No, the default,
// ends the program: false, the output closed again; Yes goes on, the built-in synthesizer
// standing in). The built-in synthesizer, the usual output, is not opened here: its soundfont
// loads after the window is shown (OpenMidiOutAfterWindowShown), and whatever becomes of it is
// told in the status bar, never asked.
bool OpenMidiOutAtStartup();
// After the main window is shown: opens the built-in synthesizer on a worker when the step
// before the window left it to this one.
void OpenMidiOutAfterWindowShown();

}  // namespace notarion
