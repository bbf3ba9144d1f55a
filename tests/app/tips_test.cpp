/*
 * Checks the tip table and its ticker, the tip window, and the product, about and news texts that
 * follow the interface script. Built-in tips are loaded first and news items then overwrite
 * entries from the front, so the ticker tests call LoadTipsAndTicker before ApplyNewsText. The
 * window tests either drive a form object's handlers directly or open the real Qt window and click
 * it. They share global state: gLanguage picks the script, gRandom picks the tip, and the stored
 * start-up setting outlives a window. Tests that change these must set them before the call that
 * reads them.
 */
#include "app/tips.h"

#include <algorithm>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QScreen>

#include <fstream>

#include "app/info_windows_qt.h"
#include "app/startup_services_qt.h"
#include "base/text.h"
#include "app/main_window_timers.h"
#include "app/settings_store.h"
#include "platform/paths.h"
#include "app_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

// The tip table is global, so it is emptied and reloaded before a test; otherwise news items
// written by one test would show up as tips in the next. The timers are reset on both sides for
// the same reason.
class TipsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ResetMainWindowTimers();
        gTipTexts.fill(std::u16string());
        LoadTipsAndTicker();
    }
    void TearDown() override {
        ResetMainWindowTimers();
        AppTest::TearDown();
    }
};

TEST_F(TipsTest, BuiltInTipsFillTheTableAndTheTickerLimit) {
    EXPECT_EQ(gTipTexts[0], BuiltInTip(0));
    EXPECT_EQ(gTipTexts[32], u"感谢您使用Notarion简谱版。");
    EXPECT_EQ(gTipTexts[37], gTipTexts[27]);
    // The limit is the length in UTF-16 units of entry 0, the text the ticker starts from.
    EXPECT_EQ(gTickerRoundLimit, static_cast<int32_t>(gTipTexts[0].size()));
    EXPECT_EQ(gTickerOn, 0);
}

