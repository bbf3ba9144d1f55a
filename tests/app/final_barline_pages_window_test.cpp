// Where the score ends follows the score: on the real main window, with the page drawn first (so
// that the final barline was drawn where it stood), an edit that moves the final barline onto a
// page never drawn leaves no page cut off. After each edit, and after its undo and redo, every
// page's redraw holds every note and full staff lines, the printed PDF holds every note of every
// page, and every page looks as it does when the saved score is opened again.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/layout_windows_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_view.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "base/numeric.h"
#include "files/score_file.h"
#include "input/button_dispatch.h"
#include "input/tool_state.h"
#include "layout/layout_centre.h"
#include "layout/page_coords.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "render/glyph_cache.h"
#include "render/page_redraw.h"
#include "score_folder_fixture.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// The notes of the fixtures and of what the edits enter are all ti (degree 7): the digit 7 is
// then a note wherever the printed text shows it, as no page number of these scores holds a 7.
constexpr int kTi = 64;
constexpr int kTiGlyph = 41;
constexpr int kTiButton = 50, kInsertModeButton = 95, kCopyAllVoices = 33, kPasteAllVoices = 64;
constexpr int kUndoButton = 69, kRedoButton = 70;


fs::path FinalBarlineFixture(const char* name) {
    return fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "final_barline" / name);
}

// A horizontal line the page drew: (x1, y, x2) in device pixels.
struct HLine {
    int x1, y, x2;
};
std::vector<HLine> HorizontalLines(const std::vector<std::string>& calls) {
    std::vector<HLine> out;
    for (const std::string& call : calls) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (std::sscanf(call.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) == 4 && y1 == y2 && x1 != x2)
            out.push_back({std::min(x1, x2), y1, std::max(x1, x2)});
    }
    return out;
}

// What one state of the score shows: per page, the notes in its lines, the notes its redraw
// drew, the staff or guide lines missing from its redraw, and its picture.
struct PageView {
    int notesInCells = 0;
    int notesDrawn = 0;
    int frameLinesMissing = 0;
    QImage picture;
};

