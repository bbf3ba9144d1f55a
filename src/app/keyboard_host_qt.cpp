/*
 * Connects the electronic keyboard to the main program. The keyboard calls its KeyboardHost, and
 * the host forwards to the playback view, the window functions, the cursor globals and the
 * real-time note entry. InstallKeyboardHost must run first, since it sets the host and the two
 * hooks through which the keyboard is loaded hidden or opened.
 */
#include "app/keyboard_host_qt.h"

#include <cmath>

#include "app/form1_qt.h"
#include "app/main_window_playback.h"
#include "app/tool_commands.h"
#include "base/numeric.h"
#include "input/small_dialogs_qt.h"
#include "input/tool_state.h"
#include "keyboard/keyboard.h"
#include "keyboard/keyboard_host.h"
#include "keyboard/keyboard_window_qt.h"
#include "layout/key_names.h"
#include "midi/realtime_entry.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"

namespace notarion {

namespace {

class QtKeyboardHost : public KeyboardHost {
public:
    void SetMainTimer(bool on) override { CurrentPlaybackView().SetEditTimer(on); }
    void ShowMainWindow(bool shown) override {
        // Without a main form the request is dropped.
        if (MainForm()) MainForm()->setVisible(shown);
    }
    void LockEditingUi() override { CurrentPlaybackView().LockEditingUi(); }
    void UnlockEditingUi() override { CurrentPlaybackView().UnlockEditingUi(false); }
    void SetPlaybackIdle() override { gPlaybackStatus = kPlaybackIdle; }
    void SetToolButtonEnabled(int32_t number, bool enabled) override {
        CurrentPlaybackView().SetPlayButtonEnabled(number, enabled);
    }
    void RedrawPage() override { CurrentPlaybackView().RedrawPage(); }
    void SetStatusText(std::u16string_view text) override { CurrentPlaybackView().SetStatusText(text); }
    // The namespace prefix selects the free function; the bare name would call this override
    // again. The note events and resets below need it for the same reason.
    void ShowKeyboardWindow(bool shown) override { notarion::ShowKeyboardWindow(shown); }
    void ShowForm4(bool shown) override { ShowForm4Window(shown, MainForm()); }
    // The key chooser Form8, modally over the conversion dialog that asked for it (the main
    // window when that is not shown); the choice comes back in gChosenKeyCode.
    bool ShowKeyChooser() override {
        // An owner that exists but is hidden is passed over too, so the chooser does not open over
        // an invisible window.
        QWidget* owner = Form4Window();
        if (owner == nullptr || !owner->isVisible()) owner = MainForm();
        return ShowForm8Modal(owner);
    }
    int32_t CursorLine() override { return gCursorLine; }
    int32_t CursorColumn() override { return gCursorColumn; }
    // Only stores the position, with the shown line rather than the score line; nothing is redrawn
    // here.
    void SetCursor(int32_t shownLine, int32_t column) override {
        gCursorLine = shownLine;
        gCursorColumn = column;
    }
    // Piano mode plays into the real-time entry, as a MIDI keyboard does.
    void StaffMidiNoteEvent(uint32_t time, int32_t note, int32_t velocity, int32_t direction) override {
        notarion::StaffMidiNoteEvent(time, note, velocity, direction);
    }
    void JianpuMidiNoteEvent(uint32_t time, int32_t note, int32_t velocity, int32_t direction) override {
        notarion::JianpuMidiNoteEvent(time, note, velocity, direction);
    }
    // The real-time entry's resets, and the keyboard's own tempo from the score.
    void ResetStaffMidiEntry() override {
        notarion::ResetStaffMidiEntry();
        TakeKeyboardTempo();
    }
    void ResetJianpuMidiEntry() override {
        notarion::ResetJianpuMidiEntry();
        TakeKeyboardTempo();
    }

private:
    // Copies the score's tempo, rounded to a whole number with halves going to the even side, so
    // 92.5 becomes 92. A tempo of zero or less leaves the keyboard's earlier tempo in place. Both
    // entry resets call this, so a tempo changed in the score takes effect at the next reset.
    static void TakeKeyboardTempo() {
        const double tempo = gSettingsFloats[kSettingTempo];
        if (tempo > 0) gKeyboardTempo = static_cast<int32_t>(RoundHalfEven(tempo));
    }
};

// Fits the two-argument loader to the one-argument hook; the main form is looked up at each call,
// so it need not exist yet when the hook is installed.
void LoadHidden(bool loaded) { LoadKeyboardWindowHidden(loaded, MainForm()); }

}  // namespace

void InstallKeyboardHost() {
    // Static, because the host pointer stays in use after this function returns; a repeated call
    // installs the same object.
    static QtKeyboardHost host;
    SetKeyboardHost(&host);
    LoadKeyboardWindowHook = &LoadHidden;
    ShowElectronicKeyboard = &xingshang_Click;
}

void xingshang_Click() {
    // The timer stops before the window opens, so it is already off while the keyboard is up.
    CurrentPlaybackView().SetEditTimer(false);
    ShowKeyboardWindowModal(MainForm());
}

}  // namespace notarion
