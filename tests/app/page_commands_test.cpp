#include "app/page_commands.h"

#include "app/main_window_view.h"
#include "app/tool_commands.h"
#include "app_fixture.h"
#include "support/test_world.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "layout/line_dialog.h"
#include "layout/systems.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "playback/playback_engine.h"

namespace notarion {
namespace {

using testworld::Bar;
using testworld::Note;
using testworld::ScoreBuilder;

class PageCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetUndoRings();
        ComputeLineHeights(0);
    }
    static int32_t LastLine() { return RoundToLong(gSettingsFloats[kSettingLastLine]); }
    static std::u16string ScoreText() {
        return ScoreFileText(u"x.mjp", 0, LastLine(), false);
    }
};

TEST_F(PageCommandsTest, SpeedSliderShowsTheFactor) {
    const std::pair<int32_t, std::u16string> cases[] = {
        {1, u" .25倍速"}, {4, u" 1倍速"}, {6, u" 1.5倍速"}, {20, u" 5倍速"}};
    for (const auto& [value, text] : cases) {
        Slider1_Change(value);
        EXPECT_EQ(gPlaySpeed, value);
        EXPECT_EQ(gPageControls.Text2, text);
    }
}

// The box counts the lines from 1: the last line (index 10) is line 11.
TEST_F(PageCommandsTest, StartLineBoxTakesDigitsUpToTheLastLine) {
    EXPECT_FALSE(Text3_KeyPress(u'a'));
    EXPECT_TRUE(Text3_KeyPress(u'7'));
    EXPECT_TRUE(Text3_KeyPress(8));
    gSettingsFloats[kSettingLastLine] = 10;
    Text3_Change(u"3");
    EXPECT_EQ(gPageControls.Text3, u"3");
    EXPECT_EQ(gStartRow, 3) << "a fresh run starts at the line the box names";
    Text3_Change(u"11");
    EXPECT_EQ(gPageControls.Text3, u"11");
    EXPECT_EQ(gStartRow, 11);
    Text3_Change(u"12");
    EXPECT_EQ(gPageControls.Text3, u"11");
    EXPECT_EQ(gStartRow, 11);
    // The score got shorter: the check brings the number to its last line.
    gSettingsFloats[kSettingLastLine] = 4;
    CheckStartLineBox();
    EXPECT_EQ(gPageControls.Text3, u"5");
    EXPECT_EQ(gStartRow, 5);
    Text3_Change(u"");
    EXPECT_EQ(gStartRow, 1);
    Text3_Change(u"1");
    Text3_GotFocus();
    EXPECT_EQ(gIgnoreKeys, 1);
    Text3_LostFocus();
    EXPECT_EQ(gIgnoreKeys, 0);
}

// The start line a fresh run takes goes back with the box: a reset that put "1" back in the box
// and left the run starting at the line typed before played nothing of a short score.
TEST_F(PageCommandsTest, ResettingThePageControlsStartsAFreshRunAtTheFirstLineAgain) {
    gSettingsFloats[kSettingLastLine] = 20;
    Text3_Change(u"11");
    ASSERT_EQ(gStartRow, 11);
    ResetPageControls();
    EXPECT_EQ(gPageControls.Text3, u"1");
    EXPECT_EQ(gStartRow, 1);
}

TEST_F(PageCommandsTest, ZoomSetsBothBoxes) {
    static std::u16string previewText;
    void (*kept)(std::u16string_view) = ShowPreviewZoomText;
    ShowPreviewZoomText = [](std::u16string_view text) { previewText = text; };
    Combo1_Click(u"25%");
    EXPECT_FLOAT_EQ(gZoom, 0.25f);
    EXPECT_EQ(Form1.Combo1Text, u"25%");
    EXPECT_EQ(previewText, u"25%");
    Combo1_Click(u"放缩");
    EXPECT_FLOAT_EQ(gZoom, 0.25f);
    EXPECT_EQ(previewText, u"25%");
    Combo1_Click(u"100%");
    ShowPreviewZoomText = kept;
}

TEST_F(PageCommandsTest, AddSystemMovesTheFinalBarlineAndUndoBringsTheScoreBack) {
    gSettingsFloats[kSettingLastLine] = 0;
    PutFinalBarlineOnSystem(0);
    const int32_t lastBefore = LastLine();
    const std::u16string before = ScoreText();
    Command3_Click();
    EXPECT_EQ(LastLine(), lastBefore + gVoiceCount);
    int32_t column = 0;
    EXPECT_EQ(FindFinalBarline(column), gVoiceCount);
    EXPECT_EQ(GetItemCode(gEndColumn - 1, 0, kSlotBarline, 2), kCodeBarline);
    const std::u16string after = ScoreText();
    UndoStep();
    EXPECT_EQ(LastLine(), lastBefore);
    EXPECT_EQ(ScoreText(), before);
    RedoStep();
    EXPECT_EQ(ScoreText(), after);
}

TEST_F(PageCommandsTest, AddSystemNeverLowersTheLastLine) {
    PutFinalBarlineOnSystem(0);
    gSettingsFloats[kSettingLastLine] = 3;  // systems behind the final barline's
    Command3_Click();
    EXPECT_EQ(LastLine(), 3);
    int32_t column = 0;
    EXPECT_EQ(FindFinalBarline(column), gVoiceCount);
}

