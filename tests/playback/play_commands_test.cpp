/*
 * Presses the playback and input-mode buttons and checks the command state, the recorded view, the
 * message boxes and the MIDI bytes that follow. The run itself goes on in a worker thread, whose
 * posted calls take effect when the test thread runs them, through WaitFor, RunPostedUntil or
 * RunPosted; a test that merely sleeps would not see the run end. Whether something sounded is
 * read from the recording MIDI backend. The fixture replaces the compile hook by one that counts,
 * so tests can also tell which presses compile the score.
 */
#include "playback/play_commands.h"

#include <chrono>
#include <thread>

#include "model/measures.h"
#include "model/undo.h"
#include "model/play_order.h"
#include "platform/clock.h"
#include "platform/ui_thread.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"
#include "real_time_play_fixture.h"
#include "score_builder.h"

namespace notarion {
namespace {

int gCompiles = 0;
void CountingCompile(int32_t) {
    ++gCompiles;
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
}

// The play commands with the real worker and clock; the test is the user-interface thread and
// runs what the worker posts.
class PlayCommandsTest : public RealTimePlayTest {
protected:
    void SetUp() override {
        RealTimePlayTest::SetUp();
        // Set after the base SetUp, so that nothing done there can replace the hook or add to the
        // count cleared below.
        CompilePerformanceOrder = CountingCompile;
        gCompiles = 0;
    }
    // Sixteenths at tempo 600: a run of a few tenths of a second.
    void ShortScore() {
        SetStartState(4, 4, 600);
        for (int c = 3; c < 7; ++c) Note(c, 0, 1, 48);
    }
    // Runs what the worker posts until the state is `wanted` (at most five seconds).
    bool WaitFor(PlayCommandState wanted) {
        // Runs the posted calls on the calling thread while it waits. The result is false when the
        // state is not reached in time, hence the ASSERT_TRUE at the callers.
        return RunPostedUntil([wanted] { return CurrentPlayCommandState() == wanted; });
    }
    const RecordingPlaybackView::Button& Button(int32_t n) { return view.view.buttons[n]; }
};

TEST_F(PlayCommandsTest, ButtonsFollowTheTransitionTable) {
    LongScore();
    struct Row {
        int32_t press;
        PlayCommandState state;
        int32_t image5;
        std::u16string_view tooltip5;
        bool enabled6, enabled7;
        std::u16string_view tooltip7;
        bool enabled8, enabled3, timerOn;
    };
    // The rows are successive presses on one run, so their order matters: start, pause, back while
    // paused, continue, stop. Each row starts from the state the row before it left, and button 7
    // means pause or continue accordingly.
    const Row rows[] = {
        {5, PlayCommandState::Playing, kImageStop, u"停止演奏", false, true, u"暂停演奏", false, false, false},
        {7, PlayCommandState::Paused, kImageStop, u"停止演奏", false, true, u"继续演奏", true, false, true},
        {8, PlayCommandState::Paused, kImageStop, u"停止演奏", false, true, u"继续演奏", true, false, true},
        {7, PlayCommandState::Playing, kImageStop, u"停止演奏", false, true, u"暂停演奏", false, false, false},
        {5, PlayCommandState::Idle, kImagePlayIdle, u"试听乐曲", true, false, u"暂停演奏", false, true, true},
    };
    for (const Row& r : rows) {
        HandlePlaybackButtons(r.press);
        SCOPED_TRACE(r.press);
        EXPECT_EQ(CurrentPlayCommandState(), r.state);
        EXPECT_EQ(Button(5).image, r.image5);
        EXPECT_EQ(Button(5).tooltip, r.tooltip5);
        EXPECT_EQ(Button(6).enabled, r.enabled6);
        EXPECT_EQ(Button(7).enabled, r.enabled7);
        EXPECT_EQ(Button(7).tooltip, r.tooltip7);
        EXPECT_EQ(Button(8).enabled, r.enabled8);
        EXPECT_EQ(Button(3).enabled, r.enabled3);
        EXPECT_EQ(view.view.editTimerOn, r.timerOn);
    }
    // Counted over all five presses: the first 5 and the second 7 compile, while pause, back and
    // stop add nothing.
    EXPECT_EQ(gCompiles, 2) << "the start and the continue compile";
    EXPECT_EQ(Button(6).image, kImageSmoothPlayIdle);
    EXPECT_EQ(view.view.statusText, gTitleSystemInfo + u":" + gTextWelcome);
    EXPECT_FALSE(view.view.rowMarkersShown);
}

TEST_F(PlayCommandsTest, StatusTextsOfPlayingAndPaused) {
    LongScore();
    HandlePlaybackButtons(6);
    EXPECT_EQ(view.view.statusText, gTitleSystemInfo + u":" + gStatusPlaying);
    EXPECT_TRUE(view.view.editingLocked);
    EXPECT_EQ(Button(6).image, kImageStop);
    EXPECT_FALSE(Button(5).enabled);
    HandlePlaybackButtons(7);
    // Paused shows the title and colon with no text after them. Editing is unlocked again here,
    // which is what makes an edit during a pause possible.
    EXPECT_EQ(view.view.statusText, gTitleSystemInfo + u":");
    EXPECT_FALSE(view.view.editingLocked);
    EXPECT_TRUE(view.view.menusLocked) << "a pause keeps the menus locked";
}

TEST_F(PlayCommandsTest, StopFromPausedReturnsToTheFirstPage) {
    LongScore();
    HandlePlaybackButtons(6);
    HandlePlaybackButtons(7);
    // Taken after the pause, so the difference of one belongs to the stop alone.
    const int32_t before = view.view.firstPageCount;
    HandlePlaybackButtons(6);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_EQ(view.view.firstPageCount, before + 1);
    EXPECT_EQ(Button(6).image, kImageSmoothPlayIdle);
    EXPECT_EQ(Button(6).tooltip, u"平滑演奏欣赏乐曲");
}

// Pause and back are pressed while idle, then back, the other play button and an unknown number
// while playing. The compile count shows that the refused presses do not get as far as compiling:
// 0 before the start, 1 after it.
TEST_F(PlayCommandsTest, CommandsThatDoNotFitTheStateDoNothing) {
    LongScore();
    HandlePlaybackButtons(7);
    HandlePlaybackButtons(8);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_EQ(gCompiles, 0);
    HandlePlaybackButtons(5);
    HandlePlaybackButtons(8);  // back while playing
    HandlePlaybackButtons(6);  // the other play button while a run is active
    HandlePlaybackButtons(99);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    EXPECT_EQ(gCompiles, 1);
}

TEST_F(PlayCommandsTest, KeysReachTheCommands) {
    LongScore();
    HandlePlaybackButtonKey(u"a5");
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    // A key without a number, one of another group and one with trailing text. If one of them were
    // taken for button 5, it would stop the run, so the state must still be Playing afterwards.
    HandlePlaybackButtonKey(u"a");
    HandlePlaybackButtonKey(u"b5");
    HandlePlaybackButtonKey(u"a5x");
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    HandlePlaybackButtonKey(u"a5");
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
}

// The whole key must match, not its beginning: a50 starts like a5 and a33 like a3, yet both are
// refused, while a32 belongs to the group. The keys are plain ASCII, so narrowing them character
// by character for the failure text loses nothing.
TEST(PlaybackButtonKeys, OnlyThePlaybackGroupBelongsToIt) {
    for (std::u16string_view key : {u"a3", u"a4", u"a5", u"a6", u"a7", u"a8", u"a32"})
        EXPECT_TRUE(IsPlaybackButtonKey(key)) << std::string(key.begin(), key.end());
    for (std::u16string_view key : {u"a2", u"a9", u"a33", u"a", u"b5", u"a50", u""})
        EXPECT_FALSE(IsPlaybackButtonKey(key)) << std::string(key.begin(), key.end());
}

TEST_F(PlayCommandsTest, TheEndOfARunArrivesOnTheUserInterfaceThread) {
    ShortScore();
    HandlePlaybackButtons(6);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    ASSERT_TRUE(WaitFor(PlayCommandState::Idle));
    EXPECT_EQ(gPlaybackStatus.load(), kPlaybackIdle);
    EXPECT_FALSE(CurrentPlaybackWorker().Joinable()) << "the finished worker is joined";
    EXPECT_EQ(Button(6).image, kImageSmoothPlayIdle);
    EXPECT_TRUE(Button(5).enabled);
    EXPECT_FALSE(Button(7).enabled);
    EXPECT_FALSE(view.view.markerMoves.empty());
    int notesOn = 0, releases = 0;
    // The mask drops the channel, so 0x93 counts as 0x90. In MIDI a note-on with velocity 0 is a
    // release, which is why the third byte decides the counter.
    for (const auto& m : midi.backend->messages)
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90) (m.bytes[2] ? notesOn : releases)++;
    EXPECT_EQ(notesOn, 4);
    // A lower bound, as further releases beyond one per note are allowed; the count of struck
    // notes above is exact.
    EXPECT_GE(releases, 4);
}

TEST_F(PlayCommandsTest, AFailingOutputStopsWithOneMessage) {
    LongScore();
    HandlePlaybackButtons(5);
    // Switched on after the start, so the failure meets a run already under way. The run then has
    // to reach Idle by itself, and one box must appear however many sends fail.
    midi.backend->failSends = true;
    ASSERT_TRUE(WaitFor(PlayCommandState::Idle));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgMidiOutputFailed);
    EXPECT_FALSE(view.view.editingLocked);
}

