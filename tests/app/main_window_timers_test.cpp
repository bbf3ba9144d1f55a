#include "app/main_window_timers.h"

#include "render/key_time_marks.h"
#include "playback/playback_engine.h"

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_view.h"
#include "app/options.h"
#include "app/tips.h"
#include "app_fixture.h"
#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/paths.h"
#include "render/render_device.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class TimersTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetMainWindowTimers();
        SetClock(&clock);
        gAutosaveOff = 0;
        gJianpuKeyInput = 0;
        gCurrentPage = 0;
        VScroll1 = {};
        VScroll3.Value = 0;
        Form1.ScaleWidth = 15000;
        Form1.ScaleHeight = 9000;
        Form1.Height = 9180;
        Form1.Frame2.Height = 120;
        LayoutMainWindow();
        std::filesystem::remove(AutosavePath());
    }
    void TearDown() override {
        SetClock(nullptr);
        ResetMainWindowTimers();
        gJianpuKeyInput = 1;
        std::filesystem::remove(AutosavePath());
        AppTest::TearDown();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Timer1_Timer();
    }
    FakeClock clock;
    ScopedScoreWindow window;
};

TEST_F(TimersTest, AutosavesEvery2600TicksIntoTheDataFolder) {
    MarkScoreModified();
    Ticks(2599);
    EXPECT_FALSE(std::filesystem::exists(AutosavePath()));
    Ticks(1);
    ASSERT_TRUE(std::filesystem::exists(AutosavePath()));
    std::filesystem::remove(AutosavePath());
    MarkScoreModified();
    Ticks(2599);
    EXPECT_FALSE(std::filesystem::exists(AutosavePath()));
    Ticks(1);
    EXPECT_TRUE(std::filesystem::exists(AutosavePath()));
    // Reading it back gives a score.
    EXPECT_TRUE(ReadScoreFile(TextOfPath(AutosavePath()), 0));
}

TEST_F(TimersTest, AutosaveOffStillCountsAndResumesAtTheNextMultiple) {
    MarkScoreModified();
    gAutosaveOff = 1;
    Ticks(2600);
    EXPECT_EQ(gTimer1Ticks, 2600u);
    EXPECT_FALSE(std::filesystem::exists(AutosavePath()));
    gAutosaveOff = 0;
    Ticks(2599);
    EXPECT_FALSE(std::filesystem::exists(AutosavePath()));
    Ticks(1);
    EXPECT_TRUE(std::filesystem::exists(AutosavePath()));
}

TEST_F(TimersTest, FailedAutosaveIsOneStatusNoteAndTheNextOneTriesAgain) {
    MarkScoreModified();
    // A folder in the place of the file makes the rename fail.
    std::filesystem::create_directories(AutosavePath() / "x");
    Ticks(2600);
    EXPECT_EQ(window.window.StatusBar1.Panels[1], AutosaveFailedNote());
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_EQ(gSavingAutosave, 0);
    std::filesystem::remove_all(AutosavePath());
    Ticks(2600);
    EXPECT_TRUE(std::filesystem::is_regular_file(AutosavePath()));
}

