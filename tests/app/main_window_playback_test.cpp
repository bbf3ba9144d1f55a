#include "app/main_window_playback.h"

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "model/score_window.h"
#include "playback/play_commands.h"
#include "playback/playback_view.h"
#include "support/world_fixture.h"

#include <vector>


namespace notarion {
namespace {

// The main window's playback view passes the play commands' requests on to the window port.
class MainWindowPlaybackTest : public WorldTest {
protected:
    MainWindowPlaybackView view;
};

TEST_F(MainWindowPlaybackTest, ButtonsAndStatusReachTheWindow) {
    view.SetPlayButtonEnabled(7, false);
    view.SetPlayButtonPressed(6, true);
    view.SetStatusText(u"x:y");
    EXPECT_FALSE(Window().ToolbarButtonEnabled(u"a7"));
    EXPECT_TRUE(Window().ToolbarButtonPressed(u"a6"));
    EXPECT_EQ(Window().StatusBar1.Panels[1], u"x:y");
    EXPECT_FALSE(view.buttons[7].enabled) << "the view keeps what it was told";
}

TEST_F(MainWindowPlaybackTest, TheEditTimerFollowsTheRun) {
    view.SetEditTimer(false);
    EXPECT_FALSE(gTimer1Enabled);
    view.SetEditTimer(true);
    EXPECT_TRUE(gTimer1Enabled);
}

std::vector<bool> gKeyboardLoads;

TEST_F(MainWindowPlaybackTest, KeyboardEntryLoadsTheKeyboardWindowHiddenAndUnloadsIt) {
    gKeyboardLoads.clear();
    LoadKeyboardWindowHook = [](bool loaded) { gKeyboardLoads.push_back(loaded); };
    SetPlaybackView(&view);
    HandlePlaybackButtons(3);
    EXPECT_EQ(gKeyboardPianoMode, 1);
    HandlePlaybackButtons(3);
    EXPECT_EQ(gKeyboardPianoMode, 0);
    EXPECT_EQ(gKeyboardLoads, (std::vector<bool>{true, false}));
    LoadKeyboardWindowHook = nullptr;
    SetPlaybackView(nullptr);
    ResetPlayCommands();
}

}  // namespace
}  // namespace notarion
