// Where a score made with the wizard ends once it is saved, on the real main window. The wizard
// makes ten systems to write into; a save leaves out the systems at the end that nobody wrote
// into. A key chosen with "调性选择" for every row from row 1 on (its box "作用到以后的所有行"
// ticked, as it comes) writes the key into the head of every row, and those rows still count as
// unwritten: the score with one note saves as one system, prints one page, exports nothing after
// its music and reopens without a question. A system at the end that holds a mark someone placed
// in it (a key chosen for that row alone, a note) is kept.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/midi_file_services.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "base/text.h"
#include "files/score_file.h"
#include "midi/midi_export_dialog.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/untouched_rows.h"
#include "platform/file_dialog.h"
#include "render/print_preview.h"
#include "render/print_windows_qt.h"
#include "printed_pages.h"
#include "score_folder_fixture.h"
#include "support/midi_meta_ticks.h"
#include "support/test_world.h"
#include "texts/global_texts.h"

namespace notarion {
namespace wizard_score_end {

namespace fs = std::filesystem;

constexpr int kKeyTool = 39;            // "调性选择"
constexpr int kQuarterValue = -3;       // the value bar's quarter note
constexpr int kOneSharpEntry = 6;       // List1 entry i is the key signature 7 - i
constexpr int kExportBeat = 96;         // ticks of a beat in the export
constexpr int kBarlineTool = 54;        // "小节线"
constexpr int kJianpuQuarter = 76, kJianpuRest = 43, kJianpuDegree2 = 45;
constexpr int kPrintDpi = 60;           // printed pages read back at this resolution

class WizardScoreEndWindowTest : public ScoreFolderWindowTest {
protected:
    WizardScoreEndWindowTest() : ScoreFolderWindowTest("wizard_score_end") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    void NewStaffScore() {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(true));
        gScoreModified = 0;
    }

    // A new numbered score from the wizard, its bars per row "不自动添加 (手动)": rows without
    // guide barlines.
    void NewNumberedScoreWithoutBarlines() { NewNumberedScore(0); }
    // A new numbered score from the wizard with the entry `barsEntry` of its bars per row.
    void NewNumberedScore(int barsEntry) {
        static int entry = 0;
        entry = barsEntry;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            auto* numbered = wizard->findChild<QAbstractButton*>(QStringLiteral("Option6_1"));
            auto* bars = wizard->findChild<QComboBox*>(QStringLiteral("Combo1"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(numbered != nullptr && bars != nullptr && ok != nullptr);
            if (numbered != nullptr) QTest::mouseClick(numbered, Qt::LeftButton);
            PickBarsPerRow(bars, entry);
            CloseWizardWithOk(wizard, ok);
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_FALSE(IsStaffVoiceRow(0));
        gScoreModified = 0;
    }

    // "调性选择": one sharp chosen in its window, which is closed, then a click at `column` of
    // `line` (the row's head: this row and, with the box ticked, every row after it).
    void ChooseKeyAt(int32_t column, int32_t line, bool everyRow, int sharps = 1) {
        static bool tick = true;
        static int entry = kOneSharpEntry;
        tick = everyRow;
        entry = kOneSharpEntry + 1 - sharps;
        WhenModal(QStringLiteral("五线谱调号"), [](QWidget* keys) {
            auto* list = keys->findChild<QListWidget*>(QStringLiteral("List1"));
            auto* box = keys->findChild<QAbstractButton*>(QStringLiteral("Check1"));
            EXPECT_TRUE(list != nullptr && box != nullptr);
            if (box != nullptr && box->isChecked() != tick) QTest::mouseClick(box, Qt::LeftButton);
            if (list != nullptr) {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(entry)).center());
            }
            keys->close();
        });
        Click(kKeyTool);
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ClickCanvas(Qt::LeftButton, At(column, line, 23));
    }

    // A quarter note through the value bar and a click on the staff of `line`.
    void ClickQuarter(int32_t column, int32_t line) {
        QAction* quarter = nullptr;
        if (auto* bar = form_->findChild<QToolBar*>(QStringLiteral("Toolbar1_30")))
            for (QAction* action : bar->actions())
                if (action->objectName() == QStringLiteral("a-3")) quarter = action;
        ASSERT_NE(quarter, nullptr);
        quarter->trigger();
        SettleEventLoop();
        ClickCanvas(Qt::LeftButton, At(column, line, 23));
    }

    static int KeyOfRow(int32_t line) {
        return GetItemAttr(gFirstColumn, line, kLineHeadSlot, kAttrAccidental);
    }