class FinalBarlinePagesWindowTest : public ScoreFolderWindowTest {
protected:
    FinalBarlinePagesWindowTest() : ScoreFolderWindowTest("final_barline_pages") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallLayoutWindows();
        // As much room as a 1024 x 768 screen gives the window.
        form_->resize(1024, 740);
        SettleEventLoop();
    }
    void TearDown() override {
        gInsertModeOn = 0;
        UninstallLayoutWindows();
        ScoreFolderWindowTest::TearDown();
    }

    // Opens a score through the open command, answering No to the question about empty systems
    // at its end, and lets the window draw its first page.
    void Open(const fs::path& file) {
        SCOPED_TRACE(file.string());
        boxes.boxes.shown.clear();
        boxes.boxes.defaultAnswer = kAnswerNo;
        MenuOpen(file);
        boxes.boxes.defaultAnswer = 0;
        boxes.boxes.shown.clear();
        ASSERT_EQ(gScoreFilePath, file.u16string());
        gClickOnlyInput = 1;
    }
    // Saves the score under a new name through "另存为".
    void SaveAs(const fs::path& file) {
        MenuSaveAs(file);
        ASSERT_TRUE(fs::exists(file)) << file;
    }
    void ClickPage(int column, int line, int slot) {
        const double tpp = static_cast<double>(gScreenTwipsPerPixel);
        const QPoint at(static_cast<int>(ColumnToX(column, line) / tpp + 0.5),
                        static_cast<int>(LineSlotToY(slot, gLineToShownLine[line]) / tpp + 0.5));
        ClickCanvas(Qt::LeftButton, at);
        SettleEventLoop();
    }
    // Shows the page that holds the line, as the page scroll bar does.
    void ShowPageOf(int line) {
        ASSERT_TRUE(SetVScroll1Value(gLineLayouts[line].page));
        SettleEventLoop();
    }

    // The final barline's column and first line as the cells hold it (-1 when none).
    static std::pair<int, int> FinalBarlineInCells() {
        for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column)
                if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline) return {column, line};
        return {-1, -1};
    }
    static int NotesOfLine(int line) {
        int n = 0;
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            n += GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote &&
                 GetItemAttr(column, line, kSlotMiddle, kAttrPitch) == kTi;
        return n;
    }
    static int NotesInScore() {
        int n = 0;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line) n += NotesOfLine(line);
        return n;
    }
    static int TiDrawn(const std::vector<std::string>& calls) {
        const GlyphRect& r = GlyphRectOf(kTiGlyph);
        const std::string copy = "copyand image " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                 std::to_string(r.width) + "x" + std::to_string(r.height) + " ";
        int n = 0;
        for (const std::string& call : calls) n += call.rfind(copy, 0) == 0;
        return n;
    }
    // The frame lines a row of the page must show that the redraw did not draw: every staff
    // line of a staff row, the guide line of any other row; each runs to the end of the row,
    // or to the final barline in its system. Rows after that system show none.
    static int FrameLinesMissing(int shown, const std::vector<HLine>& lines) {
        const int32_t line = ShownToLine(shown);
        const auto [finalColumn, finalLine] = FinalBarlineInCells();
        if (finalLine >= 0 && line > LastLineOfSystem(finalLine)) return 0;
        const bool finalSystem = finalLine >= 0 && line / gVoiceCount == finalLine / gVoiceCount;
        const double tpp = static_cast<double>(gScreenTwipsPerPixel);
        const auto px = [tpp](double twips) { return RoundToLong(twips / tpp); };
        std::vector<int> ys;
        int endColumn = gEndColumn - 1;
        const int count = gVoiceInfo[VoiceOfLine(line)].staffLineCount;
        if (IsStaffVoiceRow(line) && count != -1) {
            if (finalSystem) endColumn = finalColumn;
            for (int j = -(count / 2); j <= (count - 1) / 2; ++j)
                ys.push_back(px(LineSlotToY(23, shown) + 2.0 * j * gLineUnit));
        } else {
            ys.push_back(px(LineSlotToY(23, shown)));
        }
        const int x2 = px(ColumnToX(endColumn, line));
        int missing = 0;
        for (int y : ys) {
            bool found = false;
            for (const HLine& l : lines) found = found || (std::abs(l.y - y) <= 1 && std::abs(l.x2 - x2) <= 1);
            missing += !found;
        }
        return missing;
    }

    // Every page as the window shows it after the page scroll bar chose it, and its redraw
    // recorded on a device that stands in for the page picture.
    std::vector<PageView> EveryPage() {
        std::vector<PageView> pages;
        for (int32_t page = 0; page <= gLastPageIndex; ++page) {
            EXPECT_TRUE(SetVScroll1Value(page)) << page;
            SettleEventLoop();
            PageView view;
            view.picture = form_->PagePicture();
            OutputDevice* const picture = gPic0;
            RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, false, picture->WidthPixels(),
                                   picture->HeightPixels());
            gPic0 = &device;
            int32_t a = 0, b = 0, d = 0, p = 0;
            RedrawPage(a, b, d, p);
            gPic0 = picture;
            view.notesDrawn = TiDrawn(device.calls);
            const std::vector<HLine> lines = HorizontalLines(device.calls);
            for (int32_t s = gPageTable[page].firstLine; s <= gPageTable[page].lastLine; ++s) {
                const int32_t line = ShownToLine(s);
                if (line > ScoreLastLine()) break;
                view.notesInCells += NotesOfLine(line);
                view.frameLinesMissing += FrameLinesMissing(s, lines);
            }
            pages.push_back(view);
        }
        EXPECT_TRUE(SetVScroll1Value(0));
        SettleEventLoop();
        return pages;
    }

    // The text of every page of the printed PDF.
    std::vector<std::string> PrintedPages() {
        std::vector<std::string> pages;
        QTemporaryDir dir;
        const std::string pdf = dir.filePath(QStringLiteral("score.pdf")).toStdString();
        const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf), false, gLastPageIndex);
        EXPECT_EQ(printed.outcome, PrintOutcome::Done);
        EXPECT_FALSE(printed.failed);
        SettleEventLoop();
        for (int32_t page = 1; page <= gLastPageIndex + 1; ++page)
            pages.push_back(RunTool("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                    pdf + "' -"));
        return pages;
    }
    // The digits 7 of every page of the printed PDF.
    std::vector<int> PrintedNotes() {
        std::vector<int> sevens;
        for (const std::string& text : PrintedPages()) {
            int n = 0;
            for (char ch : text) n += ch == '7';
            sevens.push_back(n);
        }
        return sevens;
    }

    // Every page of the window and of the print shows every note of the score, with its full
    // staff or guide lines. Returns the page pictures.
    std::vector<QImage> ExpectEveryPageWhole(const std::string& when) {
        SCOPED_TRACE(when);
        const std::vector<PageView> pages = EveryPage();
        std::vector<QImage> pictures;
        int drawn = 0, held = 0;
        for (size_t page = 0; page < pages.size(); ++page) {
            const PageView& view = pages[page];
            EXPECT_EQ(view.notesDrawn, view.notesInCells) << "page " << page + 1;
            EXPECT_EQ(view.frameLinesMissing, 0) << "page " << page + 1;
            drawn += view.notesDrawn;
            held += view.notesInCells;
            pictures.push_back(view.picture);
        }
        EXPECT_EQ(held, NotesInScore()) << "every line of the score is on a page";
        EXPECT_EQ(drawn, NotesInScore());
        if (HavePdftotext()) {
            const std::vector<int> printed = PrintedNotes();
            EXPECT_EQ(printed.size(), pages.size());
            for (size_t page = 0; page < pages.size() && page < printed.size(); ++page)
                EXPECT_EQ(printed[page], pages[page].notesInCells) << "printed page " << page + 1;
        }
        return pictures;
    }
    static void ExpectSamePictures(const std::vector<QImage>& seen, const std::vector<QImage>& reopened,
                                   const std::string& when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(seen.size(), reopened.size()) << "pages";
        for (size_t page = 0; page < seen.size(); ++page)
            EXPECT_TRUE(seen[page] == reopened[page]) << "page " << page + 1;
    }
    void Shoot(const std::string& name) {
        for (int32_t page = 0; page <= gLastPageIndex; ++page) {
            EXPECT_TRUE(SetVScroll1Value(page));
            SettleEventLoop();
            const std::string file = name + "_page" + std::to_string(page + 1) + ".png";
            EXPECT_TRUE(SaveShot(*form_, file.c_str())) << file;
        }
        EXPECT_TRUE(SetVScroll1Value(0));
        SettleEventLoop();
    }

    // Runs an edit on the opened fixture, whose first page the window has drawn, and checks
    // every page after it and, when it can be undone, after its undo and its redo; then each
    // state saved and opened again shows the same pages.
    // `steps` is the number of undo steps taken back after the edit (0: it cannot be undone);
    // `wholeEdit`: they take back the whole edit (the undo rings keep fewer steps than sixty).
    // `afterOpening` runs on each saved state opened again, before its pages are compared.
    void CheckEdit(const char* name, const std::function<void()>& edit, int steps, int minPages,
                   bool wholeEdit = true, const std::function<void()>& afterOpening = {}) {
        const bool undoable = steps > 0;
        const fs::path undoneFile = folder / (std::string(name) + "_undone.mjp");
        SCOPED_TRACE(name);
        const std::vector<QImage> before = ExpectEveryPageWhole("before the edit");
        const int notesBefore = NotesInScore();
        const auto finalBefore = FinalBarlineInCells();
        ASSERT_GE(finalBefore.first, 0);
        ASSERT_EQ(gLineLayouts[finalBefore.second].page, gCurrentPage) << "the final barline was drawn";

        edit();
        SettleEventLoop();
        ASSERT_GE(gLastPageIndex + 1, minPages);
        const auto finalAfter = FinalBarlineInCells();
        ASSERT_GT(gLineLayouts[finalAfter.second].page, 0) << "the final barline moved to a later page";
        Shoot(name);
        const std::vector<QImage> edited = ExpectEveryPageWhole("after the edit");
        const int notesEdited = NotesInScore();
        const fs::path editedFile = folder / (std::string(name) + "_edited.mjp");
        SaveAs(editedFile);

        std::vector<QImage> undone, redone;
        if (undoable) {
            for (int i = 0; i < steps; ++i) {
                Click(kUndoButton);
                SettleEventLoop();
            }
            undone = ExpectEveryPageWhole("after undo");
            if (wholeEdit) {
                EXPECT_EQ(NotesInScore(), notesBefore);
                ExpectSamePictures(undone, before, "undo shows the score as it was");
            }
            SaveAs(undoneFile);
            for (int i = 0; i < steps; ++i) {
                Click(kRedoButton);
                SettleEventLoop();
            }
            EXPECT_EQ(NotesInScore(), notesEdited);
            redone = ExpectEveryPageWhole("after redo");
            ExpectSamePictures(redone, edited, "redo shows the edited score");
        }

        Open(editedFile);
        if (afterOpening) afterOpening();
        ExpectSamePictures(edited, ExpectEveryPageWhole("the edited score opened again"), "edited, reopened");
        if (undoable) {
            Open(undoneFile);
            if (afterOpening) afterOpening();
            ExpectSamePictures(undone, ExpectEveryPageWhole("the undone score opened again"), "undone, reopened");
        }
    }
};

