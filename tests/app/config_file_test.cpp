#include "app/config_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app_fixture.h"
#include "texts/language.h"
#include "app/options.h"
#include "app/settings_store.h"
#include "app_fixture.h"
#include "model/voice_playback.h"
#include "platform/paths.h"
#include "model/score_window.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class ConfigFileTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::filesystem::remove(ConfigFilePath());
        RestoreDefaultOptions();
        gAutosaveOff = 0;
        gStartNotation = 1;
        gLyricAutoAlign = 0;
        gRunningMarker = 0;
    }
};

constexpr char kDefaultLine[] =
    "0,1,1,3,.375,0,8,1,16777215,,\"\",0,0,0,1.1,1.5,0,,0,1,500,0,12632256,1,0,0,1,0,0,0,0,0,0,1,"
    "0,1,#FALSE#,0,0\r\n";

TEST_F(ConfigFileTest, StartUpWritesTheDefaultLineInTheDataFolder) {
    EXPECT_EQ(ConfigFilePath(), UserDataDir() / "deza.ini");
    WriteConfigAtStartup();
    EXPECT_EQ(FileBytes(ConfigFilePath()), kDefaultLine);
    WriteConfigAtExit();
    std::string exitLine = kDefaultLine;
    exitLine.replace(exitLine.find("12632256,1,") + 9, 1, "0");
    EXPECT_EQ(FileBytes(ConfigFilePath()), exitLine);
    // No temporary file is left behind.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(UserDataDir()))
        files += e.path().filename().string().starts_with("deza.ini") ? 1 : 0;
    EXPECT_EQ(files, 1);
}

TEST_F(ConfigFileTest, RoundTripAndRunningMarker) {
    gClefAddManual = 1;
    gInsertDeleteCount = 4;
    gDesktopColour = 255;
    gBackgroundPicture = u"/pics/背景.bmp";
    gAccentFactor = 1.25f;
    gBarsPerRowMode = 3;
    gBarNumberStyle = 1;
    gLyricAutoAlign = -1;
    gAutosaveOff = 1;
    WriteConfigAtStartup();
    RestoreDefaultOptions();
    gLyricAutoAlign = 0;
    gAutosaveOff = 0;
    ReadConfigFile();
    EXPECT_EQ(gRunningMarker, 1);
    EXPECT_EQ(gClefAddManual, 1);
    EXPECT_EQ(gInsertDeleteCount, 4);
    EXPECT_EQ(gDesktopColour, 255);
    EXPECT_EQ(gBackgroundPicture, u"/pics/背景.bmp");
    EXPECT_FLOAT_EQ(gAccentFactor, 1.25f);
    EXPECT_EQ(gBarsPerRowMode, 3);
    EXPECT_EQ(gBarNumberStyle, 1);
    EXPECT_EQ(gLyricAutoAlign, -1);
    EXPECT_EQ(gAutosaveOff, 1);
    WriteConfigAtExit();
    ReadConfigFile();
    EXPECT_EQ(gRunningMarker, 0);
    gAutosaveOff = 0;
    gLyricAutoAlign = 0;
    gBarNumberStyle = 0;
}

TEST_F(ConfigFileTest, LaterCopiesOfRepeatedFieldsCount) {
    WriteBytes(ConfigFilePath(),
               "0,1,1,3,.375,0,8,1,16777215,,\"\",0,0,0,1.1,1.5,0,,0,1,500,0,12632256,1,0,0,3,0,0,0,"
               "0,0,0,2,0,1,#TRUE#,0,0\r\n");
    ReadConfigFile();
    EXPECT_EQ(gBarsPerRowMode, 2);
    EXPECT_EQ(gLyricAutoAlign, -1);
    gLyricAutoAlign = 0;
}

TEST_F(ConfigFileTest, TruncatedOrDamagedFileKeepsTheFieldsBeforeTheDamage) {
    WriteBytes(ConfigFilePath(), "1,5,1,4,.5,0,8,1,99");
    gSeZiClassValue = 7;
    ReadConfigFile();
    EXPECT_EQ(gClefAddManual, 1);
    EXPECT_EQ(gInsertDeleteCount, 5);
    EXPECT_EQ(gStaccatoSlider, 4);
    EXPECT_EQ(gDesktopColour, 99);
    EXPECT_EQ(gSeZiClassValue, 7);  // applied only when every field was read
    WriteBytes(ConfigFilePath(), "0,2,abc,9");
    ReadConfigFile();
    EXPECT_EQ(gInsertDeleteCount, 2);
    EXPECT_EQ(gStaccatoSlider, 4);  // reading stopped at the text
    std::filesystem::remove(ConfigFilePath());
    ReadConfigFile();  // a missing file changes nothing
    EXPECT_EQ(gInsertDeleteCount, 2);
}