    void SaveAs(const fs::path& file) {
        MenuSaveAs(file);
        ASSERT_TRUE(fs::exists(file));
    }
    // "调入旧曲"; returns the texts of the boxes shown.
    std::vector<std::u16string> Open(const fs::path& file) {
        boxes.boxes.shown.clear();
        MenuOpen(file);
        std::vector<std::u16string> texts;
        for (const auto& shown : boxes.boxes.shown) texts.push_back(shown.title + u"|" + shown.text);
        return texts;
    }
    std::vector<int64_t> Exported(const std::string& name) {
        return MidiTrackEndTicks(ExportedBytes(name));
    }
    // "转换MIDI" into the folder: the file's bytes.
    std::string ExportedBytes(const std::string& name) {
        const fs::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog());
        return FileBytes(file);
    }
    // "打印预览" as the window shows it: its first page, and how many pages "下页" turns
    // through; left by "返回".
    struct Preview {
        QImage firstPage;
        int32_t pages = 0;
    };
    Preview PrintPreview() {
        MenuEntry("dyyp")->trigger();
        SettleEventLoop();
        PrintPreviewWindow& window = PrintPreviewForm();
        EXPECT_TRUE(window.isVisible()) << "the preview shows";
        Preview preview;
        preview.firstPage = window.ShownPicture().copy();
        const auto button = [&window](const char* name) {
            return window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        };
        for (int32_t page = 0; page < 20; ++page) {
            preview.pages = PrintPreviewModel::PreviewPage() + 1;
            QTest::mouseClick(button("Command8"), Qt::LeftButton);  // "下页"
            SettleEventLoop();
            if (PrintPreviewModel::PreviewPage() + 1 == preview.pages) break;
        }
        QTest::mouseClick(button("Command1"), Qt::LeftButton);  // "返回"
        SettleEventLoop();
        EXPECT_FALSE(window.isVisible());
        return preview;
    }
};

// What is done to the new staff score before its save.
enum class KeyEdit {
    EveryRowFromRow1,             // the key clicked at row 1's head, the box ticked
    Row1Alone,                    // the key clicked inside row 1: that system only
    EveryRowThenRow3Alone,        // as the first, then two sharps clicked inside row 3
    EveryRowThenANoteInRow2,      // as the first, then a second note in row 2
};

struct KeyCase {
    const char* name;
    KeyEdit edit;
    int savedSystems;
};

TEST_F(WizardScoreEndWindowTest, AKeyChosenForEveryRowLeavesNoEmptySystemsInTheSave) {
    const KeyCase cases[] = {
        {"every row", KeyEdit::EveryRowFromRow1, 1},
        {"row 1 alone", KeyEdit::Row1Alone, 1},
        {"row 3 alone after every row", KeyEdit::EveryRowThenRow3Alone, 3},
        {"a note in row 2", KeyEdit::EveryRowThenANoteInRow2, 2},
    };
    std::vector<int64_t> oneSystemExport;
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewStaffScore());
        const int32_t lastLine = ScoreLastLine();
        ASSERT_GE(lastLine, 3) << "the wizard makes systems to write into";
        const int32_t inside = gFirstNoteColumn + 6;
        if (c.edit == KeyEdit::Row1Alone) {
            ASSERT_NO_FATAL_FAILURE(ChooseKeyAt(inside, 0, true));
            EXPECT_EQ(KeyOfRow(0), 1);
            EXPECT_EQ(KeyOfRow(1), 0) << "that system only";
        } else {
            ASSERT_NO_FATAL_FAILURE(ChooseKeyAt(gFirstColumn, 0, true));
            for (int32_t line = 0; line <= lastLine; ++line) EXPECT_EQ(KeyOfRow(line), 1) << "row " << line + 1;
        }
        if (c.edit == KeyEdit::EveryRowThenRow3Alone) {
            ASSERT_NO_FATAL_FAILURE(ChooseKeyAt(inside, 2, true, 2));
            EXPECT_EQ(KeyOfRow(2), 2);
            EXPECT_EQ(KeyOfRow(3), 1);
        }
        ASSERT_NO_FATAL_FAILURE(ClickQuarter(gFirstNoteColumn + 2, 0));
        ASSERT_TRUE(RangeHasNotes(0, 0)) << "the note was entered";
        if (c.edit == KeyEdit::EveryRowThenANoteInRow2) {
            ASSERT_NO_FATAL_FAILURE(ClickQuarter(gFirstNoteColumn + 2, 1));
            ASSERT_TRUE(RangeHasNotes(1, 1));
        }
        const fs::path file = folder / (std::string(c.name) + ".mus");
        ASSERT_NO_FATAL_FAILURE(SaveAs(file));
        const std::vector<std::u16string> asked = Open(file);
        EXPECT_EQ(ScoreLastLine() + 1, c.savedSystems) << "systems saved";
        EXPECT_EQ(KeyOfRow(0), 1);
        // A kept system at the end without a note is asked about as it always was.
        if (c.edit == KeyEdit::EveryRowThenRow3Alone) continue;
        EXPECT_TRUE(asked.empty()) << ToUtf8(asked.front());
        if (c.savedSystems != 1) continue;
        // The page and the print end with the one system; the export ends where the score with
        // the key of row 1 alone ends, with its system.
        EXPECT_EQ(gRowEditFirst, 0);
        const std::vector<int64_t> ends = Exported(std::string(c.name) + ".mid");
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_LE(ends[1], 4 * 4 * kExportBeat) << "no more than the system's measures";
        if (oneSystemExport.empty()) oneSystemExport = ends;
        else EXPECT_EQ(ends, oneSystemExport);
    }
}

