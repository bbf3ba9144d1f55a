#include "playback/play_commands.h"

#include <cstdlib>
#include <string>

#include "files/new_score.h"
#include "layout/key_names.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/midi_out.h"
#include "platform/msgbox.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gPlayButtonFlag = 0;

namespace {

// The main window installs the note input's volta-check toggle (ToggleVoltaTool); without a
// window the button does nothing.
void NoVoltaTool() {}

constexpr int32_t kSettingKeyboardInput = 1172;  // 1.0: computer-keyboard input is on
constexpr int32_t kButtonKeyboardInput = 3;
constexpr int32_t kButtonMidiInput = 4;
constexpr int32_t kButtonPlay = 5;
constexpr int32_t kButtonSmoothPlay = 6;
constexpr int32_t kButtonPause = 7;
constexpr int32_t kButtonBack = 8;
constexpr int32_t kButtonVoltaCheck = 32;

PlayCommandState gState = PlayCommandState::Idle;
int32_t gRunButton = kButtonPlay;  // the button that started the active run
uint64_t gRunGeneration = 0;       // tells a finished run's late report from the current run

PlaybackView& View() { return CurrentPlaybackView(); }

// True from the start of a run, when the row markers are shown, until they are hidden again.
bool gRowMarkersShown = false;

void ShowRowMarkers(bool shown) {
    gRowMarkersShown = shown;
    View().ShowRowMarkers(shown);
}

std::u16string PlayingText() { return gTitleSystemInfo + u":" + gStatusPlaying; }
std::u16string PausedText() { return gTitleSystemInfo + u":"; }
std::u16string WelcomeText() { return gTitleSystemInfo + u":" + gTextWelcome; }

void ShowIdleButtons() {
    PlaybackView& v = View();
    v.SetPlayButtonImage(kButtonPlay, kImagePlayIdle);
    v.SetPlayButtonTooltip(kButtonPlay, u"试听乐曲");
    v.SetPlayButtonImage(kButtonSmoothPlay, kImageSmoothPlayIdle);
    v.SetPlayButtonPressed(kButtonSmoothPlay, false);
    v.SetPlayButtonTooltip(kButtonSmoothPlay, u"平滑演奏欣赏乐曲");
    v.SetPlayButtonTooltip(kButtonPause, u"暂停演奏");
    v.SetPlayButtonEnabled(kButtonPlay, true);
    v.SetPlayButtonEnabled(kButtonSmoothPlay, true);
    v.SetPlayButtonEnabled(kButtonKeyboardInput, true);
    v.SetPlayButtonEnabled(kButtonMidiInput, true);
    v.SetPlayButtonEnabled(kButtonPause, false);
    v.SetPlayButtonEnabled(kButtonBack, false);
}

void Unlock(bool keepMenus) {
    View().UnlockEditingUi(keepMenus);
    View().SetStatusText(keepMenus ? PausedText() : WelcomeText());
}

// Back to idle after any end: the worker is joined, the output silent.
void FinishToIdle() {
    CurrentPlaybackWorker().Join();
    ShowRowMarkers(false);
    Unlock(false);
    ShowIdleButtons();
    View().SetEditTimer(true);
    gPlaybackStatus = kPlaybackIdle;
    gState = PlayCommandState::Idle;
}

void OnRunFinished(uint64_t generation, int32_t reason) {
    if (generation != gRunGeneration || gState != PlayCommandState::Playing) {
        CurrentPlaybackWorker().Join();  // a stop or pause already handled this run
        return;
    }
    gPlaybackEndReason = kEndReasonNone;
    if (reason == kEndReasonEnd) {
        gState = PlayCommandState::Ended;
        EndPlaybackUi();
    } else if (reason == kEndReasonFailed) {
        FinishToIdle();
        ShowMessage(gMsgMidiOutputFailed, {}, MsgIcon::Warning);
    } else {
        ReopenMidiOut();
        FinishToIdle();
    }
}

void StartWorker() {
    const uint64_t generation = ++gRunGeneration;
    CurrentPlaybackWorker().Start(
        [generation](int32_t reason) { OnRunFinished(generation, reason); });
}

// Silences what may still sound and sends every voice's program again.
void ResetOutput() {
    CurrentMidiOut().Panic();
    SendProgramChanges(1);
}

void ShowPlayingButtons(int32_t runButton) {
    PlaybackView& v = View();
    const int32_t other = runButton == kButtonPlay ? kButtonSmoothPlay : kButtonPlay;
    v.SetPlayButtonEnabled(runButton, true);
    v.SetPlayButtonImage(runButton, kImageStop);
    v.SetPlayButtonTooltip(runButton, u"停止演奏");
    v.SetPlayButtonEnabled(other, false);
    v.SetPlayButtonEnabled(kButtonKeyboardInput, false);
    v.SetPlayButtonEnabled(kButtonMidiInput, false);
    v.SetPlayButtonEnabled(kButtonPause, true);
    v.SetPlayButtonTooltip(kButtonPause, u"暂停演奏");
    v.SetPlayButtonEnabled(kButtonBack, false);
    v.SetEditTimer(false);
}

// --- An edit while paused ------------------------------------------------------------------
// The paused run's queues were built from the score as it was: a note edited, inserted or
// deleted meanwhile would not be heard, and a deleted one would still sound. So the first edit
// ends the run; the page shows the edit, and the next start plays it.

// The score's edits and resets when the run paused.
struct ScoreStamp {
    uint64_t edits = 0, resets = 0;
    bool operator==(const ScoreStamp&) const = default;
};
ScoreStamp StampNow() { return {gScoreEditCount, gDocumentResetCount}; }
ScoreStamp gPausedStamp;
bool gEditEndPosted = false;

void WatchEdits(bool on);

// Ends the paused run when the score changed since the pause. The page stays where it is.
bool EndPausedRunIfEdited() {
    if (gState != PlayCommandState::Paused || StampNow() == gPausedStamp) return false;
    WatchEdits(false);
    CurrentPlaybackWorker().Join();
    SilencePlayback();
    gPlayState = kPlayStateLeft;
    FinishToIdle();
    return true;
}

void OnScoreChangedWhilePaused() {
    // Told in the middle of the editing command: the run ends after it, on the interface
    // thread's next turn.
    if (gEditEndPosted || gState != PlayCommandState::Paused) return;
    gEditEndPosted = true;
    PostToUiThread([] {
        gEditEndPosted = false;
        EndPausedRunIfEdited();
    });
}

void WatchEdits(bool on) {
    if (on) gPausedStamp = StampNow();
    SetScoreChangeWatcher(on ? &OnScoreChangedWhilePaused : nullptr);
}

void Stop() {
    WatchEdits(false);
    PlaybackWorker& worker = CurrentPlaybackWorker();
    worker.RequestStop();
    worker.Join();
    if (gState == PlayCommandState::Paused || gPlayState.load() != kPlayStateLeft)
        SilencePlayback();
    gPlayState = kPlayStateLeft;
    View().GoToFirstPage();
    FinishToIdle();
}

// True when some voice's queue strikes a tone.
bool AnyToneQueued() {
    for (const VoiceQueue& q : gVoiceQueues)
        for (const PlayEvent& e : q.events)
            for (int32_t on : e.noteOns)
                if (on >= 65536) return true;
    return false;
}

void Start() {
    gRunButton = gSmoothPlay == 1 ? kButtonSmoothPlay : kButtonPlay;
    PlaybackView& v = View();
    v.GoToFirstPage();
    v.RedrawPage();
    ShowRowMarkers(true);
    CompilePerformanceOrder(0);
    gPlaybackStatus = kPlaybackRunning;
    v.LockEditingUi();
    v.SetStatusText(PlayingText());
    ShowPlayingButtons(gRunButton);
    // Silence only: the run sends the programs of the measure each voice starts in.
    CurrentMidiOut().Panic();
    PrepareFreshRun();
    gState = PlayCommandState::Playing;
    if (RunStartRow() > 1 && !AnyToneQueued()) {
        // A start row after the last notes would be a silent run: it says why instead.
        gPlayState = kPlayStateLeft;
        FinishToIdle();
        ShowMessage(gMsgNothingFromStartRow, {}, MsgIcon::Information);
        return;
    }
    StartWorker();
}

void Pause() {
    PlaybackWorker& worker = CurrentPlaybackWorker();
    worker.RequestStop();
    worker.Join();
    gPlayState = kPlayStateLeft;
    gPlaybackStatus = kPlaybackIdle;
    gPlayButtonFlag = 1;
    Unlock(true);
    gPlayButtonFlag = 0;
    PlaybackView& v = View();
    v.SetPlayButtonEnabled(kButtonBack, true);
    v.SetPlayButtonEnabled(kButtonKeyboardInput, false);
    v.SetEditTimer(true);
    v.SetPlayButtonTooltip(kButtonPause, u"继续演奏");
    gState = PlayCommandState::Paused;
    WatchEdits(true);
}

void Continue() {
    // An edit the watch did not end the run for yet (its turn has not come) ends it now.
    if (EndPausedRunIfEdited()) return;
    WatchEdits(false);
    gPlaybackStatus = kPlaybackRunning;
    PlaybackView& v = View();
    v.LockEditingUi();
    v.SetStatusText(PlayingText());
    ShowPlayingButtons(gRunButton);
    CompilePerformanceOrder(0);
    // Silence only: the run sends the programs of the measure each voice goes on in, not those
    // the compiler left at the score's last change.
    CurrentMidiOut().Panic();
    PrepareContinue();
    gState = PlayCommandState::Playing;
    StartWorker();
}

void Back() {
    gPlayStartFlag = 1;
    ShowRowMarkers(true);
    RestorePlaybackSnapshot();
    if (gPlayTickCount != 1) gSnapshotIndex = 1 - gSnapshotIndex;
}

// The input mode turned on: the common steps of both toggles, up to the editing lock.
void InputModeOnCommon() {
    PlaybackView& v = View();
    if (v.JianpuKeyInput() == 1) v.SetJianpuKeyInput(0);
    else v.FocusSlider2();
    v.SetSpeedSliderEnabled(false);
    v.PlaceInputCursor(gFirstNoteColumn + 1, 1);
    v.LockEditingUi();
}

void InputModeOffCommon() {
    PlaybackView& v = View();
    v.SetJianpuKeyInput(1);
    v.SetSpeedSliderEnabled(true);
    v.FocusSlider2();
    v.UnlockEditingUi(false);
    v.SetStatusText(WelcomeText());
    v.SetPlayButtonEnabled(kButtonPlay, true);
    v.SetPlayButtonEnabled(kButtonSmoothPlay, true);
    v.SetPlayButtonEnabled(kButtonPause, false);
    v.SetPlayButtonEnabled(kButtonBack, false);
}

// The on-screen keyboard follows the key of line 0 when the cursor stands in a staff voice.
void TransposeKeyboardForStaff() {
    const GrowableTable<int32_t, -1>& shown = gShownLineToLine;
    const int32_t line = shown[1];
    if (line >= 0 && IsStaffVoiceRow(line))
        gKeyboardScroll2 = KeySignatureToTonicOffset(GetItemAttr(gFirstColumn, 0, kSlotClefKey, 5));
}

void ToggleKeyboardInput() {
    if (gState == PlayCommandState::Playing) return;  // no input mode while a run plays
    float& flag = gSettingsFloats[kSettingKeyboardInput];
    flag = std::abs(flag - 1.0f);
    PlaybackView& v = View();
    if (flag == 1.0f) {
        InputModeOnCommon();
        v.SetPlayButtonEnabled(kButtonKeyboardInput, true);
        gKeyboardPianoMode = 1;
        TransposeKeyboardForStaff();
        v.LoadKeyboardWindow(true);
        v.ShowInputCursor(true);
    } else {
        InputModeOffCommon();
        gKeyboardPianoMode = 0;
        v.LoadKeyboardWindow(false);
        v.ShowInputCursor(false);
    }
    v.RedrawPage();
}

void ToggleMidiInput() {
    if (gState == PlayCommandState::Playing) return;
    gKeyEntryMode = std::abs(gKeyEntryMode - 1);
    PlaybackView& v = View();
    if (gKeyEntryMode == 1) {
        InputModeOnCommon();
        v.SetPlayButtonEnabled(kButtonMidiInput, true);
        v.LoadMidiInputWindow(true);
        v.LoadKeyboardWindow(true);
        v.ShowToolbar2(true);
        v.ShowInputCursor(true);
    } else {
        InputModeOffCommon();
        v.SetPlayButtonPressed(kButtonMidiInput, false);
        v.LoadMidiInputWindow(false);
        v.LoadKeyboardWindow(false);
        v.ShowToolbar2(false);
        v.ShowInputCursor(false);
    }
    v.RedrawPage();
}

}  // namespace

