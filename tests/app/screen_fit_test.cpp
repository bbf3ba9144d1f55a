// Windows open inside the screen's available area: the print preview, the jukebox and any
// dialog; the page-text window alone keeps the page's size over its page.
#include "app/screen_fit_qt.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "app/page_commands.h"
#include "main_window_fixture.h"

namespace notarion {
namespace {

TEST(FitInside, MovesAndShrinksARectangleIntoTheArea) {
    const QRect area(0, 30, 1000, 700);
    struct Case {
        QRect frame, fitted;
    };
    for (const Case& c : {
             Case{QRect(100, 100, 300, 200), QRect(100, 100, 300, 200)},  // already inside
             Case{QRect(-50, 0, 300, 200), QRect(0, 30, 300, 200)},       // off the left and top
             Case{QRect(900, 650, 300, 200), QRect(700, 530, 300, 200)},  // off the right and bottom
             Case{QRect(-10, -10, 1500, 900), QRect(0, 30, 1000, 700)},   // larger than the area
         }) {
        EXPECT_EQ(FitInside(c.frame, area), c.fitted);
    }
}

class ScreenFitTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        KeepWindowsOnScreen(true);
    }
    void TearDown() override {
        KeepWindowsOnScreen(false);
        MainWindowTest::TearDown();
    }
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(ScreenFitTest, DialogsAndThePrintPreviewOpenInsideTheAvailableArea) {
    QDialog dialog(form_);
    dialog.resize(Area().width() + 400, Area().height() + 300);
    dialog.move(Area().right() - 100, Area().bottom() - 50);
    dialog.show();
    EXPECT_TRUE(Area().contains(dialog.frameGeometry())) << dialog.frameGeometry().x();
    dialog.hide();

    PrintPreviewCommand();
    QWidget& preview = PrintPreviewWidget();
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(Area().contains(preview.frameGeometry()));
    preview.close();
}

// A window manager frames a window after it is shown and places it lower by its title bar: a
// window as large as the screen then reaches past its bottom. It is fitted again once framed.
TEST_F(ScreenFitTest, AWindowPlacedLowerOnceShownIsFittedAgain) {
    QDialog dialog(form_);
    dialog.resize(Area().width(), Area().height());
    dialog.show();
    ASSERT_TRUE(Area().contains(dialog.frameGeometry()));
    dialog.move(Area().left(), Area().top() + 20);
    ASSERT_FALSE(Area().contains(dialog.frameGeometry())) << "the window reaches past the screen's bottom";
    QTest::qWait(400);
    EXPECT_TRUE(Area().contains(dialog.frameGeometry())) << dialog.frameGeometry().bottom();
    dialog.hide();
}

TEST_F(ScreenFitTest, AWindowThatKeepsItsSizeIsLeftAlone) {
    QDialog dialog(form_);
    dialog.setProperty(kKeepsItsSizeProperty, true);
    const QRect wanted(Area().left() + 10, Area().top() + 10, Area().width() + 200, Area().height() + 200);
    dialog.setGeometry(wanted);
    dialog.show();
    EXPECT_EQ(dialog.size(), wanted.size());
    dialog.hide();
}

}  // namespace
}  // namespace notarion
