/*
 * Checks the jukebox background: choosing pictures, scrolling two picture boxes endlessly past
 * each other, the alternating figures and the full-view key sequence. Tests call the mouse, key
 * and step handlers of one JukeboxBackground directly and read its fields. The mode, the step and
 * the key count are globals beside that object, so some tests set them by hand. Picture heights
 * come from the JukeboxPictureHeight hook, here a fake that reads them from the file name, so no
 * image files are needed.
 */
#include "keyboard/jukebox_background.h"

#include <gtest/gtest.h>

#include <map>

#include "model/settings.h"
#include "platform/file_dialog.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

// Pictures of fake heights: "a6000" is 6000 twips high; a name without a number is no picture.
int32_t FakeHeight(const std::u16string& file) {
    // The first character just tells pictures apart and the rest is the height: "b3000" gives
    // 3000. A name too short or with a non-digit after the first character gives -1, as "readme"
    // does.
    if (file.size() < 2) return -1;
    int32_t h = 0;
    for (size_t i = 1; i < file.size(); ++i) {
        if (file[i] < u'0' || file[i] > u'9') return -1;
        h = h * 10 + (file[i] - u'0');
    }
    return h;
}

// The hook is a global function pointer, so it is set after the base set-up and cleared again
// before the base tear-down.
class BackgroundTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        JukeboxPictureHeight = &FakeHeight;
    }
    void TearDown() override {
        JukeboxPictureHeight = nullptr;
        WorldTest::TearDown();
    }
    JukeboxBackground bg;
    ScopedFileDialogs dialogs;
};

// Mode 0 is just the starting state: the presses go 1, 2, 3 and then back to 1, not to 0.
TEST_F(BackgroundTest, OtherButtonsCycleTheModesOneTwoThree) {
    std::vector<int> modes;
    std::vector<bool> boxes;
    for (int i = 0; i < 7; ++i) {
        bg.TitleMouseUp(2);
        modes.push_back(gJukeboxPicMode);
        boxes.push_back(bg.boxesVisible);
    }
    EXPECT_EQ(modes, (std::vector<int>{1, 2, 3, 1, 2, 3, 1}));
    // 0 to 1 and 1 to 2 change nothing shown; 3 shows the figures; back to 1 the boxes.
    EXPECT_EQ(boxes, (std::vector<bool>{false, false, false, true, true, false, true}));
}

TEST_F(BackgroundTest, TheLeftButtonChoosesAPictureAndKeepsTheFiveNewest) {
    for (const char16_t* f : {u"a100", u"b100", u"c100", u"d100", u"e100", u"f100"}) {
        dialogs.dialogs.QueuePath(std::u16string(f));
        bg.TitleMouseUp(1);
    }
    EXPECT_EQ(bg.picCount, 5);
    // The list counts from 1 with the newest first. Six pictures were chosen, so a100 has dropped
    // off the end and b100 is last.
    EXPECT_EQ(bg.picFiles[1], u"f100");
    EXPECT_EQ(bg.picFiles[5], u"b100");
    EXPECT_EQ(gJukeboxPicMode, 1);
    EXPECT_TRUE(bg.boxesVisible);
    EXPECT_FALSE(bg.figure1Visible);
    EXPECT_EQ(dialogs.dialogs.shown[0].request.title, gTitleOpenBackground);
    // No picture, and a cancelled dialog: nothing changes.
    dialogs.dialogs.QueuePath(std::u16string(u"readme"));
    // The first press takes "readme", which has no height; the second finds no queued path, which
    // counts as a cancelled dialog.
    bg.TitleMouseUp(1);
    bg.TitleMouseUp(1);
    EXPECT_EQ(bg.picFiles[1], u"f100");
    EXPECT_EQ(bg.picCount, 5);
}

