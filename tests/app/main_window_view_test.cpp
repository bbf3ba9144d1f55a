#include "app/main_window_view.h"

#include "app/main_window.h"
#include "app/main_window_timers.h"
#include "app_fixture.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {


class ViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetMainWindowTimers();
        redrawsBefore_ = MainWindowRedrawPort().redraws;
        VScroll3.Value = 0;
        VScroll1 = {};
        gCurrentPage = 0;
        gPageFirstLine = 0;
        Form1.ScaleWidth = 15000;
        Form1.ScaleHeight = 9000;
        Form1.Height = 9180;
        Form1.Frame2 = {0, 0, 15000, 120};
        Form1.Toolbar3 = {0, 0, 0, 0};
    }
    void TearDown() override {
        VScroll3.Value = 0;
        VScroll1 = {};
        ResetMainWindowTimers();
        AppTest::TearDown();
    }
    // Three pages; the page picture as tall as the zoomed paper.
    void ThreePages() {
        gLastPageIndex = 2;
        VScroll1.Max = 2;
        for (int p = 0; p <= 2; ++p) gPageTable[p].firstLine = p * 4;
        LayoutMainWindow();
    }
    int32_t redrawsBefore_ = 0;  // the main window's page redraws when the test began
};

TEST_F(ViewTest, WheelMovesTheScrollBarByThreeSmallChangesPerNotch) {
    struct Case {
        int32_t start;
        int16_t delta;
        int32_t end;
    } cases[] = {
        {0, -120, 3},   // towards the user: lower parts of the page
        {5, 120, 2},    // away from the user
        {0, 40, -1},    // a high-resolution step of 40: one small change
        {0, 20, 0},     // smaller steps truncate to nothing
        {-162, 120, -162},  // past the end: refused, not clamped
    };
    for (const Case& c : cases) {
        VScroll3.Value = c.start;
        OnMouseWheel(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(c.delta)) << 16));
        EXPECT_EQ(VScroll3.Value, c.end) << c.start << " " << c.delta;
    }
}

TEST_F(ViewTest, LayoutStacksTheRightEdgeAndCentresThePalettes) {
    Form1.Command2 = {0, 600, 255, 375};
    Form1.Command3 = {0, 0, 255, 375};
    Form1.VScroll1Box.Width = 255;
    Form1.VScroll3Box.Height = 2400;
    Form1.HScroll1.Height = 0;
    LayoutMainWindow();
    EXPECT_EQ(Form1.VScroll1Box.Top, 975);
    EXPECT_EQ(Form1.VScroll1Box.Height, 9000 - 975 - 2400 - 750);
    EXPECT_EQ(Form1.Command3.Top, Form1.VScroll1Box.Top + Form1.VScroll1Box.Height);
    EXPECT_EQ(Form1.VScroll3Box.Top, Form1.Command3.Top + 375);
    EXPECT_EQ(Form1.Frame2.Top, 9000 - 120);
    EXPECT_EQ(Form1.Toolbar1[13].Top, 1080);
    Form1.Height = 9180 + 400;
    LayoutMainWindow();
    EXPECT_EQ(Form1.Toolbar1[5].Top, 1280);
}

TEST_F(ViewTest, ScrollingPastThePageTurnsIt) {
    ThreePages();
    // Far enough down that the page's shadow is above the window: the next page, at its top.
    const int32_t out = (Form1.Pic0.Height + 2000) / 200;
    ASSERT_TRUE(SetVScroll3Value(out));
    EXPECT_EQ(VScroll1.Value, 1);
    EXPECT_EQ(gCurrentPage, 1);
    EXPECT_EQ(VScroll3.Value, 0);
    EXPECT_GT(MainWindowRedrawPort().redraws - redrawsBefore_, 0);
    // Far enough up that the shadow starts below the bottom strip: the previous page.
    ASSERT_TRUE(SetVScroll3Value(-(Form1.Frame2.Top + 2000) / 200));
    EXPECT_EQ(VScroll1.Value, 0);
    EXPECT_EQ(VScroll3.Value, 0);
    // On page 0 the same position stays.
    SetVScroll3Value(-(Form1.Frame2.Top + 2000) / 200);
    EXPECT_EQ(VScroll1.Value, 0);
}

TEST_F(ViewTest, LastPageScrolledOutShowsTheHintAndStepsBack) {
    ThreePages();
    SetVScroll1Value(2);
    boxes.boxes.shown.clear();
    const int32_t out = (Form1.Pic0.Height + 200) / 200;
    SetVScroll3Value(out);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgRowsPagesHint);
    EXPECT_LT(VScroll3.Value, out);
    EXPECT_EQ(VScroll1.Value, 2);
}

TEST_F(ViewTest, ScrollRequestsArePostedWhilePlaybackRunsItsLoop) {
    ComputeLineHeights(0);
    gFormsReady = 1;
    Form1.Pic0.Top = 30;
    Form1.Frame2.Top = 600;  // a narrow band: line 0 is outside it
    Form1.Toolbar3 = {0, 0, 0, 100};
    ScrollRowIntoView(0);
    const int32_t posted = gPendingScroll3;
    EXPECT_NE(posted, kNoPendingScroll);
    EXPECT_EQ(VScroll3.Value, 0);
    // A second request while one is pending is dropped.
    Form1.Toolbar3 = {0, 0, 0, 5000};
    ScrollRowIntoView(0);
    EXPECT_EQ(gPendingScroll3, posted);
}

TEST_F(ViewTest, NoPageSwitchWhileSwitchingIsOff) {
    ComputeLineHeights(0);
    gPageSwitchMode = 1;
    gLineLayouts[3].page = 1;
    gLastPageIndex = 1;
    VScroll1.Max = 1;
    ShowPageOfRow(3, gFirstNoteColumn);
    EXPECT_EQ(gCurrentPage, 0);
    gPageSwitchMode = 0;
    gFormsReady = 1;
    gRequestedPage = 0;
    ShowPageOfRow(3, gFirstNoteColumn);
    if (gVoiceCount == 1) {
        EXPECT_EQ(gCurrentPage, 1);
        EXPECT_EQ(gRequestedPage, 1);  // posted for the 1 ms timer
        EXPECT_EQ(VScroll1.Value, 0);
    }
    ResetDocument();
}

}  // namespace
}  // namespace notarion
