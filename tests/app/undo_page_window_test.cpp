// The page an undo shows, and where a score started afresh puts the input cursor, on the real
// main window over a song of ten mixed systems (tests/files/mixed_song/ten_systems.mjw: each
// system a numbered row over a staff row, music in every system, lyrics typed under row 1 and
// row 10; the last staff row stands alone on the last page).
//
// With the lyrics following the notes, a note typed in row 1, dotted with the dot tool where the
// next column holds a note (the row's later columns and their syllables move right) and the next
// note made a half note: every undo and redo shows the page of row 1, with the page scroll bar
// there and usable, also after the view was scrolled to the last page; the undos give row 1 back
// as it was, and the rows the edits left alone keep their lyric texts as typed.
//
// The cursor moved to system 3, "::" given on a staff barline there, undone and done again, the
// score saved; then a score started afresh (a new one from the wizard, plain or from a template,
// another score opened, a MIDI file imported) has the cursor and its marker on its first row, and
// the pointer passing over a later row above its notes leaves them there: "1 2 3" typed go into
// the first row.
#include <QAbstractButton>
#include <QScrollBar>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/midi_file_services.h"
#include "input/pointer_tracking.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kDotTool = 19;
// The degree flag a numbered note of `degree` holds in its attribute 3.
constexpr int DegreeFlag(int degree) { return 1 << (degree - 1); }
constexpr int kRepeatEndStartTool = 56;  // "::"

class UndoPageWindowTest : public ScoreFolderWindowTest {
protected:
    UndoPageWindowTest() : ScoreFolderWindowTest("undo_page") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        form_->resize(1024, 740);
        SettleEventLoop();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // A copy of the song in the test's folder, opened with "调入旧曲".
    void OpenSong(const std::string& name) {
        const fs::path score = folder / name;
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "mixed_song" / "ten_systems.mjw", score,
                      fs::copy_options::overwrite_existing);
        MenuOpen(score);
        ASSERT_EQ(gScoreFilePath, score.u16string());
        ASSERT_EQ(gVoiceCount, 2);
        ASSERT_FALSE(IsStaffVoiceRow(0));
        ASSERT_TRUE(IsStaffVoiceRow(1));
    }
    QScrollBar* PageBar() { return form_->findChild<QScrollBar*>(QStringLiteral("VScroll1")); }
    // The page shown holds `line`: the scroll bar stands at its page and can be moved, and the
    // page drawn from gPageFirstLine reaches the line.
    void ExpectPageShows(int32_t line, const std::string& when) {
        SCOPED_TRACE(when);
        QScrollBar* bar = PageBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isEnabled());
        EXPECT_EQ(bar->value(), PageOfLine(line));
        EXPECT_EQ(gCurrentPage, PageOfLine(line));
        const int32_t shown = LineToShown(line);
        EXPECT_GE(shown, gPageFirstLine);
        EXPECT_LT(shown, gPageFirstLine + CurrentPageLineCount());
    }
    // Every cell of `line` as it stands.
    static std::vector<UndoCellSnapshot> Row(int32_t line) {
        std::vector<UndoCellSnapshot> cells;
        for (int32_t column = gFirstColumn; column <= gEndColumn + 2; ++column)
            if (CellInGrid(column, line)) cells.push_back(TakeCellSnapshot(column, line));
        return cells;
    }
    // The cells of the snapshots that no longer hold what they held.
    static int Changed(const std::vector<UndoCellSnapshot>& cells) {
        int changed = 0;
        for (const UndoCellSnapshot& cell : cells) changed += CellMatchesSnapshot(cell) ? 0 : 1;
        return changed;
    }
    void Undo() {
        TypeKey(Qt::Key_Z, Qt::ControlModifier);
        SettleEventLoop();
    }
    void Redo() {
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        SettleEventLoop();
    }
    void TypeDigit(int degree) {
        TypeKey(static_cast<Qt::Key>(Qt::Key_0 + degree));
        SettleEventLoop();
    }
};

