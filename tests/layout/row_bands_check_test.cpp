// The check a redraw makes before it draws (RowBandsMovedSincePagination): it reads only the rows
// written since it last looked, yet it tells every change that moves a row's band since the pages
// were made, wherever in the score the row stands: ink written into a row, lyric verses, the
// values the bands are found with (the verse spacing, the lyric face, lyrics shown or not) and a
// voice's notation. Once the pages are made again it finds nothing until the next change.
#include <functional>

#include "layout/row_ink.h"
#include "layout/systems.h"
#include "layout_fixture.h"

namespace notarion::testing {
namespace {

constexpr int kOptionVerseSpacing = 21;
// A row of the first voice on a page far from the page drawn.
constexpr int kFarLine = 52;

class RowBandsCheckTest : public LayoutTest {
protected:
    // Two numbered voices over seven pages, a plain note in every row, two lyric verses under
    // every row of the first voice; the pages made.
    void MakePages() {
        testworld::UseSimplePage();
        MakeScore(2, 59);
        ClearLineLayouts();
        ClearLyricTexts();
        gLyricsOff = 0;
        gPageOptions[kOptionVerseSpacing] = 300;
        for (int line = 0; line <= 59; ++line) {
            Note(gFirstNoteColumn, line, 1);
            if (line % 2 == 0) gLyricTexts[line] = u"歌\r\n歌";
        }
        BuildShownLineList();
        ComputeLineHeights(0);
        ASSERT_GT(gLineLayouts[kFarLine].page, 4);
        ASSERT_FALSE(RowBandsMovedSincePagination());
    }
};

TEST_F(RowBandsCheckTest, EveryChangeThatMovesABandIsToldWhereverItsRowStands) {
    struct Change {
        const char* name;
        std::function<void()> make;
        bool moves;
    };
    const Change changes[] = {
        {"a plain note written", [] { Note(gFirstNoteColumn + 2, kFarLine, 3); }, false},
        {"nothing", [] {}, false},
        {"a text written high over a row", [] { SetItemAttr(gFirstNoteColumn + 3, kFarLine, 16, kAttrCode, kCodeText); },
         true},
        {"a third verse", [] { gLyricTexts[kFarLine] = u"歌\r\n歌\r\n歌"; }, true},
        {"the verse spacing", [] { gPageOptions[kOptionVerseSpacing] = 900; }, true},
        {"the lyric face", [] { gZoomedFonts[kFontLyric].size *= 3; }, true},
        {"the lyrics hidden", [] { gLyricsOff = 1; }, true},
        {"a voice made staff", [] { gVoiceInfo[1].notationType = kVoiceStaff; }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        MakePages();
        // Looked at after the pages were made, as every redraw looks.
        EXPECT_FALSE(RowBandsMovedSincePagination());
        c.make();
        EXPECT_EQ(RowBandsMovedSincePagination(), c.moves);
        // Told again until the pages are made again.
        EXPECT_EQ(RowBandsMovedSincePagination(), c.moves);
        PaginateLines(0);
        EXPECT_FALSE(RowBandsMovedSincePagination());
    }
}

}  // namespace
}  // namespace notarion::testing