TEST_F(PlayCommandsTest, ProgramExitJoinsTheWorkerAndSilences) {
    LongScore();
    HandlePlaybackButtons(6);
    // Gives the worker time to get into the run, so that the reset has an active run to end.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ResetPlayCommands();
    EXPECT_FALSE(CurrentPlaybackWorker().Joinable());
    EXPECT_FALSE(gWorkerThreadRunning.load());
    bool panic = false;
    // Looks for controller 123, All Notes Off, on whichever channel. The worker is joined by now
    // and can no longer add messages.
    for (const auto& m : midi.backend->messages)
        panic = panic || (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0xB0 && m.bytes[1] == 123);
    EXPECT_TRUE(panic);
}

// The input-mode toggles: what each press turns on and off.
TEST_F(PlayCommandsTest, InputModeTogglesTable) {
    struct Row {
        int32_t press;
        float keyboardSetting;
        int32_t pianoMode, keyEntry;
        bool locked, keyboardLoaded, midiLoaded, toolbar2, cursor, speedSlider;
    };
    // Successive presses: 3 on, 3 off, 4 on, 4 off. Both modes load the keyboard window, but the
    // MIDI input window and the second toolbar come with 4 alone. The speed slider is enabled
    // exactly when editing is not locked.
    const Row rows[] = {
        {3, 1.0f, 1, 0, true, true, false, false, true, false},
        {3, 0.0f, 0, 0, false, false, false, false, false, true},
        {4, 0.0f, 0, 1, true, true, true, true, true, false},
        {4, 0.0f, 0, 0, false, false, false, false, false, true},
    };
    for (const Row& r : rows) {
        HandlePlaybackButtons(r.press);
        SCOPED_TRACE(r.press);
        EXPECT_EQ(gSettingsFloats[1172], r.keyboardSetting);
        EXPECT_EQ(gKeyboardPianoMode, r.pianoMode);
        EXPECT_EQ(gKeyEntryMode, r.keyEntry);
        EXPECT_EQ(view.view.editingLocked, r.locked);
        EXPECT_EQ(view.view.keyboardWindowLoaded, r.keyboardLoaded);
        EXPECT_EQ(view.view.midiInputWindowLoaded, r.midiLoaded);
        EXPECT_EQ(view.view.toolbar2Shown, r.toolbar2);
        EXPECT_EQ(view.view.inputCursorShown, r.cursor);
        EXPECT_EQ(view.view.speedSliderEnabled, r.speedSlider);
    }
    // Read after both modes are off: the cursor is hidden by then, but its column keeps the value
    // from when it was shown.
    EXPECT_EQ(view.view.cursorColumn, gFirstNoteColumn + 1);
    EXPECT_EQ(view.view.jianpuKeyInput, 1);
    EXPECT_FALSE(Button(4).pressed);
}