// The last barline of the first voice: (line, column), or (-1, -1).
std::pair<int32_t, int32_t> LastBarlineOfFirstVoice(int32_t code) {
    std::pair<int32_t, int32_t> place{-1, -1};
    for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount > 0 ? gVoiceCount : 1)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            if (ItemCodeAtSlot(column, line, kSlotBarline) == code) place = {line, column};
    return place;
}

// Sixteen measures of "1 2 3 4 \" typed into a new numbered score whose rows have no guide
// barlines: the tune ends inside its second row. The save leaves the empty rows out and gives the
// tune's last barline the final barline, so the reopened score ends there and its export ends
// with the sixteenth measure, with no empty measure after it; the same after a second save and
// reopen, and already before the first save.
TEST_F(WizardScoreEndWindowTest, ATypedTuneEndsAtItsLastBarline) {
    constexpr int kMeasures = 16;
    ASSERT_NO_FATAL_FAILURE(NewNumberedScoreWithoutBarlines());
    ASSERT_EQ(LastBarlineOfFirstVoice(kCodeBarline).first, -1) << "rows without guide barlines";
    for (int m = 0; m < kMeasures; ++m) {
        for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) TypeKey(k);
        TypeKey(Qt::Key_Backslash);
    }
    SettleEventLoop();
    const std::pair<int32_t, int32_t> last = LastBarlineOfFirstVoice(kCodeBarline);
    ASSERT_GT(last.first, 0) << "the tune runs into a second row";
    ASSERT_LT(last.second, gEndColumn - 1) << "and ends inside it";
    const std::vector<int64_t> typed = Exported("typed.mid");
    ASSERT_EQ(typed.size(), 2u);
    EXPECT_EQ(typed[1], kMeasures * 4 * kExportBeat) << "the export of the typed score ends with its last measure";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const fs::path file = folder / ("typed" + std::to_string(round) + ".mjp");
        ASSERT_NO_FATAL_FAILURE(SaveAs(file));
        EXPECT_TRUE(Open(file).empty()) << "no question";
        EXPECT_EQ(ScoreLastLine(), last.first) << "the rows after the tune are left out";
        EXPECT_EQ(LastBarlineOfFirstVoice(kCodeFinalBarline), last) << "the final barline ends the tune";
        int32_t column = 0;
        EXPECT_EQ(FindFinalBarline(column), last.first);
        EXPECT_EQ(column, last.second);
        const std::vector<int64_t> ends = Exported("typed" + std::to_string(round) + ".mid");
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[1], kMeasures * 4 * kExportBeat) << "the export ends with the last measure written";
    }
}

// A new numbered score whose rows hold guide barlines (each bars-per-row entry that draws them),
// one measure typed into its first row: the save keeps that system, and the barline at its row's
// end, which closes the row's last guide measure, takes the final barline. Opened and saved
// again, the score is written byte for byte as before: the final barline stays at the row's end
// although only empty measures lie before it.
TEST_F(WizardScoreEndWindowTest, RowsWithGuideBarlinesKeepTheirFinalBarlineThroughSaves) {
    for (int barsEntry = 1; barsEntry <= 4; ++barsEntry) {
        SCOPED_TRACE(barsEntry);
        ASSERT_NO_FATAL_FAILURE(NewNumberedScore(barsEntry));
        const std::pair<int32_t, int32_t> guide = LastBarlineOfFirstVoice(kCodeBarline);
        ASSERT_GT(guide.second, gFirstNoteColumn) << "guide barlines";
        ASSERT_LT(guide.second, gEndColumn - 1) << "guide barlines within the row";
        for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4}) TypeKey(k);
        SettleEventLoop();
        const fs::path first = folder / ("guide" + std::to_string(barsEntry) + ".mjp");
        ASSERT_NO_FATAL_FAILURE(SaveAs(first));
        EXPECT_TRUE(Open(first).empty()) << "no question";
        ASSERT_EQ(ScoreLastLine(), 0) << "the untouched systems are left out";
        EXPECT_EQ(LastBarlineOfFirstVoice(kCodeFinalBarline), (std::pair<int32_t, int32_t>{0, gEndColumn - 1}));
        const fs::path second = folder / ("guide" + std::to_string(barsEntry) + "_again.mjp");
        ASSERT_NO_FATAL_FAILURE(SaveAs(second));
        EXPECT_EQ(FileBytes(second), FileBytes(first)) << "saved again as it was";
    }
}

