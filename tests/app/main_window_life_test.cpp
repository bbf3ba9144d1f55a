/*
 * Calls the main window's start, close and unload handlers directly and checks what they leave in
 * global state: menu marks and visibility, settings, the wheel hook and the message boxes shown.
 * Each test sets the globals a handler reads, calls it, then reads the results back. Because that
 * state outlives a test, the fixture resets it both before and after.
 */
#include "app/main_window_life.h"

#include "app/config_file.h"
#include "app/main_window.h"
#include "app/main_window_timers.h"
#include "app/main_window_view.h"
#include "app/options.h"
#include "app/tips.h"
#include "app_fixture.h"
#include "model/settings.h"

namespace notarion {
namespace {

class LifeTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetMenuStates();
        RestoreDefaultOptions();
        gSettingsFloats[kSettingExiting] = 0;
        gScoreModified = 0;
    }
    void TearDown() override {
        gKeyEntryMode = 0;
        gPlaybackStatus = 0;
        gKeyboardSessionBusy = 0;
        gScoreModified = 0;
        gTipTexts.fill(std::u16string());
        // Undoes the replacement a test may have made of this global function pointer, so that
        // later tests call the original.
        M14_Click = saved_;
        ResetMenuStates();
        RestoreDefaultOptions();
        std::filesystem::remove(ConfigFilePath());
        AppTest::TearDown();
    }
    // Initialized when the fixture is constructed, before the test body can replace the pointer.
    bool (*saved_)() = M14_Click;
};

TEST_F(LifeTest, InitformMarksOneBarsPerRowEntryAndTheInsertWidth) {
    struct Case {
        int32_t barsPerRow;
        const char16_t* marked;
        int32_t insertCount;
        const char16_t* insertMarked;
    } cases[] = {
        {3, u"yhwxja", 10, u"crsc1_9"},
        {-1, u"bzdtj", 11, u"yihh"},
        {1, u"sbyf", 1, u"crsc1_0"},
        {0, u"ssyf", 0, nullptr},  // below 1: nothing marked
    };
    // Menu states are not reset between rows, so the counts also prove that Initform clears the
    // previous row's mark.
    for (const Case& c : cases) {
        gBarsPerRowMode = c.barsPerRow;
        gInsertDeleteCount = c.insertCount;
        Initform();
        int marked = 0;
        for (const char16_t* name : {u"bzdtj", u"ssyf", u"sbyf", u"yhwxj", u"yhwxja"})
            marked += MenuChecked(name) ? 1 : 0;
        EXPECT_EQ(marked, 1);
        EXPECT_TRUE(MenuChecked(c.marked));
        int widths = MenuChecked(u"yihh") ? 1 : 0;
        // The entry's digit is the count less one: a count of 1 marks crsc1_0 and 10 marks
        // crsc1_9, while 11 marks yihh instead.
        for (int i = 0; i < 10; ++i)
            widths += MenuChecked(u"crsc1_" + std::u16string(1, char16_t(u'0' + i))) ? 1 : 0;
        EXPECT_EQ(widths, c.insertMarked ? 1 : 0);
        if (c.insertMarked) {
            EXPECT_TRUE(MenuChecked(c.insertMarked));
        }
    }
}

TEST_F(LifeTest, InitformPairsAndInvertedOptions) {
    gAutosaveOff = 1;
    gChordStacking = 1;
    gPageSwitchMode = 0;
    Initform();
    EXPECT_FALSE(MenuChecked(u"aqbh"));
    EXPECT_TRUE(MenuChecked(u"zddj"));
    EXPECT_FALSE(MenuChecked(u"zjqd"));
    EXPECT_TRUE(MenuChecked(u"ymqh"));
    gAutosaveOff = 0;
    gChordStacking = 0;
    Initform();
    EXPECT_TRUE(MenuChecked(u"aqbh"));
    EXPECT_TRUE(MenuChecked(u"zjqd"));
}

TEST_F(LifeTest, LoadHidesTheLanguageMenuAndReadsTheNewsSwitches) {
    struct Case {
        // Only a lowercase y in third place shows the entry: "ay" has it second, and "abY" has a
        // capital.
        const char16_t* entry36;
        bool shown;
    } cases[] = {{u"aby", true}, {u"ay", false}, {u"abY", false}, {u"", false}};
    for (const Case& c : cases) {
        ResetMenuStates();
        gTipTexts[36] = c.entry36;
        Form_Load();
        EXPECT_FALSE(MenuVisible(u"yyxz"));
        EXPECT_EQ(MenuVisible(u"xzxb"), c.shown);
        EXPECT_TRUE(gTimer1Enabled);
        EXPECT_TRUE(gWheelHookInstalled);
    }
}

TEST_F(LifeTest, CloseIsRefusedWhileBusy) {
    gPlaybackStatus = kPlaybackPlaying;
    bool cancel = false;
    Form_QueryUnload(cancel);
    EXPECT_TRUE(cancel);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgCannotCloseNow);
    EXPECT_EQ(gSettingsFloats[kSettingExiting], 0.0f);
}

TEST_F(LifeTest, CloseGoesOnOnlyWhenTheScoreIsSafe) {
    // Static, because a lambda must capture nothing to convert to the plain function pointer
    // M14_Click.
    static bool saveResult = false;
    M14_Click = [] { return saveResult; };
    struct Case {
        const char* name;
        int32_t modified;
        int answer;
        bool saveOk;
        bool cancelled;
    } cases[] = {
        {"not modified: no question", 0, kAnswerYes, false, false},
        {"cancel keeps the window", 1, kAnswerCancel, true, true},
        {"no discards", 1, kAnswerNo, false, false},
        {"yes and saved", 1, kAnswerYes, true, false},
        {"yes but the save failed", 1, kAnswerYes, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A close that goes through removes the hook, so each row installs it again.
        InstallWheelHook();
        gSettingsFloats[kSettingExiting] = 0;
        gScoreModified = c.modified;
        saveResult = c.saveOk;
        boxes.boxes.shown.clear();
        // An unmodified score asks nothing, so no answer is queued for it.
        if (c.modified == 1) boxes.boxes.QueueAnswer(c.answer);
        bool cancel = false;
        Form_QueryUnload(cancel);
        EXPECT_EQ(cancel, c.cancelled);
        EXPECT_EQ(boxes.boxes.shown.size(), c.modified == 1 ? 1u : 0u);
        EXPECT_EQ(gSettingsFloats[kSettingExiting], c.cancelled ? 0.0f : 1.0f);
        EXPECT_EQ(gWheelHookInstalled, c.cancelled);
    }
}

// Three values of gChordStacking tell the outcomes apart: 0 is stored at startup, 1 is what
// unloading would store if it saved, and 5 would remain if reading the file changed nothing.
TEST_F(LifeTest, UnloadWithSaveStateOffKeepsTheStoredOptionsAndClearsTheMarker) {
    gChordStacking = 0;
    WriteConfigAtStartup();
    gChordStacking = 1;
    gSaveStateOff = 1;
    Form_Unload();
    gChordStacking = 5;
    ReadConfigFile();
    EXPECT_EQ(gChordStacking, 0);
    EXPECT_EQ(gSaveStateOff, 1);
    EXPECT_EQ(gRunningMarker, 0);
}

}  // namespace
}  // namespace notarion