// The autosave file follows the open score, saved or not: at its tick the autosave writes the
// score whenever the file does not hold it (another score, an edit, a setting changed), and
// nothing when it does, however large the score.
TEST_F(TimersTest, TheAutosaveFileFollowsTheOpenScore) {
    const std::filesystem::path folder = UserDataDir() / "autosave_follows";
    std::filesystem::create_directories(folder);
    const std::u16string song = TextOfPath(folder / "song.mjp");
    const std::u16string renamed = TextOfPath(folder / "renamed.mjp");
    const std::u16string other =
        TextOfPath(std::filesystem::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / "two_voices_wide.mjp");
    const struct {
        const char* name;
        std::function<void()> before;
        bool written;
    } steps[] = {
        {"the score at start, not yet in the file", [] {}, true},
        {"nothing changed since", [] {}, false},
        {"a note entered", [] { Note(14, 0, 3); MarkScoreModified(); }, true},
        {"nothing changed since", [] {}, false},
        {"saved since (the mark cleared)", [&] { ASSERT_TRUE(SaveScoreFile(song)); }, false},
        {"a note entered and saved before the tick",
         [&] {
             Note(16, 0, 5);
             MarkScoreModified();
             ASSERT_TRUE(SaveScoreFile(song));
         },
         true},
        {"saved under another name", [&] { ASSERT_TRUE(SaveScoreFile(renamed)); }, false},
        {"another score opened", [&] { ASSERT_TRUE(OpenScoreFile(other)); }, true},
        {"that score left alone", [] {}, false},
        {"the same file opened again", [&] { ASSERT_TRUE(OpenScoreFile(other)); }, true},
        {"its title changed, the score not marked", [] { gScoreTitle = u"另一个标题"; }, true},
        {"a new score", [] { ResetDocument(); }, true},
    };
    // A titled score: the save does not ask for a title, which would change the score.
    gScoreTitle = u"歌";
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::filesystem::remove(AutosavePath());
        step.before();
        Ticks(kAutosaveTicks);
        ASSERT_EQ(std::filesystem::exists(AutosavePath()), step.written);
        // What was written is the open score as a save writes it.
        if (step.written) {
            const int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
            EXPECT_EQ(FileBytes(AutosavePath()),
                      EncodeGb18030(ScoreFileText(song, 0, lastLine, false)));
        }
    }
    gScoreFilePath.clear();
    std::filesystem::remove_all(folder);
}

// The tick count is a whole number: past 2^24 ticks (about eleven days at 56 ms) it still
// counts, and the autosave still comes every 2600 ticks.
TEST_F(TimersTest, TicksCountOnAfterElevenDays) {
    const uint64_t multipleAfter2To24 = (((uint64_t{1} << 24) / kAutosaveTicks) + 1) * kAutosaveTicks;
    gTimer1Ticks = multipleAfter2To24 - 10;
    MarkScoreModified();
    Ticks(9);
    EXPECT_FALSE(std::filesystem::exists(AutosavePath()));
    Ticks(1);
    EXPECT_EQ(gTimer1Ticks, multipleAfter2To24);
    EXPECT_TRUE(std::filesystem::exists(AutosavePath()));
    std::filesystem::remove(AutosavePath());
    MarkScoreModified();
    Ticks(kAutosaveTicks);
    EXPECT_TRUE(std::filesystem::exists(AutosavePath()));
}

// A copy started while another runs on the same data folder leaves that copy's autosave alone:
// it never autosaves, whatever it edits.
TEST_F(TimersTest, ACopyStartedWhileAnotherRunsNeverAutosaves) {
    { std::ofstream(AutosavePath(), std::ios::binary) << "the first copy's work"; }
    gAnotherCopyRuns = 1;
    for (int round = 0; round < 2; ++round) {
        MarkScoreModified();
        Ticks(kAutosaveTicks);
    }
    EXPECT_EQ(FileBytes(AutosavePath()), "the first copy's work");
    EXPECT_EQ(window.window.StatusBar1.Panels[1], u"");
}

