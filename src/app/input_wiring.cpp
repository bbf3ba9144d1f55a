/*
 * Answers the questions that note input asks of the rest of the program by forwarding them to
 * playback, the mode flags and the page picture. Input code reaches the one service object through
 * SetInputServices, and the two dialogs through function pointers that the Qt side fills in.
 */
#include "app/input_wiring.h"

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "base/numeric.h"
#include "input/input_services.h"
#include "input/page_click.h"
#include "input/tool_state.h"
#include "keyboard/form4.h"
#include "layout/page_coords.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/voice_playback.h"
#include "platform/screen.h"
#include "playback/channels.h"
#include "playback/pitch_tables.h"
#include "playback/play_commands.h"

namespace notarion {

namespace {

class MainWindowInputServices : public InputServices {
public:
    // The namespace prefix is needed: without it the name would find this member and the call
    // would recurse without end. The same holds for the pitch conversion below.
    int32_t SendProgramChanges(int32_t voice) override { return notarion::SendProgramChanges(voice); }
    int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t line) override {
        return notarion::JianpuDegreeToMidiKey(degree, octaveCode, 0, line, gLineClefOffset[0]);
    }
    // A staff-drum note sounds the key that the voice settings' drum map gives its position.
    int32_t StaffDrumKey(int32_t voice, int32_t slot) override { return StaffDrumMapKey(voice, slot); }
    bool KeyEntryMode() override { return gKeyEntryMode == 1; }
    bool KeyboardSessionBusy() override { return gKeyboardSessionBusy == 1; }
    // The picked join point: the conversion dialog Form4 comes back.
    void ShowKeyboardPerformance() override { Form4JoinPointPicked(); }
    int32_t PagePictureHeight() override { return Form1.Pic0.Height; }
    void ShowGraceDialog() override {
        if (ShowGraceDialogWindow) ShowGraceDialogWindow();
    }
    void ShowTextDialog(int32_t left, int32_t top) override {
        if (ShowTextDialogWindow) ShowTextDialogWindow(left, top);
    }
};

// Static storage keeps the installed pointer valid until the program ends.
MainWindowInputServices gMainWindowInput;

}  // namespace

// While a hook is null, the request for its dialog does nothing. Uninstalling the services leaves
// both hooks as they are.
void (*ShowGraceDialogWindow)() = nullptr;
void (*ShowTextDialogWindow)(int32_t, int32_t) = nullptr;

void InstallMainWindowInput() { SetInputServices(&gMainWindowInput); }
void UninstallMainWindowInput() { SetInputServices(nullptr); }


}  // namespace notarion
