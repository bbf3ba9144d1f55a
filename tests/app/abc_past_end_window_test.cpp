// An ABC tune imported near the end of a score runs past its last system: on the real main
// window, with a score entered by clicks (notes in both voices, the final barline through the
// system), "调入guitar" carries the final barline to the end of the tune, so that the page
// draws, the print shows and playback plays every imported note.
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_view.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "files/score_file.h"
#include "input/button_dispatch.h"
#include "input/tool_state.h"
#include "layout/page_coords.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "render/glyph_cache.h"
#include "render/page_redraw.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Degree flags of the numbered notes and the glyphs that draw them.
constexpr int kDoFlag = 1, kReFlag = 2, kMiFlag = 4, kSolFlag = 16, kLaFlag = 32;
constexpr int kSolGlyph = 39, kLaGlyph = 40;
constexpr int kQuarterNoteButton = 76, kBarlineTool = 54, kFinalBarlineToolButton = 87;
constexpr int kTuneNotes = 20;

// The degree button of a degree flag (buttons 44 to 50 write 1 to 7).
int DegreeButton(int flag) {
    int degree = 1;
    while (flag > 1) {
        flag >>= 1;
        ++degree;
    }
    return 43 + degree;
}

class AbcPastEndWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "abc_past_end";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ClearRecentFiles();
        gScoreFilePath.clear();
        gScoreModified = 0;
    }
    void TearDown() override {
        DestroyMainForm();
        UninstallPrintCommands();
        fs::remove_all(folder);
        fs::remove(RecentFilesPath());
        AppTest::TearDown();
    }

    // The main window over an empty numbered score of two voices and one system, opened through
    // the open command.
    Form1Window& ShowEmptyScore() {
        ResetDocument();
        ScoreBuilder().Voices(2).LastLine(1).Notation(kVoiceJianpu).Build();
        const std::u16string fixture = (folder / "two_voices.mjp").u16string();
        EXPECT_TRUE(WriteScoreFile(fixture, 0, 1, false));
        InstallPrintCommands();
        Form1Window& form = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        ResetDocument();
        form.resize(1100, 860);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        dialogs.dialogs.QueuePath(fixture);
        boxes.boxes.QueueAnswer(kAnswerNo);
        ClickMenuEntry(form, "m12");
        gClickOnlyInput = 1;
        gScoreModified = 0;
        ResetUndoRings();
        return form;
    }
    static void ClickMenuEntry(Form1Window& form, const char* name) {
        SCOPED_TRACE(name);
        QAction* action = form.findChild<QAction*>(QString::fromUtf8(name));
        ASSERT_NE(action, nullptr);
        QMenu* menu = MenuHolding(form, action);
        ASSERT_NE(menu, nullptr);
        menu->popup(form.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        menu->hide();
        QCoreApplication::processEvents();
    }
    static void ClickPage(Form1Window& form, int column, int line, int slot) {
        const double tpp = static_cast<double>(gScreenTwipsPerPixel);
        const QPoint at(static_cast<int>(ColumnToX(column, line) / tpp + 0.5),
                        static_cast<int>(LineSlotToY(slot, gLineToShownLine[line]) / tpp + 0.5));
        QTest::mouseClick(form.findChild<QWidget*>(QStringLiteral("Pic0")), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    static void Shoot(QWidget& window, const std::string& name) {
        QCoreApplication::processEvents();
        const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / ("abc_past_end_" + name + ".png");
        EXPECT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
    }

    // What the page redraw draws on every page, each page recorded on a device that stands in
    // for the page picture after the page was chosen with the page scroll bar.
    static std::vector<std::string> DrawingOfEveryPage() {
        std::vector<std::string> calls;
        for (int32_t page = 0; page <= gLastPageIndex; ++page) {
            EXPECT_TRUE(SetVScroll1Value(page)) << page;
            QCoreApplication::processEvents();
            OutputDevice* const picture = gPic0;
            RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, false, picture->WidthPixels(),
                                   picture->HeightPixels());
            gPic0 = &device;
            int32_t a = 0, b = 0, d = 0, p = 0;
            RedrawPage(a, b, d, p);
            gPic0 = picture;
            calls.insert(calls.end(), device.calls.begin(), device.calls.end());
        }
        return calls;
    }
    // How many numbered digits of a glyph the drawing copies from the glyph cache.
    static int DigitsDrawn(const std::vector<std::string>& calls, int glyph) {
        const GlyphRect& r = GlyphRectOf(glyph);
        const std::string copy = "copyand image " + std::to_string(r.x) + "," + std::to_string(r.y) + " " +
                                 std::to_string(r.width) + "x" + std::to_string(r.height) + " ";
        int n = 0;
        for (const std::string& call : calls) n += call.rfind(copy, 0) == 0;
        return n;
    }
    // Numbered notes of a degree in the voice's lines.
    static int NotesOf(int voice, int degree) {
        int n = 0;
        for (int32_t line = voice; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
                n += GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote &&
                     GetItemAttr(column, line, kSlotMiddle, kAttrPitch) == degree;
        return n;
    }
    static std::vector<std::pair<int, int>> FinalBarlines() {
        std::vector<std::pair<int, int>> at;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
                if (ItemCodeAtSlot(column, line, kSlotBarline) == kCodeFinalBarline) at.emplace_back(column, line);
        return at;
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
};

TEST_F(AbcPastEndWindowTest, ATuneRunningPastTheLastSystemIsDrawnPrintedAndPlayed) {
    Form1Window& form = ShowEmptyScore();
    // Three measures of quarter notes in each voice, barlines through the system after each, and
    // the final barline through the system at the end of the line.
    const int measure[2][4] = {{kDoFlag, kReFlag, kMiFlag, kDoFlag}, {kMiFlag, kReFlag, kDoFlag, kReFlag}};
    PressButton(kQuarterNoteButton);
    for (int voice = 0; voice < 2; ++voice)
        for (int m = 0; m < 3; ++m)
            for (int k = 0; k < 4; ++k) {
                PressButton(DegreeButton(measure[voice][k]));
                ClickPage(form, gFirstNoteColumn + 5 * m + k, voice, 23);
            }
    PressButton(kBarlineTool);
    for (int m = 0; m < 3; ++m) ClickPage(form, gFirstNoteColumn + 5 * m + 4, 0, 23);
    PressButton(kFinalBarlineToolButton);
    ClickPage(form, gEndColumn - 1, 0, 23);
    ASSERT_EQ(NotesOf(0, kDoFlag) + NotesOf(0, kReFlag) + NotesOf(0, kMiFlag), 12);
    ASSERT_EQ(NotesOf(1, kDoFlag) + NotesOf(1, kReFlag) + NotesOf(1, kMiFlag), 12);
    ASSERT_EQ(FinalBarlines(), (std::vector<std::pair<int, int>>{{gEndColumn - 1, 0}, {gEndColumn - 1, 1}}));
    ASSERT_EQ(ScoreLastLine(), 1);

    // The cursor in the fourth measure of the first voice; the tune: 20 quarter notes, 5 and 6.
    const fs::path abc = folder / "tune.jcx";
    std::string tune = "X:1\nL:1/4\nK:C\n";
    for (int i = 0; i < kTuneNotes; ++i) tune += i % 2 == 0 ? "G " : "A ";
    WriteBytes(abc, tune + "\n");
    gCursorLine = gLineToShownLine[0];
    gCursorColumn = gFirstNoteColumn + 15;
    dialogs.dialogs.QueuePath(PathText(abc));
    ClickMenuEntry(form, "guitar");
    QCoreApplication::processEvents();
    Shoot(form, "imported");

    ASSERT_GT(ScoreLastLine(), 1) << "the tune ran past the only system";
    ASSERT_EQ(NotesOf(0, kSolFlag) + NotesOf(0, kLaFlag), kTuneNotes);
    // The final barline moved to the end of the tune on both voices' lines of its system.
    int lastLine = 0, lastColumn = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); line += 2)
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            if (GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote) {
                lastLine = line;
                lastColumn = column;
            }
    const auto finals = FinalBarlines();
    ASSERT_EQ(finals.size(), 2u);
    EXPECT_EQ(finals[0].second, lastLine);
    EXPECT_EQ(finals[1].second, lastLine + 1);
    EXPECT_EQ(finals[0].first, finals[1].first);
    EXPECT_GT(finals[0].first, lastColumn) << "after the last imported note";
    // On the tune's line the tune passed over it: a note stands in its place; the other voice's
    // line, empty in the tune's measures, is barred as the tune's line and has none there either.
    EXPECT_EQ(ItemCodeAtSlot(gEndColumn - 1, 0, kSlotBarline), 0) << "taken out of the tune's line";
    EXPECT_EQ(GetItemCode(gEndColumn - 1, 0, kSlotMiddle, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(ItemCodeAtSlot(gEndColumn - 1, 1, kSlotBarline), 0) << "taken out of the other voice's line";

    // Every note, imported or entered before, is drawn on the pages of the window.
    const std::vector<std::string> drawn = DrawingOfEveryPage();
    EXPECT_EQ(DigitsDrawn(drawn, kSolGlyph) + DigitsDrawn(drawn, kLaGlyph), kTuneNotes);
    EXPECT_EQ(DigitsDrawn(drawn, kSolGlyph), kTuneNotes / 2);

    // Every imported note plays: the walk passes the old final barline and reaches the last
    // system. The tune writes no barlines, so its measures overflow the meter; the cut of
    // overflowing notes is switched off to count them all.
    const int32_t keptSync = gForceSync;
    gForceSync = 1;
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    ASSERT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
    gForceSync = keptSync;
    int played = 0;
    for (const auto& e : gVoiceQueues[1].events)
        for (int32_t on : e.noteOns) played += ((on >> 8) & 0x7F) == 67 || ((on >> 8) & 0x7F) == 69;
    EXPECT_EQ(played, kTuneNotes);

    // And every one is printed.
    if (!HavePdftotext()) GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const std::string pdf = dir.filePath(QStringLiteral("tune.pdf")).toStdString();
    const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf), false, gLastPageIndex);
    EXPECT_EQ(printed.outcome, PrintOutcome::Done);
    EXPECT_FALSE(printed.failed);
    const std::string text = RunTool("pdftotext '" + pdf + "' -");
    int fives = 0, sixes = 0;
    for (char ch : text) {
        fives += ch == '5';
        sixes += ch == '6';
    }
    EXPECT_EQ(fives, kTuneNotes / 2) << text;
    EXPECT_EQ(sixes, kTuneNotes / 2) << text;
}

}  // namespace
}  // namespace notarion
