#pragma once
// What the electronic keyboard needs of the windows above it and of the real-time note entry:
// a port shaped like the message boxes (interface, current instance, scoped installer,
// recording double). The application installs the real host.
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

class KeyboardHost {
public:
    virtual ~KeyboardHost() = default;
    // The main window's 56 ms editing timer Timer1.
    virtual void SetMainTimer(bool on) = 0;
    virtual void ShowMainWindow(bool shown) = 0;
    virtual void LockEditingUi() = 0;
    virtual void UnlockEditingUi() = 0;
    // The playback status goes back to idle (no run is taken to be playing).
    virtual void SetPlaybackIdle() = 0;
    // The button "a<number>" of the main window's first tool bar enabled or disabled.
    virtual void SetToolButtonEnabled(int32_t number, bool enabled) = 0;
    virtual void RedrawPage() = 0;
    virtual void SetStatusText(std::u16string_view text) = 0;
    // The keyboard window FORMDZQ shown or hidden (it stays loaded).
    virtual void ShowKeyboardWindow(bool shown) = 0;
    // The conversion dialog Form4 shown (not modal) or unloaded.
    virtual void ShowForm4(bool shown) = 0;
    // The key chooser Form8, modal; it leaves its choice in gChosenKeyCode. False when the user
    // closed it without choosing.
    virtual bool ShowKeyChooser() = 0;
    // The input cursor: a shown-line index and a column.
    virtual int32_t CursorLine() = 0;
    virtual int32_t CursorColumn() = 0;
    virtual void SetCursor(int32_t shownLine, int32_t column) = 0;
    // The real-time entry of notes into a staff or a numbered voice: press (+1) or release (-1).
    virtual void StaffMidiNoteEvent(uint32_t time, int32_t note, int32_t velocity, int32_t direction) = 0;
    virtual void JianpuMidiNoteEvent(uint32_t time, int32_t note, int32_t velocity, int32_t direction) = 0;
    // Prepare the real-time entry: tempo, transposition and key from the score, cursor at the
    // start of the first line.
    virtual void ResetStaffMidiEntry() = 0;
    virtual void ResetJianpuMidiEntry() = 0;
};

// Records every call; the cursor is kept. The real-time entry calls are logged as
// "staff 60 +1" / "jianpu 60 -1".
class RecordingKeyboardHost : public KeyboardHost {
public:
    void SetMainTimer(bool on) override { Log(on ? "timer on" : "timer off"); }
    void ShowMainWindow(bool shown) override { Log(shown ? "show main" : "hide main"); }
    void LockEditingUi() override { Log("lock editing"); }
    void UnlockEditingUi() override { Log("unlock editing"); }
    void SetPlaybackIdle() override { Log("playback idle"); }
    void SetToolButtonEnabled(int32_t number, bool enabled) override {
        Log((enabled ? "enable a" : "disable a") + std::to_string(number));
    }
    void RedrawPage() override { Log("redraw"); }
    void SetStatusText(std::u16string_view text) override { status = text; }
    void ShowKeyboardWindow(bool shown) override { Log(shown ? "show keyboard" : "hide keyboard"); }
    void ShowForm4(bool shown) override { Log(shown ? "show Form4" : "unload Form4"); }
    bool ShowKeyChooser() override;
    int32_t CursorLine() override { return cursorLine; }
    int32_t CursorColumn() override { return cursorColumn; }
    void SetCursor(int32_t shownLine, int32_t column) override {
        cursorLine = shownLine;
        cursorColumn = column;
    }
    void StaffMidiNoteEvent(uint32_t, int32_t note, int32_t, int32_t direction) override;
    void JianpuMidiNoteEvent(uint32_t, int32_t note, int32_t, int32_t direction) override;
    void ResetStaffMidiEntry() override;
    void ResetJianpuMidiEntry() override;

    void Log(std::string s) { log.push_back(std::move(s)); }
    std::vector<std::string> log;
    std::u16string status;
    int32_t cursorLine = 0;
    int32_t cursorColumn = 0;
    int32_t keyChooserAnswer = -1;  // what the key chooser leaves in gChosenKeyCode; -1: closed
};

KeyboardHost& CurrentKeyboardHost();
void SetKeyboardHost(KeyboardHost* host);  // nullptr restores the default

class ScopedKeyboardHost {
public:
    ScopedKeyboardHost() { SetKeyboardHost(&host); }
    ~ScopedKeyboardHost() { SetKeyboardHost(nullptr); }
    ScopedKeyboardHost(const ScopedKeyboardHost&) = delete;
    ScopedKeyboardHost& operator=(const ScopedKeyboardHost&) = delete;
    RecordingKeyboardHost host;
};

}  // namespace notarion
