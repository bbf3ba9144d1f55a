// The page window's other controls on the real main window: the tab strip, the pointer over the
// palettes, the desktop colour and the background picture, and the print preview's round trip.
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QEnterEvent>
#include <QPalette>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <string>

#include "app/language_switch.h"
#include "app/main_window_input.h"
#include "app/main_window_view.h"
#include "app/options.h"
#include "app/page_commands.h"
#include "main_window_fixture.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/file_dialog.h"
#include "render/print_preview.h"
#include "render/print_windows_qt.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

class PageWindowControlsTest : public MainWindowTest {
protected:
    void TearDown() override {
        gBackgroundPicture.clear();
        gDesktopColour = 0xFFFFFF;
        gPic0BackColour = 0xFFFFFF;
        gLanguage = 0;
        ApplyGlobalTexts();
        ApplyForm1Texts();
        MainWindowTest::TearDown();
    }
    QTabBar* Tabs() { return form_->findChild<QTabBar*>(QStringLiteral("TabStrip1")); }
    ScopedFileDialogs files_;
};

// The tab strip shows over the page area, below the tool bars, and its three tabs run their
// commands by their place, in either script.
TEST_F(PageWindowControlsTest, TheTabStripShowsAndItsTabsActByTheirPlaceInBothScripts) {
    static std::string ran;
    void (*print)() = PrecisePrintCommand;
    void (*preview)() = PrintPreviewCommand;
    void (*centre)() = ShowLayoutCentreModal;
    PrecisePrintCommand = [] { ran += "print "; };
    PrintPreviewCommand = [] { ran += "preview "; };
    ShowLayoutCentreModal = [] { ran += "centre "; };
    QTabBar* tabs = Tabs();
    ASSERT_NE(tabs, nullptr);
    SettleEventLoop();
    EXPECT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->parentWidget(), form_->centralWidget());  // below the menus and tool bars
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        gLanguage = language;
        ApplyGlobalTexts();
        ApplyForm1Texts();
        ran.clear();
        for (int i = 0; i < 3; ++i) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        EXPECT_EQ(ran, "print centre preview ");
    }
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("列印樂曲"));
    PrecisePrintCommand = print;
    PrintPreviewCommand = preview;
    ShowLayoutCentreModal = centre;
}

// The pointer over the palettes 3 or 4 shows the third palette and gives the page its arrow.
TEST_F(PageWindowControlsTest, ThePointerOverAPaletteShowsTheThirdAndPutsThePagePointerBack) {
    struct Case {
        int bar;
        bool shows;
    };
    for (const Case& c : {Case{3, true}, Case{4, true}, Case{0, false}}) {
        SCOPED_TRACE(c.bar);
        MainWindowInput().SetToolbarVisible(5, false);
        MainWindowInput().SetPointerCross(true);
        SettleEventLoop();
        auto* five = form_->findChild<QToolBar*>(QStringLiteral("Toolbar1_5"));
        ASSERT_FALSE(five->isVisible());
        EXPECT_EQ(Canvas()->cursor().shape(), Qt::CrossCursor);
        auto* bar = form_->findChild<QToolBar*>(QStringLiteral("Toolbar1_%1").arg(c.bar));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(bar, &enter);
        SettleEventLoop();
        EXPECT_EQ(five->isVisible(), c.shows);
        EXPECT_EQ(Canvas()->cursor().shape(), Qt::ArrowCursor);
    }
}

// "桌面背景" colours the page picture: its empty corner takes the chosen colour.
TEST_F(PageWindowControlsTest, TheDesktopColourIsTheColourOfThePagePicture) {
    files_.dialogs.QueueColour(0x30C020);  // red 0x20, green 0xC0, blue 0x30
    MenuEntry("YSSZ2")->trigger();
    SettleEventLoop();
    EXPECT_EQ(gDesktopColour, 0x30C020);
    const QImage page = form_->PagePicture();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.pixelColor(3, 3), QColor(0x20, 0xC0, 0x30));
    // Cancelling keeps it.
    MenuEntry("YSSZ2")->trigger();
    SettleEventLoop();
    EXPECT_EQ(form_->PagePicture().pixelColor(3, 3), QColor(0x20, 0xC0, 0x30));
}

