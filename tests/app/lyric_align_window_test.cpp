// Lyric alignment in the lyric entry view of the real main window: a double click in a row's
// text box re-spaces the verse under the caret so each syllable stands under the note that takes
// it.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../files/old_file_builder.h"
#include "main_window_fixture.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/lyric_align.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "support/marked_notes.h"

namespace notarion {
namespace {

// The lyric box of the page's first row in the lyric view.
QPlainTextEdit* FirstRowLyricBox(QWidget& form) { return form.findChild<QPlainTextEdit*>(QStringLiteral("Text1_0")); }

// Double click on the text of line `line` (from 1) of a lyric box.
void DoubleClickBoxLine(QPlainTextEdit* box, int line) {
    QTextCursor cursor(box->document()->findBlockByNumber(line - 1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    const QPoint at = box->cursorRect(cursor).center() - QPoint(3, 0);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, at);
}

class LyricAlignWindowTest : public MainWindowTest {
protected:
    // A numbered note at the n-th note column (1 for the first) of the first row, with arc marks.
    static void NoteAt(int n, std::u16string_view marks = {}) { MarkedNoteAt(n, FirstRow(), marks); }
    static int FirstRow() { return gShownLineToLine[gPageFirstLine]; }
    QPlainTextEdit* Box() { return FirstRowLyricBox(*form_); }
    // Double click on the text of line `line` (from 1) of the first row's box.
    void DoubleClickLine(int line) { DoubleClickBoxLine(Box(), line); }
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

// A score with a lyric under its first line (one_voice.mjp) opened through the menu, with
// "歌词与乐谱自动对齐同步调整" switched on before or after the opening. Whatever rebuilds the texts
// from the cells afterwards (undo, redo, a block copy and its paste) keeps every line's lyric, on
// the page and in the saved file.
class LyricLinesKeptWindowTest : public MainWindowTest {
protected:
    static constexpr int kNoteTool = 76, kDegreeThree = 46, kCopyAllVoices = 33, kPasteAllVoices = 64;

    void SetUp() override {
        MainWindowTest::SetUp();
        folder = std::filesystem::path(std::getenv("NOTARION_DATA_DIR")) / "lyric_lines_kept";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gScoreFilePath.clear();
        gClickOnlyInput = 1;
        // As much room as a 1024 x 768 screen gives the window.
        form_->resize(1024, 740);
        SettleEventLoop();
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        gScoreFilePath.clear();
        MainWindowTest::TearDown();
    }
    // A fresh copy of one_voice.mjp opened with "打开"; the empty systems at its end are kept.
    void OpenSong() {
        const std::filesystem::path song = folder / "song.mjp";
        std::filesystem::copy_file(std::filesystem::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" /
                                       "one_voice.mjp",
                                   song, std::filesystem::copy_options::overwrite_existing);
        Open(song);
    }
    void Open(const std::filesystem::path& file) {
        boxes.boxes.defaultAnswer = kAnswerNo;
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("m12")->trigger();
        SettleEventLoop();
        boxes.boxes.defaultAnswer = 0;
        ASSERT_EQ(gScoreFilePath, file.u16string());
    }
    // The bytes of the file "另存为" writes under `name` in the test's folder.
    std::string SavedAs(const char* name) {
        const std::filesystem::path file = folder / name;
        std::filesystem::remove(file);
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("CXWJ")->trigger();
        SettleEventLoop();
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // "另存为" under a new name, then that file opened again.
    void SaveAsAndReopen() {
        const std::filesystem::path file = folder / "saved.mjp";
        std::filesystem::remove(file);
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("CXWJ")->trigger();
        SettleEventLoop();
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        Open(file);
    }
    void Menu(const char* entry) {
        QAction* action = MenuEntry(entry);
        ASSERT_NE(action, nullptr) << entry;
        ASSERT_TRUE(action->isEnabled()) << entry;
        action->trigger();
        SettleEventLoop();
    }
    // The option entry, as the user clicks it, switched to `on`.
    void SwitchOption(bool on) {
        if ((gLyricAutoAlign != 0) != on) {
            ASSERT_NO_FATAL_FAILURE(Menu("gcyypzddq"));
        }
        ASSERT_EQ(gLyricAutoAlign, on ? -1 : 0);
        ASSERT_EQ(MenuEntry("gcyypzddq")->isChecked(), on);
    }
    void ClickPage(int column, int line) { ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle)); }
    // The numbered note 3 entered with a click.
    void EnterNote(int column, int line) {
        Click(kNoteTool);
        Click(kDegreeThree);
        ClickPage(column, line);
        ASSERT_EQ(ItemCodeAtSlot(column, line, kSlotMiddle), kCodeJianpuNote);
    }
    // The first row's dialog, opened from its handle: its spacing changed.
    void ChangeFirstRowSpacing() {
        WhenModal(QString::fromUtf8("行设置Dialog"), [](QWidget* dialog) {
            dialog->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->setValue(600);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
        });
        PlaceRowControls();
        SettleEventLoop();
        QTest::mouseClick(form_->findChild<QPushButton*>(QStringLiteral("Command1_0")), Qt::LeftButton);
        SettleEventLoop();
        ASSERT_EQ(gLineLayouts[0].spacingOffset, 600);
    }
    // "复制全部" over four columns of the third line, which holds a note, pasted on the fifth.
    void CopyAndPasteABlock() {
        const int column = gFirstNoteColumn + 1;
        ASSERT_EQ(ItemCodeAtSlot(column, 2, kSlotMiddle), 0);
        ASSERT_NO_FATAL_FAILURE(EnterNote(column, 2));
        Click(kCopyAllVoices);
        ClickPage(gFirstNoteColumn, 2);
        ClickPage(gFirstNoteColumn + 4, 2);
        ExpectLyricsAsInTheFile("a block copied");
        ASSERT_EQ(ItemCodeAtSlot(column, 4, kSlotMiddle), 0);
        Click(kPasteAllVoices);
        ClickPage(gFirstNoteColumn, 4);
        ASSERT_EQ(ItemCodeAtSlot(column, 4, kSlotMiddle), kCodeJianpuNote);
        ExpectLyricsAsInTheFile("the block pasted");
    }
    // What a line's lyric says: its verses without their blanks, the empty verses at the end left
    // out. Rebuilding a text from the cells pads each verse with blanks and adds empty verses.
    static std::u16string Words(const std::u16string& text) {
        std::vector<std::u16string> verses(1);
        for (char16_t c : text) {
            if (c == u'\n') {
                verses.emplace_back();
            } else if (c != u' ' && c != u'\r') {
                verses.back().push_back(c);
            }
        }
        while (!verses.empty() && verses.back().empty()) verses.pop_back();
        std::u16string words;
        for (size_t v = 0; v < verses.size(); ++v) words += (v > 0 ? u"|" : u"") + verses[v];
        return words;
    }
    // Every line's lyric as the file gives it: only the first line has one.
    static void ExpectLyricsAsInTheFile(const char* when) {
        SCOPED_TRACE(when);
        ASSERT_GE(ScoreLastLine(), 4);
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            EXPECT_EQ(Words(LyricTextOfLine(line)), line == 0 ? std::u16string(u"他说\"好\"") : std::u16string())
                << "line " << line;
    }

    std::filesystem::path folder;
    ScopedFileDialogs dialogs;
};

TEST_F(LyricLinesKeptWindowTest, UndoRedoCopyAndPasteKeepEveryLyricLine) {
    const struct {
        const char* what;
        bool onBeforeOpening;
        bool undoFirst;  // else the block is copied at once
    } rounds[] = {
        {"switched on after the score is opened", false, true},
        {"switched on after the score is opened, a block copied at once", false, false},
        {"switched on before the score is opened", true, true},
    };
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.what);
        ASSERT_NO_FATAL_FAILURE(SwitchOption(round.onBeforeOpening));
        ASSERT_NO_FATAL_FAILURE(OpenSong());
        ASSERT_NO_FATAL_FAILURE(SwitchOption(true));
        ExpectLyricsAsInTheFile("opened");
        if (round.undoFirst) {
            // A note on the third line, taken back, done again and taken back to the end.
            const int column = gFirstNoteColumn + 1;
            ASSERT_EQ(ItemCodeAtSlot(column, 2, kSlotMiddle), 0);
            ASSERT_NO_FATAL_FAILURE(EnterNote(column, 2));
            ExpectLyricsAsInTheFile("a note entered on the third line");
            ASSERT_NO_FATAL_FAILURE(Menu("undofh"));
            ASSERT_EQ(ItemCodeAtSlot(column, 2, kSlotMiddle), 0);
            ExpectLyricsAsInTheFile("undo");
            ASSERT_NO_FATAL_FAILURE(Menu("redofh"));
            ASSERT_EQ(ItemCodeAtSlot(column, 2, kSlotMiddle), kCodeJianpuNote);
            ExpectLyricsAsInTheFile("redo");
            ASSERT_NO_FATAL_FAILURE(Menu("undofh"));
            ASSERT_EQ(ItemCodeAtSlot(column, 2, kSlotMiddle), 0);
            EXPECT_FALSE(MenuEntry("undofh")->isEnabled()) << "undone to the end";
            ExpectLyricsAsInTheFile("undone to the end");
        }
        ASSERT_NO_FATAL_FAILURE(CopyAndPasteABlock());
        Shoot(*form_, "lyric_lines_kept");
        ASSERT_NO_FATAL_FAILURE(SaveAsAndReopen());
        ExpectLyricsAsInTheFile("the saved file opened again");
    }
}

// An edit made while lyrics lived in the texts alone, then the option switched on: undo gives
// back the score as it was before the edit, with the first line's syllables in its cells, and
// redo and a block copy keep them.
TEST_F(LyricLinesKeptWindowTest, UndoOfAnEditMadeBeforeTheOptionKeepsTheLyrics) {
    const struct {
        const char* what;
        bool rowDialog;  // else a note click
    } edits[] = {
        {"the note under the first syllable changed", false},
        {"the row dialog's spacing of the first line (the score taken whole)", true},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        ASSERT_NO_FATAL_FAILURE(SwitchOption(false));
        ASSERT_NO_FATAL_FAILURE(OpenSong());
        if (e.rowDialog) {
            ASSERT_NO_FATAL_FAILURE(ChangeFirstRowSpacing());
        } else {
            const int32_t pitch = GetItemAttr(gFirstNoteColumn, 0, kSlotMiddle, kAttrPitch);
            ASSERT_NO_FATAL_FAILURE(EnterNote(gFirstNoteColumn, 0));
            ASSERT_NE(GetItemAttr(gFirstNoteColumn, 0, kSlotMiddle, kAttrPitch), pitch);
        }
        ASSERT_NO_FATAL_FAILURE(SwitchOption(true));
        EXPECT_EQ(GetItemText(gFirstNoteColumn, 0, kSlotFirstLyric, kAttrText), u"他");
        for (const char* entry : {"undofh", "redofh", "undofh"}) {
            SCOPED_TRACE(entry);
            ASSERT_NO_FATAL_FAILURE(Menu(entry));
            EXPECT_EQ(GetItemText(gFirstNoteColumn, 0, kSlotFirstLyric, kAttrText), u"他");
            ExpectLyricsAsInTheFile("undo and redo");
        }
        ASSERT_NO_FATAL_FAILURE(CopyAndPasteABlock());
        ASSERT_NO_FATAL_FAILURE(SaveAsAndReopen());
        ExpectLyricsAsInTheFile("the saved file opened again");
    }
}

// Each block tool used once on the first note of the opened song, then undone to the start:
// the score saves to the same bytes as before the edit, with "歌词与乐谱自动对齐同步调整" on and off,
// and the lyric view shows the lyric as it was typed.
TEST_F(LyricLinesKeptWindowTest, UndoToTheStartAfterABlockEditGivesBackTheSavedFile) {
    static constexpr int kInsertAll = 35, kInsertInMeasure = 36, kInsertAcross = 37, kDeleteAll = 66,
                         kDeleteInMeasure = 67, kDeleteAcross = 68;
    for (const bool align : {true, false}) {
        for (const int tool : {kDeleteAll, kInsertAll, kInsertInMeasure, kInsertAcross, kDeleteInMeasure,
                               kDeleteAcross, kPasteAllVoices}) {
            SCOPED_TRACE(testing::Message() << "tool " << tool << (align ? ", aligned" : ", not aligned"));
            ASSERT_NO_FATAL_FAILURE(SwitchOption(false));
            ASSERT_NO_FATAL_FAILURE(OpenSong());
            ASSERT_NO_FATAL_FAILURE(SwitchOption(align));
            const std::u16string typed = LyricTextOfLine(0);
            const std::string before = SavedAs("before.mjp");
            ASSERT_FALSE(before.empty());
            if (tool == kPasteAllVoices) {
                // The second and third notes copied (a copy changes nothing that is saved).
                Click(kCopyAllVoices);
                ClickPage(gFirstNoteColumn + 1, 0);
                ClickPage(gFirstNoteColumn + 3, 0);
            }
            const int32_t pitch = GetItemAttr(gFirstNoteColumn + 1, 0, kSlotMiddle, kAttrPitch);
            Click(tool);
            ClickPage(gFirstNoteColumn, 0);
            // The edit moved the notes after the click.
            ASSERT_NE(GetItemAttr(gFirstNoteColumn + 1, 0, kSlotMiddle, kAttrPitch), pitch);
            int undone = 0;
            while (MenuEntry("undofh")->isEnabled() && undone < 10) {
                ASSERT_NO_FATAL_FAILURE(Menu("undofh"));
                ++undone;
            }
            ASSERT_GT(undone, 0);
            EXPECT_EQ(GetItemAttr(gFirstNoteColumn + 1, 0, kSlotMiddle, kAttrPitch), pitch);
            EXPECT_EQ(LyricTextOfLine(0), typed);
            EXPECT_EQ(SavedAs("after.mjp"), before);
        }
    }
}

// The lyric view ("输入歌词") opened and closed again without typing, with "歌词与乐谱自动对齐同步调整"
// off, on before the score is opened and on after, in scores whose lyric was typed (the song),
// read from a 4.0 file (whose lyric lines the reading reflows) and aligned by a double click and
// saved: the score saves to the same bytes as before the look, and the row keeps its text.
TEST_F(LyricLinesKeptWindowTest, ALookAtTheLyricViewSavesTheSameFile) {
    // A 4.0 score: four numbered notes and a lyric line under them.
    const std::filesystem::path old = folder / "old40.mjp";
    {
        OldFile f;
        f.tag = "jianpu#4.0";
        f.lyrics = {"1一二三四"};
        for (int column = 3; column <= 6; ++column)
            f.items.push_back(std::to_string(column) + ",23,0," + std::to_string(column - 2) + ",-1,1,\"\",0,0");
        std::ofstream out(old, std::ios::binary);
        out << f.Text();
    }
    // The song, its lyric typed again in the lyric view and aligned by a double click, saved.
    const std::filesystem::path aligned = folder / "aligned.mjp";
    {
        ASSERT_NO_FATAL_FAILURE(SwitchOption(true));
        ASSERT_NO_FATAL_FAILURE(OpenSong());
        Click(62);
        SettleEventLoop();
        QPlainTextEdit* box = FirstRowLyricBox(*form_);
        ASSERT_NE(box, nullptr);
        box->clear();
        Commit(box, QStringLiteral("    好一朵"));
        const std::u16string typed = gRowControls[0].Text1Text;
        DoubleClickBoxLine(box, 1);
        ASSERT_NE(gRowControls[0].Text1Text, typed) << "the double click aligned the verse";
        Click(62);
        SettleEventLoop();
        ASSERT_EQ(gLyricEntryView, 0);
        ASSERT_FALSE(SavedAs("aligned.mjp").empty());
    }
    enum class Option { Off, OnBeforeOpening, OnAfterOpening };
    const struct {
        const char* what;
        std::function<void()> open;
    } sources[] = {
        {"typed", [&] { OpenSong(); }},
        {"read from a 4.0 file", [&] { Open(old); }},
        {"aligned", [&] { Open(aligned); }},
    };
    for (const auto& source : sources)
        for (const Option option : {Option::Off, Option::OnBeforeOpening, Option::OnAfterOpening}) {
            SCOPED_TRACE(testing::Message() << source.what << ", option "
                                            << (option == Option::Off               ? "off"
                                                : option == Option::OnBeforeOpening ? "on before opening"
                                                                                    : "on after opening"));
            ASSERT_NO_FATAL_FAILURE(SwitchOption(option == Option::OnBeforeOpening));
            ASSERT_NO_FATAL_FAILURE(source.open());
            ASSERT_NO_FATAL_FAILURE(SwitchOption(option != Option::Off));
            ASSERT_NE(Words(LyricTextOfLine(0)), u"") << "the first row has a lyric";
            const std::u16string text = LyricTextOfLine(0);
            const std::string before = SavedAs("before.mjp");
            ASSERT_FALSE(before.empty());
            Click(62);
            SettleEventLoop();
            ASSERT_EQ(gLyricEntryView, 1);
            QPlainTextEdit* box = FirstRowLyricBox(*form_);
            ASSERT_TRUE(box != nullptr && box->isVisible());
            QString shown = QString::fromStdU16String(text);
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(box->toPlainText(), shown) << "the box shows the text as it stands";
            Click(62);
            SettleEventLoop();
            ASSERT_EQ(gLyricEntryView, 0);
            EXPECT_EQ(LyricTextOfLine(0), text) << "the row keeps its text";
            EXPECT_EQ(gScoreModified, 0) << "a look changes nothing";
            EXPECT_EQ(SavedAs("after.mjp"), before) << "the same file";
        }
    ASSERT_NO_FATAL_FAILURE(SwitchOption(false));
}

// With "歌词与乐谱自动对齐同步调整" on, a row's verse stands in the cells of its note places as it
// is spread over them: a Chinese character takes a place of its own, a Latin letter or a blank
// half of one, after the half before it ("aa bb cc dd" from the first note place: "a", "a ",
// "bb", " c", "c ", "dd"). A column deleted in every voice ("删除全部") takes the characters of
// its place with it, and the row's text is rebuilt from the places left, so it is saved.
TEST_F(LyricLinesKeptWindowTest, AColumnDeletedInEveryVoiceTakesTheLyricCharactersOfItsPlace) {
    static constexpr int kDeleteAll = 66, kLyricView = 62;
    const struct {
        const char* typed;
        std::u16string left;  // the first verse after the second note place is deleted
    } cases[] = {
        {"aa bb cc dd", u"abb cc dd"},
        {"一二三四", u"一三四"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NO_FATAL_FAILURE(OpenSong());
        ASSERT_NO_FATAL_FAILURE(SwitchOption(true));
        Click(kLyricView);
        auto* box = FirstRowLyricBox(*form_);
        ASSERT_NE(box, nullptr);
        box->clear();
        Commit(box, QString::fromUtf8(c.typed));
        Click(kLyricView);  // the view closes and the verse goes into the cells
        const auto firstVerse = [] {
            std::u16string text = LyricTextOfLine(0);
            text = text.substr(0, text.find(u'\r'));
            while (!text.empty() && text.back() == u' ') text.pop_back();
            return text;
        };
        ASSERT_EQ(firstVerse(), QString::fromUtf8(c.typed).toStdU16String());
        Click(kDeleteAll);
        ClickPage(gFirstNoteColumn + 1, 0);
        EXPECT_EQ(firstVerse(), c.left) << "the row's text after the delete";
        ASSERT_NO_FATAL_FAILURE(SaveAsAndReopen());
        EXPECT_EQ(firstVerse(), c.left) << "saved and opened again";
    }
}

// The block tools that act once (copy, paste into all voices, paste into one voice) stand
// pressed exactly while a click on the page would use them: after their use the button comes up,
// and a click on the page changes nothing until the button is pressed again.
class BlockToolButtonWindowTest : public LyricLinesKeptWindowTest {
protected:
    static constexpr int kCopyOneVoice = 34, kPasteOneVoice = 65;
    // The notes of the score, line by line and column by column.
    static std::vector<int32_t> Notes() {
        std::vector<int32_t> notes;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
                notes.push_back(CellInGrid(column, line) ? GetItemAttr(column, line, kSlotMiddle, kAttrPitch) : 0);
        return notes;
    }
};

TEST_F(BlockToolButtonWindowTest, AOneUseToolStandsPressedExactlyWhileAClickUsesIt) {
    const struct {
        int copy, paste;
    } pairs[] = {{kCopyAllVoices, kPasteAllVoices}, {kCopyOneVoice, kPasteOneVoice}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(testing::Message() << "copy " << pair.copy << ", paste " << pair.paste);
        ASSERT_NO_FATAL_FAILURE(OpenSong());
        Click(pair.copy);
        EXPECT_TRUE(Down(pair.copy));
        ClickPage(gFirstNoteColumn + 1, 0);
        EXPECT_TRUE(Down(pair.copy)) << "the block's first corner taken";
        ClickPage(gFirstNoteColumn + 3, 0);
        EXPECT_FALSE(Down(pair.copy)) << "the block copied";
        std::vector<int32_t> notes = Notes();
        ClickPage(gFirstNoteColumn + 2, 0);
        EXPECT_EQ(Notes(), notes) << "a click after the copy";
        for (int use = 0; use < 2; ++use) {
            SCOPED_TRACE(use == 0 ? "first paste" : "the button pressed again");
            Click(pair.paste);
            EXPECT_TRUE(Down(pair.paste));
            const int32_t column = gFirstNoteColumn + 2 * use;
            ClickPage(column, 0);
            EXPECT_NE(Notes(), notes) << "pasted";
            EXPECT_FALSE(Down(pair.paste));
            notes = Notes();
            ClickPage(column, 0);
            EXPECT_EQ(Notes(), notes) << "a click after the paste";
            EXPECT_FALSE(Down(pair.paste));
        }
    }
}

}  // namespace
}  // namespace notarion