void (*gToggleVoltaTool)() = NoVoltaTool;

PlayCommandState CurrentPlayCommandState() { return gState; }

bool RowMarkersShown() { return gRowMarkersShown; }

void HandleSmoothPlayButton() {
    switch (gState) {
        case PlayCommandState::Playing:
        case PlayCommandState::Paused:
            Stop();
            break;
        case PlayCommandState::Idle:
        case PlayCommandState::Ended:
            Start();
            break;
    }
}

void HandlePlaybackButtons(int32_t number) {
    switch (number) {
        case kButtonKeyboardInput: ToggleKeyboardInput(); break;
        case kButtonMidiInput: ToggleMidiInput(); break;
        case kButtonPlay:
        case kButtonSmoothPlay: {
            const bool active =
                gState == PlayCommandState::Playing || gState == PlayCommandState::Paused;
            // While a run is active only its own button stops it.
            if (active && number != gRunButton) return;
            if (!active) gSmoothPlay = number == kButtonSmoothPlay ? 1 : 0;
            HandleSmoothPlayButton();
            break;
        }
        case kButtonPause:
            if (gState == PlayCommandState::Paused) Continue();
            else if (gState == PlayCommandState::Playing) Pause();
            break;
        case kButtonBack:
            if (gState == PlayCommandState::Paused) Back();
            break;
        case kButtonVoltaCheck: gToggleVoltaTool(); break;
        default: break;
    }
}

