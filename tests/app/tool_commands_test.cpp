// The tool, conversion and voice-count commands of the main window's menus, and a recorded
// session on the real window: an ABC tune imported, the voice count raised, the tune converted
// into a staff voice through the conversion window, the count raised again, the score saved,
// read back and compared. Pictures of the windows go to the build folder.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/print_commands_qt.h"
#include "app/tool_commands.h"
#include "app/tool_windows_qt.h"
#include "app_fixture.h"
#include "files/abc_reader.h"
#include "files/score_file.h"
#include "files/split_files.h"
#include "layout/transform_dialogs_qt.h"
#include "model/line_tables.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Compiled keys of the notes of a voice, in column order through its lines (rests left out).
std::vector<int> VoiceKeys(int voice) {
    // Everything read below comes from this compile, so it has to run first; SetUp points
    // CompilePerformanceOrder at CompilePlayOrder. Without it the keys would be those of the score
    // as it stood at an earlier compile.
    CompilePerformanceOrder(0);
    std::vector<int> out;
    for (int32_t line = voice; line <= ScoreLastLine(); line += gVoiceCount)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                // Both notations keep the rest in the pitch field, a numbered note as 128 and a
                // staff note as kStaffKindRest.
                const bool note = (item->code == kCodeJianpuNote && item->pitch != 128) ||
                                  (item->code == kCodeStaffNote && item->pitch != kStaffKindRest);
                if (!note) continue;
                const int32_t record = gCellDataIndex(column, line).record;
                // A note without a compiled record goes in as 0 instead of being skipped, so it
                // keeps its place in the list and shows up as a difference against the expected
                // tune.
                out.push_back(record > 0 ? gCellData[static_cast<size_t>(record)].ItemOrZero(n).Key : 0);
            }
        }
    return out;
}

// The notes, barlines, line heads and lyrics of the score's lines: what a save must keep.
using Written = std::vector<std::tuple<int, int, int, int, int, int, int, int, int>>;
Written WrittenItems() {
    Written out;
    // Unlike VoiceKeys this takes the lines of all voices in one pass, starts at gFirstColumn and
    // keeps rests, since a rest is written to the file too.
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* i = CellItem(column, line, n);
                if (i->code == kCodeJianpuNote || i->code == kCodeStaffNote || i->code == kCodeBarline ||
                    i->code == kCodeClefKey || i->code == kCodeLyric)
                    out.emplace_back(line, column, i->slot, i->code, i->pitch, i->accidental, i->duration,
                                     i->octave, i->dots);
            }
        }
    // The tuples begin with line, column and slot, so sorting only rearranges items within a cell.
    // Two scores compare equal even if a cell holds the same items in another order.
    std::sort(out.begin(), out.end());
    return out;
}

// The commands reach their windows through global function pointers, which the tests replace with
// lambdas. TearDown puts them back, also after a failed ASSERT, so that no replacement leaks into
// the next test.
class ToolCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        CompilePerformanceOrder = &CompilePlayOrder;
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "tool_commands";
        // Clears what an interrupted run may have left; a folder that does not exist is no error
        // here.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        CompilePerformanceOrder = &CompilePerformanceOrderDefault;
        ShowConversionWindow = savedConversion_;
        ShowVoiceCountWindow = savedCount_;
        ShowSplitWindow = savedSplit_;
        SaveScoreBeforeSplit = savedSave_;
        gDebugNoteStep = 15;
        fs::remove_all(folder);
        AppTest::TearDown();
    }
    // Pending events are handled first so that the picture shows the window's current state. A
    // picture that can't be written fails the test but doesn't stop it.
    static void Shoot(QWidget& window, const char* kind) {
        QCoreApplication::processEvents();
        const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / (std::string("tool_commands_") + kind + ".png");
        EXPECT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
    }

    fs::path folder;
    ScopedFileDialogs dialogs;

private:
    // These initialisers run when the fixture is constructed, before SetUp and the test body, so
    // they hold the pointers from before any replacement. GoogleTest constructs a new fixture for
    // each test.
    void (*savedConversion_)() = ShowConversionWindow;
    void (*savedCount_)() = ShowVoiceCountWindow;
    void (*savedSplit_)() = ShowSplitWindow;
    bool (*savedSave_)() = SaveScoreBeforeSplit;
};

