#include "model/lyrics.h"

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

}  // namespace
}  // namespace notarion