// A two-voice score of two systems: three measures of four ti in each voice and system, the
// final barline through the second system. An ABC tune of 196 quarter notes imported at the
// final barline of the first voice runs over four pages from the system after it. (A tune over
// the systems where the second voice holds music would leave that voice its barlines, which a
// save read again does not keep beside the first voice's.)
TEST_F(FinalBarlinePagesWindowTest, AnAbcImportRunningOverFourPages) {
    ASSERT_NO_FATAL_FAILURE(Open(FinalBarlineFixture("two_voices_two_systems.mjp")));
    const fs::path abc = folder / "tune.jcx";
    std::string tune = "X:1\nM:4/4\nL:1/4\nK:C\n";
    for (int i = 0; i < 196; ++i) tune += i % 4 == 3 ? "B |" : "B ";
    WriteBytes(abc, tune + "\n");
    CheckEdit("abc", [&] {
        gCursorLine = gLineToShownLine[2];
        gCursorColumn = gEndColumn - 1;
        dialogs.dialogs.QueuePath(PathText(abc));
        MenuEntry("guitar")->trigger();
    }, 1, 4);
}

// Whole-row inserts: insert mode, the insert count "一行", and twenty note clicks at the start
// of the second system's first line, each pushing the rest of the score a system down.
TEST_F(FinalBarlinePagesWindowTest, TwentyWholeRowInserts) {
    ASSERT_NO_FATAL_FAILURE(Open(FinalBarlineFixture("two_voices_two_systems.mjp")));
    CheckEdit("inserts", [&] {
        MenuEntry("yihh")->trigger();
        Click(kInsertModeButton);
        ASSERT_EQ(gInsertModeOn, 1);
        Click(kTiButton);
        for (int i = 0; i < 20; ++i) {
            ShowPageOf(2);
            ClickPage(gFirstNoteColumn, 2, 23);
        }
        Click(kInsertModeButton);
    }, 20, 3);
}