// After a run that ended abnormally and was not recovered, the first autosave keeps the old
// autosave under a dated name and says where; later autosaves overwrite as usual.
TEST_F(TimersTest, FirstAutosaveAfterASkippedRecoveryKeepsTheOldOne) {
    { std::ofstream(AutosavePath(), std::ios::binary) << "the crashed session's work"; }
    gKeepOldAutosave = 1;
    MarkScoreModified();
    Ticks(kAutosaveTicks);
    std::filesystem::path kept;
    for (const auto& e : std::filesystem::directory_iterator(AutosavePath().parent_path()))
        if (e.path().filename().string().starts_with("temp-")) kept = e.path();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.extension(), ".mus");
    EXPECT_EQ(FileBytes(kept), "the crashed session's work");
    EXPECT_EQ(window.window.StatusBar1.Panels[1], KeptAutosaveNote(kept));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);  // the note is seen, not only put in the status bar
    EXPECT_EQ(boxes.boxes.shown[0].text, KeptAutosaveNote(kept));
    EXPECT_NE(FileBytes(AutosavePath()), "the crashed session's work");
    EXPECT_EQ(gKeepOldAutosave, 0);
    // Kept once: the next autosave overwrites its own file and says nothing.
    boxes.boxes.shown.clear();
    MarkScoreModified();
    Ticks(kAutosaveTicks);
    EXPECT_TRUE(boxes.boxes.shown.empty());
    int keptFiles = 0;
    for (const auto& e : std::filesystem::directory_iterator(AutosavePath().parent_path()))
        keptFiles += e.path().filename().string().starts_with("temp-") ? 1 : 0;
    EXPECT_EQ(keptFiles, 1);
    std::filesystem::remove(kept);
}

// A data folder whose name is not UTF-8 autosaves and reads back like any other.
TEST_F(TimersTest, DataFolderWithBytesThatAreNotUtf8) {
    const std::filesystem::path folder = UserDataDir() / "caf\xe9-\xff";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    const std::string saved = std::getenv("NOTARION_DATA_DIR");
    setenv("NOTARION_DATA_DIR", folder.c_str(), 1);
    MarkScoreModified();
    Ticks(kAutosaveTicks);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "temp.mus"));
    EXPECT_TRUE(ReadScoreFile(TextOfPath(AutosavePath()), 0));
    setenv("NOTARION_DATA_DIR", saved.c_str(), 1);
    std::filesystem::remove_all(folder);
}

TEST_F(TimersTest, TickerOfATenCharacterTextChangesTheCaption56TimesThenStops) {
    gTipTexts[0] = u"0123456789";
    gTickerOn = 1;
    gTickerRoundLimit = 10;
    gTipTexts[1] = u"x";
    gRandom = [] { return 0.0; };  // the next text: entry 1
    int changes = 0;
    std::u16string last;
    for (int i = 0; i < 200; ++i) {
        clock.Advance(501);
        Timer1_Timer();
        if (window.window.Form1.Caption != last) {
            ++changes;
            last = window.window.Form1.Caption;
        }
    }
    EXPECT_EQ(changes, 56);
    EXPECT_EQ(gTickerOn, 0);
    EXPECT_EQ(gTickerItem, 1);
    EXPECT_EQ(gTickerRoundLimit, 1);
    // The last caption: the whole pad and the first character of the next text.
    EXPECT_EQ(last.substr(last.size() - 46),
              std::u16string(45, char16_t{0xE068}) + u"x");
    gRandom = [] { return 0.5; };
}

TEST_F(TimersTest, TickerStepsAtMostEvery500Milliseconds) {
    gTipTexts[0] = u"abc";
    gTickerOn = 1;
    gTickerRoundLimit = 3;
    clock.Advance(501);
    Timer1_Timer();
    const std::u16string first = window.window.Form1.Caption;
    clock.Advance(499);
    Timer1_Timer();
    EXPECT_EQ(window.window.Form1.Caption, first);
    EXPECT_EQ(gTickerStep, 1);
    clock.Advance(2);
    Timer1_Timer();
    EXPECT_EQ(gTickerStep, 2);
}

TEST_F(TimersTest, SendsTheAuditionNoteOffOnceWhenItIsDue) {
    ScopedRecordingMidiOut midi;
    clock.now = 1000;
    gAuditionStart = 1000;
    gAuditionLength = 600;
    gAuditionNoteOff = 0x007F3C80;
    gAuditionOffSent = 0;
    clock.now = 1600;
    Timer1_Timer();
    EXPECT_TRUE(midi.backend->messages.empty());
    clock.now = 1601;
    Timer1_Timer();
    Timer1_Timer();
    ASSERT_EQ(midi.backend->messages.size(), 1u);
    EXPECT_EQ(gAuditionOffSent, 1);
    // Nothing pending: nothing sent, however late.
    gAuditionNoteOff = 0;
    gAuditionOffSent = 0;
    clock.now = 90000;
    Timer1_Timer();
    EXPECT_EQ(midi.backend->messages.size(), 1u);
}