// A background picture fills the window around the page and lies behind the previewed page;
// cancelling the dialog removes it from both.
TEST_F(PageWindowControlsTest, TheBackgroundPictureShowsAroundThePageAndBehindThePreview) {
    const std::filesystem::path file = dataDir.Path() / "背景.png";
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    files_.dialogs.QueuePath(PathText(file));
    MenuEntry("m32")->trigger();
    SettleEventLoop();
    EXPECT_EQ(gBackgroundPicture, PathText(file));
    const QBrush around = form_->centralWidget()->palette().brush(QPalette::Window);
    EXPECT_FALSE(around.texture().isNull());
    EXPECT_EQ(form_->grab().toImage().pixelColor(form_->centralWidget()->mapTo(form_, QPoint(2, 40))),
              QColor(200, 40, 40));

    Shoot(*form_, "background_main");
    MenuEntry("dyyp")->trigger();
    Shoot(PrintPreviewForm(), "background_preview");
    const QImage shown = PrintPreviewForm().ShownPicture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.pixelColor(3, 3), QColor(200, 40, 40));  // a white corner of the page
    PrintPreviewForm().close();

    MenuEntry("m32")->trigger();  // cancelled
    SettleEventLoop();
    EXPECT_TRUE(gBackgroundPicture.empty());
    EXPECT_TRUE(form_->centralWidget()->palette().brush(QPalette::Window).texture().isNull());
    MenuEntry("dyyp")->trigger();
    EXPECT_EQ(PrintPreviewForm().ShownPicture().pixelColor(3, 3), QColor(Qt::white));
    PrintPreviewForm().close();
}

// Closing the preview unloads it: the next preview starts on the first page, and the main window
// comes back on its first page. Both zoom boxes show the zoom last chosen in either.
TEST_F(PageWindowControlsTest, ThePreviewClosesToTheFirstPagesAndBothZoomBoxesAgree) {
    ScoreBuilder().Voices(1).Notation(kVoiceJianpu).LastLine(80).Build();
    BuildShownLineList();
    ComputeLineHeights(0);
    ASSERT_GE(gLastPageIndex, 2);
    SetVScroll1Value(2);
    SettleEventLoop();
    ASSERT_EQ(gCurrentPage, 2);

    MenuEntry("dyyp")->trigger();
    PrintPreviewWindow& preview = PrintPreviewForm();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_FALSE(form_->isVisible());
    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("Command8")), Qt::LeftButton);
    EXPECT_EQ(PrintPreviewModel::PreviewPage(), 1);
    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);  // "返回"
    EXPECT_FALSE(preview.isVisible());
    EXPECT_TRUE(form_->isVisible());
    EXPECT_EQ(gCurrentPage, 0);
    EXPECT_EQ(gPageFirstLine, 0);
    EXPECT_EQ(PrintPreviewModel::PreviewPage(), 0);
    MenuEntry("dyyp")->trigger();
    EXPECT_EQ(PrintPreviewModel::PreviewPage(), 0);

    auto* mainZoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* previewZoom = preview.findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(mainZoom, nullptr);
    ASSERT_NE(previewZoom, nullptr);
    emit previewZoom->textActivated(QStringLiteral("300%"));
    SettleEventLoop();
    EXPECT_FLOAT_EQ(gZoom, 3.0f);
    EXPECT_EQ(mainZoom->currentText(), QStringLiteral("300%"));
    preview.close();
    emit mainZoom->textActivated(QStringLiteral("50%"));
    SettleEventLoop();
    EXPECT_EQ(previewZoom->currentText(), QStringLiteral("50%"));
    EXPECT_EQ(mainZoom->currentText(), QStringLiteral("50%"));
    emit mainZoom->textActivated(QStringLiteral("100%"));
}