// A tune saved while a save still gave the final barline of the left-out rows to the end of the
// last row it kept (silent_end/last_barline_then_empty.mjp): two voices on two systems of three
// measures, the user's last barline in column 17 of the second system, nothing in either voice
// after it, and the final barline at the row's end. Opened, it exports without the empty stretch;
// saved again, the user's last barline is the final barline and the row's end holds none, and the
// reopened score exports ending with its last written measure, also after a second save, and
// when "保存文件" writes the opened file itself.
TEST_F(WizardScoreEndWindowTest, ATuneSavedWithAnEmptyLastStretchEndsAtItsLastBarlineWhenSavedAgain) {
    constexpr int kWrittenMeasures = 6;
    constexpr int32_t kLastBarline = 17;
    const fs::path old = folder / "last_barline_then_empty.mjp";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "silent_end" / "last_barline_then_empty.mjp", old);
    ASSERT_TRUE(Open(old).empty()) << "no question";
    ASSERT_EQ(gVoiceCount, 2);
    ASSERT_EQ(LastBarlineOfFirstVoice(kCodeFinalBarline), (std::pair<int32_t, int32_t>{2, gEndColumn - 1}));
    ASSERT_EQ(LastBarlineOfFirstVoice(kCodeBarline), (std::pair<int32_t, int32_t>{2, kLastBarline}));
    const std::vector<int64_t> opened = Exported("opened.mid");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1], kWrittenMeasures * 4 * kExportBeat) << "the open score's export";
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const fs::path file = folder / ("saved" + std::to_string(round) + ".mjp");
        ASSERT_NO_FATAL_FAILURE(SaveAs(file));
        EXPECT_TRUE(Open(file).empty()) << "no question";
        for (int32_t line : {2, 3}) {
            EXPECT_EQ(ItemCodeAtSlot(kLastBarline, line, kSlotBarline), kCodeFinalBarline) << "line " << line;
            EXPECT_EQ(ItemCodeAtSlot(gEndColumn - 1, line, kSlotBarline), 0) << "line " << line;
        }
        int32_t column = 0;
        EXPECT_EQ(FindFinalBarline(column), 2);
        EXPECT_EQ(column, kLastBarline);
        const std::vector<int64_t> ends = Exported("saved" + std::to_string(round) + ".mid");
        ASSERT_EQ(ends.size(), 3u);
        EXPECT_EQ(ends[1], kWrittenMeasures * 4 * kExportBeat) << "the first voice ends with the last measure written";
        EXPECT_EQ(ends[2], kWrittenMeasures * 4 * kExportBeat) << "and so does the second";
    }

    // "保存文件" on the old file itself, opened and unchanged, writes it ending at that barline.
    ASSERT_TRUE(Open(old).empty());
    MenuEntry("m14")->trigger();
    SettleEventLoop();
    EXPECT_TRUE(Open(old).empty()) << "no question";
    EXPECT_EQ(LastBarlineOfFirstVoice(kCodeFinalBarline), (std::pair<int32_t, int32_t>{2, kLastBarline}));
}

// The marks a block selection leaves in the cells (slot 47), which no save writes.
int SelectionMarks() {
    int marks = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
            if (ItemCodeAtSlot(column, line, kSlotSelection) == kCodeMark) ++marks;
    return marks;
}

// What the user does to the old tune of silent_end before saving it again.
enum class StretchEdit {
    Nothing,
    SelectionOverEmptyCells,  // "复制全部" from the first empty cell after the last barline to near the row's end
    FirstClickOfASelection,   // only the first of those two clicks
    ClearedSelection,         // the selection, then a right click in the empty stretch
    PasteUndone,              // the selection pasted over the system's first measure, Ctrl+Z
    PastedNotes,              // the same paste, kept: music in the stretch
};

struct StretchCase {
    const char* name;
    StretchEdit edit;
    bool marksLeft;  // selection marks stand in the cells when the score is saved
};

