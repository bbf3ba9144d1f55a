// The input dialogs as Qt windows driven by clicks: the grace-note dialog Form9, the key
// chooser Form8, the credits dialog Sezi2, the text dialog Form10 and the volta picker
// 设置跳转, with their captions in both scripts. A picture of each goes to the build folder.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "click_fixture.h"
#include "input/grace_dialog_qt.h"
#include "input/small_dialogs_qt.h"
#include "layout/key_names.h"
#include "model/score_texts.h"
#include "model/undo.h"
#include "platform/qt_text.h"
#include "texts/global_texts.h"
#include "texts/input_captions.h"
#include "texts/language.h"

namespace notarion {
namespace {

// Tests find controls by object name, drive buttons through Press and read the outcome from the
// score's cells or from the global values the dialogs write. For grace notes, GraceClick puts a
// script into the input services, and a page click then runs it on a real Form9; the other dialogs
// are built directly in the tests. Language, key choice, credits and Form10's state are globals
// that outlive a dialog, so tests set the values they depend on before opening one.
void Press(QWidget& dialog, const char* name) {
    QPushButton* button = dialog.findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Tries buttons, then labels, then line edits, so one call serves whichever kind of control
// carries the name. An unknown name gives "<missing>", which fails the caller's comparison instead
// of dereferencing null.
QString TextOf(QWidget& dialog, const char* name) {
    if (auto* b = dialog.findChild<QPushButton*>(QString::fromUtf8(name))) return b->text();
    if (auto* l = dialog.findChild<QLabel*>(QString::fromUtf8(name))) return l->text();
    if (auto* e = dialog.findChild<QLineEdit*>(QString::fromUtf8(name))) return e->text();
    return QStringLiteral("<missing>");
}

void SavePicture(QWidget& dialog, const char* file) {
    dialog.resize(dialog.sizeHint());
    dialog.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) + "/" + file);
}

class DialogsTest : public ClickTest {
protected:
    void SetUp() override {
        ClickTest::SetUp();
        Build(kVoiceJianpu);
        Note(10, 0, 4);
    }
    // The language is a global that would carry over into the next test, so script 0 and its texts
    // are restored first.
    void TearDown() override {
        gLanguage = 0;
        ApplyGlobalTexts();
        ClickTest::TearDown();
    }
    static void SetLanguage(int language) {
        gLanguage = language;
        ApplyGlobalTexts();
    }
    // The grace-note click on (10, 0) with a script acting on the real dialog.
    bool GraceClick(std::function<void(Form9&)> script) {
        // The script is captured by value because the stored function stays in the services after
        // GraceClick returns.
        input.services.graceDialogScript = [script] {
            Form9 dialog;
            dialog.show();
            script(dialog);
            // A script may leave the dialog open; it is then closed here as if from its title bar.
            if (dialog.isVisible()) dialog.close();
        };
        return Click(23, 10, 0, 30);
    }
    static int Grace(int slot, int attribute) {
        return attribute == kAttrCode ? GetItemCode(10, 0, slot, kAttrCode) : GetItemAttr(10, 0, slot, attribute);
    }
};

// Every caption of the five dialogs, blanks as given.
TEST_F(DialogsTest, CaptionsInBothScripts) {
    struct Caption {
        const char* control;  // "" the window
        const char16_t* simplified;
        const char16_t* traditional;
    };
    const std::vector<Caption> form9 = {
        {"", u"添加倚音", u"添加倚音"},          {"Command1", u"输入第一音", u"輸入第一音"},
        {"Command2", u"输入第二音", u"輸入第二音"}, {"Command3", u"清除一二音", u"清除一二音"},
        {"Command4", u"清除第二音", u"清除第二音"}, {"Command5", u"确 定", u"確 定"},
        {"Command6", u"取 消", u"取 消"},         {"Command10", u"清除", u"清除"},
        {"Command11", u"清除", u"清除"},          {"Command12", u"清除", u"清除"},
        {"Command13", u"前倚音", u"前倚音"},        {"Command14", u"后倚音", u"後倚音"},
        {"Command15", u"清除第三音", u"清除第三音"}, {"Command16", u"输入第三音", u"輸入第三音"},
        {"Command17", u"清除第四音", u"清除第四音"}, {"Command18", u"输入第四音", u"輸入第四音"},
    };
    const std::vector<Caption> form8 = {{"", u"选择调性", u"選擇調性"}, {"Command2", u"确   定", u"確   定"},
                                        {"Command1_0", u"1=bC", u"1=bC"}, {"Command1_14", u"1=C", u"1=C"}};
    const std::vector<Caption> sezi2 = {
        {"", u"设置作曲、作词", u"設定作曲、作詞"}, {"Label1_0", u"作曲", u"作曲"}, {"Label1_1", u"作词", u"作詞"},
        {"Label1_2", u"曲名", u"曲名"}, {"Command1", u"确定", u"確定"}, {"Command2", u"取消", u"取消"},
    };
    // The boxes' caption texts, which the load replaces at once by the credits.
    const auto sezi2Table = Sezi2Captions();
    // The six rows for window, labels and buttons listed above plus the two text boxes make eight.
    // The assert ends the test on a shorter table, so reading rows 6 and 7 stays in range.
    ASSERT_EQ(sezi2Table.size(), 8u);
    EXPECT_EQ(sezi2Table[6].control, u"Text1");
    EXPECT_EQ(sezi2Table[6].simplified, u"作曲：");
    EXPECT_EQ(sezi2Table[6].traditional, u"作曲：");
    EXPECT_EQ(sezi2Table[7].control, u"Text2");
    EXPECT_EQ(sezi2Table[7].simplified, u"作词：");
    EXPECT_EQ(sezi2Table[7].traditional, u"作詞：");
    const std::vector<Caption> form10 = {{"", u"请输入文本", u"請輸入文本"}, {"Command1", u"确  定", u"確  定"},
                                         {"Command2", u"字体设置", u"字體設定"}};
    const std::vector<Caption> jump = {{"", u"设置跳转", u"設定跳轉"}, {"Command2", u"确 定", u"確 定"},
                                       {"Label1_3", u"4", u"4"}, {"Command1_35", u"8", u"8"}};
    auto check = [](QWidget& dialog, const std::vector<Caption>& captions, int language) {
        for (const Caption& c : captions) {
            const QString expected = Q(language == 0 ? c.simplified : c.traditional);
            const QString shown = *c.control ? TextOf(dialog, c.control) : dialog.windowTitle();
            EXPECT_EQ(shown, expected) << dialog.objectName().toStdString() << "." << c.control << " script " << language;
        }
    };
    for (int language : {0, 1}) {
        SetLanguage(language);
        // With both credits empty, Sezi2 fills its boxes with the default texts, so the picture
        // shows those rather than names left by an earlier test.
        gComposerText.clear();
        gLyricistText.clear();
        const char* suffix = language == 0 ? ".png" : "_traditional.png";
        Form9 f9;
        check(f9, form9, language);
        SavePicture(f9, (std::string("form9") + suffix).c_str());
        Form8 f8;
        check(f8, form8, language);
        SavePicture(f8, (std::string("form8") + suffix).c_str());
        Sezi2 s2;
        check(s2, sezi2, language);
        SavePicture(s2, (std::string("sezi2") + suffix).c_str());
        Form10 f10;
        check(f10, form10, language);
        SavePicture(f10, (std::string("form10") + suffix).c_str());
        设置跳转 jp;
        check(jp, jump, language);
        SavePicture(jp, (std::string("jump_setting") + suffix).c_str());
    }
}

// Digit, octave and duration are chosen first, and Command1 then enters them together into slot
// 21: Command7_2 comes back as pitch 4, Command8_1 as octave 12, Command9_1 as duration 48. Slot
// 20 holds the anchor, which reads "before" when no side was chosen.
TEST_F(DialogsTest, TheFirstGraceNoteTakesTheChoices) {
    ASSERT_TRUE(GraceClick([](Form9& d) {
        Press(d, "Command7_2");  // "3"
        Press(d, "Command8_1");  // ":" above
        Press(d, "Command9_1");  // "="
        Press(d, "Command1");
        Press(d, "Command5");
    }));
    EXPECT_EQ(Grace(20, kAttrCode), kCodeGraceBefore);
    EXPECT_EQ(Grace(21, kAttrCode), kCodeJianpuNote);
    EXPECT_EQ(Grace(21, kAttrPitch), 4);
    EXPECT_EQ(Grace(21, kAttrOctave), 12);
    EXPECT_EQ(Grace(21, kAttrDuration), 48);
    EXPECT_EQ(Grace(21, kAttrAccidental), 0);
}

// Command9_0 is in force when the first grace note is entered and gives slot 21 its 96. Pressing
// Command9_2 before the second note neither changes that value nor gives slot 22 one of its own,
// which stays 0. The accidental, by contrast, is kept per note.
TEST_F(DialogsTest, TheGroupsDurationLivesOnTheFirstGraceNote) {
    GraceClick([](Form9& d) {
        Press(d, "Command7_0");
        Press(d, "Command9_0");
        Press(d, "Command1");
        Press(d, "Command9_2");
        Press(d, "Command8_6");  // sharp
        Press(d, "Command2");
        Press(d, "Command14");   // after the note
        Press(d, "Command5");
    });
    EXPECT_EQ(Grace(21, kAttrDuration), 96);
    EXPECT_EQ(Grace(22, kAttrDuration), 0);
    EXPECT_EQ(Grace(22, kAttrAccidental), 1);
    EXPECT_EQ(Grace(20, kAttrCode), kCodeGraceAfter);
}

// Each clear button takes away its grace note together with the later ones: Command4, for the
// second, leaves only slot 21, and Command17, for the fourth, leaves 21, 22 and 24. Command3
// empties all four slots.
TEST_F(DialogsTest, ClearButtons) {
    struct Case {
        const char* button;
        std::vector<int> left;  // grace slots that keep their note
    };
    const Case cases[] = {
        {"Command3", {}}, {"Command4", {21}}, {"Command15", {21, 22}}, {"Command17", {21, 22, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Build(kVoiceJianpu);
        Note(10, 0, 4);
        GraceClick([&c](Form9& d) {
            Press(d, "Command7_0");
            for (const char* enter : {"Command1", "Command2", "Command16", "Command18"}) Press(d, enter);
            Press(d, c.button);
            Press(d, "Command5");
        });
        // Slot 23 is missing from the list because it holds the main note; the grace notes sit
        // around it.
        for (int slot : {21, 22, 24, 25}) {
            const bool kept = std::find(c.left.begin(), c.left.end(), slot) != c.left.end();
            EXPECT_EQ(Grace(slot, kAttrCode), kept && !c.left.empty() ? kCodeJianpuNote : 0) << slot;
        }
    }
}

// Only the second grace note is entered, so slot 21 is empty when the dialog ends. Command5 and
// the title bar lead to the same result: the note in slot 22 is dropped, while slot 20 still reads
// as a "before" anchor. Closing the window is therefore no cancel here, unlike Command6.
TEST_F(DialogsTest, ConfirmingWithoutAFirstGraceNoteRemovesTheGroup) {
    for (bool closeBox : {false, true}) {
        Build(kVoiceJianpu);
        Note(10, 0, 4);
        GraceClick([closeBox](Form9& d) {
            Press(d, "Command7_1");
            Press(d, "Command2");
            if (closeBox) d.close();
            else Press(d, "Command5");
        });
        EXPECT_EQ(Grace(22, kAttrCode), 0) << closeBox;
        EXPECT_EQ(Grace(20, kAttrCode), kCodeGraceBefore) << closeBox;
    }
}

// "取 消" gives the cell back as the click found it, grace notes and anchor included, and the
// click leaves no step.
TEST_F(DialogsTest, CancelGivesTheCellBackAndLeavesNoStep) {
    // Seeds an existing group, an "after" anchor and a note in slot 21, before the snapshot is
    // taken. The script then enters notes over it, so a cancel that merely cleared the grace slots
    // would fail the comparison.
    SetItemAttr(10, 0, 20, kAttrCode, kCodeGraceAfter);
    Note(10, 0, 2, 24, 21);
    const Snapshot before = TakeSnapshot(7);
    EXPECT_FALSE(GraceClick([](Form9& d) {
        Press(d, "Command7_4");
        Press(d, "Command1");
        Press(d, "Command2");
        Press(d, "Command6");
    }));
    EXPECT_EQ(TakeSnapshot(7), before);
    EXPECT_EQ(gUndoIndex, 0);
    EXPECT_EQ(gScoreModified, 0);
}

TEST_F(DialogsTest, KeyChooser) {
    struct Case {
        const char* button;  // nullptr: "确   定" at once
        int key, spelling;
    };
    // The enharmonic twins differ in their spelling flag only: 1=#F and 1=bG, 1=bC and 1=B.
    const Case cases[] = {{"Command1_11", 6, 1}, {"Command1_2", 6, 0},  {"Command1_0", -1, 1},
                          {"Command1_9", -1, 0}, {"Command1_13", 1, 0}, {"Command1_10", -2, 0},
                          {nullptr, 0, 0}};
    for (const Case& c : cases) {
        // The starting values 9 and 1 differ from the 0 and 0 of the last case, which shows that
        // confirming without a choice writes a result of its own instead of leaving the old one.
        gChosenKeyCode = 9;
        gChosenKeySpelling = 1;
        Form8 dialog;
        dialog.show();
        if (c.button) Press(dialog, c.button);
        Press(dialog, "Command2");
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(gChosenKeyCode, c.key);
        EXPECT_EQ(gChosenKeySpelling, c.spelling);
        EXPECT_EQ(gKeyChoiceCancelled, 0);
    }
}

// Closed from its title bar the chooser chooses nothing, and the next key click applies no key.
TEST_F(DialogsTest, TheKeyChooserClosedFromItsTitleBarChangesNothing) {
    // Command1_3 is pressed but never confirmed, so the 7 stored here must survive: a key button
    // only marks a choice, and Command2 commits it.
    gChosenKeyCode = 7;
    {
        Form8 dialog;
        dialog.show();
        Press(dialog, "Command1_3");
        dialog.close();
    }
    EXPECT_EQ(gChosenKeyCode, 7);
    EXPECT_EQ(gKeyChoiceCancelled, 1);
    // The cancel flag is still set from the closed dialog when tool 39 is clicked, so the click
    // returns false and the score stays equal to this snapshot.
    const Snapshot before = TakeSnapshot(7);
    EXPECT_FALSE(Click(39, 5, 0, 23));
    EXPECT_EQ(TakeSnapshot(7), before);
}

TEST_F(DialogsTest, CreditsDialog) {
    gComposerText.clear();
    gLyricistText = u"词：某";
    gScoreTitle.clear();
    {
        Sezi2 dialog;
        dialog.show();
        EXPECT_EQ(TextOf(dialog, "Text1"), QStringLiteral("作曲："));
        EXPECT_EQ(TextOf(dialog, "Text2"), QStringLiteral("词：某"));
        Press(dialog, "Command2");
    }
    EXPECT_EQ(gComposerText, u"");  // Cancel keeps the texts as they were
    EXPECT_EQ(gLyricistText, u"词：某");
    {
        // A new dialog loads from the globals again. Only the title is typed, so the composer text
        // stored on confirming is the default its box was showing.
        Sezi2 dialog;
        dialog.show();
        dialog.findChild<QLineEdit*>("Text3")->setText(QStringLiteral("小曲"));
        Press(dialog, "Command1");
    }
    EXPECT_EQ(gComposerText, u"作曲：");
    EXPECT_EQ(gScoreTitle, u"小曲");
}

// The three texts are the score's: confirming texts that differ from them marks the score
// modified, confirming them as they are or cancelling does not. A credit the score lacks comes
// into it with its default text, which is a change.
TEST_F(DialogsTest, TheCreditsMarkTheScoreOnlyWhenTheyChange) {
    struct Case {
        const char* name;
        const char16_t* composer;  // the score's composer text
        const char* typedTitle;    // typed over the title box, or null
        const char* button;
        int32_t modified;
    } cases[] = {
        {"confirmed as shown", u"作曲：甲", nullptr, "Command1", 0},
        {"title typed, confirmed", u"作曲：甲", "新曲名", "Command1", 1},
        {"title typed, cancelled", u"作曲：甲", "新曲名", "Command2", 0},
        {"default composer text confirmed", u"", nullptr, "Command1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, since a confirmed case changes them. The lyricist text is not
        // empty, so in the last case the default composer text is the only difference.
        gComposerText = c.composer;
        gLyricistText = u"作词：乙";
        gScoreTitle = u"小曲";
        gScoreModified = 0;
        const int32_t undoIndex = gUndoIndex;
        Sezi2 dialog;
        dialog.show();
        if (c.typedTitle != nullptr) dialog.findChild<QLineEdit*>("Text3")->setText(QString::fromUtf8(c.typedTitle));
        Press(dialog, c.button);
        EXPECT_EQ(gScoreModified, c.modified);
        EXPECT_EQ(gUndoIndex, undoIndex) << "no undo step";
    }
}

TEST_F(DialogsTest, TheTextDialogKeepsItsTextAndFontBetweenUses) {
    // Stands in for the font choice that Command2 starts: it writes into the state it is handed
    // and returns true for an accepted choice. Being static, it must be set back to null at the
    // end, or later tests would still use it.
    Form10::ChooseFont = [](QWidget*, Form10State& state) {
        state.FontName = u"Noto Sans CJK SC";
        state.FontBold = true;
        return true;
    };
    {
        Form10 dialog;
        dialog.show();
        dialog.findChild<QLineEdit*>("Text1")->setText(QStringLiteral("渐慢"));
        Press(dialog, "Command2");
        Press(dialog, "Command1");
        EXPECT_FALSE(dialog.isVisible());
        // The same window is shown again after confirming, so its text must survive being hidden.
        // Once the window is destroyed, the checks below read text and font from gForm10.
        dialog.show();
        EXPECT_EQ(TextOf(dialog, "Text1"), QStringLiteral("渐慢"));
        dialog.close();
    }
    EXPECT_EQ(gForm10.Text1, u"渐慢");
    EXPECT_EQ(gForm10.FontName, u"Noto Sans CJK SC");
    EXPECT_TRUE(gForm10.FontBold);
    Form10::ChooseFont = nullptr;
}

// The button indices fit groups of nine, with digit index % 9 in group index / 9. Command1_1 and
// Command1_21 are digit 1 of group 0 and digit 3 of group 2, giving "1.3."; the untouched group
// between them adds nothing. Command1_9 and Command1_10 are digits 0 and 1 of one group, so only
// "1." remains.
TEST_F(DialogsTest, VoltaNumbers) {
    struct Case {
        std::vector<const char*> digits;
        bool titleBar;
        const char16_t* text;
    };
    const Case cases[] = {
        {{"Command1_1", "Command1_21"}, false, u"1.3."},
        {{"Command1_11"}, false, u"2."},
        {{"Command1_9", "Command1_10"}, false, u"1."},  // a later digit of a group replaces it
        {{"Command1_0"}, false, u"0."},
        {{}, false, u""},
        {{"Command1_1"}, true, u""},
    };
    VoltaNumberText = u"9.";
    for (const Case& c : cases) {
        设置跳转 dialog;
        dialog.show();
        for (const char* d : c.digits) Press(dialog, d);
        // Closing from the title bar drops the pressed digit: Command1_1 alone ends as an empty
        // text, not as "1.".
        if (c.titleBar) dialog.close();
        else Press(dialog, "Command2");
        EXPECT_EQ(跳转rt(), c.text);
    }
}

}  // namespace
}  // namespace notarion
