#include "app/startup.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/config_file.h"
#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/startup_services_qt.h"
#include "app/main_window_timers.h"
#include "app/options.h"
#include "app/startup_fonts.h"
#include "app_fixture.h"
#include "model/score_texts.h"
#include "model/voice_playback.h"
#include "platform/data_folder_lock.h"
#include "platform/midi_out.h"
#include "platform/paths.h"
#include "platform/screen.h"
#include "base/text.h"
#include "texts/language.h"

namespace notarion {
namespace {

// Records every step by name and answers the steps that can fail from its fields.
class LoggingStartup : public StartupServices {
public:
    std::vector<std::string> log;
    float tpp = 15.0f;
    bool midiOpens = true;
    bool scoreOpens = true;
    AutosaveRead autosaveReads = AutosaveRead::Whole;
    std::u16string openedPath;

    float ScreenTwipsPerPixel() override { log.push_back("screen"); return tpp; }
    void StartWorkerThread() override { log.push_back("worker"); }
    void ShowTipOfTheDay() override { log.push_back("tip"); }
    void LoadFontsAndTexts() override { log.push_back("texts"); }
    void TestPrinterAvailable() override { log.push_back("printer"); }
    void RegisterFileTypes() override { log.push_back("filetypes"); }
    void ShowSplash() override { log.push_back("splash"); }
    bool OpenMidiOut() override { log.push_back("midi"); return midiOpens; }
    void OpenMidiOutAfterShown() override { log.push_back("synth"); }
    void PreparePrintSurface() override { log.push_back("printsurface"); }
    void SetLayoutDefaults() override { log.push_back("layout"); }
    void InitApplication() override { log.push_back("init"); }
    void LoadTipsAndTicker() override { log.push_back("tips"); }
    void WriteConfigAtStartup() override { log.push_back("config"); }
    void ResetDocument() override { log.push_back("reset"); }
    void XXSZ_Click() override { log.push_back("xxsz"); }
    void ComputeLineHeights() override { log.push_back("heights"); }
    void ShowMainWindow() override { log.push_back("show"); }
    void ShowInputLineMarker() override { log.push_back("marker"); }
    void CloseSplash() override { log.push_back("closesplash"); }
    void EnableTimer1() override { log.push_back("timer1"); }
    bool OpenScore(const std::u16string& path) override {
        log.push_back("open");
        openedPath = path;
        return scoreOpens;
    }
    AutosaveRead ReadAutosave() override { log.push_back("autosave"); return autosaveReads; }
    void ShowRecoveredMessage() override { log.push_back("recovered"); }
    void RedrawPage() override { log.push_back("redraw"); }
    void ShowNewScoreWizard() override { log.push_back("wizard"); }
};

const std::vector<std::string> kCommonSteps = {
    "screen", "worker", "tip", "texts", "printer", "filetypes", "splash", "midi",
    "printsurface", "layout", "init", "tips", "config", "reset", "xxsz", "heights",
    "show", "marker", "closesplash", "timer1", "synth"};

std::vector<std::string> Tail(const std::vector<std::string>& log) {
    return {log.begin() + static_cast<long>(std::min(log.size(), kCommonSteps.size())), log.end()};
}

class StartupTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        gRunningMarker = 0;
        gAutosaveOff = 0;
        gScoreModified = 0;
        gScoreFilePath.clear();
    }
};

TEST_F(StartupTest, RunsTheStepsInOrderBeforeChoosingWhatToOpen) {
    LoggingStartup services;
    EXPECT_EQ(RunStartup(services, u"", "/work"), StartupOutcome::Wizard);
    std::vector<std::string> expected = kCommonSteps;
    expected.push_back("wizard");
    EXPECT_EQ(services.log, expected);
}

struct EndingCase {
    const char* name;
    const char16_t* commandLine;
    int32_t runningMarker;
    int32_t autosaveOff;
    bool autosaveFile;  // "temp.mus" is in the data folder
    bool opens;
    AutosaveRead autosaveReads;
    std::vector<std::string> tail;
    StartupOutcome outcome;
    int32_t keepOldAutosave;  // the first autosave keeps the old file aside
};

