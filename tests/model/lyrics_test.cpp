#include "model/lyrics.h"

#include <algorithm>
#include <vector>

#include "files/new_score.h"
#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/screen.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

class LyricsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gLyricAutoAlign = -1;
    }
    static std::u16string Syllable(int column, int verse, int line = 0) {
        return GetItemText(column, line, 48 + verse, 4);
    }
};

TEST_F(LyricsTest, CharactersTakeWholeOrHalfColumns) {
    struct Case {
        std::u16string text;
        int verse;
        std::vector<std::pair<int, std::u16string>> cells;  // column, syllable
    };
    const Case cases[] = {
        // One verse: the position advances before an ASCII character is placed.
        {u"ab", 0, {{3, u"a"}, {4, u"b"}}},
        {u"你好", 0, {{3, u"你"}, {4, u"好"}}},
        {u"a你", 0, {{3, u"a你"}}},  // the whole column starts at 3.5
        // Several verses: an ASCII character is placed first, then the position advances.
        {u"ab\r\nc", 0, {{3, u"ab"}}},
        {u"ab\r\n你好x", 1, {{3, u"你"}, {4, u"好"}, {5, u"x"}}},
        // Every line break separates verses: CR LF, CR and LF alike, nothing lost.
        {u"x\ry", 1, {{3, u"y"}}},
        {u"x\ny", 1, {{3, u"y"}}},
        {u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n十", 9, {{3, u"十"}}},
        // A surrogate pair stays one character of one column.
        {u"\U00020000b", 0, {{3, u"\U00020000"}, {4, u"b"}}},
    };
    for (const Case& c : cases) {
        ResetDocument();
        LyricTextOfLine(0) = c.text;
        DistributeLyrics(0);
        for (const auto& [column, syllable] : c.cells)
            EXPECT_EQ(Syllable(column, c.verse), syllable) << "column " << column;
        EXPECT_EQ(GetItemAttr(c.cells[0].first, 0, 48 + c.verse, 2), 89);
    }
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(LyricsTest, BlankVersesAndVersesAfterTheTenthAreDropped) {
    LyricTextOfLine(0) = u"a\r\n   \r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11";
    DistributeLyrics(0);
    EXPECT_EQ(LocateItemBySlot(3, 0, 49), 0);
    EXPECT_EQ(Syllable(3, 9), u"10");
    for (int column = 3; column < gEndColumn; ++column) EXPECT_EQ(Syllable(column, 10), u"");
}

TEST_F(LyricsTest, OverflowIsReportedOncePerVerseButNotForTrailingBlanks) {
    LyricTextOfLine(0) = std::u16string(60, u'字');
    DistributeLyrics(0);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.boxes.shown[0].text.starts_with(gMsgLyricsMayBeLost));
    EXPECT_NE(boxes.boxes.shown[0].text.find(gMsgLyricsLineBreakHint), std::u16string::npos);
    EXPECT_EQ(Syllable(gEndColumn - 1, 0), u"字");
    EXPECT_EQ(LocateItemBySlot(gEndColumn, 0, 48), 0);  // whole columns stop before the end
    boxes.boxes.shown.clear();
    LyricTextOfLine(0) = u"词" + std::u16string(200, u' ');
    DistributeLyrics(0);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(LyricsTest, CollectingGivesTenVersesWithSlot57) {
    CollectLyricsFromCells(0);
    const std::u16string blankVerse = std::u16string(2 * (gEndColumn - gFirstNoteColumn + 1), u' ') + u"\r\n";
    std::u16string expected;
    for (int v = 0; v < 10; ++v) expected += blankVerse;
    EXPECT_EQ(LyricTextOfLine(0), expected);

    LyricTextOfLine(0) = u"你好\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n十";
    DistributeLyrics(0);
    CollectLyricsFromCells(0);
    const std::u16string text = LyricTextOfLine(0);
    EXPECT_TRUE(text.starts_with(u"你好 "));  // one blank after a double-byte syllable
    const size_t lastVerse = text.rfind(u"\r\n", text.size() - 3);
    EXPECT_EQ(text.substr(lastVerse + 2, 1), u"十");
    // Collected text distributes back to the same syllables.
    DistributeLyrics(0);
    EXPECT_EQ(Syllable(3, 0), u"你");
    EXPECT_EQ(Syllable(3, 9), u"十");
}

TEST_F(LyricsTest, NothingIsCollectedWhileTheEntryViewIsOpenOrAlignmentIsOff) {
    LyricTextOfLine(0) = u"keep";
    gLyricEntryView = 1;
    CollectAllLyricsFromCells();
    EXPECT_EQ(LyricTextOfLine(0), u"keep");
    gLyricEntryView = 0;
    gLyricAutoAlign = 0;
    CollectAllLyricsFromCells();
    EXPECT_EQ(LyricTextOfLine(0), u"keep");
    EXPECT_TRUE(HasVisibleText(u" x "));
    EXPECT_FALSE(HasVisibleText(u" \r "));
}

// A text matches the cells exactly when spreading it would leave every lyric slot as it is:
// after its own distribution, in the form it was typed in; not once a syllable moved, or when
// the text names other syllables.
TEST_F(LyricsTest, ATextMatchesTheCellsItsDistributionLeaves) {
    const std::u16string typed = u"你好\r\nab c";
    LyricTextOfLine(0) = typed;
    DistributeLyrics(0);
    EXPECT_TRUE(LyricTextMatchesCells(0, typed));
    EXPECT_FALSE(LyricTextMatchesCells(0, u"你们\r\nab c"));
    EXPECT_FALSE(LyricTextMatchesCells(0, u"你好"));
    EXPECT_FALSE(LyricTextMatchesCells(0, u"")) << "the cells hold syllables";
    // A syllable moved one column on.
    SetItemAttr(3, 0, 48, 4, std::u16string_view{});
    SetItemAttr(5, 0, 48, 2, 89);
    SetItemAttr(5, 0, 48, 4, std::u16string_view{u"你"});
    EXPECT_FALSE(LyricTextMatchesCells(0, typed));
    // No lyric at all: an empty text matches empty cells.
    ResetDocument();
    EXPECT_TRUE(LyricTextMatchesCells(0, u""));
    EXPECT_FALSE(LyricTextMatchesCells(0, u"a"));
}

// Closing the lyric view spreads again only a text its cells do not already hold: a text left as
// it was changes no cell and is not reported again when it runs past the type area.
TEST_F(LyricsTest, ATextTheCellsHoldIsNotSpreadAgain) {
    std::u16string longVerse;
    for (int k = 0; k < 80; ++k) longVerse += u"长";
    LyricTextOfLine(0) = longVerse;
    DistributeLyrics(0);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u) << "the overflow is reported";
    DistributeLyricsUnlessInCells(0);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u) << "not again";
    LyricTextOfLine(0) = u"短";
    DistributeLyricsUnlessInCells(0);
    EXPECT_EQ(Syllable(3, 0), u"短");
    EXPECT_EQ(Syllable(4, 0), u"");
}