// The old tune of silent_end, opened, with a selection's marks in the empty stretch after the
// user's last barline (or a paste there undone, which brings them back): the save writes the
// same file as without them, the user's last barline becoming the final barline, and the export
// ends with the last written measure. Notes pasted there are music: the final barline stands
// after them and the export runs on over them.
TEST_F(WizardScoreEndWindowTest, ASelectionInTheEmptyStretchChangesNeitherTheSaveNorTheExport) {
    constexpr int kWrittenMeasures = 6;
    constexpr int32_t kLastBarline = 17;
    constexpr int kCopyAllVoices = 33, kPasteAllVoices = 64;
    const StretchCase cases[] = {
        {"nothing", StretchEdit::Nothing, false},
        {"selection", StretchEdit::SelectionOverEmptyCells, true},
        {"first click", StretchEdit::FirstClickOfASelection, true},
        {"cleared selection", StretchEdit::ClearedSelection, false},
        {"paste undone", StretchEdit::PasteUndone, true},
        {"pasted notes", StretchEdit::PastedNotes, false},
    };
    std::string plain;
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path old = folder / (std::string(c.name) + ".mjp");
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "silent_end" / "last_barline_then_empty.mjp", old);
        ASSERT_TRUE(Open(old).empty()) << "no question";
        ASSERT_EQ(ItemCodeAtSlot(kLastBarline, 2, kSlotBarline), kCodeBarline);
        const int32_t firstEmpty = kLastBarline + 1, nearEnd = gEndColumn - 3;
        const auto select = [&](bool both) {
            Click(kCopyAllVoices);
            ClickCanvas(Qt::LeftButton, At(firstEmpty, 2, kSlotMiddle));
            if (both) ClickCanvas(Qt::LeftButton, At(nearEnd, 2, kSlotMiddle));
        };
        const auto paste = [&] {
            Click(kCopyAllVoices);
            ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn, 2, kSlotMiddle));
            ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 3, 2, kSlotMiddle));
            Click(kPasteAllVoices);
            ClickCanvas(Qt::LeftButton, At(firstEmpty, 2, kSlotMiddle));
            ASSERT_TRUE(CellHasNote(firstEmpty, 2)) << "pasted into the empty stretch";
        };
        switch (c.edit) {
            case StretchEdit::Nothing: break;
            case StretchEdit::SelectionOverEmptyCells: select(true); break;
            case StretchEdit::FirstClickOfASelection: select(false); break;
            case StretchEdit::ClearedSelection:
                select(true);
                ASSERT_GT(SelectionMarks(), 0);
                ClickCanvas(Qt::RightButton, At(firstEmpty + 2, 2, kSlotMiddle));
                break;
            case StretchEdit::PasteUndone:
                // The empty stretch copied and pasted over measure 1 of the system, which clears
                // the marks; undone, the measure and the marks are back.
                select(true);
                Click(kPasteAllVoices);
                ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn, 2, kSlotMiddle));
                ASSERT_FALSE(CellHasNote(gFirstNoteColumn, 2)) << "empty cells pasted over the measure";
                TypeKey(Qt::Key_Z, Qt::ControlModifier);
                SettleEventLoop();
                ASSERT_TRUE(CellHasNote(gFirstNoteColumn, 2)) << "the paste undone";
                break;
            case StretchEdit::PastedNotes: ASSERT_NO_FATAL_FAILURE(paste()); break;
        }
        EXPECT_EQ(SelectionMarks() > 0, c.marksLeft) << SelectionMarks() << " marks";
        const std::vector<int64_t> ends = Exported(std::string(c.name) + ".mid");
        ASSERT_EQ(ends.size(), 3u);
        const fs::path saved = folder / (std::string(c.name) + "_saved.mjp");
        ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
        if (c.edit == StretchEdit::PastedNotes) {
            EXPECT_GT(ends[1], kWrittenMeasures * 4 * kExportBeat) << "the pasted notes are played";
            EXPECT_TRUE(Open(saved).empty());
            EXPECT_TRUE(CellHasNote(firstEmpty, 2)) << "the pasted notes are saved";
            EXPECT_EQ(ItemCodeAtSlot(kLastBarline, 2, kSlotBarline), kCodeBarline) << "the old last barline stays plain";
            int32_t column = 0;
            const int32_t line = FindFinalBarline(column);
            EXPECT_TRUE(line > 2 || (line == 2 && column > firstEmpty))
                << "the final barline stands after the pasted music, not at line " << line << " column " << column;
            continue;
        }
        EXPECT_EQ(ends[1], kWrittenMeasures * 4 * kExportBeat) << "the export ends with the last written measure";
        EXPECT_EQ(ends[2], kWrittenMeasures * 4 * kExportBeat);
        const std::string bytes = FileBytes(saved);
        if (c.edit == StretchEdit::Nothing) plain = bytes;
        else EXPECT_EQ(bytes, plain) << "saved as without the marks";
        EXPECT_TRUE(Open(saved).empty());
        EXPECT_EQ(ItemCodeAtSlot(kLastBarline, 2, kSlotBarline), kCodeFinalBarline) << "the last barline ends the tune";
    }
}

}  // namespace wizard_score_end
}  // namespace notarion

