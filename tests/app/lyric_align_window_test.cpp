// Lyric alignment in the lyric entry view of the real main window: a double click in a row's
// text box re-spaces the verse under the caret so each syllable stands under the note that takes
// it.
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include "main_window_fixture.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/lyric_align.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "support/marked_notes.h"

namespace notarion {
namespace {

class LyricAlignWindowTest : public MainWindowTest {
protected:
    // A numbered note at the n-th note column (1 for the first) of the first row, with arc marks.
    static void NoteAt(int n, std::u16string_view marks = {}) { MarkedNoteAt(n, FirstRow(), marks); }
    static int FirstRow() { return gShownLineToLine[gPageFirstLine]; }
    QPlainTextEdit* Box() { return form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_0")); }
    // Double click on the text of line `line` (from 1) of the first row's box.
    void DoubleClickLine(int line) {
        QPlainTextEdit* box = Box();
        QTextCursor cursor(box->document()->findBlockByNumber(line - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QPoint at = box->cursorRect(cursor).center() - QPoint(3, 0);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
    }
};

TEST_F(LyricAlignWindowTest, DoubleClickAlignsTheVerseUnderTheCaret) {
    struct Row {
        const char* what;
        void (*build)();
        QString box;      // as typed, one verse a line
        int clickedLine;  // from 1
        QString aligned;  // the box afterwards
    };
    const Row rows[] = {
        {"a slurred pair: the second note takes no syllable",
         [] { NoteAt(1, kSlurHeadMarks); NoteAt(2, kSlurTailMarks); NoteAt(4); },
         QStringLiteral("一二"), 1, QStringLiteral("一    二")},
        {"a tie over three notes: the notes up to its end take none",
         [] { NoteAt(1, kTieHeadMarks); NoteAt(2); NoteAt(3, kTieTailMarks); NoteAt(5); NoteAt(6); },
         QStringLiteral("一二三"), 1, QStringLiteral("一      二三")},
        {"code 1017 starts the count again at its column",
         [] {
             NoteAt(1); NoteAt(2); NoteAt(4);
             SetItemAttr(gFirstNoteColumn + 3, FirstRow(), 40, kAttrCode, 1017);
         },
         QStringLiteral("一二"), 1, QStringLiteral("      一二")},
        {"full-width punctuation takes a column and is never aligned",
         [] { NoteAt(1); NoteAt(4); },
         QStringLiteral("一，二"), 1, QStringLiteral("一，  二")},
        {"more syllables than notes: the surplus keeps its place",
         [] { NoteAt(1); NoteAt(3); },
         QStringLiteral("一二三四"), 1, QStringLiteral("一  二三四")},
        {"ASCII only stays as it is",
         [] { NoteAt(1); NoteAt(5); },
         QStringLiteral("la la la"), 1, QStringLiteral("la la la")},
        {"only the verse under the caret: the second line",
         [] { NoteAt(1); NoteAt(3); },
         QStringLiteral("甲乙\n一二"), 2, QStringLiteral("甲乙\n一  二")},
        {"only the verse under the caret: the first line",
         [] { NoteAt(1); NoteAt(3); },
         QStringLiteral("甲乙\n一二"), 1, QStringLiteral("甲  乙\n一二")},
    };
    gLyricAutoAlign = -1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        for (int c = gFirstNoteColumn; c <= gEndColumn; ++c) gCellGrid(c, FirstRow()) = ScoreCell{};
        row.build();
        Click(62);
        SettleEventLoop();
        ASSERT_EQ(gLyricEntryView, 1);
        QPlainTextEdit* box = Box();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        box->clear();
        const QStringList verses = row.box.split(QLatin1Char('\n'));
        for (int v = 0; v < verses.size(); ++v) {
            if (v > 0) QTest::keyClick(box, Qt::Key_Return);
            Commit(box, verses[v]);
        }
        ASSERT_EQ(box->toPlainText(), row.box);
        DoubleClickLine(row.clickedLine);
        EXPECT_EQ(box->toPlainText().toStdU16String(), row.aligned.toStdU16String());
        EXPECT_EQ(gLyricCaretLine, row.clickedLine);
        QString stored = row.aligned;
        stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(gRowControls[0].Text1Text, stored.toStdU16String());
        Click(62);  // the view closes and the verses go back into the row
        SettleEventLoop();
        ASSERT_EQ(gLyricEntryView, 0);
    }
}

// The aligned verse reaches the cells: after the view closes each syllable stands in the cell of
// the note that takes it; without the alignment option a double click changes nothing.
TEST_F(LyricAlignWindowTest, AlignedSyllablesLandOnTheirNotesAndTheOptionGatesTheDoubleClick) {
    NoteAt(1, kSlurHeadMarks);
    NoteAt(2, kSlurTailMarks);
    NoteAt(4);
    for (int16_t option : {int16_t{0}, int16_t{-1}}) {
        gLyricAutoAlign = option;
        Click(62);
        SettleEventLoop();
        QPlainTextEdit* box = Box();
        box->clear();
        Commit(box, QStringLiteral("春风"));
        DoubleClickLine(1);
        if (option == 0) {
            EXPECT_EQ(gRowControls[0].Text1Text, u"春风");
            Click(62);
            continue;
        }
        EXPECT_EQ(gRowControls[0].Text1Text, u"春    风");
        Click(62);
        SettleEventLoop();
        const int first = gFirstNoteColumn;
        // Cells keep the half-column blanks spread into them.
        auto syllable = [](int column) {
            std::u16string text = GetItemText(column, FirstRow(), kSlotFirstLyric, kAttrText);
            std::erase(text, u' ');
            return text;
        };
        EXPECT_EQ(syllable(first), u"春");
        EXPECT_EQ(syllable(first + 1), u"");
        EXPECT_EQ(syllable(first + 2), u"");
        EXPECT_EQ(syllable(first + 3), u"风");
    }
}

// Syllables typed without blanks over notes with gaps: the double click moves each syllable to
// the cell of its note and drops none; the alignment is one undo step, and Undo gives back the
// verse as typed.
TEST_F(LyricAlignWindowTest, AlignmentMovesEverySyllableUnderItsNoteAsOneUndoStep) {
    const int notes[] = {1, 3, 4, 6, 7, 9};
    for (int n : notes) NoteAt(n);
    gLyricAutoAlign = -1;
    Click(62);
    SettleEventLoop();
    QPlainTextEdit* box = Box();
    box->clear();
    Commit(box, QStringLiteral("好一朵茉莉花"));
    DoubleClickLine(1);
    const std::u16string aligned = gRowControls[0].Text1Text;
    Click(62);  // the view closes and the verse goes into the cells
    SettleEventLoop();
    const std::u16string syllables = u"好一朵茉莉花";
    for (size_t k = 0; k < syllables.size(); ++k) {
        std::u16string text = GetItemText(gFirstNoteColumn + notes[k] - 1, FirstRow(), kSlotFirstLyric, kAttrText);
        std::erase(text, u' ');
        EXPECT_EQ(text, syllables.substr(k, 1)) << k;
    }
    std::u16string all = aligned;
    std::erase(all, u' ');
    EXPECT_EQ(all, syllables);

    QAction* undo = MenuEntry("undofh");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    SettleEventLoop();
    // Undo: the verse as typed, one syllable a cell from the first note column, in the cells and
    // in the row's lyric text alike.
    const auto cellText = [](int column) {
        std::u16string text = GetItemText(column, FirstRow(), kSlotFirstLyric, kAttrText);
        std::erase(text, u' ');
        return text;
    };
    for (size_t k = 0; k < syllables.size(); ++k)
        EXPECT_EQ(cellText(gFirstNoteColumn + static_cast<int>(k)), syllables.substr(k, 1)) << k;
    std::u16string restored = LyricTextOfLine(FirstRow());
    std::erase_if(restored, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
    EXPECT_EQ(restored, syllables);
    // Redo: the alignment again.
    QAction* redo = MenuEntry("redofh");
    ASSERT_NE(redo, nullptr);
    redo->trigger();
    for (size_t k = 0; k < syllables.size(); ++k)
        EXPECT_EQ(cellText(gFirstNoteColumn + notes[k] - 1), syllables.substr(k, 1)) << k;
}

// A verse typed while alignment was off lives only in the row's text. Turned on, alignment
// collects the texts from the cells when the view opens: the typed verse is kept (and goes into
// the cells) instead of being replaced by the empty cells, and the double click moves its
// syllables under the notes, dropping none; Undo gives back the verse as typed.
TEST_F(LyricAlignWindowTest, AVerseTypedWhileAlignmentWasOffIsKeptAndAligned) {
    const int notes[] = {1, 4, 6, 8, 12};
    for (int n : notes) NoteAt(n);
    gLyricAutoAlign = 0;
    Click(62);
    SettleEventLoop();
    QPlainTextEdit* box = Box();
    box->clear();
    Commit(box, QStringLiteral("好一朵茉莉花"));
    Click(62);
    SettleEventLoop();
    gLyricAutoAlign = -1;
    Click(62);
    SettleEventLoop();
    DoubleClickLine(1);
    std::u16string all = gRowControls[0].Text1Text;
    std::erase_if(all, [](char16_t c) { return c == u' ' || c == u'\r' || c == u'\n'; });
    EXPECT_EQ(all, u"好一朵茉莉花");
    Click(62);
    SettleEventLoop();
    const std::u16string syllables = u"好一朵茉莉花";
    for (size_t k = 0; k < std::size(notes); ++k) {
        std::u16string text = GetItemText(gFirstNoteColumn + notes[k] - 1, FirstRow(), kSlotFirstLyric, kAttrText);
        std::erase(text, u' ');
        EXPECT_EQ(text, syllables.substr(k, 1)) << k;
    }
    QAction* undo = MenuEntry("undofh");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    for (size_t k = 0; k < syllables.size(); ++k) {
        std::u16string text = GetItemText(gFirstNoteColumn + static_cast<int>(k), FirstRow(), kSlotFirstLyric, kAttrText);
        std::erase(text, u' ');
        EXPECT_EQ(text, syllables.substr(k, 1)) << k;
    }
}

}  // namespace
}  // namespace notarion