TEST_F(ToolCommandsTest, VoiceCountEntriesConvertToTheirCount) {
    for (const auto& [name, count] : std::vector<std::pair<const char16_t*, int>>{
             {u"ytor", 2}, {u"zhd3g", 3}, {u"ytos", 4}, {u"zhd9g", 9}, {u"yto16", 16}}) {
        // Each entry starts from a reset document, so the count left by the entry before has no
        // part in the result.
        ResetDocument();
        ASSERT_TRUE(RunToolCommand(name));
        EXPECT_EQ(gVoiceCount, count);
        EXPECT_EQ(VoiceCountOfEntry(name), count);
    }
    // This entry has no fixed count: it opens the window where the user chooses one, and 0 says
    // so.
    EXPECT_EQ(VoiceCountOfEntry(u"zhdrysb"), 0);
}

TEST_F(ToolCommandsTest, ConversionEntriesSetTheirTagsAndOpenTheWindow) {
    // Static, because a lambda that goes into a plain function pointer can't capture a local. It
    // outlives the test, hence the separate reset to 0 for repeated runs.
    static int opened;
    opened = 0;
    ShowConversionWindow = [] { ++opened; };
    RunToolCommand(u"jpzhxp");
    EXPECT_EQ(gJpzhxpTag, u"JW");
    EXPECT_EQ(gXpzhjpTag, u"");
    RunToolCommand(u"xpzhjp");
    // Each command also clears the other's tag, so that only one direction is set when the window
    // opens.
    EXPECT_EQ(gJpzhxpTag, u"");
    EXPECT_EQ(gXpzhjpTag, u"WJ");
    EXPECT_EQ(opened, 2);
}

TEST_F(ToolCommandsTest, TheMidiInputAndOutputEntriesOpenTheOneChooser) {
    static int opened;
    opened = 0;
    // The fixture doesn't save this pointer, so the test restores it itself. The checks in between
    // are EXPECT, which lets the run reach the restoring line.
    void (*previous)() = ShowMidiInDevicePicker;
    ShowMidiInDevicePicker = [] { ++opened; };
    EXPECT_TRUE(RunToolCommand(u"xzmdsrsb"));
    EXPECT_TRUE(RunToolCommand(u"xzMIDIsc"));
    ShowMidiInDevicePicker = previous;
    EXPECT_EQ(opened, 2);
}

TEST_F(ToolCommandsTest, DebugStepMovesInFivesWithinItsBounds) {
    gDebugNoteStep = 15;
    EXPECT_EQ(DebugStepCaption(true), u"15 加五个音符");
    EXPECT_EQ(DebugStepCaption(false), u"15 减五个音符");
    for (int i = 0; i < 5; ++i) RunToolCommand(u"JWGYF");
    // Five steps of five from 15 give 40. Thirty more would give 190 but stop at 100, and thirty
    // down from there would give -50 but stop at 5.
    EXPECT_EQ(gDebugNoteStep, 40);
    for (int i = 0; i < 30; ++i) RunToolCommand(u"JWGYF");
    EXPECT_EQ(gDebugNoteStep, 100);
    for (int i = 0; i < 30; ++i) RunToolCommand(u"JIANWGYF");
    EXPECT_EQ(gDebugNoteStep, 5);
}