TEST_F(StartupTest, CommandLineThenRecoveryThenWizard) {
    using enum AutosaveRead;
    const EndingCase cases[] = {
        {"file wins over recovery", u"/m/a.mjp", 1, 0, true, true, Whole, {"reset", "open"},
         StartupOutcome::OpenedFile, 1},
        {"unreadable file: no wizard, no recovery", u"/m/a.mjp", 1, 0, true, false, Whole,
         {"reset", "open"}, StartupOutcome::FileNotOpened, 1},
        {"file after a clean run", u"/m/a.mjp", 0, 0, true, true, Whole, {"reset", "open"},
         StartupOutcome::OpenedFile, 0},
        {"last run did not end", u"", 1, 0, true, true, Whole,
         {"reset", "autosave", "recovered", "redraw"}, StartupOutcome::Recovered, 0},
        {"recovery fails", u"", 1, 0, true, true, Failed, {"reset", "autosave"},
         StartupOutcome::RecoveryFailed, 1},
        {"autosave read up to its damage", u"", 1, 0, true, true, CutShort,
         {"reset", "autosave", "redraw"}, StartupOutcome::RecoveredInPart, kOldAutosaveRecoveredInPart},
        {"nothing to recover", u"", 1, 0, false, true, Whole, {"wizard"},
         StartupOutcome::NothingToRecover, 0},
        {"autosave off shows the wizard", u"", 1, 1, true, true, Whole, {"wizard"},
         StartupOutcome::Wizard, 1},
        {"clean last run shows the wizard", u"", 0, 0, true, true, Whole, {"wizard"},
         StartupOutcome::Wizard, 0},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingStartup services;
        services.scoreOpens = c.opens;
        services.autosaveReads = c.autosaveReads;
        std::filesystem::remove(AutosavePath());
        if (c.autosaveFile) std::ofstream(AutosavePath()) << "work";
        boxes.boxes.shown.clear();
        ResetMainWindowTimers();
        // InitApplication reads these from deza.ini; the double leaves them as set here.
        gRunningMarker = c.runningMarker;
        gAutosaveOff = c.autosaveOff;
        EXPECT_EQ(RunStartup(services, c.commandLine, "/work"), c.outcome);
        EXPECT_EQ(Tail(services.log), c.tail);
        EXPECT_EQ(gKeepOldAutosave, c.keepOldAutosave);
        // Failed, empty and partial recoveries are told; the others add no box of their own.
        const std::u16string* told = c.outcome == StartupOutcome::RecoveryFailed ? &gMsgRecoveryFailed
                                     : c.outcome == StartupOutcome::NothingToRecover
                                         ? &gMsgNothingRecovered
                                     : c.outcome == StartupOutcome::RecoveredInPart ? &gMsgScoreFileCutShort
                                                                                    : nullptr;
        ASSERT_EQ(boxes.boxes.shown.size(), told ? 1u : 0u);
        if (told) {
            EXPECT_NE(boxes.boxes.shown[0].text.find(*told), std::u16string::npos);
        }
    }
    std::filesystem::remove(AutosavePath());
    ResetMainWindowTimers();
}

// A data folder that others control is named at start-up, with the reason, and the program
// runs on without per-user files.
TEST_F(StartupTest, AnUnsafeDataFolderIsToldAtStartUp) {
    const std::string saved = std::getenv("NOTARION_DATA_DIR");
    const std::filesystem::path open = std::filesystem::path(saved) / "open-to-all";
    std::filesystem::create_directories(open);
    ::chmod(open.c_str(), 0777);
    setenv("NOTARION_DATA_DIR", open.c_str(), 1);
    LoggingStartup services;
    boxes.boxes.shown.clear();
    RunStartup(services, u"", "/work");
    setenv("NOTARION_DATA_DIR", saved.c_str(), 1);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    const std::u16string& text = boxes.boxes.shown[0].text;
    EXPECT_EQ(text.rfind(gMsgDataFolderUnusable, 0), 0u);
    EXPECT_NE(text.find(TextOfPath(open)), std::u16string::npos);
    EXPECT_NE(text.find(gMsgDataFolderOpenToOthers), std::u16string::npos);
    std::filesystem::remove_all(open);
}

TEST_F(StartupTest, RecoveredScoreIsUnnamedAndModified) {
    LoggingStartup services;
    gRunningMarker = 1;
    gScoreFilePath = u"/data/temp.mus";
    std::ofstream(AutosavePath()) << "work";
    ASSERT_EQ(RunStartup(services, u"", "/work"), StartupOutcome::Recovered);
    EXPECT_EQ(gScoreFilePath, u"");
    EXPECT_EQ(gScoreModified, 1);
    std::filesystem::remove(AutosavePath());
}

