#include "keyboard/keyboard_host.h"

#include "layout/key_names.h"

namespace notarion {

bool RecordingKeyboardHost::ShowKeyChooser() {
    Log("show Form8");
    if (keyChooserAnswer < 0) return false;
    gChosenKeyCode = keyChooserAnswer;
    return true;
}

void RecordingKeyboardHost::StaffMidiNoteEvent(uint32_t, int32_t note, int32_t, int32_t direction) {
    Log("staff " + std::to_string(note) + (direction > 0 ? " +1" : " -1"));
}

void RecordingKeyboardHost::JianpuMidiNoteEvent(uint32_t, int32_t note, int32_t, int32_t direction) {
    Log("jianpu " + std::to_string(note) + (direction > 0 ? " +1" : " -1"));
}

void RecordingKeyboardHost::ResetStaffMidiEntry() {
    Log("reset staff entry");
    cursorLine = 0;
}

void RecordingKeyboardHost::ResetJianpuMidiEntry() {
    Log("reset jianpu entry");
    cursorLine = 0;
}

namespace {
// The host while none is installed (the application installs its own at start-up): it only
// records what it is asked.
RecordingKeyboardHost& DefaultHost() {
    static RecordingKeyboardHost host;
    return host;
}
KeyboardHost* gHost = nullptr;
}  // namespace

KeyboardHost& CurrentKeyboardHost() { return gHost ? *gHost : DefaultHost(); }
void SetKeyboardHost(KeyboardHost* host) { gHost = host; }

}  // namespace notarion