namespace notarion {
namespace wizard_score_end {

// What the user writes into a new numbered score before its first save.
struct WrittenCase {
    const char* name;
    int barsEntry;
    int32_t noteInRow;  // a quarter clicked into this row as well (-1: none)
    int systemsKept;
};

// A new numbered score of each bars-per-row entry with "5671" typed into its first measure (and
// in some, a note clicked into a later row): "转换MIDI" and "打印预览" before the first save give
// the same file and the same pages as after the save and a reopen. The untouched systems at the
// end are no music of the score before the save either: the export ends with the last system
// written, and the preview shows no page of empty systems. A row written later is kept.
TEST_F(WizardScoreEndWindowTest, ExportAndPrintBeforeTheFirstSaveAreThoseAfterIt) {
    const WrittenCase cases[] = {
        {"manual", 0, -1, 1}, {"entry 1", 1, -1, 1}, {"entry 2", 2, -1, 1}, {"entry 3", 3, -1, 1},
        {"entry 4", 4, -1, 1}, {"row 3 written", 1, 2, 3}, {"row 7 written", 2, 6, 7},
    };
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewNumberedScore(c.barsEntry));
        ASSERT_GE(ScoreLastLine(), 6) << "the wizard makes systems to write into";
        for (Qt::Key k : {Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_1}) TypeKey(k);
        SettleEventLoop();
        ASSERT_TRUE(RangeHasNotes(0, 0)) << "the tune was typed";
        if (c.noteInRow >= 0) {
            Click(76);  // the quarter
            Click(45);  // degree 2
            ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 2, c.noteInRow, kSlotMiddle));
            ASSERT_TRUE(RangeHasNotes(c.noteInRow, c.noteInRow)) << "the later note was entered";
        }
        const std::string name = std::string(c.name);
        const std::string exported = ExportedBytes(name + "_new.mid");
        const Preview previewed = PrintPreview();
        const int32_t lastLineBefore = ScoreLastLine();

        const fs::path file = folder / (name + ".mjp");
        ASSERT_NO_FATAL_FAILURE(SaveAs(file));
        EXPECT_EQ(ScoreLastLine(), lastLineBefore) << "the open score keeps its systems";
        // Empty systems kept before a later written one are asked about as they always were.
        const std::vector<std::u16string> asked = Open(file);
        if (c.noteInRow < 0) {
            EXPECT_TRUE(asked.empty()) << "no question";
        }
        ASSERT_EQ(ScoreLastLine() + 1, c.systemsKept) << "systems saved";
        const std::string reopened = ExportedBytes(name + "_saved.mid");
        const Preview saved = PrintPreview();

        EXPECT_EQ(exported, reopened) << "the export before the save is the one after it";
        EXPECT_EQ(previewed.pages, saved.pages) << "the preview's pages";
        EXPECT_TRUE(previewed.firstPage == saved.firstPage) << "the preview's first page";
        if (c.noteInRow < 0) {
            EXPECT_EQ(saved.pages, 1);
            const std::vector<int64_t> ends = MidiTrackEndTicks(exported);
            ASSERT_EQ(ends.size(), 2u);
            EXPECT_LE(ends[1], 6 * 4 * kExportBeat) << "no more than the first system's measures";
        }
    }
}

}  // namespace wizard_score_end
}  // namespace notarion