TEST_F(TimersTest, Timer2AppliesPostedWorkOnlyWhilePlaybackRunsItsLoop) {
    gPendingScroll3 = 4;
    Timer2_Timer();
    EXPECT_EQ(VScroll3.Value, 0);  // gFormsReady is 0
    gFormsReady = 1;
    Timer2_Timer();
    EXPECT_EQ(VScroll3.Value, 4);
    EXPECT_EQ(gPendingScroll3, kNoPendingScroll);
    SetVScroll3Value(0);
}

TEST_F(TimersTest, PageRequestSwitchesRedrawsAndReenablesTheButton) {
    gLastPageIndex = 2;
    VScroll1.Max = 2;
    gPageTable[2].firstLine = 8;
    gFormsReady = 1;
    gRequestedPage = 0;
    gShownPage = 0;
    Timer2_Timer();
    EXPECT_EQ(gCurrentPage, 0);  // the page last switched to: nothing
    gRequestedPage = 2;
    Timer2_Timer();
    EXPECT_EQ(gCurrentPage, 2);
    EXPECT_EQ(gPageFirstLine, 8);
    EXPECT_EQ(gShownPage, 2);
    EXPECT_TRUE(window.window.ToolbarButtonEnabled(u"a5"));
    ResetDocument();
}

TEST_F(TimersTest, TheTimerLeavesARunsEndToThePlayCommands) {
    // The worker posts a run's end to the user-interface thread; the timer must not handle the
    // same end a second time.
    gFormsReady = 1;
    for (const int32_t reason : {kEndReasonEnd, kEndReasonStopped}) {
        gPlaybackEndReason = reason;
        Timer2_Timer();
        EXPECT_EQ(gPlaybackEndReason.load(), reason);
        EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    }
    gPlaybackEndReason = kEndReasonNone;
}

TEST_F(TimersTest, CursorMarkerMovesOnlyDuringKeyboardEntry) {
    Form1.界面光标.Left = -5;
    Form1.界面光标.Top = -5;
    Timer1_Timer();
    EXPECT_EQ(Form1.界面光标.Left, -5);
    gKeyEntryMode = 1;
    gCursorColumn = 12;
    Timer1_Timer();
    EXPECT_NE(Form1.界面光标.Top, -5);
    gKeyEntryMode = 0;
    界面光标_MouseDown();
    EXPECT_FALSE(Form1.界面光标.Visible);
    Form1.界面光标.Visible = true;
}

TEST_F(TimersTest, CursorMarkerStandsOverTheCursorColumnOfTheCursorRow) {
    // An indented first system puts column 12 at another x on line 0 than on the lines below.
    gFirstLineIndent = 20;
    BuildShownLineList();
    ASSERT_EQ(gShownLineToLine[0], 0);
    ASSERT_EQ(gShownLineToLine[1], 1);
    ASSERT_NE(ColumnToX(12, 0), ColumnToX(12, 1));
    gKeyEntryMode = 1;
    gCursorColumn = 12;
    const int32_t half = RoundToLong(MainWindowTextWidth(u"v") / 2.0);
    for (const int32_t row : {0, 1}) {
        gCursorLine = row;
        Timer1_Timer();
        EXPECT_EQ(Form1.界面光标.Left, ColumnToX(12, row) - half) << row;
        EXPECT_EQ(Form1.界面光标.Top, LineSlotToY(14, row)) << row;
    }
    gKeyEntryMode = 0;
    gFirstLineIndent = 0;
}