// Sixty pastes in all voices of a block of four columns, each just before the final barline; the
// last twenty are undone and done again.
TEST_F(FinalBarlinePagesWindowTest, SixtyAllVoicePastesBeforeTheFinalBarline) {
    ASSERT_NO_FATAL_FAILURE(Open(FinalBarlineFixture("two_voices_two_systems.mjp")));
    CheckEdit("pastes", [&] {
        Click(kCopyAllVoices);
        ClickPage(gFirstNoteColumn, 0, 23);
        ClickPage(gFirstNoteColumn + 3, 0, 23);
        for (int i = 0; i < 60; ++i) {
            const auto [column, line] = FinalBarlineInCells();
            ShowPageOf(line);
            Click(kPasteAllVoices);
            ClickPage(column - 1, line, 23);
        }
    }, 20, 2, false);
}

// A staff score from the new-score wizard ("五线谱"), given the compact template in the layout
// centre, then converted to four voices: the score grows to three pages of empty measures, and
// its final barline closes the last system, on the third page.
class StaffScoreConversionWindowTest : public FinalBarlinePagesWindowTest {
protected:
    void TearDown() override {
        ResetSeZiWindow();
        FinalBarlinePagesWindowTest::TearDown();
    }
    // "紧凑模板" in the layout centre, opened from its menu entry and closed again.
    void ApplyCompactTemplate() {
        WhenModal(QStringLiteral("SeZiWindow"), [](QWidget* centre) {
            auto* compact = centre->findChild<QAbstractButton*>(QStringLiteral("Command3_3"));
            EXPECT_NE(compact, nullptr);
            if (compact != nullptr) QTest::mouseClick(compact, Qt::LeftButton);
            centre->close();
        });
        MenuEntry("dysz")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(gSavedLineSpacing, 1200) << "the compact template was applied";
        ASSERT_EQ(gSavedNotesPerRow, 64);
        ASSERT_TRUE(SetVScroll1Value(0));
        SettleEventLoop();
    }
    // Every printed page shows its page number: none is left white.
    void ExpectEveryPrintedPageNumbered() {
        if (!HavePdftotext()) return;
        const std::vector<std::string> printed = PrintedPages();
        ASSERT_EQ(static_cast<int32_t>(printed.size()), gLastPageIndex + 1);
        for (size_t page = 0; page < printed.size(); ++page)
            EXPECT_NE(printed[page].find(std::to_string(page + 1)), std::string::npos)
                << "printed page " << page + 1 << ": " << printed[page];
    }
};

TEST_F(StaffScoreConversionWindowTest, AStaffScoreFromTheWizardConvertedToFourVoices) {
    boxes.boxes.defaultAnswer = kAnswerNo;  // nothing is saved before the new score
    ASSERT_NO_FATAL_FAILURE(NewPresetScore(0, true));
    ASSERT_EQ(gVoiceCount, 1);
    ASSERT_TRUE(IsStaffVoiceRow(0)) << "the wizard made a staff score";
    boxes.boxes.defaultAnswer = 0;
    ASSERT_NO_FATAL_FAILURE(ApplyCompactTemplate());
    ExpectEveryPrintedPageNumbered();

    // Opening a score takes the note distance from its font size, which leaves the compact
    // template's closer staff lines behind; the reopened score is given the template again.
    CheckEdit("convert", [&] {
        MenuEntry("ytos")->trigger();
        SettleEventLoop();
        ASSERT_EQ(gVoiceCount, 4);
        ExpectEveryPrintedPageNumbered();
    }, 0, 3, true, [&] { ApplyCompactTemplate(); });
}

}  // namespace
}  // namespace notarion