// Another process holding the data folder's lock, as a copy of the program that started first
// holds it: it takes the lock with the system calls alone (nothing else is safe after fork), says
// so through a pipe, and runs until it is killed.
class OtherCopy {
public:
    OtherCopy() {
        const std::string lockFile = (UserDataDir() / "running.lock").string();
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
            const char answer = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char answer = 'n';
        holds_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherCopy() { Kill(); }
    bool Holds() const { return holds_; }
    // Killed, as a copy that crashes: the system lets its lock go.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holds_ = false;
};

// Copy A runs (it holds the lock, its marker is set, its autosave is there); copy B starts on
// the same data folder: B reports no crash, writes no marker at start, says once that it does
// not autosave, and keeps A's marker when it ends normally. A is then killed: the next start is
// the first copy again and offers A's autosave.
TEST_F(StartupTest, ACopyStartedWhileAnotherRunsLeavesItsMarkerAndAutosave) {
    ReleaseDataFolderLock();
    WriteConfigAtStartup();
    { std::ofstream(AutosavePath()) << "the first copy's work"; }
    OtherCopy a;
    ASSERT_TRUE(a.Holds());

    LoggingStartup b;
    boxes.boxes.shown.clear();
    gRunningMarker = 1;  // as B's InitApplication reads it from A's deza.ini
    EXPECT_EQ(RunStartup(b, u"", "/work"), StartupOutcome::Wizard);
    EXPECT_EQ(gAnotherCopyRuns, 1);
    EXPECT_EQ(std::count(b.log.begin(), b.log.end(), "config"), 0);
    EXPECT_EQ(gKeepOldAutosave, 0);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgAnotherCopyRuns);
    WriteConfigAtExit();
    EXPECT_EQ(StoredRunningMarker(), 1);
    EXPECT_EQ(FileBytes(AutosavePath()), "the first copy's work");

    a.Kill();
    LoggingStartup next;
    boxes.boxes.shown.clear();
    gRunningMarker = StoredRunningMarker();
    EXPECT_EQ(RunStartup(next, u"", "/work"), StartupOutcome::Recovered);
    EXPECT_EQ(gAnotherCopyRuns, 0);
    EXPECT_EQ(std::count(next.log.begin(), next.log.end(), "config"), 1);
    EXPECT_TRUE(boxes.boxes.shown.empty());

    ResetMainWindowTimers();
    ReleaseDataFolderLock();
    std::filesystem::remove(AutosavePath());
}

// The copy that ends normally while it owns the data folder clears the marker, as always. The
// start-up is the program's own (its services write the configuration with the marker set);
// the end is the main window closed as the user closes it.
TEST_F(StartupTest, TheFirstCopyClearsItsMarkerAtExit) {
    ReleaseDataFolderLock();
    std::filesystem::remove(ConfigFilePath());
    ASSERT_EQ(StoredRunningMarker(), 0);
    // The file types are registered in a folder of this test's, the output is a recording port.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> keptXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    setenv("XDG_DATA_HOME", (dataDir.Path() / "share").c_str(), 1);
    ScopedRecordingMidiOut out;
    ScopedMidiOutChoiceStore choice;
    {
        QtStartupServices services(*qobject_cast<QApplication*>(QCoreApplication::instance()), true);
        EXPECT_EQ(RunStartup(services, u"", std::filesystem::current_path()), StartupOutcome::Wizard);
    }
    EXPECT_EQ(gAnotherCopyRuns, 0);
    EXPECT_EQ(StoredRunningMarker(), 1) << "the start-up sets the marker";
    ASSERT_NE(MainForm(), nullptr);
    EXPECT_TRUE(MainForm()->close());
    EXPECT_EQ(StoredRunningMarker(), 0) << "the end clears it";
    ShutDownWindowsAndOutput();
    ResetMainWindowTimers();
    if (keptXdg) setenv("XDG_DATA_HOME", keptXdg->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    std::filesystem::remove(ConfigFilePath());
    ReleaseDataFolderLock();
}

TEST_F(StartupTest, NoMidiAndNoGoEndsBeforeTheConfigurationIsWritten) {
    LoggingStartup services;
    services.midiOpens = false;
    EXPECT_EQ(RunStartup(services, u"/m/a.mjp", "/work"), StartupOutcome::Ended);
    EXPECT_EQ(services.log.back(), "midi");
    EXPECT_EQ(std::count(services.log.begin(), services.log.end(), "config"), 0);
}

TEST_F(StartupTest, SetsTheStartValuesOfTheScreenAndScript) {
    for (float tpp : {15.0f, 12.0f, 7.5f}) {
        LoggingStartup services;
        services.tpp = tpp;
        gLanguage = 0;
        RunStartup(services, u"", "/work");
        EXPECT_EQ(gLanguage, 1);
        EXPECT_EQ(gHeadExtraWidth, 345.0f) << tpp;
        EXPECT_EQ(gScreenTwipsPerPixel, tpp == 7.5f ? 8.0f : tpp);  // rounded, halves to even
    }
    gScreenTwipsPerPixel = 15.0f;
}

TEST(CommandLinePath, QuotesAndRelativePaths) {
    struct Case {
        const char16_t* line;
        const char16_t* path;
    } cases[] = {
        {u"", u""},
        {u"\"/home/u/a b.mjp\"", u"/home/u/a b.mjp"},
        {u"/home/u/a.mjp", u"/home/u/a.mjp"},
        {u"a.mjp", u"/work/a.mjp"},
        {u"\"scores/a.mjp\"", u"/work/scores/a.mjp"},
        {u"\"a.mjp", u"/work/\"a.mjp"},  // one quote only: kept
        {u"../b.mus", u"/b.mus"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandLinePath(c.line, "/work"), c.path) << std::string(c.line, c.line + 0);
    }
}

// ".." after a link is resolved by the file system, as the shell resolves it, and a name that
// is not UTF-8 keeps its bytes.
TEST(CommandLinePath, DotDotIsResolvedByTheFileSystem) {
    const std::filesystem::path base =
        std::filesystem::path(std::getenv("NOTARION_DATA_DIR")) / "command-line";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "real" / "inner");
    std::filesystem::create_directories(base / "work");
    std::ofstream(base / "real" / "song.mjp") << "the song beside the link's target";
    std::ofstream(base / "work" / "song.mjp") << "the song beside the link";
    std::filesystem::create_directory_symlink(base / "real" / "inner", base / "work" / "link");
    EXPECT_EQ(CommandLinePath(u"link/../song.mjp", base / "work"),
              TextOfPath(base / "real" / "song.mjp"));
    std::ofstream(base / "work" / "caf\xe9.mjp") << "bytes";
    const std::u16string named = CommandLinePath(TextOfPathBytes("caf\xe9.mjp"), base / "work");
    EXPECT_EQ(PathOfText(named), base / "work" / "caf\xe9.mjp");
    std::filesystem::remove_all(base);
}