TEST_F(PageCommandsTest, RemoveSystemKeepsTheFirstAndAsksOnlyForNotes) {
    gSettingsFloats[kSettingLastLine] = 0;
    Command2_Click();
    EXPECT_EQ(LastLine(), 0);
    EXPECT_TRUE(boxes.boxes.shown.empty());
    gSettingsFloats[kSettingLastLine] = 2;
    Command2_Click();
    EXPECT_EQ(LastLine(), 1);
    EXPECT_TRUE(boxes.boxes.shown.empty());
    UndoStep();
    EXPECT_EQ(LastLine(), 2);
}

TEST_F(PageCommandsTest, ReduceRowsAsksItsOwnQuestionAndDropsOnlyEmptyEndSystems) {
    gSettingsFloats[kSettingLastLine] = 4;
    SetItemAttr(gFirstNoteColumn + 1, 1, 23, kAttrCode, kCodeStaffNote);
    boxes.boxes.QueueAnswer(kAnswerNo);
    StatusBarPanelClick(u"TOTALPAGE");
    EXPECT_EQ(LastLine(), 4);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, u"是否需要减少乐曲行数？");
    EXPECT_EQ(boxes.boxes.shown[0].title, u"减少行数");
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
    boxes.boxes.QueueAnswer(kAnswerYes);
    StatusBarPanelClick(u"TOTALPAGE");
    EXPECT_EQ(LastLine(), 1);
    StatusBarPanelClick(u"Panel1");
    EXPECT_EQ(boxes.boxes.shown.size(), 2u);
}

// A two-voice score of `systems` systems: notes on every line of the first `filled` systems,
// a barline after them on every line, a final barline on each line of the last system.
void BuildTwoVoiceScore(int systems, int filled) {
    ScoreBuilder().Voices(2).LastLine(2 * systems - 1).Build();
    for (int line = 0; line < 2 * systems; ++line) {
        if (line < 2 * filled)
            for (int column = gFirstNoteColumn; column < gFirstNoteColumn + 10; ++column)
                Note(column, line, (column + line) % 7 + 1);
        Bar(gFirstNoteColumn + 10, line);
    }
    PutFinalBarlineOnSystem(2 * systems - 2);
    LayOutAfterWholeScoreRestore();  // rows and pages, as an opened score has them
}

// The undo and redo commands as the menu runs them: they lay the score out again when its
// length changed.
void Undo(int times) {
    for (int n = 0; n < times; ++n) RunToolCommand(u"undofh");
}
void Redo(int times) {
    for (int n = 0; n < times; ++n) RunToolCommand(u"redofh");
}

// Removing more systems than the grid keeps spare lines for: undo gives back every removed
// system with all it held, and redo removes them again.
TEST_F(PageCommandsTest, UndoOfRemovedSystemsGivesBackAllTheyHeld) {
    BuildTwoVoiceScore(20, 20);
    boxes.boxes.defaultAnswer = kAnswerYes;  // "所删除的行里面可能有音符": remove them
    const std::u16string before = ScoreText();
    for (int n = 0; n < 19; ++n) Command2_Click();
    ASSERT_EQ(LastLine(), 1) << "one system is left";
    const std::u16string after = ScoreText();
    Undo(19);
    EXPECT_EQ(LastLine(), 39);
    EXPECT_EQ(ScoreText(), before);
    Redo(19);
    EXPECT_EQ(LastLine(), 1);
    EXPECT_EQ(ScoreText(), after);
    Undo(19);
    EXPECT_EQ(ScoreText(), before) << "and once more";
}

// "减少行数" removes every empty system at the end in one step; undo gives back their barlines.
TEST_F(PageCommandsTest, UndoOfReducedRowsGivesBackTheEmptySystems) {
    BuildTwoVoiceScore(30, 1);
    const std::u16string before = ScoreText();
    boxes.boxes.QueueAnswer(kAnswerYes);
    StatusBarPanelClick(u"TOTALPAGE");
    ASSERT_EQ(LastLine(), 1) << "29 systems, 58 lines, removed in one click";
    const std::u16string after = ScoreText();
    Undo(1);
    EXPECT_EQ(LastLine(), 59);
    EXPECT_EQ(ScoreText(), before);
    Redo(1);
    EXPECT_EQ(ScoreText(), after);
    Undo(1);
    EXPECT_EQ(ScoreText(), before);
}

TEST_F(PageCommandsTest, PageScrollRaisesItsMaximum) {
    VScroll1.Max = 0;
    改变页面卷轴(0);
    EXPECT_EQ(VScroll1.Value, 0);
    const int32_t max = VScroll1.Max;
    改变页面卷轴(max + 2);
    EXPECT_EQ(VScroll1.Max, max + 2);
    EXPECT_EQ(VScroll1.Value, max + 2);
    VScroll1.Value = 0;
    VScroll1.Max = 0;
}

TEST_F(PageCommandsTest, PointerOverTheInformationWindowHidesIt) {
    Form1.Picture2Visible = true;
    Picture2_MouseMove();
    EXPECT_FALSE(Form1.Picture2Visible);
}

}  // namespace
}  // namespace notarion