TEST_F(PlayCommandsTest, KeyboardInputInAStaffVoiceTakesTheKeyOfLineZero) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    StaffHead(0, 0, 2);  // two sharps
    gKeyboardScroll2 = 0;
    HandlePlaybackButtons(3);
    EXPECT_EQ(gKeyboardScroll2, 2);
    HandlePlaybackButtons(3);
}

// The notes struck so far (key of each note-on with a velocity).
std::vector<int> Struck(const RecordingMidiBackend& backend) {
    std::vector<int> keys;
    for (const auto& m : backend.messages)
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) keys.push_back(m.bytes[1]);
    return keys;
}

// An edit while a run is paused (through the undo recording every editing command goes through)
// ends the run: the paused queues hold the score as it was, so continuing would sound notes no
// longer written. The run ends on the interface thread's next turn after the edit, or at the
// continue when that comes first; either way nothing more sounds and the buttons are idle.
TEST_F(PlayCommandsTest, AnEditWhilePausedEndsTheRun) {
    for (const bool continueAtOnce : {false, true}) {
        SCOPED_TRACE(continueAtOnce ? "continue pressed before the next turn" : "the next turn");
        // Both rounds share one fixture, and the first leaves an edited score, so the score is
        // built again and the recorded messages are cleared.
        MakeScore(1, 0);
        gVoiceInfo[0].notationType = kVoiceJianpu;
        SetAudibleStart(60);
        LongScore();
        midi.backend->messages.clear();
        HandlePlaybackButtons(5);
        // Waits for a first struck note, so the pause falls inside the run with later notes still
        // to come.
        ASSERT_TRUE(RunPostedUntil([this] { return !Struck(*midi.backend).empty(); }));
        HandlePlaybackButtons(7);
        ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
        const size_t struckBefore = Struck(*midi.backend).size();
        // The second whole note becomes a 3.
        BeginUndoStep();
        // Recorded before Note overwrites the cell, so the undo step can hold the old content.
        RecordCellForUndo(5, 0);
        Note(5, 0, 4, 3);
        if (continueAtOnce) {
            HandlePlaybackButtons(7);
        } else {
            ui.poster.RunPosted();
        }
        EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
        EXPECT_FALSE(view.view.rowMarkersShown);
        EXPECT_EQ(Button(5).image, kImagePlayIdle);
        EXPECT_FALSE(Button(7).enabled);
        EXPECT_FALSE(view.view.editingLocked);
        HandlePlaybackButtons(7);  // nothing to continue
        // Time for a run that wrongly survived to strike another note, which the count below would
        // show.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ui.poster.RunPosted();
        EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
        EXPECT_EQ(Struck(*midi.backend).size(), struckBefore) << "nothing sounds after the edit";
    }
}