// A step moves both boxes up by height / (step x 80), so a larger gJukeboxPicStep means slower
// movement. With step 5 the picture of 6000 moves 15 a call and needs 400 calls to pass its own
// height: the first scrolling call plus the 399 of the loop.
TEST_F(BackgroundTest, SlideStepsScrollByHeightOverStepTimesEighty) {
    bg.AddPicture(u"a6000");
    bg.PicChange();  // the first picture is placed at the top
    EXPECT_EQ(bg.picRecords[0].top, 0);
    // The box without a picture is parked at 9999 until a second picture exists.
    EXPECT_EQ(bg.picRecords[1].top, 9999);
    bg.PicChange();  // one picture: it stays
    EXPECT_EQ(bg.picRecords[0].top, 0);
    bg.AddPicture(u"b3000");
    // This call just places the second box, at 0 + 6000; scrolling starts with the next one.
    bg.PicChange();  // the second box shows the newest picture directly below the first
    EXPECT_EQ(bg.picRecords[1].top, 6000);
    EXPECT_EQ(bg.picRecords[1].file, u"b3000");
    bg.PicChange();
    EXPECT_EQ(bg.picRecords[0].top, -15) << "6000 / (5 x 80)";
    EXPECT_EQ(bg.picRecords[1].top, 6000 - 15);
    // Once the upper box has left the window it refills below the other and they swap.
    for (int i = 0; i < 399; ++i) bg.PicChange();
    EXPECT_EQ(bg.picRecords[0].top, 6000 - 6000 + 3000 - 25 - 0) << "refilled below the lower box";
    EXPECT_EQ(bg.upperBox, 1);
    EXPECT_EQ(bg.lowerBox, 0);
}

// Label 0 raises the step and label 1 lowers it. Twenty clicks overshoot the range either way, so
// the value must stop at the limit and not wrap.
TEST_F(BackgroundTest, TheSpeedStaysWithinOneAndTen) {
    for (int i = 0; i < 20; ++i) bg.Label1_Click(0);
    EXPECT_EQ(gJukeboxPicStep, 10);
    for (int i = 0; i < 20; ++i) bg.Label1_Click(1);
    EXPECT_EQ(gJukeboxPicStep, 1);
}

TEST_F(BackgroundTest, FiguresTakeTurnsOnlyInTheFigureModes) {
    bg.FigureStep();
    EXPECT_TRUE(bg.figure1Visible);
    EXPECT_FALSE(bg.figure2Visible);
    bg.FigureStep();
    EXPECT_FALSE(bg.figure1Visible);
    EXPECT_TRUE(bg.figure2Visible);
    // Mode 1 shows pictures, so the third step still flips the stored phase to 1 but must leave
    // figure 2 as the visible one.
    gJukeboxPicMode = 1;
    bg.FigureStep();
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxFigurePhase], 1.0f) << "the phase moves on";
    EXPECT_TRUE(bg.figure2Visible) << "the figures stay as they were";
}

TEST_F(BackgroundTest, TheFullViewKeysAreTheFirstDigitTwiceThenTheSecond) {
    struct Case {
        std::vector<int> keys;
        bool full;
    };
    // Three first keys followed by the second fail although the last three keys match, so the
    // sequence is counted from its start. Another key in between spoils it too, and the whole
    // sequence typed twice switches the full view on and off again.
    const Case cases[] = {
        {{kFullViewFirstKey, kFullViewFirstKey, kFullViewSecondKey}, true},
        {{kFullViewFirstKey, kFullViewSecondKey}, false},
        {{kFullViewFirstKey, kFullViewFirstKey, kFullViewFirstKey, kFullViewSecondKey}, false},
        {{kFullViewFirstKey, 'A', kFullViewFirstKey, kFullViewSecondKey}, false},
        {{kFullViewFirstKey, kFullViewFirstKey, kFullViewSecondKey, kFullViewFirstKey, kFullViewFirstKey,
          kFullViewSecondKey},
         false},
    };
    for (const Case& c : cases) {
        // The view flag and key count are cleared for each case, but bg.fullView still holds the
        // previous result, so the second case also shows that KeyDown brings it up to date.
        gJukeboxFullView = 0;
        gJukeboxKeyCount = 0;
        for (int k : c.keys) bg.KeyDown(k);
        EXPECT_EQ(bg.fullView, c.full) << c.keys.size();
    }
}

TEST_F(BackgroundTest, ReopeningRestoresTheBoxesWhereTheyStood) {
    bg.AddPicture(u"a6000");
    bg.AddPicture(u"b6000");
    for (int i = 0; i < 5; ++i) bg.PicChange();
    // Copied before Setup, which works on these same records. Setup stands for opening the window
    // again and must neither restart the scrolling nor change the picture in a box.
    const auto records = bg.picRecords;
    bg.Setup();
    EXPECT_EQ(bg.picRecords[0].top, records[0].top);
    EXPECT_EQ(bg.picRecords[1].file, records[1].file);
    EXPECT_TRUE(bg.boxesVisible);
}

}  // namespace
}  // namespace notarion