// Over the key, meter and tempo of the first page the marker stands just below them; on later
// pages, or away from them, it keeps its place.
TEST_F(TimersTest, CursorMarkerIsNeverDrawnOverTheHeadMarks) {
    gKeyEntryMode = 1;
    gCursorLine = 0;
    gCursorColumn = gFirstNoteColumn;
    const int32_t x = ColumnToX(gFirstNoteColumn, 0);
    const int32_t y = LineSlotToY(14, 0);
    struct Case {
        const char* name;
        HeadMarksBox marks;
        int32_t pageFirstLine;
        bool moved;
    };
    const Case cases[] = {
        {"over the marks", {x - 300, y - 200, x + 900, y + 100}, 0, true},
        {"a later page", {x - 300, y - 200, x + 900, y + 100}, 4, false},
        {"marks elsewhere", {x + 2000, y - 200, x + 3000, y + 100}, 0, false},
        {"no marks", {}, 0, false},
    };
    for (const Case& c : cases) {
        gHeadMarksBox = c.marks;
        gPageFirstLine = c.pageFirstLine;
        Timer1_Timer();
        EXPECT_EQ(Form1.界面光标.Top, c.moved ? y + 100 + 30 : LineSlotToY(14, 0)) << c.name;
    }
    gHeadMarksBox = {};
    gPageFirstLine = 0;
    gKeyEntryMode = 0;
}

// The real main window, its own timer running: after a start that did not recover the old
// autosave, the first autosave moves it aside and a box tells the user where it went, with the
// note left in the status bar as well; later autosaves show nothing.
class KeptAutosaveWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetMainWindowTimers();
        std::filesystem::remove(AutosavePath());
    }
    void TearDown() override {
        DestroyMainForm();
        ResetMainWindowTimers();
        std::vector<std::filesystem::path> autosaves;
        for (const auto& e : std::filesystem::directory_iterator(AutosavePath().parent_path()))
            if (e.path().filename().string().starts_with("temp")) autosaves.push_back(e.path());
        for (const auto& path : autosaves) std::filesystem::remove(path);
        AppTest::TearDown();
    }
    // Lets the window's own timer run until `done` or two seconds pass.
    static bool RunTimerUntil(const std::function<bool()>& done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 2000) QTest::qWait(20);
        return done();
    }
};

TEST_F(KeptAutosaveWindowTest, TheNoteAboutAKeptAutosaveIsShownInABox) {
    Form1Window& form = CreateMainForm();
    InstallMainWindowPorts();
    Form_Load();
    form.resize(1000, 760);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    { std::ofstream(AutosavePath(), std::ios::binary) << "the crashed session's work"; }
    gKeepOldAutosave = 1;
    gAutosaveOff = 0;
    gTimer1Enabled = true;
    boxes.boxes.shown.clear();
    MarkScoreModified();
    gTimer1Ticks = kAutosaveTicks - 1;  // the window's next tick is an autosave tick
    ASSERT_TRUE(RunTimerUntil([] { return gKeepOldAutosave == 0; }));
    std::filesystem::path kept;
    for (const auto& e : std::filesystem::directory_iterator(AutosavePath().parent_path()))
        if (e.path().filename().string().starts_with("temp-")) kept = e.path();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(FileBytes(kept), "the crashed session's work");
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, KeptAutosaveNote(kept));
    EXPECT_EQ(boxes.boxes.shown[0].icon, MsgIcon::Information);
    EXPECT_NE(boxes.boxes.shown[0].text.find(PathForDisplay(TextOfPath(kept))), std::u16string::npos);
    SettleEventLoop();
    bool inStatusBar = false;
    for (const QLabel* label : form.findChildren<QLabel*>())
        inStatusBar = inStatusBar || label->text().toStdU16String() == KeptAutosaveNote(kept);
    EXPECT_TRUE(inStatusBar);
    // The next autosave of the window overwrites its own file and shows no box.
    MarkScoreModified();
    gTimer1Ticks = 2 * kAutosaveTicks - 1;
    ASSERT_TRUE(RunTimerUntil([] { return gTimer1Ticks > 2 * kAutosaveTicks; }));
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_NE(FileBytes(AutosavePath()), "the crashed session's work");
}

}  // namespace
}  // namespace notarion