namespace notarion {
namespace wizard_score_end {

// What the user puts into a later row of a new score before its first save.
enum class LaterMark {
    Barline,  // the barline tool clicked inside a measure
    Note,     // a quarter clicked there
    Rest,     // a quarter rest clicked there
    Tune,     // an ABC tune imported through "调入guitar" (no row written by hand)
};

struct LaterCase {
    const char* name;
    bool staff;
    LaterMark mark;
    int32_t line;  // the row the mark goes into
    int measure;   // the measure of that row (0: the first)
};

// The first column of each measure of a line, by its barlines.
std::vector<int32_t> MeasureStartsOf(int32_t line) {
    std::vector<int32_t> starts{gFirstNoteColumn};
    for (int32_t column = gFirstNoteColumn; column < gEndColumn - 1; ++column)
        if (ItemCodeAtSlot(column, line, kSlotBarline) != 0) starts.push_back(column + 1);
    return starts;
}

// A new score of the wizard's own choices (Ctrl+N, "确定"), a tune in its first row, and a
// barline, note or rest placed into a measure of a later row (or a tune imported): the export,
// the preview and the print before the first save are those after "另存为" and "调入旧曲"
// (answered "否" where it asks about empty rows), and the reopened score ends as it stands: the
// window draws every measure that the print and the export hold, and no other.
TEST_F(WizardScoreEndWindowTest, LaterRowsPrintAndExportBeforeTheFirstSaveAsAfterTheReopen) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const LaterCase cases[] = {
        {"barline in row 4", false, LaterMark::Barline, 3, 1},
        {"barline in row 4 first measure", false, LaterMark::Barline, 3, 0},
        {"barline in row 3 last measure", false, LaterMark::Barline, 2, 3},
        {"note in row 4", false, LaterMark::Note, 3, 1},
        {"rest in row 4", false, LaterMark::Rest, 3, 2},
        {"staff barline in row 3", true, LaterMark::Barline, 2, 1},
        {"abc tune", false, LaterMark::Tune, 0, 0},
    };
    for (const LaterCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(c.staff));
        gScoreModified = 0;
        if (c.mark == LaterMark::Tune) {
            dialogs.dialogs.QueuePath(
                fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "abc_corpus" / "scale_c.abc").u16string());
            MenuEntry("guitar")->trigger();
            SettleEventLoop();
        } else if (c.staff) {
            ASSERT_NO_FATAL_FAILURE(ClickQuarter(gFirstNoteColumn + 2, 0));
        } else {
            for (Qt::Key k : {Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_1}) TypeKey(k);
            SettleEventLoop();
        }
        ASSERT_TRUE(RangeHasNotes(0, 0)) << "the first row holds a tune";
        if (c.mark != LaterMark::Tune) {
            const std::vector<int32_t> starts = MeasureStartsOf(c.line);
            ASSERT_GT(starts.size(), static_cast<size_t>(c.measure)) << "guide barlines";
            const int32_t column = starts[static_cast<size_t>(c.measure)] + 3;
            if (c.mark == LaterMark::Barline) {
                Click(kBarlineTool);
                ClickCanvas(Qt::LeftButton, At(column, c.line, kSlotMiddle));
                ASSERT_EQ(ItemCodeAtSlot(column, c.line, kSlotBarline), kCodeBarline) << "the barline was placed";
            } else {
                Click(kJianpuQuarter);
                Click(c.mark == LaterMark::Rest ? kJianpuRest : kJianpuDegree2);
                ClickCanvas(Qt::LeftButton, At(column, c.line, kSlotMiddle));
                ASSERT_TRUE(CellHasNote(column, c.line)) << "the note or rest was placed";
            }
        }
        const std::string name = std::string(c.name);
        const std::string exported = ExportedBytes(name + "_new.mid");
        const Preview previewed = PrintPreview();
        const std::vector<QImage> printed = PrintedPagePictures(folder / (name + "_new.pdf"), kPrintDpi);
        ASSERT_FALSE(printed.empty()) << "printed";

        const fs::path file = folder / (name + (c.staff ? ".mus" : ".mjp"));
        ASSERT_NO_FATAL_FAILURE(SaveAs(file));
        Open(file);
        const std::string reopened = ExportedBytes(name + "_saved.mid");
        const Preview saved = PrintPreview();
        const std::vector<QImage> reprinted = PrintedPagePictures(folder / (name + "_saved.pdf"), kPrintDpi);

        EXPECT_EQ(MidiTrackEndTicks(exported), MidiTrackEndTicks(reopened)) << "the export's length";
        EXPECT_EQ(exported, reopened) << "the export before the save is the one after it";
        EXPECT_EQ(previewed.pages, saved.pages) << "the preview's pages";
        EXPECT_TRUE(previewed.firstPage == saved.firstPage) << "the preview's first page";
        ASSERT_EQ(printed.size(), reprinted.size()) << "the printed pages";
        for (size_t page = 0; page < printed.size(); ++page)
            EXPECT_TRUE(printed[page] == reprinted[page]) << "printed page " << page + 1;
        // The reopened score is printed and exported as it stands: the page the window draws.
        const StoredScoreEnd end = ScoreEndToStore();
        EXPECT_EQ(end.lastLine, ScoreLastLine()) << "no row left out of the print";
        EXPECT_EQ(end.finalBarlineSystem, -1) << "no measure left out at the end, at column " << end.finalBarlineColumn;
    }
}

}  // namespace wizard_score_end
}  // namespace notarion