// Items are counted by their closing semicolons: "新版;演出" has one, so it yields one item and entry
// 1 keeps its built-in tip. A null entry in the table means the built-in tip is expected, while
// u"" means an empty item really was stored over it.
TEST_F(TipsTest, NewsItemsEndWithASemicolon) {
    struct Case {
        const char* name;
        const char16_t* text;
        int32_t items;
        const char16_t* entry0;
        const char16_t* entry1;
        int32_t tickerOn;
    } cases[] = {
        {"two items", u"新版;演出;", 2, u"新版", u"演出", 1},
        {"text after the last ; is no item", u"新版;演出", 1, u"新版", nullptr, 1},
        {"empty first item", u";x;", 2, u"", u"x", 1},
        {"no item at all", u"nothing", 0, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gTipTexts.fill(std::u16string());
        LoadTipsAndTicker();
        // Cleared after the load because earlier cases leave the ticker on, and the last case must
        // show that text without an item does not turn it on.
        gTickerOn = 0;
        EXPECT_EQ(ApplyNewsText(c.text), c.items);
        EXPECT_EQ(gTipTexts[0], c.entry0 ? std::u16string(c.entry0) : std::u16string(BuiltInTip(0)));
        EXPECT_EQ(gTipTexts[1], c.entry1 ? std::u16string(c.entry1) : std::u16string(BuiltInTip(1)));
        EXPECT_EQ(gTickerOn, c.tickerOn);
        // The limit follows the new entry 0: 2 for "新版", 0 for the empty first item, and the
        // built-in tip's length when nothing was applied.
        EXPECT_EQ(gTickerRoundLimit, static_cast<int32_t>(gTipTexts[0].size()));
    }
}

TEST_F(TipsTest, DownloadedTextFillsTheMenuSwitchesAndStopsAt41Items) {
    std::u16string text;
    // Fifty items are offered but only indexes 0 to 40 are taken. Item 36 differs from its
    // neighbours, so an offset of one between item and table index would show in the checks on 36
    // and 37.
    for (int i = 0; i < 50; ++i) text += i == 36 ? u"ony;" : u"xyz;";
    EXPECT_EQ(ApplyNewsText(text), 41);
    EXPECT_EQ(gTipTexts[40], u"xyz");
    EXPECT_EQ(gTipTexts[36], u"ony");
    EXPECT_EQ(gTipTexts[37], u"xyz");
    EXPECT_EQ(gTipTexts[38], u"xyz");
    // With 41 items the limit keeps the length of the built-in entry 0.
    EXPECT_EQ(gTickerRoundLimit, static_cast<int32_t>(BuiltInTip(0).size()));
}

TEST_F(TipsTest, NoNewsAddressByDefault) { EXPECT_EQ(NewsAddress(), u""); }

// Tests here replace the random source and store "0" for the start-up box. Both outlive the test,
// so they are put back to a fixed 0.5 and to "1" for the tests that follow.
class TipWindowTest : public AppTest {
protected:
    void TearDown() override {
        gRandom = [] { return 0.5; };
        WriteSetting(SettingsRoot::CurrentUser, u"notarion\\Options", u"在启动时显示提示", u"1");
        AppTest::TearDown();
    }
};

TEST_F(TipWindowTest, LastLineWithoutLineEndIsATip) {
    const auto file = std::filesystem::path(std::getenv("NOTARION_DATA_DIR")) / "tips.txt";
    // Binary mode keeps the CR LF pairs exactly as written. The blank middle line must survive as
    // an empty tip, and the last line has no line end.
    std::ofstream(file, std::ios::binary) << "one\r\n\r\nthree";
    TipWindow w;
    // Set before LoadTips, which already shows a tip: 0.99 lands on the last of the three, and 0.0
    // further down on the first.
    gRandom = [] { return 0.99; };
    ASSERT_TRUE(w.LoadTips(file));
    EXPECT_EQ(w.tips, (std::vector<std::u16string>{u"one", u"", u"three"}));
    EXPECT_EQ(w.lblTipText, u"three");
    gRandom = [] { return 0.0; };
    w.cmdNextTip_Click();
    EXPECT_EQ(w.lblTipText, u"one");
    // A missing file and an empty path are both reported by the return value.
    EXPECT_FALSE(w.LoadTips(file.parent_path() / "none.txt"));
    EXPECT_FALSE(w.LoadTips({}));
}

// The start-up opens the tip window whatever the setting says, so that a user who unticked
// "在启动时显示提示" can tick it again: with "0" the window comes without a tip and with the box
// clear; ticking it stores "1" for the next start, and clearing it on a window with a tip "0".
TEST_F(TipWindowTest, StartUpOpensTheWindowEvenWhenTipsAreOffSoTheBoxCanBeTickedAgain) {
    struct Case {
        const char16_t* setting;
        bool ticked;   // as the window opens
        bool withTip;
    } cases[] = {{u"0", false, false}, {u"1", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.setting));
        gLanguage = 0;
        WriteSetting(SettingsRoot::CurrentUser, u"notarion\\Options", u"在启动时显示提示", c.setting);
        bool shown = false;
        // Queued before the window opens, because ShowTipOfTheDay returns only once the window is
        // closed; the lambda runs inside that window's own event loop.
        QTimer::singleShot(0, [&] {
            QWidget* window = QApplication::activeModalWidget();
            // Polls for up to 200 times 10 ms, about two seconds, until the modal window is the
            // tip window and not some other one.
            for (int tries = 0; (window == nullptr || window->objectName() != "frmTip") && tries < 200; ++tries) {
                QTest::qWait(10);
                window = QApplication::activeModalWidget();
            }
            if (window == nullptr || window->objectName() != QStringLiteral("frmTip")) {
                ADD_FAILURE() << "no tip window";
                return;
            }
            shown = true;
            auto* box = window->findChild<QCheckBox*>(QStringLiteral("chkLoadTipsAtStartup"));
            auto* tip = window->findChild<QLabel*>(QStringLiteral("lblTipText"));
            if (box != nullptr && tip != nullptr) {
                EXPECT_EQ(box->isChecked(), c.ticked);
                EXPECT_EQ(tip->text().isEmpty(), !c.withTip);
                // The click flips the box, so the stored value ends up the opposite of c.ticked:
                // opened with "0", the setting then reads as on.
                box->click();
            } else {
                ADD_FAILURE() << "the window has no box or no tip label";
            }
            // Closing the window ends its modal loop and lets ShowTipOfTheDay return to the test.
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        QtStartupServices services(*qobject_cast<QApplication*>(QCoreApplication::instance()), false);
        services.ShowTipOfTheDay();
        EXPECT_TRUE(shown);
        EXPECT_EQ(ShowTipsAtStartup(), !c.ticked) << "the box's new value is stored";
    }
}

// The same window is switched from traditional to simplified, which shows that captions are
// written again on each call and not just the first time.
TEST_F(TipWindowTest, CaptionsFollowTheScript) {
    TipWindow w;
    gLanguage = 1;
    w.多語言支持();
    EXPECT_EQ(w.captions[u"cmdNextTip"], u"下一條提示(&N)");
    gLanguage = 0;
    w.多語言支持();
    EXPECT_EQ(w.captions[u""], u"日积月累");
    EXPECT_EQ(w.captions[u"chkLoadTipsAtStartup"], u"在启动时显示提示(&S)");
}

// Form_Load picks its tip at random, so the test loads the script's file itself and checks that
// the shown tip is one of that file's lines.
TEST_F(TipWindowTest, TipsComeInTheInterfaceScript) {
    const struct {
        int language;
        const char* file;
    } cases[] = {{0, "TIPOFDAY.TXT"}, {1, "TIPOFDAYFT.TXT"}};
    for (const auto& c : cases) {
        gLanguage = c.language;
        TipWindow expected;
        ASSERT_TRUE(expected.LoadTips(FindFileNoCase(TipFolder(), c.file))) << c.file;
        TipWindow w;
        w.Form_Load();
        EXPECT_NE(std::find(expected.tips.begin(), expected.tips.end(), w.lblTipText), expected.tips.end())
            << c.file;
        EXPECT_EQ(gLanguage, c.language);
    }
}

// The first check relies on the setting being on, which the fixture's TearDown ensures after other
// tests. The handler stores the field's current value, so the field is changed before the call.
TEST_F(TipWindowTest, UntickedBoxIsRememberedForTheNextStart) {
    EXPECT_TRUE(ShowTipsAtStartup());
    TipWindow w;
    w.chkLoadTipsAtStartup = false;
    w.chkLoadTipsAtStartup_Click();
    EXPECT_FALSE(ShowTipsAtStartup());
    TipWindow next;
    // A second window reads the setting afresh; with tips off it loads no tip text.
    next.Form_Load();
    EXPECT_FALSE(next.chkLoadTipsAtStartup);
    EXPECT_EQ(next.lblTipText, u"");
}

// The traditional texts are set first, so the simplified pass has to undo them. Script 5 is
// neither, and the title then stays as it was.
TEST_F(AppTest, ProductTitleAndAboutTextsFollowTheScript) {
    gLanguage = 1;
    SetProductTextsForScript();
    const std::u16string traditional = gAppTitle;
    EXPECT_NE(traditional.find(u"Notarion"), std::u16string::npos);
    EXPECT_EQ(frmAbout[u"Label14"].Caption, u"       繁體版");
    EXPECT_EQ(frmAbout[u"Label6"].FontName, gDefaultFontName);
    gLanguage = 0;
    SetProductTextsForScript();
    EXPECT_NE(gAppTitle, traditional);
    EXPECT_EQ(frmAbout[u"Label14"].Caption, u"       7.2版");
    // Only three labels go back to the simplified face; the others keep the traditional one.
    EXPECT_EQ(frmAbout[u"Label7"].FontName, u"宋体");
    EXPECT_EQ(frmAbout[u"Label6"].FontName, gDefaultFontName);
    gLanguage = 5;
    const std::u16string kept = gAppTitle;
    SetProductTextsForScript();
    EXPECT_EQ(gAppTitle, kept);
}

TEST_F(AppTest, AboutBoxClosesOnItsLabelsAndDropsThePictureOffStandardScale) {
    EXPECT_TRUE(AboutBox::ClickCloses(u""));
    EXPECT_TRUE(AboutBox::ClickCloses(u"lblVersion"));
    EXPECT_FALSE(AboutBox::ClickCloses(u"Label4"));
    AboutBox box;
    // At 1440 twips to the inch, 15 twips per pixel is 96 dpi and 12 is 120 dpi. The value must be
    // in place before Form_Load, which decides about the picture, and is restored afterwards
    // because it is global.
    gScreenTwipsPerPixel = 12.0f;
    box.Form_Load();
    EXPECT_FALSE(box.backgroundPicture);
    gScreenTwipsPerPixel = 15.0f;
}

// The news window takes the script in force when it opens; a script it does not know keeps the
// texts it has.
TEST_F(AppTest, NewsWindowShowsItsFixedTextInTheScriptCentredOnTheScreen) {
    struct Case {
        int language;
        const char16_t* caption;
        const char16_t* heading;  // the text's first line
        const char16_t* contact;
    } cases[] = {
        {0, u"最新动态", u"Notarion 乐谱软件系列", u"联系：Notarion 开发组"},
        {1, u"最新動態", u"Notarion 樂譜軟件系列", u"聯繫：Notarion 開發組"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        gLanguage = c.language;
        最新动态 window;
        // show() returns at once, unlike a modal exec(), so the test can inspect the window;
        // processing events lets it be laid out first.
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.objectName(), QStringLiteral("最新动态"));
        EXPECT_TRUE(window.isModal());
        EXPECT_EQ(window.windowTitle(), QString::fromStdU16String(c.caption));
        const auto* label = window.findChild<QLabel*>("Label1");
        ASSERT_NE(label, nullptr);
        // Including the line break in the match proves that the heading is the whole first line,
        // not just its beginning.
        EXPECT_TRUE(label->text().startsWith(QString::fromStdU16String(c.heading) + u'\n'));
        EXPECT_TRUE(label->text().contains(QString::fromStdU16String(c.contact)));
        const QRect area = window.screen()->availableGeometry();
        // Centred, within the width of the window's frame border.
        EXPECT_LE((window.frameGeometry().center() - area.center()).manhattanLength(), 6);
        EXPECT_TRUE(SaveShot(window, c.language == 0 ? "news_simplified.png" : "news_traditional.png"));
        window.close();
    }
    // The second load, under the unknown script 5, must leave the simplified caption from the
    // first load untouched.
    NewsWindow kept;
    gLanguage = 0;
    kept.Form_Load();
    gLanguage = 5;
    kept.Form_Load();
    EXPECT_EQ(kept.Caption, u"最新动态");
    gLanguage = 0;
}

}  // namespace
}  // namespace notarion
