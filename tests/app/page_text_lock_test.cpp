// The page text window and the editing lock of the other modes: the window unlocks the tools
// only when it locked them itself, so the lyric entry view, drag mode and a paused run keep
// their lock (and the button that ends them) while the window comes and goes.
#include <optional>
#include <string>

#include "app/page_text_window.h"
#include "app_fixture.h"
#include "input/button_dispatch.h"
#include "input/input_window.h"
#include "input/tool_state.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/play_order.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"

namespace notarion {
namespace {

class PageTextLockTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        input_.emplace();  // over the window the app world installs
        gCurrentPage = 0;
        Form1.Pic0.Width = 9000;
        Form1.Pic0.Height = 6000;
    }
    void TearDown() override {
        input_.reset();
        AppTest::TearDown();
    }
    RecordingInputWindow& W() { return input_->window; }
    // The page text window opened over the page and closed again by its close box.
    static void OpenAndClosePageText() {
        PageTextWindowModel model;
        model.Open();
        model.Form_Load();
        model.text = std::u16string(u"页");
        model.Form_QueryUnload();
    }

private:
    std::optional<ScopedInputWindow> input_;
};

TEST_F(PageTextLockTest, ClosingLeavesTheLockOfTheModeThatHoldsIt) {
    struct Case {
        const char* mode;
        int32_t button;       // the button that starts and ends the mode; 0: no mode
        int32_t toolbar;      // where the mode's own button sits
        const char16_t* own;  // the mode's own button, enabled under its lock
    };
    const Case cases[] = {
        {"lyric view", 62, 1, u"a62"},
        {"drag mode", 31, 0, u"a31"},
        {"no mode", 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        if (c.button != 0) PressButton(c.button);
        const bool locked = c.button != 0;
        EXPECT_EQ(W().Enabled(1, u"a46"), !locked) << c.mode;

        OpenAndClosePageText();
        EXPECT_EQ(gPageTable[0].freeText, u"页") << c.mode;
        EXPECT_EQ(gPageTextInput, 0) << c.mode;
        // The tools and the editing menus stay as the mode left them.
        EXPECT_EQ(W().Enabled(1, u"a46"), !locked) << c.mode;
        EXPECT_EQ(W().Enabled(kToolbar4, ButtonKey(3)), !locked) << c.mode;
        EXPECT_EQ(W().MenuEnabled(u"m1"), !locked) << c.mode;
        if (c.own != nullptr) {
            EXPECT_TRUE(W().Enabled(c.toolbar, c.own)) << c.mode;
        }

        // Ending the mode unlocks.
        if (c.button != 0) PressButton(c.button);
        EXPECT_EQ(gLyricEntryView, 0) << c.mode;
        EXPECT_EQ(gInputLocked, 0) << c.mode;
        EXPECT_TRUE(W().Enabled(1, u"a46")) << c.mode;
        EXPECT_TRUE(W().MenuEnabled(u"m1")) << c.mode;
    }
}

// A paused run keeps the menus locked (all but the tools menu): the page text window opened
// during the pause leaves them locked, and stopping the run unlocks them.
class PageTextDuringPlaybackTest : public PageTextLockTest {
protected:
    void SetUp() override {
        PageTextLockTest::SetUp();
        SetClock(&steady);  // the run plays in real time
        ResetPlayCommands();
        saved = CompilePerformanceOrder;
        CompilePerformanceOrder = CompileForPlay;
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        SetStartState(4, 4, 60);
        for (int c = 3; c < 6; ++c) Note(c, 0, 1, 3);  // whole notes: a long run
    }
    void TearDown() override {
        if (CurrentPlayCommandState() != PlayCommandState::Idle) HandlePlaybackButtons(5);
        ResetPlayCommands();
        ui.poster.RunPosted();
        CompilePerformanceOrder = saved;
        SetClock(&clock.clock);
        PageTextLockTest::TearDown();
    }
    void (*saved)(int32_t) = nullptr;
    SteadyClock steady;
    ScopedUiPoster ui;
    ScopedRecordingMidiOut midi;
};

TEST_F(PageTextDuringPlaybackTest, ClosingDuringAPauseLeavesThePlaybackLock) {
    HandlePlaybackButtons(5);
    HandlePlaybackButtons(7);
    ui.poster.RunPosted();
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    // A pause gives the tools back but keeps the menus locked, the tools menu aside.
    ASSERT_TRUE(W().MenuEnabled(u"M4")) << "the page text command is reachable in a pause";
    ASSERT_FALSE(W().MenuEnabled(u"m1"));
    OpenAndClosePageText();
    EXPECT_EQ(gPageTable[0].freeText, u"页");
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    EXPECT_FALSE(W().MenuEnabled(u"m1"));
    EXPECT_FALSE(W().MenuEnabled(u"m3"));
    EXPECT_TRUE(W().Enabled(1, u"a46"));
    HandlePlaybackButtons(5);  // stop
    ui.poster.RunPosted();
    EXPECT_TRUE(W().Enabled(1, u"a46"));
    EXPECT_TRUE(W().MenuEnabled(u"m1"));
}

}  // namespace
}  // namespace notarion
