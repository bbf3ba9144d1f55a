#include "keyboard/form4.h"

#include <algorithm>

#include "keyboard/keyboard.h"
#include "keyboard/keyboard_host.h"
#include "layout/key_names.h"
#include "model/barline_commands.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "render/page_redraw.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

int32_t gForm4Choice = 2;
int32_t gKeyChooserFromForm4 = 0;
Form4State gForm4;

namespace {
std::u16string Decimal(int32_t v) {
    std::u16string s;
    for (char ch : std::to_string(v)) s.push_back(static_cast<char16_t>(ch));
    return s;
}
// The panels show their values after the words of the caption table, in the script in force.
void Captions() {
    const bool traditional = gLanguage == 1;
    gForm4.voiceCount = Form4VoiceCount(gForm4.countIndex);
    gForm4.panel5 = (traditional ? u"聲部數目 " : u"声部数目 ") + Decimal(gForm4.voiceCount);
    gForm4.panel2 = (traditional ? u"第幾聲部 " : u"第几声部 ") + Decimal(gForm4.voiceNumber + 1);
    gForm4.panel8 = (traditional ? u"轉換空隔 " : u"转换空隔 ") + Decimal(gForm4Choice);
}
}  // namespace

int32_t Form4VoiceCount(int32_t index) { return 1 << std::clamp(index, 0, 4); }

void ResetForm4() {
    gForm4 = Form4State{};
    gForm4Choice = 2;
    gKeyChooserFromForm4 = 0;
}

void OpenForm4FromKeyboard() {
    gKeyboardSessionBusy = 0;
    gForm4.joinPicked = false;
    gForm4.keyChosen = false;
    KeyboardHost& host = CurrentKeyboardHost();
    host.ShowKeyboardWindow(false);
    host.ShowForm4(true);
    gCursorSaveStale = 1;
}

void Form4Load() { Captions(); }

void Form4Unload() {
    gKeyboardSessionBusy = 0;
    KeyboardHost& host = CurrentKeyboardHost();
    // The main window, hidden since the join point was picked, comes back with the dialog's end.
    if (gForm4.joinPicked) {
        host.ShowMainWindow(true);
        host.SetMainTimer(true);
    }
    host.ShowKeyboardWindow(true);
}

void SSPanel5Click() {
    gForm4.countIndex = (gForm4.countIndex + 1) % 5;
    gForm4.voiceNumber = 0;
    Captions();
}

void SSPanel2Click() {
    const int32_t count = std::max(gForm4.voiceCount, 1);
    gForm4.voiceNumber = (gForm4.voiceNumber + 1) % count;
    Captions();
}

void SSPanel8Click() {
    gForm4Choice = (std::clamp(gForm4Choice, 1, 8) % 8) + 1;
    Captions();
}

void qca12Click() {
    gKeyChooserFromForm4 = 1;
    // A chooser closed without a choice leaves the dialog's key as it was.
    if (!CurrentKeyboardHost().ShowKeyChooser()) return;
    gForm4.keyChosen = true;
    gForm4.chosenKey = gChosenKeyCode;
}

void SSPanel7Click() {
    KeyboardHost& host = CurrentKeyboardHost();
    host.ShowForm4(false);
    gKeyboardSessionBusy = 1;
    gCursorSaveStale = 1;
    host.LockEditingUi();
    host.SetStatusText(gTitleSystemInfo + u":" + gPromptPickJoinPoint);
    host.SetPlaybackIdle();
    host.ShowMainWindow(true);
    host.SetMainTimer(true);
    host.RedrawPage();
}

void Form4JoinPointPicked() {
    KeyboardHost& host = CurrentKeyboardHost();
    host.ShowMainWindow(false);
    host.SetMainTimer(false);
    host.ShowForm4(true);
    // Editing is open again; of the playback buttons "a3" and "a4" are on, "a5" and "a8" off.
    host.UnlockEditingUi();
    host.SetToolButtonEnabled(3, true);
    host.SetToolButtonEnabled(4, true);
    host.SetToolButtonEnabled(5, false);
    host.SetToolButtonEnabled(8, false);
    host.SetStatusText(gTitleSystemInfo + u":" + u"欢迎使用。");
    gForm4.joinPicked = true;
    gForm4.joinLine = host.CursorLine();
    gForm4.joinColumn = host.CursorColumn();
    Form4Load();
    gCursorSaveStale = 1;
}

void Form4StartClick() {
    const int32_t count = Form4VoiceCount(gForm4.countIndex);
    const int16_t answer = ConfirmVoiceCountChange(count);
    if (answer == 2) {
        gVoiceCount = count;
        CurrentScoreWindow().XXSZ_Click();
        RemoveAllBarlines();
    }
    if (answer != 0) {
        KeyboardHost& host = CurrentKeyboardHost();
        host.ResetJianpuMidiEntry();
        // What the user picked in this session holds over the reset's defaults.
        if (gForm4.joinPicked) host.SetCursor(gForm4.joinLine, gForm4.joinColumn);
        if (gForm4.keyChosen) gChosenKeyCode = gForm4.chosenKey;
    }
    CurrentKeyboardHost().ShowForm4(false);
    Form4Unload();
}

}  // namespace notarion
