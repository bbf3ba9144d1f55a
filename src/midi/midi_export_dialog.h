#pragma once
// The MIDI export: the form Formbanquan edits the three texts that go into the file (title,
// copyright, extra text) within their byte limits; its OK button runs SaveAsMidiDialog, which
// asks for the file name, asks before overwriting and writes the file. The Qt form forwards to
// this model.
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace notarion {

// Byte limits in the file's code page: a text must stay below them.
inline constexpr int32_t kCopyrightLimit = 101;  // txtNote(0)
inline constexpr int32_t kTitleLimit = 126;      // txtNote(1), and txtNote(2) the extra text

class FormbanquanModel {
public:
    // Captions of the current script and the three boxes from the score's texts.
    void Form_Load();
    // The limit rule after a change of box i: a text that reaches its limit is set back to the
    // last accepted one; what then stands is the last accepted text.
    void txtNote_Change(int32_t index, const std::u16string& text);
    // OK: the boxes become the score's texts (changed ones mark the score modified), then the
    // save dialog (false when no file was written).
    bool Command1_Click();
    // Cancel: the score's texts stay.
    void Command2_Click() {}

    std::array<std::u16string, 3> txtNote;
    std::map<std::u16string, std::u16string> texts;  // captions by control name
};

// Default name of the MIDI file for a score path: the file name's suffix replaced by ".mid",
// or ".mid" added; "Example.mid" for an unnamed score.
std::u16string DefaultMidiFileName(const std::u16string& scorePath);

// The save dialog, the overwrite question and the writer. True when the file was written.
bool SaveAsMidiDialog();

// Shows the stereo pan form modally (Command3); the main window installs the playback's form.
extern void (*ShowStereoPanModal)();

}  // namespace notarion
