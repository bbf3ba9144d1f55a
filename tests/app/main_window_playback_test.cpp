/*
 * Drives a playback view directly and through the play commands, then checks what arrives outside
 * it: button state and status text in the window port, the edit timer flag, the keyboard window
 * hook and the row marker lines. Much of that state is global, so the keyboard test clears what it
 * registered. The row marker test has to build and redraw a score first, because the markers are
 * matched against the lines of the laid-out page.
 */
#include "app/main_window_playback.h"

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "layout/page_coords.h"
#include "model/line_tables.h"
#include "model/score_window.h"
#include "render/page_redraw_entry.h"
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
    // The button index becomes the toolbar key by prefixing "a", so 7 is looked up as "a7".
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

// Global so that the hook's lambda reaches it without a capture; it keeps the reports in call
// order.
std::vector<bool> gKeyboardLoads;

TEST_F(MainWindowPlaybackTest, KeyboardEntryLoadsTheKeyboardWindowHiddenAndUnloadsIt) {
    gKeyboardLoads.clear();
    LoadKeyboardWindowHook = [](bool loaded) { gKeyboardLoads.push_back(loaded); };
    SetPlaybackView(&view);
    // Button 3 toggles: this call sets the mode to 1 and reports true, the next returns it to 0
    // and reports false.
    HandlePlaybackButtons(3);
    EXPECT_EQ(gKeyboardPianoMode, 1);
    HandlePlaybackButtons(3);
    EXPECT_EQ(gKeyboardPianoMode, 0);
    EXPECT_EQ(gKeyboardLoads, (std::vector<bool>{true, false}));
    LoadKeyboardWindowHook = nullptr;
    // The view dies with the fixture, so its registered pointer must not outlive the test.
    SetPlaybackView(nullptr);
    ResetPlayCommands();
}

TEST_F(MainWindowPlaybackTest, RowMarkersRunAlongThePlayingRowAndHideAtTheEnd) {
    ScoreBuilder().Voices(2).LastLine(7).Build();
    RedrawPageAt(0);  // the page as the window shows it: its lines and pages laid out
    view.ShowRowMarkers(true);
    const int32_t rows = CurrentPageLineCount();
    // Fatal, because the checks below index markers 0 and 1.
    ASSERT_GT(rows, 1);
    ASSERT_EQ(static_cast<int32_t>(gRowMarkerLines.size()), rows);
    for (const RowMarkerLine& m : gRowMarkerLines) {
        EXPECT_TRUE(m.Visible);
        EXPECT_EQ(m.X2 - m.X1, 23) << "a short line at the row's start";
    }
    EXPECT_LT(gRowMarkerLines[0].Y, gRowMarkerLines[1].Y);
    view.MoveRowMarker(20, 1);
    // Markers are indexed by row on the page, so the line's shown position is taken relative to
    // the page's first.
    const int32_t row = gLineToShownLine[1] - gPageFirstLine;
    EXPECT_EQ(gRowMarkerLines[static_cast<size_t>(row)].X2, ColumnToX(20, 1)) << "up to the note";
    EXPECT_EQ(gRowMarkerLines[0].X2 - gRowMarkerLines[0].X1, 23) << "the other rows stay";
    // A change of the page layout keeps them where the run put them.
    ReplaceRowMarkerLines();
    EXPECT_TRUE(gRowMarkerLines[0].Visible);
    view.ShowRowMarkers(false);
    for (const RowMarkerLine& m : gRowMarkerLines) EXPECT_FALSE(m.Visible);
    ReplaceRowMarkerLines();
    for (const RowMarkerLine& m : gRowMarkerLines) EXPECT_FALSE(m.Visible) << "placing keeps them hidden";
}

}  // namespace
}  // namespace notarion