// The preview opens as high as the screen (less its panels) and centred on it, whatever the main
// window's size;
// the page lies under the button row, the vertical bar stands 400 twips inside the right edge
// as high as the window, the horizontal bar 700 twips above the bottom as wide as the window,
// and each bar's step moves the page 20 twips. A page wider than the window widens it to the
// screen.
TEST_F(PageWindowControlsTest, ThePreviewIsAsHighAsTheScreenCentredWithItsPictureAndBarsInPlace) {
    const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    auto px = [tpp](double twips) { return static_cast<int>(std::lround(twips / tpp)); };
    for (const char* zoom : {"100%", "300%"}) {
        SCOPED_TRACE(zoom);
        auto* mainZoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
        emit mainZoom->textActivated(QString::fromLatin1(zoom));
        MenuEntry("dyyp")->trigger();
        PrintPreviewWindow& preview = PrintPreviewForm();
        ASSERT_TRUE(preview.isVisible());
        QApplication::processEvents();
        const QRect screen = preview.screen()->availableGeometry();
        const QRect outer = preview.frameGeometry();
        // The window's width: as made (no wider than the screen), or the screen's when the page is
        // wider.
        const int32_t paperWidth = gZoomedPaperWidth;
        const int32_t paperHeight = gZoomedPaperHeight;
        const double screenWidth = std::lround(screen.width() * tpp);
        const double screenHeight = std::lround(screen.height() * tpp);
        const double made = std::min<double>(PrintPreviewWindow::kDesignWidth, screenWidth);
        const double width = paperWidth > made ? screenWidth : made;
        EXPECT_NEAR(outer.height(), screen.height(), 1);
        EXPECT_NEAR(outer.width(), px(width), 1);
        EXPECT_NEAR(outer.top(), screen.top(), 1);
        EXPECT_NEAR(outer.left() - screen.left(), px((screenWidth - width) / 2), 1);
        EXPECT_TRUE(screen.contains(outer));

        auto* pic1 = preview.findChild<QLabel*>(QStringLiteral("pic1"));
        auto* vbar = preview.findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        auto* hbar = preview.findChild<QScrollBar*>(QStringLiteral("HScroll1"));
        ASSERT_NE(pic1, nullptr);
        ASSERT_NE(vbar, nullptr);
        ASSERT_NE(hbar, nullptr);
        EXPECT_TRUE(vbar->isVisible());
        EXPECT_TRUE(hbar->isVisible());
        EXPECT_NEAR(pic1->width(), px(paperWidth), 1);
        EXPECT_NEAR(pic1->height(), px(paperHeight), 1);
        EXPECT_EQ(pic1->pos(), QPoint(0, px(500)));
        EXPECT_NEAR(vbar->x(), px(width - 400), 1);
        EXPECT_EQ(vbar->y(), 0);
        EXPECT_NEAR(vbar->height(), screen.height(), 1);
        EXPECT_NEAR(hbar->y(), px(screenHeight - 700), 1);
        EXPECT_EQ(hbar->x(), 0);
        EXPECT_NEAR(hbar->width(), px(width), 1);
        EXPECT_NEAR(vbar->maximum(), std::max(0.0, (paperHeight - screenHeight + 1500) / 20), 1);
        EXPECT_NEAR(hbar->maximum(), std::max(0.0, (paperWidth - width) / 20), 1);
        // The page moves with the bars.
        vbar->setValue(std::min(vbar->maximum(), 10));
        hbar->setValue(std::min(hbar->maximum(), 3));
        EXPECT_EQ(pic1->pos(), QPoint(px(-20 * hbar->value()), px(500 - 20 * vbar->value())));
        Shoot(preview, zoom[0] == '1' ? "preview_placed" : "preview_placed_300");
        preview.close();
        EXPECT_TRUE(form_->isVisible());
        emit mainZoom->textActivated(QStringLiteral("100%"));
    }
}

}  // namespace

}  // namespace notarion
