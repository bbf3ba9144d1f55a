#include "keyboard/style_apply.h"

#include <gtest/gtest.h>

#include "base/text.h"
#include "keyboard/style_window.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

// A pattern of `columns` columns: layer 0 has degree k + 1 at slot 23 of column k, layer 1
// degree 64 at slot 17.
PercussionStyle Pattern(int columns, const char16_t* metre = u"4/4") {
    PercussionStyle s;
    s.name = u"p";
    s.metre = metre;
    s.lastColumn = columns - 1;
    for (int k = 0; k < columns; ++k) {
        s.Cell(k, 23, 0) = {static_cast<int16_t>(k + 1), 24, 100, 0, 0, 0, 0};
        s.Cell(k, 17, 1) = {64, 24, 100, 0, 0, 0, 0};
    }
    return s;
}

// The pitch flags at slot 17 along a line (where the patterns put layer 1).
std::map<int, int> LowerPitches(int line) {
    std::map<int, int> out;
    for (int c = gFirstNoteColumn; c <= gEndColumn; ++c)
        if (const int p = GetItemAttr(c, line, 17, kAttrPitch); p != 0) out[c] = p;
    return out;
}

class StyleApplyTest : public WorldTest {
protected:
    // `voices` voices over `systems` systems, every line shown, the first page at line 0, 4/4.
    void MakeScore(int voices, int systems) {
        ScoreBuilder().Voices(voices).LastLine(voices * systems - 1).Build();
        for (int i = 0; i < voices * systems + 8; ++i) gShownLineToLine[i] = i;
        gPageFirstLine = 0;
        MeasureStateAt(0).meterNumerator = 4;
        MeasureStateAt(0).meterDenominator = 4;
        CreateUndoRings();
    }
    // The style window with one style, opened on a row of the first page.
    PercussionStyleWindowModel StyleWindow(const PercussionStyle& style, int row) {
        PercussionStyleWindowModel w;
        w.StyleTable = {style};
        w.RowDialogRowIndex = row;
        return w;
    }
    std::vector<std::u16string> Texts() {
        std::vector<std::u16string> out;
        for (const auto& s : boxes.boxes.shown) out.push_back(s.text);
        return out;
    }
};

TEST_F(StyleApplyTest, AMetreMismatchChangesNothingAndCloses) {
    MakeScore(2, 2);
    Note(5, 0, 3);
    const Snapshot before = TakeSnapshot(3);
    auto w = StyleWindow(Pattern(2, u"3/4"), 0);
    const int redraws = WorldTest::Window().redraws;
    w.Command2_Click();
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{gMsgPercussionArrangeTips, gMsgMeterMismatch}));
    EXPECT_EQ(TakeSnapshot(3), before);
    EXPECT_TRUE(w.closed);
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_EQ(WorldTest::Window().redraws, redraws + 1);
}

TEST_F(StyleApplyTest, ARowWithoutAScoreLineChangesNothing) {
    MakeScore(2, 2);
    Note(5, 0, 3);
    Note(5, 1, 4);
    gShownLineToLine[3] = -1;  // the page's fourth row shows no line
    const Snapshot before = TakeSnapshot(3);
    auto w = StyleWindow(Pattern(2), 3);
    w.Command2_Click();
    w.Command3_Click();
    EXPECT_EQ(TakeSnapshot(3), before);
    EXPECT_TRUE(w.closed);
}