// A real beyond the 4-byte range is left out: the option keeps its value, the fields after it
// are still read, and the file written back holds no infinity.
TEST_F(ConfigFileTest, OutOfRangeRealIsLeftOutAndTheLaterFieldsCount) {
    for (const char* big : {"1e39", "-1e39", "1e400", "3.5E+38"}) {
        RestoreDefaultOptions();
        const float before = gAccentFactor;
        std::string line =
            "0,1,1,3,.375,0,8,1,16777215,,\"\",0,0,0,BIG,1.5,0,,0,1,500,0,12632256,1,0,0,3,0,0,0,"
            "0,0,0,2,0,1,#TRUE#,0,0\r\n";
        line.replace(line.find("BIG"), 3, big);
        WriteBytes(ConfigFilePath(), line);
        ReadConfigFile();
        EXPECT_EQ(gAccentFactor, before) << big;
        EXPECT_EQ(gFermataFactor, 1.5f) << big;
        EXPECT_EQ(gBarsPerRowMode, 2) << big;
        EXPECT_EQ(gLyricAutoAlign, -1) << big;
        WriteConfigAtExit();
        const std::string written = FileBytes(ConfigFilePath());
        EXPECT_EQ(written.find("INF"), std::string::npos) << written;
        EXPECT_EQ(written.find("NF"), std::string::npos) << written;
    }
    gLyricAutoAlign = 0;
}

TEST_F(ConfigFileTest, AFailedWriteChangesNothing) {
    // A folder in the way of the file: the rename fails and nothing is replaced.
    std::filesystem::create_directories(ConfigFilePath() / "keep");
    WriteConfigAtExit();
    EXPECT_TRUE(std::filesystem::is_directory(ConfigFilePath() / "keep"));
    ReadConfigFile();
    std::filesystem::remove_all(ConfigFilePath());
}

// "deza.ini" is bounded as the settings store is: a file far beyond one line is refused unread
// (the options keep their values, the status bar says so), and a picture field longer than any
// path is not kept.
TEST_F(ConfigFileTest, AnOversizedFileIsRefusedUnread) {
    ScopedScoreWindow window;
    {
        std::ofstream out(ConfigFilePath(), std::ios::binary);
        out << "1,7,";
    }
    std::filesystem::resize_file(ConfigFilePath(), 200u << 20);  // sparse: costs no disk
    gInsertDeleteCount = 3;
    ReadConfigFile();
    EXPECT_EQ(gInsertDeleteCount, 3);
    EXPECT_EQ(gClefAddManual, 0);
    EXPECT_EQ(window.window.StatusBar1.Panels[1], gMsgSettingsStoreReset);

    std::string line = kDefaultLine;
    line.replace(line.find("\"\""), 2, "\"" + std::string(kMaxConfigFileBytes / 2, 'p') + "\"");
    std::ofstream(ConfigFilePath(), std::ios::binary | std::ios::trunc) << line;
    gBackgroundPicture = u"kept.bmp";
    ReadConfigFile();
    EXPECT_EQ(gBackgroundPicture, u"");
    EXPECT_EQ(gRunningMarker, 1);  // the fields after it are read
}

// A link planted as "deza.ini" is neither read nor written through: start-up replaces the link
// with its own file and the file it pointed to stays as it was.
TEST_F(ConfigFileTest, APlantedLinkIsNeitherReadNorWrittenThrough) {
    const std::filesystem::path victim = UserDataDir() / "victim.txt";
    std::string planted = kDefaultLine;
    planted.replace(0, 2, "1,");  // clef adding manual
    std::ofstream(victim, std::ios::binary) << planted;
    std::filesystem::create_symlink(victim, ConfigFilePath());
    ReadConfigFile();
    EXPECT_EQ(gClefAddManual, 0);
    WriteConfigAtStartup();
    EXPECT_FALSE(std::filesystem::is_symlink(ConfigFilePath()));
    EXPECT_EQ(FileBytes(victim), planted);
    EXPECT_EQ(FileBytes(ConfigFilePath()), kDefaultLine);
    std::filesystem::remove(victim);
}

}  // namespace
}  // namespace notarion