TEST_F(ToolCommandsTest, RecordedSessionImportConvertCountSaveReadBack) {
    ResetDocument();
    gVoiceInfo[0].notationType = kVoiceJianpu;
    InstallPrintCommands();
    Form1Window& form = CreateMainForm();
    InstallMainWindowPorts();
    Form_Load();
    form.resize(1100, 800);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The tune goes to the cursor on the numbered line.
    const fs::path abc = folder / "tune.jcx";
    // Each bar fills eight eighths. In G major a plain F is already sharp, so F2 and ^F sound
    // alike and only =F is natural: the tune covers the key signature, a written sharp and a
    // natural.
    WriteBytes(abc, "X:1\nT:Tune\nM:4/4\nL:1/8\nK:G\nG2 A B c2 B A | G4 F2 D2 | E ^F G =F E2 D2 |\n");
    const std::vector<int> tune = [&] {
        std::vector<int> keys;
        for (const AbcNote& n : ParseAbcText(FileBytes(abc)).notes) keys.push_back(n.key);
        return keys;
    }();
    gCursorLine = 0;  // the first row, line 0
    gCursorColumn = gFirstNoteColumn + 1;
    // The path must be queued before the command runs, which takes it as the answer of the file
    // dialog.
    dialogs.dialogs.QueuePath(PathText(abc));
    RunToolCommand(u"guitar");
    ASSERT_EQ(VoiceKeys(0), tune);
    EXPECT_EQ(gCursorLine, 0);  // the cursor stays on the row it entered into
    EXPECT_GT(gCursorColumn, gFirstNoteColumn + 1);
    EXPECT_EQ(gScoreTitle, u"Tune");
    SettleEventLoop();
    Shoot(form, "1_imported");

    RunToolCommand(u"ytor");  // two voices; the new one becomes a staff voice
    // An ASSERT, since the lines below address voice 1.
    ASSERT_EQ(gVoiceCount, 2);
    SetVoiceType(kVoiceStaff, 1);
    DefaultStaffClefCodes();

    // The conversion window, driven as the user drives it.
    ShowConversionWindow = [] {
        简线谱转换选项 dialog(gJpzhxpTag, gXpzhjpTag, MainForm());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* source = dialog.findChild<QComboBox*>(QStringLiteral("Combo1"));
        auto* target = dialog.findChild<QComboBox*>(QStringLiteral("Combo2"));
        ASSERT_NE(source, nullptr);
        ASSERT_NE(target, nullptr);
        // The lists are set by index from 0: the numbered voice 0 is the source and the staff
        // voice 1 the target.
        source->setCurrentIndex(0);
        target->setCurrentIndex(1);
        Shoot(dialog, "2_conversion_window");
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        EXPECT_TRUE(dialog.Model().unloaded);
    };
    RunToolCommand(u"jpzhxp");
    EXPECT_EQ(gVoiceInfo[1].notationType, kVoiceStaff);
    EXPECT_EQ(VoiceKeys(1), tune) << "the staff voice sounds the tune";

    ShowVoiceCountWindow = [] {
        转换到任意声部 dialog(MainForm());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* count = dialog.findChild<QComboBox*>(QStringLiteral("Combo2"));
        count->setCurrentText(QStringLiteral("3"));
        Shoot(dialog, "3_voice_count_window");
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    };
    RunToolCommand(u"zhdrysb");
    // A third voice changes the spacing of every voice's lines, so the next two checks show that
    // both old voices moved to their new lines whole.
    ASSERT_EQ(gVoiceCount, 3);
    EXPECT_EQ(VoiceKeys(0), tune);
    EXPECT_EQ(VoiceKeys(1), tune);
    SettleEventLoop();
    RedrawCurrentPage(0);
    Shoot(form, "4_converted");

    const fs::path saved = folder / "session.mjp";
    const int32_t last = ScoreLastLine();
    ASSERT_TRUE(WriteScoreFile(PathText(saved), 0, last, false));
    // A copy in the build folder, for looking at the score in the program.
    fs::copy_file(saved, fs::path(NOTARION_BINARY_TEST_DIR) / "tool_commands_session.mjp",
                  fs::copy_options::overwrite_existing);
    // Taken before the file is opened, because reading replaces the score that WrittenItems looks
    // at.
    const Written before = WrittenItems();
    boxes.boxes.QueueAnswer(kAnswerNo);  // keep the empty systems at the end
    ASSERT_TRUE(OpenScoreFile(PathText(saved)));
    EXPECT_EQ(gVoiceCount, 3);
    EXPECT_EQ(ScoreLastLine(), last);
    EXPECT_EQ(WrittenItems(), before);
    EXPECT_EQ(VoiceKeys(1), tune);

    ShowSplitWindow = [] {
        分解为小文件 dialog(MainForm());
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(2);
        Shoot(dialog, "5_split_window");
    };
    RunToolCommand(u"FJXWJ");
    DestroyPrintPreviewForm();
    DestroyMainForm();
    UninstallPrintCommands();
}

}  // namespace
}  // namespace notarion
