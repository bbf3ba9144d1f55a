/*
 * Lists the ports of the current MIDI input and output and turns list clicks into immediate
 * changes. The click handlers index the vectors that Form_Load filled, so it has to run first. An
 * input click saves the choice and reopens the port only while entry runs; an output click opens
 * the port straight away.
 */
#include "midi/midi_input_chooser.h"

#include "midi/midi_input_entry.h"
#include "platform/midi_input.h"
#include "platform/midi_out.h"

namespace notarion {

void MidiInputChooserModel::Form_Load() {
    MidiInput& input = CurrentMidiInput();
    inputs = input.ListInputs();
    outputs = CurrentMidiOut().ListOutputs();
    selectedInput = -1;
    // An open port is matched by name, the last match winning; the saved choice counts only while
    // nothing is open.
    if (input.IsOpen()) {
        for (size_t i = 0; i < inputs.size(); ++i)
            if (inputs[i] == input.OpenName()) selectedInput = static_cast<int32_t>(i);
    } else {
        MidiInChoice choice;
        if (LoadMidiPortIni(choice)) selectedInput = ResolveMidiInChoice(choice, inputs);
    }
    selectedOutput = -1;
    const std::u16string open = CurrentMidiOut().OpenName();
    for (size_t i = 0; i < outputs.size(); ++i)
        if (outputs[i] == open) selectedOutput = static_cast<int32_t>(i);
}

void MidiInputChooserModel::lstIn_Click(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(inputs.size())) return;
    selectedInput = index;
    SaveMidiPortIni({index, inputs[static_cast<size_t>(index)]});
    // Starting again reads the saved choice back, so the save above has to come first.
    if (MidiKeyboardEntryActive()) StartMidiKeyboardEntry();
}

bool MidiInputChooserModel::lstOut_Click(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(outputs.size())) return false;
    const std::u16string previous = CurrentMidiOut().OpenName();
    if (ChooseMidiOutput(CurrentMidiOut(), outputs[static_cast<size_t>(index)]) != kMidiOutOk) {
        if (!previous.empty()) CurrentMidiOut().Open(previous);  // the old output stays in use
        // The name is read afresh, so the selection follows what is really open even if reopening
        // failed.
        const std::u16string open = CurrentMidiOut().OpenName();
        selectedOutput = -1;
        for (size_t i = 0; i < outputs.size(); ++i)
            if (outputs[i] == open) selectedOutput = static_cast<int32_t>(i);
        return false;
    }
    selectedOutput = index;
    return true;
}

}  // namespace notarion
