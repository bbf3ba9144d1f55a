// Room on the page in the real main window, as a user meets it: a song of seventeen rows typed
// into a new score from the wizard (its tune imported with "调入guitar", three verses typed into
// the first five rows in the lyric view) prints with "精密打印" on its own pages, none blank after
// its last row; and the input line marker over the first row moves with that row when a chord
// clicked into it lowers it.
#include <QPlainTextEdit>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "abc_window_fixture.h"
#include "app/main_window_input.h"
#include "input/pointer_tracking.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "printed_pages.h"
#include "support/ink_pixels.h"

namespace notarion::abc_window {
namespace {

namespace fs = std::filesystem;

// Pictures of the printed pages at this resolution: enough to find ink on a page.
constexpr int kPrintDpi = 30;

class PageRoomWindowTest : public AbcWindowTest {
protected:
    PageRoomWindowTest() : AbcWindowTest("page_room") {}

    // Types the verses into the lyric box of the page's row `row`, one verse a line.
    void TypeVerses(int row, const std::vector<QString>& verses) {
        auto* box = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_%1").arg(row));
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        box->clear();
        for (size_t v = 0; v < verses.size(); ++v) {
            if (v > 0) QTest::keyClick(box, Qt::Key_Return);
            Commit(box, verses[v]);
        }
    }
};

TEST_F(PageRoomWindowTest, ASongPrintsWithoutABlankPageAfterItsLastRow) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    NewWizardScore();
    const fs::path tune = folder / "song.abc";
    {
        std::ofstream out(tune);
        out << "X:1\nT:Song\nM:4/4\nL:1/8\nK:C\n";
        for (int i = 0; i < 26; ++i) out << "C D E F G2 A2 | G E D C D4 | ";
        out << "\n";
    }
    Import(tune);
    int32_t finalColumn = 0;
    const int32_t finalLine = FindFinalBarline(finalColumn);
    ASSERT_EQ(finalLine, 16) << "the tune fills seventeen rows";
    ASSERT_LT(finalLine, ScoreLastLine()) << "the wizard's rows after it stay untouched";
    Click(62);  // the lyric view
    ASSERT_EQ(gLyricEntryView, 1);
    for (int row = 0; row < 5; ++row)
        TypeVerses(row, {QStringLiteral("小河淌水清悠悠小河淌水清悠悠"), QStringLiteral("la la la la la la"),
                         QStringLiteral("小河淌水清悠悠小河淌水清悠悠")});
    Click(62);
    ASSERT_EQ(gLyricEntryView, 0);
    ASSERT_EQ(LineLyricVerses(0), 3);

    const std::vector<QImage> pages = PrintedPagePictures(folder / "song.pdf", kPrintDpi);
    ASSERT_GE(pages.size(), 2u) << "seventeen rows with verses take two pages";
    // The page that holds the last row is the last page printed: every page holds rows.
    for (size_t page = 0; page < pages.size(); ++page)
        EXPECT_GT(InkPixels(pages[page]), 1000) << "page " << page + 1 << " of " << pages.size() << " is blank";
    EXPECT_LE(pages.size(), static_cast<size_t>(gLastPageIndex + 1));
}

TEST_F(PageRoomWindowTest, TheInputMarkerMovesWithItsRowWhenAChordLowersIt) {
    NewWizardScore();
    gClickOnlyInput = 0;  // the combined input method: the marker shows over the row under the pointer
    gSlideInputMode = 0;
    MoveTo(At(gFirstNoteColumn + 2, 0, kSlotMiddle));
    MoveTo(At(gFirstNoteColumn + 3, 0, kSlotMiddle));
    ASSERT_TRUE(MainWindowInput().marker.visible);
    ASSERT_EQ(gInputMarkerLine, 0);
    const int32_t plain = LineSlotToY(kSlotMiddle, 0);
    EXPECT_EQ(MainWindowInput().marker.top, plain - kInputMarkerHeight / 2);
    // A chord of five tones clicked into the first row, its tones one over the other.
    const int32_t column = gFirstNoteColumn + 8;
    Click(44);
    ClickCanvas(Qt::LeftButton, At(column, 0, kSlotMiddle));
    for (int32_t tool : {45, 46, 47, 48}) {
        Click(tool);
        ClickCanvas(Qt::LeftButton, At(column, 0, 17));
    }
    const int32_t lowered = LineSlotToY(kSlotMiddle, 0);
    ASSERT_GT(lowered, plain) << "the chord lowers the first row";
    // The marker stands over the row where it now is, the pointer not moved.
    EXPECT_TRUE(MainWindowInput().marker.visible);
    EXPECT_EQ(MainWindowInput().marker.top, lowered - kInputMarkerHeight / 2);
    EXPECT_EQ(gSlideRefY, lowered) << "the pointer's height picks the note from the row's middle";
}

}  // namespace
}  // namespace notarion::abc_window