// The rebuild after a block edit that moved syllables takes the text of each line whose cells no
// longer hold it from its syllables, recorded in the edit's step; a line whose syllables stayed
// (one without lyrics too) keeps its text as typed and is no part of the step, so that the step,
// and the page its undo shows, are those of the rows the edit changed.
TEST_F(LyricsTest, ARebuildTakesOnlyTheLinesWhoseSyllablesMoved) {
    ResetDocument();
    const std::u16string moved = u"你好", stayed = u"ab  c";
    LyricTextOfLine(0) = moved;
    LyricTextOfLine(5) = stayed;
    for (int line : {0, 5}) DistributeLyrics(line);
    // The edit moves line 0's first syllable one column on.
    BeginUndoStep();
    RecordCellForUndo(3, 0);
    RecordCellForUndo(5, 0);
    SetItemAttr(3, 0, 48, 4, std::u16string_view{});
    SetItemAttr(5, 0, 48, 2, 89);
    SetItemAttr(5, 0, 48, 4, std::u16string_view{u"你"});
    const int recordedByTheEdit = OpenUndoStep().count;

    CollectAllLyricsFromCells();
    EXPECT_NE(LyricTextOfLine(0), moved) << "rebuilt from the syllables";
    EXPECT_EQ(LyricTextOfLine(5), stayed) << "kept as typed";
    for (int line = 1; line <= ScoreLastLine(); ++line) {
        if (line == 5) continue;
        EXPECT_EQ(LyricTextOfLine(line), u"") << "line " << line << " has no lyric";
    }
    std::vector<int> lines;
    OpenUndoStep().ForEachNewestFirst([&](const UndoCellSnapshot& s) { lines.push_back(s.line); });
    EXPECT_EQ(OpenUndoStep().count, recordedByTheEdit + 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 0), static_cast<long>(lines.size())) << "only line 0 recorded";
    UndoStep();
    EXPECT_EQ(LyricTextOfLine(0), moved);
}

}  // namespace
}  // namespace notarion
