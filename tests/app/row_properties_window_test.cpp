// The row handles of the real main window: a click opens the row-properties dialog of the row the
// handle stands beside, what is changed there reaches the score and the page, and only the drag
// mode turns a press into a row drag.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "input/drag.h"
#include "input/tool_state.h"
#include "layout/line_dialog_qt.h"
#include "main_window_fixture.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/voices.h"

namespace notarion {

namespace {

class RowPropertiesWindowTest : public MainWindowTest {
protected:
    QPushButton* Handle(int i) {
        PlaceRowControls();
        form_->Sync();
        return form_->findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(i));
    }
};

// A click on the handle beside row 2 opens the dialog for row 2 (the score line shown third on
// the page); the spacing, text and brace set there are in the line's record once it closes, and
// the rows below move down on the page by the new spacing.
TEST_F(RowPropertiesWindowTest, ClickOnAHandleOpensTheDialogOfItsRowAndItsChangesReachThePage) {
    ASSERT_EQ(gInputLocked, 0);
    QPushButton* handle = Handle(2);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(handle->isVisible());
    const int32_t line = gShownLineToLine[gPageFirstLine + 2];
    ASSERT_EQ(gRowControls[2].line, line);
    const int32_t belowBefore = gRowControls[3].Command1.Top;
    const int32_t redrawsBefore = MainWindowRedrawPort().redraws;

    int32_t shownFor = -1;
    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* modal) {
        auto* dialog = dynamic_cast<行设置Dialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shownFor = dialog->Model().ScoreLine();
        EXPECT_EQ(dialog->Model().lineIndexOnPage, 2);
        dialog->findChild<QScrollBar*>(QStringLiteral("VScroll1"))->setValue(600);
        auto* text = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
        text->selectAll();
        QTest::keyClicks(text, QStringLiteral("Flute"));
        QTest::mouseClick(dialog->findChild<QCheckBox*>(QStringLiteral("Check4")), Qt::LeftButton);
        Shoot(*dialog, "row_properties_dialog");
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    });
    QTest::mouseClick(handle, Qt::LeftButton);

    EXPECT_EQ(shownFor, line);
    EXPECT_EQ(gRowDragStart[0], 0);  // a click is no drag
    const LineLayout& record = gLineLayouts[line];
    EXPECT_EQ(record.spacingOffset, 600);
    EXPECT_EQ(record.text, u"Flute");
    EXPECT_EQ(record.forceSingleBrace, 1);
    EXPECT_EQ(record.customised, 1);
    EXPECT_GT(MainWindowRedrawPort().redraws, redrawsBefore);
    // The next row's handle follows it: the page was laid out again with the new spacing.
    EXPECT_NEAR(gRowControls[3].Command1.Top - belowBefore, 600 * gZoom, 2);
}

// The dialog's voice commands act on the voice of the handle's row at once: the notation type
// option turns the one voice into a staff voice, and closing with Escape still writes back.
TEST_F(RowPropertiesWindowTest, VoiceTypeChosenInTheDialogChangesTheVoiceAndEscapeKeepsTheValues) {
    QPushButton* handle = Handle(1);
    ASSERT_NE(handle, nullptr);
    const int32_t line = gShownLineToLine[gPageFirstLine + 1];
    WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("Option6_5")), Qt::LeftButton);
        // The piano-brace box has no text of its own: the click goes to its square.
        auto* brace = dialog->findChild<QCheckBox*>(QStringLiteral("Check3_0"));
        QTest::mouseClick(brace, Qt::LeftButton, {}, QPoint(6, brace->height() / 2));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QTest::mouseClick(handle, Qt::LeftButton);
    EXPECT_EQ(gVoiceInfo[line % gVoiceCount].notationType, kVoiceStaff);
    EXPECT_EQ(gLineLayouts[line].groupType, 3);
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// Without the drag mode a press and a move on the handle drag nothing: the release opens the
// dialog. With the drag mode on the same gesture drops the row, and a release without a move
// still opens the dialog.
TEST_F(RowPropertiesWindowTest, OnlyTheDragModeTurnsAPressIntoARowDrag) {
    QPushButton* handle = Handle(1);
    ASSERT_NE(handle, nullptr);
    const int32_t line = gShownLineToLine[gPageFirstLine + 1];
    const int32_t before = gLineLayouts[line].spacingOffset;
    const QPoint onPage = Canvas()->mapFromGlobal(handle->mapToGlobal(QPoint(2, 2))) + QPoint(40, 30);
    int dialogs = 0;
    auto closeDialog = [&](QWidget* dialog) {
        ++dialogs;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    };

    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(gRowDragStart[0], 0);
    WhenModal(QString::fromUtf8("行设置Dialog"), closeDialog);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(Canvas(), onPage));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(gLineLayouts[line].spacingOffset, before);

    Click(31);  // drag mode
    ASSERT_EQ(gInputLocked, 1);
    handle = Handle(1);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_NE(gRowDragStart[0], 0);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFrom(Canvas(), onPage));
    EXPECT_EQ(dialogs, 1);
    EXPECT_GT(gLineLayouts[line].spacingOffset, before + 400);
    EXPECT_EQ(gRowDragStart[0], 0);

    const int32_t dropped = gLineLayouts[line].spacingOffset;
    handle = Handle(1);
    WhenModal(QString::fromUtf8("行设置Dialog"), closeDialog);
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(gRowDragStart[0], 0);
    EXPECT_EQ(gLineLayouts[line].spacingOffset, std::min(dropped, 1000));  // the dialog clamps on opening
}

}  // namespace

}  // namespace notarion