TEST_F(UndoPageWindowTest, AnUndoOrRedoShowsThePageOfTheRowItChanged) {
    OpenSong("song.mjw");
    ASSERT_GT(PageOfLine(ScoreLastLine()), 0) << "the song runs over more than one page";
    // The lyrics follow the notes ("歌词音符对齐同步调整").
    ASSERT_EQ(gLyricAutoAlign, 0);
    Menu("gcyypzddq");
    ASSERT_NE(gLyricAutoAlign, 0);
    const std::u16string row10Lyrics = LyricTextOfLine(18);
    ASSERT_TRUE(HasVisibleText(row10Lyrics));
    ExpectPageShows(0, "opened");

    // Keyboard entry at the first note of row 1.
    const int32_t first = gCursorColumn;
    ASSERT_EQ(ShownToLine(gCursorLine), 0);
    ASSERT_TRUE(CellHasNote(first, 0) && CellHasNote(first + 1, 0));
    TypeDigit(3);
    ASSERT_EQ(GetItemAttr(first, 0, kSlotMiddle, kAttrPitch), DegreeFlag(3));
    const std::vector<UndoCellSnapshot> typed = Row(0);
    const std::u16string typedLyrics = LyricTextOfLine(0);

    // The dot tool on the typed note, whose next column holds a note: the row's later columns move.
    Click(kDotTool);
    ClickCanvas(Qt::LeftButton, At(first + 1, 0, kSlotMiddle));
    ASSERT_EQ(GetItemAttr(first, 0, kSlotMiddle, kAttrDots), 1);
    ASSERT_FALSE(CellHasNote(first + 1, 0)) << "the next note moved right";
    EXPECT_EQ(LyricTextOfLine(18), row10Lyrics) << "a row the edit left alone keeps its lyric text as typed";
    ExpectPageShows(0, "dotted");

    // A length changed: the note at the cursor made a half note.
    ASSERT_TRUE(CellHasNote(gCursorColumn, 0));
    TypeKey(Qt::Key_G);
    SettleEventLoop();
    ASSERT_EQ(GetItemAttr(gCursorColumn, 0, kSlotMiddle, kAttrDuration), 6);
    const std::vector<UndoCellSnapshot> edited = Row(0);

    Undo();
    ExpectPageShows(0, "the length undone");
    Undo();
    ExpectPageShows(0, "the dot undone");
    EXPECT_EQ(Changed(typed), 0) << "row 1 is back as it was before the dot";
    EXPECT_EQ(LyricTextOfLine(0), typedLyrics);
    Redo();
    ExpectPageShows(0, "the dot done again");
    Redo();
    ExpectPageShows(0, "the length done again");
    EXPECT_EQ(Changed(edited), 0) << "row 1 as edited";

    // Undone from the last page, the step turns to row 1's page.
    PageBar()->setValue(PageBar()->maximum());
    SettleEventLoop();
    ASSERT_NE(gCurrentPage, PageOfLine(0));
    Undo();
    ExpectPageShows(0, "the length undone from the last page");
    Undo();
    ExpectPageShows(0, "the dot undone after that");
    EXPECT_EQ(Changed(typed), 0);
    EXPECT_EQ(LyricTextOfLine(18), row10Lyrics);
}

