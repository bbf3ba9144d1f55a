#pragma once
// The MIDI import options form 选择midi特性: shows the tempo, meter and key found in the file and
// lets the user choose another key, meter and tempo and a start beat. Each choice takes effect
// when its list item is clicked; the button only closes the form. The Qt form forwards to this
// model.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace notarion {

// The choices of one import; 0 means not chosen.
struct MidiImportOptions {
    int32_t keyChoice = 0;      // `gImportKeyChoice`: key code of the chosen key
    int32_t keyChosen = 0;      // `gImportKeyChosen`: 1 once a key item was clicked
    int32_t beatsChoice = 0;    // `gImportBeatsChoice`
    int32_t beatUnitChoice = 0; // `gImportBeatUnitChoice`
    int32_t tempoChoice = 0;    // `gImportTempoChoice`, beats per minute
    int32_t startBeat = 0;      // `gImportStartBeat`, beats
};

// What the form shows of the file.
struct MidiImportFileFacts {
    int32_t firstTempo = 0;  // beats per minute
    int32_t meterBeats = 0;  // 0 when the file has no time signature
    int32_t meterUnit = 0;
    bool keyKnown = false;
    int32_t keyCode = 0;
};

class MidiImportOptionsDialog {
public:
    // Load: the captions of the current script, the start-beat list and the file's values.
    void Form_Load(const MidiImportFileFacts& facts);
    void 改变起始(int32_t n);
    void Combo1_Click(const std::u16string& text);
    void Combo2_Click(const std::u16string& text);
    void Combo3_Click(const std::u16string& text);
    void Combo4_Click(const std::u16string& text);

    MidiImportOptions options;
    // Control texts by name (captions, Label4/5/6) and the items of the four lists.
    std::map<std::u16string, std::u16string> texts;
    std::vector<std::u16string> combo1Items, combo2Items, combo3Items, combo4Items;
};

// Shows the form modally; the program's Qt form installs itself here. By default nothing is
// shown and no option is chosen.
extern void (*ShowMidiImportOptionsModal)(MidiImportOptionsDialog& dialog);

}  // namespace notarion