// A pause without an edit continues where it stopped: the watch of the edits is only for them.
TEST_F(PlayCommandsTest, APauseWithoutAnEditContinues) {
    LongScore();
    HandlePlaybackButtons(5);
    ASSERT_TRUE(RunPostedUntil([this] { return !Struck(*midi.backend).empty(); }));
    HandlePlaybackButtons(7);
    // Gives the interface thread a turn during the pause: without an edit it must leave the run
    // paused.
    ui.poster.RunPosted();
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    HandlePlaybackButtons(7);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    HandlePlaybackButtons(5);
}

// A start row after the last notes plays nothing: the run says why and does not start.
TEST_F(PlayCommandsTest, AStartRowAfterTheLastNotesSaysWhy) {
    MakeScore(1, 2);
    gVoiceInfo[0].notationType = kVoiceJianpu;
    SetAudibleStart(60);
    Note(3, 0, 1, 12);
    gStartRow = 3;
    HandlePlaybackButtons(5);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgNothingFromStartRow);
    EXPECT_FALSE(view.view.editingLocked);
    EXPECT_EQ(Button(5).image, kImagePlayIdle);
    // From the row of the notes the run plays.
    gStartRow = 1;
    HandlePlaybackButtons(5);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    // Still the one box of the refused start: the run that plays adds none.
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    HandlePlaybackButtons(5);
}

}  // namespace
}  // namespace notarion
