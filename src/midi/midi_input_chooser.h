#pragma once
// The MIDI device chooser frmDevCap as a plain model: the input ports of the MIDI input and the
// outputs of the MIDI output (the built-in synthesizer first, then the ALSA ports). A click in
// either list takes effect at once: the input is remembered in "MidiPort.ini" and, while MIDI
// entry is on, reopened; the output is opened and remembered. The window shows this model.
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

class MidiInputChooserModel {
public:
    // Fills both lists and selects what is in use (the remembered input, the open output).
    void Form_Load();
    // A click in the input list (index into `inputs`); out-of-range indexes are ignored.
    void lstIn_Click(int32_t index);
    // A click in the output list. False when the output would not open (the old one stays).
    bool lstOut_Click(int32_t index);
    // OK: the choice was already taken; the window closes.
    void cmdOK_Click() {}

    bool OkEnabled() const { return selectedInput >= 0 || selectedOutput >= 0; }

    std::vector<std::u16string> inputs;
    std::vector<std::u16string> outputs;
    int32_t selectedInput = -1;
    int32_t selectedOutput = -1;
};

}  // namespace notarion