TEST_F(StartupTest, InitApplicationEndsWithTheStoredOptions) {
    // A stored option that differs from the default is in force after the initialisation.
    RestoreDefaultOptions();
    gChordStacking = 1;
    gInsertDeleteCount = 7;
    WriteConfigAtStartup();
    gChordStacking = 0;
    gInsertDeleteCount = 1;
    InitApplication();
    EXPECT_EQ(gChordStacking, 1);
    EXPECT_EQ(gInsertDeleteCount, 7);
    EXPECT_EQ(gRunningMarker, 1);
    // Beats 0 to 3 keep their accents; the other beats take the option default.
    EXPECT_EQ(gBeatVelocity[0], 120);
    EXPECT_EQ(gBeatVelocity[3], 90);
    EXPECT_EQ(gBeatVelocity[4], 116);
    std::filesystem::remove(ConfigFilePath());
    RestoreDefaultOptions();
}

// With no music face installed, the initialisation registers the free music font for the program
// (the registrar the application installs), from the music font folder; with the music faces
// installed, or the free face itself, it registers nothing. The folder is this test's own, with
// its own file, so that the registering runs whether or not the music font is installed here.
TEST_F(StartupTest, InitApplicationRegistersFontFilesForMissingMusicFaces) {
    const std::filesystem::path folder = dataDir.Path() / "music-font";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "bravura.otf") << "the test's own font file"; }
    const char* kept = std::getenv("NOTARION_FONT_DIR");
    const std::optional<std::string> keptFolder = kept ? std::optional<std::string>(kept) : std::nullopt;
    setenv("NOTARION_FONT_DIR", folder.c_str(), 1);
    std::vector<std::filesystem::path> registered;
    SetAppFontRegistrar([&](const std::filesystem::path& p) {
        registered.push_back(p);
        return true;
    });
    fonts.names = {u"ZIZOV3I", u"Duduvoz1", u"Ntfontw2", u"Ntfontw3"};
    InitApplication();
    EXPECT_TRUE(registered.empty());
    fonts.names = {kFreeMusicFace};
    InitApplication();
    EXPECT_TRUE(registered.empty());
    fonts.names = {};
    InitApplication();
    SetAppFontRegistrar(nullptr);
    if (keptFolder) setenv("NOTARION_FONT_DIR", keptFolder->c_str(), 1);
    else unsetenv("NOTARION_FONT_DIR");
    EXPECT_EQ(registered, std::vector<std::filesystem::path>{folder / "bravura.otf"});
    std::filesystem::remove_all(folder);
    std::filesystem::remove(ConfigFilePath());
    RestoreDefaultOptions();
}

}  // namespace
}  // namespace notarion