TEST_F(StyleApplyTest, RefusingTheFirstQuestionKeepsTheWindowOpen) {
    MakeScore(2, 2);
    boxes.boxes.QueueAnswer(kAnswerNo);
    auto w = StyleWindow(Pattern(2), 0);
    w.Command2_Click();
    EXPECT_FALSE(w.closed);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

TEST_F(StyleApplyTest, TheLastVoiceIsRefusedAndTheFirstFillsBothVoices) {
    MakeScore(2, 2);
    Note(8, 1, 5);  // an earlier note of the lower voice goes
    const Snapshot before = TakeSnapshot(3);
    auto last = StyleWindow(Pattern(2), 1);
    last.Command2_Click();
    EXPECT_EQ(Texts().back(), gMsgNeedTwoEmptyVoices);
    EXPECT_EQ(TakeSnapshot(3), before);

    auto first = StyleWindow(Pattern(2), 0);
    first.Command2_Click();
    // The first measure begins at gFirstNoteColumn + 1 without a barline.
    EXPECT_EQ(Degrees(0), (std::map<int, int>{{4, 1}, {5, 2}}));
    EXPECT_EQ(LowerPitches(1), (std::map<int, int>{{4, 64}, {5, 64}}));
    EXPECT_TRUE(Degrees(2).empty());
    EXPECT_EQ(GetItemAttr(4, 0, 23, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(GetItemAttr(4, 0, 23, kAttrDuration), 24);
    for (int voice : {0, 1}) {
        EXPECT_EQ(gVoiceInfo[voice].notationType, kVoiceJianpuDrum);
        EXPECT_EQ(MeasureStateAt(0).voiceDrumFlag[voice], 1);
        EXPECT_EQ(MeasureStateAt(0).voiceDrumKind[voice], 0);
        EXPECT_EQ(MeasureStateAt(0).voiceProgram[voice], 35);
        EXPECT_EQ(gSettingsFloats[360 + voice], 35.0f);
        EXPECT_EQ(gSettingsFloats[700 + voice], 1.0f);
        EXPECT_EQ(gSettingsFloats[740 + voice], 0.0f);
    }
    EXPECT_EQ(gScoreModified, 1);
}

TEST_F(StyleApplyTest, ANarrowMeasureIsAskedAboutAndNothingIsApplied) {
    MakeScore(2, 2);
    Bar(10, 0);
    Bar(14, 0);  // columns 11 to 13 are free: a fourth pattern column lands on the barline
    Note(20, 0, 7);
    const Snapshot before = TakeSnapshot(3);
    auto w = StyleWindow(Pattern(4), 0);
    w.Command2_Click();  // Yes to every question: the check goes on, the result stays false
    // The question names the first row, where the barline stands in the way.
    EXPECT_EQ(Texts(), (std::vector<std::u16string>{gMsgPercussionArrangeTips, ComposeMsgRhythmWidthShort(0)}));
    EXPECT_NE(Texts().back().find(u"第1行小"), std::u16string::npos) << ToUtf8(Texts().back());
    EXPECT_EQ(TakeSnapshot(3), before);
    EXPECT_TRUE(w.closed);
}

TEST_F(StyleApplyTest, PatternsWrapIntoTheNextSystemAtTheEndOfARow) {
    MakeScore(2, 2);
    Bar(gEndColumn - 3, 0);
    Bar(gEndColumn - 1, 2);
    auto w = StyleWindow(Pattern(4), 0);
    w.Command2_Click();
    const std::map<int, int> row0 = Degrees(0);
    EXPECT_EQ(row0.at(gEndColumn - 2), 1);
    EXPECT_EQ(row0.at(gEndColumn - 1), 2);
    EXPECT_EQ(row0.count(gEndColumn), 0u);
    // The next system's line starts with the wrapped columns (its own first column is no measure
    // start, and its barline at gEndColumn - 1 wraps whole into the system after, which the
    // score does not have).
    EXPECT_EQ(Degrees(2), (std::map<int, int>{{gFirstNoteColumn + 1, 3}, {gFirstNoteColumn + 2, 4}}));
    EXPECT_EQ(LowerPitches(3), (std::map<int, int>{{gFirstNoteColumn + 1, 64}, {gFirstNoteColumn + 2, 64}}));
    EXPECT_EQ(Degrees(4), (std::map<int, int>{})) << "writes past the last line are skipped";
}

TEST_F(StyleApplyTest, MeasureStartsAreBarlinesJumpMarksAndFinalBarlines) {
    MakeScore(2, 1);
    for (int code : {kCodeBarline, kCodeRepeatStart, kCodeFinalBarline}) {
        MakeScore(2, 1);
        Bar(20, 0, code);
        Note(30, 0, 6);  // no pattern lands here, and the note goes all the same
        auto w = StyleWindow(Pattern(2), 0);
        w.Command2_Click();
        EXPECT_EQ(Degrees(0), (std::map<int, int>{{4, 1}, {5, 2}, {21, 1}, {22, 2}})) << code;
        EXPECT_TRUE(IsBar(20, 0)) << "barlines survive";
    }
}

TEST_F(StyleApplyTest, CellsWithoutPitchLeaveTheirSlotsEmpty) {
    MakeScore(2, 1);
    PercussionStyle s = Pattern(2);
    s.Cell(1, 23, 0).pitchFlags = 0;
    auto w = StyleWindow(s, 0);
    w.Command2_Click();
    EXPECT_EQ(Degrees(0), (std::map<int, int>{{4, 1}}));
    EXPECT_EQ(LocateItemBySlot(5, 0, 23), 0);
}

TEST_F(StyleApplyTest, ApplyingIsOneUndoStep) {
    MakeScore(2, 2);
    Note(8, 0, 3);
    Note(9, 1, 4);
    Bar(12, 0);
    const Snapshot before = TakeSnapshot(3);
    auto w = StyleWindow(Pattern(3), 0);
    w.Command2_Click();
    ASSERT_NE(TakeSnapshot(3), before);
    UndoStep();
    EXPECT_EQ(TakeSnapshot(3), before);
}

// The clear starts at the row's own score line (taken through the shown lines as "确  定" takes
// it) and goes down its voice; the voice's lines above the row keep their notes. Four voices:
// on the first page row 6 is line 6; on a second page that starts at shown index 4, with line 5
// hidden, row 2 is line 7.
TEST_F(StyleApplyTest, ClearingStartsAtTheRowsOwnLineAndGoesDownItsVoice) {
    struct Case {
        const char* what;
        int pageFirst;
        int hiddenLine;  // -1: every line shown
        int row;
        int line;
        std::vector<int> cleared;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        {"first page, row 6", 0, -1, 6, 6, {6, 10, 14}, {2, 3, 7}},
        {"later page below a hidden row", 4, 5, 2, 7, {7, 11, 15}, {3, 2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeScore(4, 4);
        int shown = 0;
        for (int line = 0; line < 16; ++line)
            if (line != c.hiddenLine) gShownLineToLine[shown++] = line;
        gPageFirstLine = c.pageFirst;
        for (int line : c.cleared) Note(6, line, 5);
        for (int line : c.kept) Note(6, line, 5);
        gScoreModified = 0;
        PercussionStyleWindowModel w;
        w.RowDialogRowIndex = c.row;
        ASSERT_EQ(w.RowLine(), c.line);
        w.Command3_Click();
        for (int line : c.cleared) {
            EXPECT_EQ(GetItemAttr(6, line, 23, kAttrPitch), 0) << line;
            EXPECT_EQ(GetItemAttr(6, line, 23, kAttrDuration), 12) << "the item stays, line " << line;
        }
        for (int line : c.kept) EXPECT_EQ(Degree(6, line), 5) << line;
        EXPECT_FALSE(w.closed);
        EXPECT_EQ(gScoreModified, 1);
        UndoStep();
        for (int line : c.cleared) EXPECT_EQ(Degree(6, line), 5) << "undone, line " << line;
    }
}

}  // namespace
}  // namespace notarion