void HandlePlaybackButtonKey(std::u16string_view key) {
    if (key.size() < 2 || key[0] != u'a') return;
    int32_t number = 0;
    for (char16_t c : key.substr(1)) {
        if (c < u'0' || c > u'9' || number > 1000) return;
        number = number * 10 + (c - u'0');
    }
    HandlePlaybackButtons(number);
}

bool IsPlaybackButtonKey(std::u16string_view key) {
    for (std::u16string_view k : {u"a3", u"a4", u"a5", u"a6", u"a7", u"a8", u"a32"})
        if (key == k) return true;
    return false;
}

void EndPlaybackUi() {
    ResetOutput();
    FinishToIdle();
}

void ReopenMidiOut() {
    ResetOutput();
    if (gState != PlayCommandState::Paused) gPlaybackStatus = kPlaybackIdle;
}

void ResetPlayCommands() {
    WatchEdits(false);
    gEditEndPosted = false;
    ShutdownPlayback();
    CurrentPlaybackWorker().Join();
    gState = PlayCommandState::Idle;
    gRowMarkersShown = false;
    gRunButton = kButtonPlay;
    ++gRunGeneration;
    gKeyboardPianoMode = 0;
    gKeyEntryMode = 0;
    gKeyboardScroll2 = 0;
    gPlayButtonFlag = 0;
    gToggleVoltaTool = NoVoltaTool;
    ResetPlaybackEngine();
}

}  // namespace notarion
