/*
 * Drives the page text window at three levels: its model, its Qt window and the menu command that
 * opens it. Opening raises gPageTextInput and takes the font that the text dialog leaves in
 * gForm10; leaving stores the text and font in the current page's record and lowers the flag. The
 * tests share these globals, so each sets the values it relies on. Open comes before Form_Load, or
 * before the model is handed to a window.
 */
#include "app/page_text_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include "app/main_window.h"
#include "app/page_text_window_qt.h"
#include "app/tool_commands.h"
#include "app_fixture.h"
#include "input/small_dialogs.h"
#include "files/score_file.h"
#include "model/line_tables.h"
#include "model/settings.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

class PageTextWindowTest : public AppTest {
protected:
    // Scroll value 0 lies well inside -100 to 100, so a step up to -1 and back stays within the
    // range.
    void SetUp() override {
        AppTest::SetUp();
        gCurrentPage = 0;
        VScroll3.Min = -100;
        VScroll3.Max = 100;
        VScroll3.Value = 0;
        Form1.Pic0.Width = 9000;
        Form1.Pic0.Height = 6000;
        // The page stays the current one while it scrolls.
        VScroll1.Value = 0;
        Form1.立体.Height = 100000;
    }
    // Form_Load has not run on the returned model; tests that check captions or text call it
    // themselves.
    static PageTextWindowModel Opened() {
        PageTextWindowModel model;
        model.Open();
        return model;
    }
};

TEST_F(PageTextWindowTest, StoresTheTextAndTheFontSizeRoundedHalfToEven) {
    struct Row { double size; int16_t stored; };
    // Rounding half up would turn 10.5 into 11; half to even gives 10, while 11.5 goes to 12.
    for (Row row : {Row{10.5, 10}, Row{11.5, 12}, Row{12, 12}, Row{9.4, 9}}) {
        gScoreModified = 0;
        EXPECT_TRUE(StorePageText(2, u"页\r\n文", PageTextFont{u"宋体", row.size, true, false}));
        const PageRecord& record = gPageTable[2];
        EXPECT_EQ(record.freeTextSize, row.stored) << row.size;
        EXPECT_EQ(record.freeText, u"页\r\n文");
        EXPECT_EQ(record.freeTextFont, u"宋体");
        // True is stored as -1, not 1.
        EXPECT_EQ(record.freeTextBold, -1);
        EXPECT_EQ(record.freeTextItalic, 0);
        EXPECT_EQ(gScoreModified, 1);
        // The same again changes nothing and leaves the score unmodified.
        gScoreModified = 0;
        // The size passed is still the unrounded 10.5 while the record holds 10, so this must
        // count as no change.
        EXPECT_FALSE(StorePageText(2, u"页\r\n文", PageTextFont{u"宋体", row.size, true, false}));
        EXPECT_EQ(gScoreModified, 0);
        // Clears the page between rows: 11.5 and 12 are both stored as 12, so without this the
        // third row would change nothing and its first store would return false.
        StorePageText(2, u"", PageTextFont{});
    }
}

TEST_F(PageTextWindowTest, CaptionsTextAndMovingUpAndDown) {
    gPageTable[0].freeText = u"旧";
    struct Row { int32_t language; std::u16string_view start, font; };
    for (Row row : {Row{0, u"全屏文本－请以回车键换行", u"设置字体"},
                    Row{1, u"全屏文本－請以回車鍵換行", u"設置字體"}}) {
        gLanguage = row.language;
        PageTextWindowModel model = Opened();
        EXPECT_EQ(gPageTextInput, 1);
        model.Form_Load();
        EXPECT_EQ(model.caption.substr(0, row.start.size()), row.start);
        EXPECT_EQ(model.sezizitiCaption, row.font);
        EXPECT_EQ(model.text, u"旧");
        // The down step undoes the up step, so both languages start from the same position.
        const int32_t scroll = VScroll3.Value;
        model.sangyi_Click();
        EXPECT_EQ(VScroll3.Value, scroll - 1);
        EXPECT_EQ(model.textTop, 200);
        model.xiayi_Click();
        EXPECT_EQ(VScroll3.Value, scroll);
        EXPECT_EQ(model.textTop, 0);
        model.Form_QueryUnload();
        EXPECT_EQ(gPageTextInput, 0);
    }
}

