#include "app/startup.h"

#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/options.h"
#include "app_fixture.h"
#include "model/score_texts.h"
#include "model/voice_playback.h"
#include "platform/screen.h"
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
    bool autosaveReads = true;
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
    bool ReadAutosave() override { log.push_back("autosave"); return autosaveReads; }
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
    bool opens;
    bool autosaveReads;
    std::vector<std::string> tail;
    StartupOutcome outcome;
};

TEST_F(StartupTest, CommandLineThenRecoveryThenWizard) {
    const EndingCase cases[] = {
        {"file wins over recovery", u"/m/a.mjp", 1, 0, true, true, {"reset", "open"},
         StartupOutcome::OpenedFile},
        {"unreadable file: no wizard, no recovery", u"/m/a.mjp", 1, 0, false, true,
         {"reset", "open"}, StartupOutcome::FileNotOpened},
        {"last run did not end", u"", 1, 0, true, true,
         {"reset", "autosave", "recovered", "redraw"}, StartupOutcome::Recovered},
        {"recovery fails quietly", u"", 1, 0, true, false, {"reset", "autosave"},
         StartupOutcome::RecoveryFailed},
        {"autosave off shows the wizard", u"", 1, 1, true, true, {"wizard"},
         StartupOutcome::Wizard},
        {"clean last run shows the wizard", u"", 0, 0, true, true, {"wizard"},
         StartupOutcome::Wizard},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingStartup services;
        services.scoreOpens = c.opens;
        services.autosaveReads = c.autosaveReads;
        // InitApplication reads these from deza.ini; the double leaves them as set here.
        gRunningMarker = c.runningMarker;
        gAutosaveOff = c.autosaveOff;
        EXPECT_EQ(RunStartup(services, c.commandLine, "/work"), c.outcome);
        EXPECT_EQ(Tail(services.log), c.tail);
    }
}

TEST_F(StartupTest, RecoveredScoreIsUnnamedAndModified) {
    LoggingStartup services;
    gRunningMarker = 1;
    gScoreFilePath = u"/data/temp.mus";
    ASSERT_EQ(RunStartup(services, u"", "/work"), StartupOutcome::Recovered);
    EXPECT_EQ(gScoreFilePath, u"");
    EXPECT_EQ(gScoreModified, 1);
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

}  // namespace
}  // namespace notarion