class FreshStartWindowTest : public UndoPageWindowTest {
public:
    using UndoPageWindowTest::OpenSong;
    void StartFromWizard(const char* templateButton) {
        static const char* chosen = nullptr;
        chosen = templateButton;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            if (chosen != nullptr) {
                auto* button = wizard->findChild<QAbstractButton*>(QString::fromLatin1(chosen));
                EXPECT_NE(button, nullptr) << chosen;
                if (button != nullptr) QTest::mouseClick(button, Qt::LeftButton);
            }
            CloseWizardWithOk(wizard, wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton")));
        });
        TypeKey(Qt::Key_N, Qt::ControlModifier);
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard closed";
    }
    void ImportMidi() {
        // The program's MIDI reader and its own MIDI windows, the options window among them.
        InstallMidiFileServices();
        InstallMidiFileWindows();
        MenuImportMidi(dialogs, fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_start_barline" /
                                    "thirty_two_quarters.mid");
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

// A way a score starts afresh. What comes before it: the song opened, the cursor moved to
// system 3 (row 5), the pointer over system 3's staff row, "::" on that row's barline, Ctrl+Z,
// Ctrl+A, Ctrl+S.
struct FreshStart {
    const char* name;
    std::function<void(FreshStartWindowTest&)> start;
};

TEST_F(FreshStartWindowTest, AScoreStartedAfreshHasTheCursorOnItsFirstRowWhateverCameBefore) {
    const FreshStart starts[] = {
        {"new score", [](FreshStartWindowTest& t) { t.StartFromWizard(nullptr); }},
        {"new score from the standard template", [](FreshStartWindowTest& t) { t.StartFromWizard("Command3_5"); }},
        {"another score opened", [](FreshStartWindowTest& t) { t.OpenSong("other.mjw"); }},
        {"a MIDI file imported", [](FreshStartWindowTest& t) { t.ImportMidi(); }},
    };
    for (const FreshStart& way : starts) {
        SCOPED_TRACE(way.name);
        OpenSong("song.mjw");
        for (int row = 0; row < 4; ++row) TypeKey(Qt::Key_Down);
        SettleEventLoop();
        ASSERT_EQ(ShownToLine(gCursorLine), 4) << "the cursor on system 3's numbered row";
        constexpr int32_t kStaffRow = 5, kBarlineColumn = 8;
        ASSERT_TRUE(IsBarlineCode(ItemCodeAtSlot(kBarlineColumn, kStaffRow, kSlotBarline)));
        MoveTo(At(kBarlineColumn, kStaffRow, kSlotMiddle));
        Click(kRepeatEndStartTool);
        ClickCanvas(Qt::LeftButton, At(kBarlineColumn, kStaffRow, kSlotMiddle));
        ASSERT_EQ(ItemCodeAtSlot(kBarlineColumn, kStaffRow, kSlotBarline), kCodeRepeatEndStart);
        Undo();
        Redo();
        ASSERT_EQ(ItemCodeAtSlot(kBarlineColumn, kStaffRow, kSlotBarline), kCodeRepeatEndStart);
        TypeKey(Qt::Key_S, Qt::ControlModifier);
        SettleEventLoop();
        ASSERT_EQ(gScoreModified, 0) << "saved";

        way.start(*this);
        EXPECT_EQ(ShownToLine(gCursorLine), 0);
        EXPECT_EQ(ShownToLine(gInputMarkerLine), 0);
        // The pointer comes to rest over row 5, above its notes (where the wizard's button was).
        const int32_t row5 = 4;
        MoveTo(At(gFirstNoteColumn + 10, row5, kSlotMiddle - 4));
        std::vector<std::vector<UndoCellSnapshot>> otherRows;
        for (int32_t line = 1; line <= ScoreLastLine(); ++line) otherRows.push_back(Row(line));
        const int32_t column = gCursorColumn;
        for (int degree : {1, 2, 3}) TypeDigit(degree);
        EXPECT_EQ(ShownToLine(gCursorLine), 0) << "the cursor stays on the first row";
        EXPECT_EQ(ShownToLine(gInputMarkerLine), 0) << "and so does its marker";
        if (!IsStaffVoiceRow(0)) {
            for (int degree : {1, 2, 3})
                EXPECT_EQ(GetItemAttr(column + degree - 1, 0, kSlotMiddle, kAttrPitch), DegreeFlag(degree)) << degree;
        }
        int changed = 0;
        for (const auto& row : otherRows) changed += Changed(row);
        EXPECT_EQ(changed, 0) << "nothing typed went into a later row";
    }
}

}  // namespace
}  // namespace notarion
