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

// Opens the MIDI output. When that fails, asks whether to start without sound (No is the
// default): true to go on, false to end the program (the output is closed again).
bool OpenMidiOutAtStartup();

}  // namespace notarion
