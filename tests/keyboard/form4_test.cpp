/*
 * Checks the Form4 dialog: its cycling captions, the question before the voice count changes, and
 * the trip to the main window to pick a join point. Tests call the click handlers directly, while
 * the fixture's host logs each window, timer and locking action as text and the message box gives
 * queued answers. Logs are mostly compared as whole lists, so both the order of the actions and
 * the absence of others are tested. The dialog's choices live in the global gForm4, which the
 * handlers share.
 */
#include "keyboard/form4.h"

#include "keyboard_fixture.h"
#include "layout/key_names.h"
#include "model/score_store.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

using testing::KeyboardTest;

class Form4Test : public KeyboardTest {};

// The voice count steps through 1, 2, 4, 8, 16 and back to 1, while the voice number runs from 1
// up to the current count and wraps. The third panel runs from 1 to 8, starting at 2.
TEST_F(Form4Test, PanelsCycleTheirCaptions) {
    Form4Load();
    EXPECT_EQ(gForm4.panel5, u"声部数目 1");
    EXPECT_EQ(gForm4.panel2, u"第几声部 1");
    EXPECT_EQ(gForm4.panel8, u"转换空隔 2");
    const char16_t* counts[] = {u"声部数目 2", u"声部数目 4", u"声部数目 8", u"声部数目 16", u"声部数目 1"};
    SSPanel5Click();
    SSPanel5Click();
    SSPanel2Click();
    SSPanel2Click();
    EXPECT_EQ(gForm4.panel2, u"第几声部 3");
    SSPanel2Click();
    SSPanel2Click();
    EXPECT_EQ(gForm4.panel2, u"第几声部 1") << "wraps at the voice count 4";
    // Back to one voice. In the first round below, the voice number therefore has nowhere to go
    // and stays at 1; in later rounds it moves to 2 before the new count resets it.
    gForm4 = Form4State{};
    for (const char16_t* expected : counts) {
        SSPanel2Click();
        SSPanel5Click();
        EXPECT_EQ(gForm4.panel5, expected);
        EXPECT_EQ(gForm4.panel2, u"第几声部 1") << "a new count resets the voice number";
    }
    for (int v : {3, 4, 5, 6, 7, 8, 1, 2}) {
        SSPanel8Click();
        EXPECT_EQ(gForm4Choice, v);
    }
    EXPECT_EQ(gForm4.panel8, u"转换空隔 2");
    // In traditional characters the panels keep the caption table's words.
    gLanguage = 1;
    Form4Load();
    EXPECT_EQ(gForm4.panel5, u"聲部數目 1");
    EXPECT_EQ(gForm4.panel2, u"第幾聲部 1");
    EXPECT_EQ(gForm4.panel8, u"轉換空隔 2");
    gLanguage = 0;
}

// With no change of voice count nothing is asked, but the numbered entry is still reset before the
// dialog closes.
TEST_F(Form4Test, StartWithTheSameVoiceCountAsksNothing) {
    ScoreBuilder().Voices(1).LastLine(3).Build();
    OpenForm4FromKeyboard();
    Form4Load();
    Form4StartClick();
    EXPECT_TRUE(boxes.boxes.shown.empty());
    EXPECT_EQ(host.host.log, (std::vector<std::string>{"hide keyboard", "show Form4", "reset jianpu entry",
                                                        "unload Form4", "show keyboard"}));
}

TEST_F(Form4Test, StartWithAnotherVoiceCountAsksAndNoKeepsTheScore) {
    const struct {
        int answer;
        int32_t voices;
        bool reset;
    } cases[] = {{kAnswerNo, 4, false}, {kAnswerYes, 16, true}};
    for (const auto& c : cases) {
        ScoreBuilder().Voices(4).LastLine(7).Bar(10, 0).Build();
        // Index 4 is the last of the counts 1, 2, 4, 8, 16, so the dialog asks for 16 voices
        // against the score's 4.
        gForm4.countIndex = 4;
        Form4Load();
        // Opening the dialog may log and ask on its own, so both records are emptied to leave just
        // what the start click does.
        host.host.log.clear();
        boxes.boxes.shown.clear();
        boxes.boxes.QueueAnswer(c.answer);
        Form4StartClick();
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_FALSE(boxes.boxes.shown[0].text.empty()) << "the question says what it guards";
        EXPECT_EQ(gVoiceCount, c.voices);
        // The reset is the mark of a start that went ahead: it must be missing after No, when the
        // 4 voices stay, and present after Yes.
        const bool reset = std::find(host.host.log.begin(), host.host.log.end(), "reset jianpu entry") != host.host.log.end();
        EXPECT_EQ(reset, c.reset);
        EXPECT_EQ(host.host.log.back(), "show keyboard") << "the dialog closes either way";
    }
}

// Picking the join point sets playback idle and locks editing; the placing click opens it
// again with the playback buttons a3 and a4 on and a5 and a8 off; the dialog's end brings back
// the main window the placement hid.
TEST_F(Form4Test, PlacingThePerformanceUnlocksEditingAndItsEndShowsTheMainWindow) {
    ScoreBuilder().Voices(1).LastLine(3).Build();
    // Opens the dialog by way of the keyboard, so that closing it later has a keyboard window to
    // show again.
    OpenForm4FromKeyboard();
    host.host.log.clear();
    SSPanel7Click();
    EXPECT_EQ(host.host.log, (std::vector<std::string>{"unload Form4", "lock editing", "playback idle",
                                                        "show main", "timer on", "redraw"}));
    host.host.log.clear();
    Form4JoinPointPicked();
    EXPECT_EQ(host.host.log, (std::vector<std::string>{"hide main", "timer off", "show Form4", "unlock editing",
                                                        "enable a3", "enable a4", "disable a5", "disable a8"}));
    host.host.log.clear();
    // The unload ends the session as well: the busy flag drops to 0 once the main window, its
    // timer and the keyboard are back.
    Form4Unload();
    EXPECT_EQ(host.host.log, (std::vector<std::string>{"show main", "timer on", "show keyboard"}));
    EXPECT_EQ(gKeyboardSessionBusy, 0);
}

TEST_F(Form4Test, ThePickedJoinPointAndKeySurviveStartsReset) {
    ScoreBuilder().Voices(1).LastLine(3).Build();
    OpenForm4FromKeyboard();
    SSPanel7Click();
    EXPECT_EQ(gKeyboardSessionBusy, 1);
    EXPECT_EQ(host.host.status, gTitleSystemInfo + u":" + gPromptPickJoinPoint);
    host.host.SetCursor(2, 17);
    Form4JoinPointPicked();
    EXPECT_EQ(host.host.status, gTitleSystemInfo + u":欢迎使用。");
    host.host.keyChooserAnswer = -1;  // closed without a choice: nothing is picked
    // A code left over from an earlier choice. Closing the chooser must not pass it off as picked,
    // so keyChosen stays false.
    gChosenKeyCode = 4;
    qca12Click();
    EXPECT_FALSE(gForm4.keyChosen);
    host.host.keyChooserAnswer = 7;
    qca12Click();
    EXPECT_EQ(gKeyChooserFromForm4, 1);
    // The start resets the entry, yet the cursor and key 7 must come through it, and the session
    // is no longer busy.
    Form4StartClick();
    EXPECT_EQ(host.host.cursorLine, 2);
    EXPECT_EQ(host.host.cursorColumn, 17);
    EXPECT_EQ(gChosenKeyCode, 7);
    EXPECT_EQ(gKeyboardSessionBusy, 0);
}

}  // namespace
}  // namespace notarion