TEST_F(PageTextWindowTest, TypedTextIsStoredByExitAndByTheCloseBox) {
    gForm10.FontName = u"宋体";
    gForm10.FontSize = 10.5;
    for (bool byExit : {true, false}) {
        gScoreModified = 0;
        // Text left by the first pass would hide a failed store in the second.
        gPageTable[0].freeText.clear();
        PageTextWindow window(Opened());
        window.show();
        EXPECT_LT(window.windowOpacity(), 1.0);
        window.Text4()->setFocus();
        QTest::keyClicks(window.Text4(), QStringLiteral("ab"));
        // Return in the edit box must reach the record as "\r\n".
        QTest::keyClick(window.Text4(), Qt::Key_Return);
        QTest::keyClicks(window.Text4(), QStringLiteral("c"));
        if (byExit) SaveShot(window, "page_text.png");
        if (byExit)
            window.findChild<QAction*>(QStringLiteral("tvcu"))->trigger();
        else
            window.close();
        EXPECT_EQ(gPageTable[0].freeText, u"ab\r\nc") << byExit;
        EXPECT_EQ(gPageTable[0].freeTextSize, 10);
        EXPECT_EQ(gPageTable[0].freeTextFont, u"宋体");
        EXPECT_EQ(gScoreModified, 1);
        EXPECT_EQ(gPageTextInput, 0);
    }
}

TEST_F(PageTextWindowTest, TheFontComesFromTheTextDialogOnOpeningAndFromItsMenu) {
    // Static, so that the lambda can count calls without a capture.
    static int shown = 0;
    shown = 0;
    ShowTextDialogForPageText = [] {
        ++shown;
        gForm10.FontName.clear();  // no face chosen: the default face
        // Different sizes tell the call on opening (14) from the menu's (9).
        gForm10.FontSize = shown == 1 ? 14 : 9;
        gForm10.FontBold = shown == 2;
    };
    PageTextWindowModel model = Opened();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(model.font.name, gDefaultFontName);
    EXPECT_EQ(model.font.size, 14);
    model.Form_Load();
    model.seziziti_Click();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(model.font.size, 9);
    EXPECT_TRUE(model.font.bold);
}

TEST_F(PageTextWindowTest, TheStoredTextIsSavedAndReadBack) {
    StorePageText(0, u"第一页\r\n说明", PageTextFont{u"宋体", 11.5, false, true});
    const auto path = dataDir.Path() / "page_text.mus";
    ASSERT_TRUE(WriteScoreFile(PathText(path), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
    // Empties the document, so the values checked below can only come from the file.
    ResetDocument();
    ASSERT_TRUE(ReadScoreFile(PathText(path), 0));
    const PageRecord& record = gPageTable[0];
    EXPECT_EQ(record.freeText, u"第一页\r\n说明");
    EXPECT_EQ(record.freeTextFont, u"宋体");
    EXPECT_EQ(record.freeTextSize, 12);
    EXPECT_EQ(record.freeTextItalic, -1);
    EXPECT_EQ(record.freeTextBold, 0);
}

TEST_F(PageTextWindowTest, OpensFromItsMenuCommand) {
    InstallPageTextWindow();
    ShowTextDialogForPageText = [] {};  // the font as the text dialog last had it
    // Queued before the command runs, because the modal window holds up RunToolCommand; the timer
    // fires inside that window's event loop.
    QTimer::singleShot(0, [] {
        auto* window = dynamic_cast<PageTextWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(gPageTextInput, 1);
        window->Text4()->setPlainText(QStringLiteral("标题"));
        // Closes the window, which lets RunToolCommand return to the checks below.
        window->findChild<QAction*>(QStringLiteral("tvcu"))->trigger();
    });
    RunToolCommand(u"SuRuYewenben");
    EXPECT_EQ(gPageTable[0].freeText, u"标题");
    EXPECT_EQ(gPageTextInput, 0);
}

}  // namespace
}  // namespace notarion
