#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/tool_commands.h"
#include "playback/voice_settings_dialog.h"

#include "support/world_fixture.h"

#include "files/new_score.h"
#include "layout/layout_params.h"
#include "model/line_tables.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {
// A namespace of its own keeps this fixture apart from the MainWindowTest of
// main_window_fixture.h when several test sources are compiled as one.
namespace page_view {

// The main window over a new score's page at zoom 1, with no page options set and only the
// interface face installed.
class MainWindowTest : public AppWorldTest {
protected:
    void SetUp() override {
        AppWorldTest::SetUp();
        gPageOptions.fill(0);
        fonts.names = {u"宋体"};
        LoadUiFonts();
        ComputeZoomedLayout();
    }

    void Zoom(float zoom) {
        gZoom = zoom;
        ComputeZoomedLayout();
    }
};

TEST_F(MainWindowTest, PagePictureIsCentredAndNarrowWindowsWidened) {
    struct Case {
        int32_t width;
        int32_t widthAfter;
        size_t messages;
        int32_t left;
    } cases[] = {{12999, 14000, 1, 1045}, {13000, 13000, 0, 545}, {13003, 13003, 0, 546},
                 {20000, 20000, 0, 4045}};
    for (const Case& c : cases) {
        ScopedMessageBoxes boxes;
        Form1 = MainWindowState{};
        Form1.Width = c.width;
        Form1.WindowState = 2;
        SizePagePicture();
        ASSERT_EQ(boxes.boxes.shown.size(), c.messages) << c.width;
        if (c.messages) {
            EXPECT_EQ(boxes.boxes.shown[0].text, u"请使用1024*768及以上分辨率！");
            EXPECT_EQ(Form1.WindowState, kWindowStateNormal);
        }
        EXPECT_EQ(Form1.Width, c.widthAfter);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Form1.Toolbar1[k].Width, c.widthAfter);  // top bars
        EXPECT_EQ(Form1.Pic0.Width, 11910);
        EXPECT_EQ(Form1.Pic0.Height, 16845);
        EXPECT_EQ(Form1.立体.Width, 11910);
        EXPECT_EQ(Form1.立体.Height, 16845);
        EXPECT_EQ(Form1.Pic0.Left, c.left);  // 546.5 goes to the even 546
        EXPECT_EQ(Form1.立体.Left, Form1.Pic0.Left + 100);
    }
}

// On a screen narrower than 14000 twips the window is widened to the widest the screen allows,
// and the box shows once: not while the window stays that wide, again when it was made narrower.
TEST_F(MainWindowTest, OnANarrowScreenTheWindowTakesTheScreensWidthAndTheBoxShowsOnce) {
    struct Step {
        int32_t width;
        int32_t widthAfter;
        size_t boxes;  // shown so far
    } steps[] = {{11000, 11940, 1}, {11940, 11940, 1}, {11940, 11940, 1}, {11939, 11940, 2},
                 {11940, 11940, 2}, {12500, 12500, 2}, {5000, 11940, 3}};
    ScopedMessageBoxes boxes;
    Form1 = MainWindowState{};
    Form1.ScreenWidth = 11940;
    for (const Step& step : steps) {
        Form1.Width = step.width;
        SizePagePicture();
        EXPECT_EQ(Form1.Width, step.widthAfter) << step.width;
        EXPECT_EQ(boxes.boxes.shown.size(), step.boxes) << step.width;
    }
    // A screen wide enough again: the widening to 14000 twips asks each time.
    Form1.ScreenWidth = 19200;
    for (size_t boxesAfter : {4u, 5u}) {
        Form1.Width = 11940;
        SizePagePicture();
        EXPECT_EQ(Form1.Width, 14000);
        EXPECT_EQ(boxes.boxes.shown.size(), boxesAfter);
    }
}

TEST_F(MainWindowTest, CanvasOverlaysPlaceTheRowBands) {
    Zoom(0.5f);
    UpdateCanvasOverlays();
    EXPECT_EQ(gRowBandOffsets[0], 1290);
    EXPECT_EQ(gRowBandOffsets[3], 1290 + 3 * 720);
}

}  // namespace page_view
}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

class VoiceSettingsEntryTest : public AppWorldTest {
protected:
    void TearDown() override {
        gTimer1Enabled = true;
        AppWorldTest::TearDown();
    }
};

TEST_F(VoiceSettingsEntryTest, OpensTheVoiceSettingsAtMeasureZeroWithTheEditingTimerStopped) {
    ScoreBuilder().Voices(2).LastLine(7).Build();
    gTimer1Enabled = true;
    OpenDlgModel().page = 1;
    OpenDlgModel().measure = 4;
    ASSERT_TRUE(RunToolCommand(u"xsbsz"));
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "the same voice count asks nothing";
    EXPECT_FALSE(gTimer1Enabled) << "the main window's editing timer stops";
    EXPECT_EQ(OpenDlgModel().measure, 0);
    EXPECT_EQ(OpenDlgModel().page, 0);
    EXPECT_TRUE(OpenDlgModel().rows[1].enabled);
    EXPECT_FALSE(OpenDlgModel().rows[2].enabled);
}

TEST_F(VoiceSettingsEntryTest, InstrumentMarkEntryOnlySaysWhereTheMarksAreSet) {
    ASSERT_TRUE(RunToolCommand(u"szysbj"));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, u"请在行属性设置中修改设定每一行的  声部文本");
}

}  // namespace
}  // namespace notarion