namespace notarion {
namespace wizard_score_end {

// The barlines and volta marks of the score, as (line, column, slot, code), up to its last line.
using Marks = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>;
Marks BarlinesAndVoltas() {
    Marks marks;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            if (const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline); IsBarlineCode(code))
                marks.emplace_back(line, column, kSlotBarline, code);
            if (const int32_t code = ItemCodeAtSlot(column, line, kSlotMarkAbove);
                code == kCodeVoltaStart || code == kCodeVoltaEnd)
                marks.emplace_back(line, column, kSlotMarkAbove, code);
        }
    return marks;
}

// ABC tunes of one to many rows with repeats and endings (tests/files/abc_new_score), each
// imported through "调入guitar" into a new numbered score of each bars-per-row entry of the
// wizard: a tune closed by its own bar line before the end of a row whose guide barlines it wrote
// over but the last, a second ending closed by a plain bar line that takes the final barline, a
// tune of two repeated parts. The export, the print preview and the print before the first save
// are those after "另存为" and those after "调入旧曲"; the score printed before the save holds the
// barlines and voltas of the reopened one; and the reopened score is printed and exported as the
// window draws it, with no measure left out at its end.
TEST_F(WizardScoreEndWindowTest, AnAbcTuneIntoANewScorePrintsAndExportsAsItIsSaved) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const char* const tunes[] = {"one_row_endings_4_4.abc", "closed_before_row_end_4_4.abc",
                                 "open_ending_many_rows_4_4.abc", "parts_endings_3_4.abc"};
    for (int barsEntry = 0; barsEntry <= 4; ++barsEntry)
        for (const char* tune : tunes) {
            const std::string name = std::string(tune).substr(0, std::string(tune).find('.')) + "_" + std::to_string(barsEntry);
            SCOPED_TRACE(name);
            ASSERT_NO_FATAL_FAILURE(NewNumberedScore(barsEntry));
            boxes.boxes.shown.clear();
            dialogs.dialogs.QueuePath(
                fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "abc_new_score" / tune).u16string());
            MenuEntry("guitar")->trigger();
            SettleEventLoop();
            ASSERT_TRUE(boxes.boxes.shown.empty()) << "the tune came in whole";
            ASSERT_TRUE(RangeHasNotes(0, 0)) << "the tune was imported";
            Marks stored;
            {
                const ScopedScoreAsStored asStored;
                stored = BarlinesAndVoltas();
            }
            const std::string exported = ExportedBytes(name + "_new.mid");
            const Preview previewed = PrintPreview();
            const std::vector<QImage> printed = PrintedPagePictures(folder / (name + "_new.pdf"), kPrintDpi);
            ASSERT_FALSE(printed.empty()) << "printed";

            const fs::path file = folder / (name + ".mjp");
            ASSERT_NO_FATAL_FAILURE(SaveAs(file));
            const std::string afterSave = ExportedBytes(name + "_after_save.mid");
            const Preview previewedAfterSave = PrintPreview();
            const std::vector<QImage> printedAfterSave = PrintedPagePictures(folder / (name + "_after_save.pdf"), kPrintDpi);
            EXPECT_TRUE(Open(file).empty()) << "no question";
            const std::string reopened = ExportedBytes(name + "_reopened.mid");
            const Preview previewedReopened = PrintPreview();
            const std::vector<QImage> printedReopened = PrintedPagePictures(folder / (name + "_reopened.pdf"), kPrintDpi);

            EXPECT_EQ(MidiTrackEndTicks(exported), MidiTrackEndTicks(reopened)) << "the export's length";
            EXPECT_EQ(exported, afterSave) << "the export after the save";
            EXPECT_EQ(exported, reopened) << "the export after the reopen";
            EXPECT_EQ(previewed.pages, previewedAfterSave.pages);
            EXPECT_EQ(previewed.pages, previewedReopened.pages);
            EXPECT_TRUE(previewed.firstPage == previewedAfterSave.firstPage) << "the preview after the save";
            EXPECT_TRUE(previewed.firstPage == previewedReopened.firstPage) << "the preview after the reopen";
            EXPECT_TRUE(printed == printedAfterSave) << "the print after the save";
            EXPECT_TRUE(printed == printedReopened) << "the print after the reopen";
            EXPECT_EQ(stored, BarlinesAndVoltas()) << "the barlines and voltas printed before the save";
            // The reopened score is printed and exported as it stands: the page the window draws.
            const StoredScoreEnd end = ScoreEndToStore();
            EXPECT_EQ(end.lastLine, ScoreLastLine()) << "no row left out of the print";
            EXPECT_EQ(end.finalBarlineSystem, -1) << "no measure left out at the end, at column " << end.finalBarlineColumn;
        }
}

}  // namespace wizard_score_end
}  // namespace notarion
