// The main window's tool bars as a user sees them: every button that has a tooltip shows a
// picture, and no tool bar or palette lies over the page's scroll bars. A picture of the window
// stays in the build folder for a person to look at.
#include <QScrollBar>
#include <QToolBar>
#include <QWidgetAction>

#include "app/language_switch.h"
#include "main_window_fixture.h"
#include "render/item_draw.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

class ToolbarPicturesTest : public MainWindowTest {
protected:
    void TearDown() override {
        Script(0);
        MainWindowTest::TearDown();
    }
    // The window's texts in a script, as the language switch sets them.
    void Script(int language) {
        gLanguage = language;
        SetProductTexts();
        ApplyGlobalTexts();
        ApplyForm1Texts();
        SettleEventLoop();
    }
    // Pixels of a button's picture that differ from its corner: none for a blank picture.
    static int Ink(const QIcon& icon) {
        const QImage image = icon.pixmap(QSize(24, 22)).toImage();
        if (image.isNull()) return 0;
        const QRgb corner = image.pixel(0, 0);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ink += image.pixel(x, y) != corner;
        return ink;
    }
    // A widget's rectangle in the main window's coordinates.
    QRect InWindow(const QWidget* w) const { return QRect(w->mapTo(form_, QPoint(0, 0)), w->size()); }
};

TEST_F(ToolbarPicturesTest, NoToolBarLiesOverTheScrollBarsAndEveryButtonShowsAPicture) {
    form_->grab().save(QStringLiteral(NOTARION_BINARY_TEST_DIR "/main_window.png"));
    std::vector<QScrollBar*> scrollBars;
    for (QScrollBar* bar : form_->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->window() == form_) scrollBars.push_back(bar);
    ASSERT_FALSE(scrollBars.empty());
    for (QToolBar* bar : form_->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        for (QScrollBar* scroll : scrollBars) {
            EXPECT_FALSE(InWindow(bar).intersects(InWindow(scroll)))
                << bar->objectName().toStdString() << " over " << scroll->objectName().toStdString();
        }
        for (QAction* action : bar->actions()) {
            if (!action->isVisible() || action->toolTip().isEmpty() || action->isSeparator()) continue;
            QWidget* button = bar->widgetForAction(action);
            if (button == nullptr || button->metaObject()->className() != QByteArray("QToolButton")) continue;
            EXPECT_FALSE(action->icon().isNull())
                << bar->objectName().toStdString() << " " << action->objectName().toStdString();
        }
    }
}

// Every button of every bar a user can bring up (the bars shown at start, the symbol palettes
// their buttons open, the cursor bar of keyboard entry) shows a picture with ink on it and has a
// tooltip, in both scripts; the spare buttons, the barline tools and the palette symbols that had
// none name themselves in the script of the interface. Toolbar3 is never shown, and its buttons are left.
TEST_F(ToolbarPicturesTest, EveryButtonShowsAPictureAndATooltipInBothScripts) {
    struct Named {
        const char* bar;
        const char* key;
        const char16_t* simplified;
        const char16_t* traditional;
    };
    const Named named[] = {
        {"Toolbar1_0", "a25", u"尾声记号(Coda)", u"尾聲記號(Coda)"},
        {"Toolbar1_1", "a56", u"双向反复记号", u"雙向反復記號"},
        {"Toolbar1_1", "a63", u"备用按钮(无功能)", u"備用按鈕(無功能)"},
        {"Toolbar1_2", "a86", u"粗细双纵线", u"粗細雙縱線"},
        {"Toolbar1_2", "a94", u"备用按钮2(无功能)", u"備用按鈕2(無功能)"},
        {"Toolbar1_2", "akong", u"空白按钮(无功能)", u"空白按鈕(無功能)"},
        {"Toolbar1_30", "a0", u"备用按钮1(无功能)", u"備用按鈕1(無功能)"},
        {"Toolbar1_30", "a-9", u"备用按钮3(无功能)", u"備用按鈕3(無功能)"},
        {"Toolbar1_31", "a-17", u"备用按钮1(无功能)", u"備用按鈕1(無功能)"},
        {"Toolbar1_31", "a-19", u"备用按钮3(无功能)", u"備用按鈕3(無功能)"},
        {"Toolbar4", "", u"空白按钮(无功能)", u"空白按鈕(無功能)"},
        {"Toolbar4", "a9", u"鼓符头", u"鼓符頭"},
        {"Toolbar1_3", "a101", u"常用符号1", u"常用符號1"},
        {"Toolbar1_14", "a340", u"戏曲打击乐符号40", u"戲曲打擊樂符號40"},
    };
    // The base symbols take their pictures from the glyph table the program's start fills.
    const auto codes = gToolGlyphCode;
    const auto dx = gToolGlyphDX;
    const auto dy = gToolGlyphDY;
    FillSymbolGlyphTable();
    for (int script : {1, 0}) {
        SCOPED_TRACE(script);
        Script(script);
        if (script == 1) form_->grab().save(QStringLiteral(NOTARION_BINARY_TEST_DIR "/main_window_traditional.png"));
        for (QToolBar* bar : form_->findChildren<QToolBar*>()) {
            const std::string barName = bar->objectName().toStdString();
            if (barName == "Toolbar3") continue;
            for (QAction* action : bar->actions()) {
                if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) != nullptr) continue;
                const std::string key = action->objectName().toStdString();
                EXPECT_GT(Ink(action->icon()), 0) << barName << " " << key << " is blank";
                EXPECT_FALSE(action->toolTip().isEmpty()) << barName << " " << key << " has no tooltip";
            }
        }
        for (const Named& n : named) {
            auto* bar = form_->findChild<QToolBar*>(QString::fromLatin1(n.bar));
            ASSERT_NE(bar, nullptr) << n.bar;
            const QAction* found = nullptr;
            for (QAction* action : bar->actions())
                if (!action->isSeparator() && action->objectName() == QString::fromLatin1(n.key)) found = action;
            ASSERT_NE(found, nullptr) << n.bar << " " << n.key;
            EXPECT_EQ(found->toolTip().toStdU16String(), script == 1 ? n.traditional : n.simplified)
                << n.bar << " " << n.key;
        }
    }
    gToolGlyphCode = codes;
    gToolGlyphDX = dx;
    gToolGlyphDY = dy;
}

}  // namespace
}  // namespace notarion
