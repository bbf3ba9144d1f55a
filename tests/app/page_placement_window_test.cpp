// Where the real main window puts its page and its dialogs: a page wider than the window is
// reached from edge to edge through the horizontal scroll bar, and the row-properties dialog
// opens in the middle of the screen wherever the main window stands.
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "main_window_fixture.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class PagePlacementWindowTest : public MainWindowTest {
protected:
    // Opens a stored score through the window's open command.
    void OpenFixture(const char* name) {
        const fs::path file = fs::weakly_canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / name);
        gScoreModified = 0;
        dialogs.dialogs.QueuePath(file.u16string());
        QAction* open = MenuEntry("m12");
        ASSERT_NE(open, nullptr);
        open->trigger();
        Settle();
        ASSERT_EQ(gScoreFilePath, file.u16string());
    }
    // Chooses a zoom from the zoom box as the user does.
    void Zoom(const QString& percent) {
        auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(zoom, nullptr);
        emit zoom->textActivated(percent);
        Settle();
    }
    // Lets the event loop run and wait, so that the window shows what the commands changed.
    static void Settle() { SettleEventLoop(); }
    QScrollBar* Bar() { return form_->findChild<QScrollBar*>(QStringLiteral("HScroll1")); }
    // The part of the window's client area the page can be seen in: left of the right-hand
    // column of scroll bars and buttons.
    QRect Room() {
        auto* column = form_->findChild<QScrollBar*>(QStringLiteral("VScroll1"));
        const QRect client = form_->centralWidget()->rect();
        return QRect(0, 0, column->x(), client.height());
    }
    // A rectangle of the page picture in the client area's coordinates.
    QRect OnClient(const QRect& inPage) { return inPage.translated(Canvas()->pos()); }

    ScopedFileDialogs dialogs;
};

// At 150 % the page of this score is wider than a 1024-pixel window: the bar shows along the
// bottom, beside the column of the page bars; at its start the row handle and the row's label
// "第二行" are in view, at its end the page's right edge; each step moves the page by 20 pixels.
// At 100 % the page fits and the bar goes.
TEST_F(PagePlacementWindowTest, APageWiderThanTheWindowIsReachedFromEdgeToEdge) {
    form_->resize(1024, 768);
    Settle();
    ASSERT_NO_FATAL_FAILURE(OpenFixture("split_range.mjp"));
    ASSERT_EQ(gLineLayouts[1].text, u"第二行");
    QScrollBar* bar = Bar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NO_FATAL_FAILURE(Zoom(QStringLiteral("150%")));
    ASSERT_GT(Canvas()->width(), Room().width()) << "the page is wider than its room at 150 %";

    ASSERT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->minimum(), 0);
    const QRect client = form_->centralWidget()->rect();
    EXPECT_TRUE(client.contains(bar->geometry())) << "the bar lies inside the window";
    EXPECT_LE(bar->geometry().right(), Room().right()) << "left of the column of page bars";
    EXPECT_GE(bar->geometry().bottom(), client.bottom() - 20) << "along the bottom";

    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    Settle();
    ASSERT_EQ(bar->value(), 0);
    EXPECT_EQ(Canvas()->x(), 0) << "the page's left edge at the window's left edge";
    ASSERT_EQ(gShownLineToLine[gPageFirstLine + 1], 1);
    auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_1"));
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    EXPECT_TRUE(Room().contains(OnClient(handle->geometry()))) << "the row handle is in view";
    // The label stands between the handle and the row's head.
    const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    const int head = static_cast<int>(ColumnToX(gFirstColumn, 1) / tpp);
    const QRect under = handle->geometry();
    const QRect label(under.right() + 1, under.top() - under.height(), head - under.right() - 1, 3 * under.height());
    EXPECT_GT(DarkPixels(form_->PagePicture(), label), 20) << "the label is drawn there";
    EXPECT_TRUE(Room().contains(OnClient(label))) << "and is in view";
    Shoot(*form_, "page_scroll_start");

    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(bar->value(), 1);
    EXPECT_EQ(Canvas()->x(), -20) << "one step moves the page 300 twips";
    EXPECT_TRUE(handle->isVisible());

    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    Settle();
    ASSERT_EQ(bar->value(), bar->maximum());
    const int rightEdge = Canvas()->geometry().right();
    EXPECT_LE(rightEdge, Room().right()) << "the page's right edge is in view";
    EXPECT_GT(rightEdge, Room().right() - 30) << "no more than one step of room beyond it";
    EXPECT_LT(Canvas()->x(), 0) << "the left of the page is scrolled out";
    Shoot(*form_, "page_scroll_end");

    ASSERT_NO_FATAL_FAILURE(Zoom(QStringLiteral("100%")));
    EXPECT_FALSE(bar->isVisible()) << "the page fits at 100 %";
    EXPECT_EQ(bar->value(), 0);
    EXPECT_GE(Canvas()->x(), 0);
    EXPECT_LE(Canvas()->geometry().right(), Room().right());
    EXPECT_TRUE(handle->isVisible());
}

// The row-properties dialog that a row handle opens stands in the middle of the screen, not in
// the middle of the main window, which here stands towards the screen's lower right.
TEST_F(PagePlacementWindowTest, TheRowDialogOpensInTheMiddleOfTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    form_->resize(900, 500);  // the narrowest the window takes without a warning
    form_->move(area.x() + area.width() / 3, area.y() + area.height() / 3);
    Settle();
    PlaceRowControls();
    Settle();
    auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_1"));
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    const QPoint windowMiddle = form_->frameGeometry().center();
    ASSERT_GT((windowMiddle - area.center()).manhattanLength(), 100) << "the two middles lie apart";

    bool seen = false;
    QRect frame;
    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
        seen = true;
        frame = dialog->frameGeometry();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(handle, Qt::LeftButton);
    ASSERT_TRUE(seen);
    // The frame may add a few pixels that the placement before showing cannot know of.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 8) << frame.center().x();
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 16) << frame.center().y();
    EXPECT_FALSE(QApplication::activeModalWidget());
}

}  // namespace
}  // namespace notarion
