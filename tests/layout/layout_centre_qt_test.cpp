// The layout centre window over its model: captions in both scripts, boxes and bars forward
// their events, and a picture of the window to look at.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <set>

#include "layout/layout_centre_qt.h"
#include "layout_centre_fixture.h"

namespace notarion::testing {
namespace {

using LayoutCentreWindowTest = LayoutCentreTest;

TEST_F(LayoutCentreWindowTest, ShowsTheModelInBothScriptsAndForwardsEdits) {
    for (int language : {1, 0}) {
        gLanguage = language;
        ResetSeZiWindow();
        SeZiWindowDialog dialog;
        dialog.Prepare();
        EXPECT_EQ(dialog.windowTitle(), language == 0 ? "页面设置" : "排版中心");
        EXPECT_EQ(dialog.findChild<QPushButton*>("Command3_6")->text(), language == 0 ? "调入模板" : "調入模板");
        EXPECT_EQ(dialog.findChild<QLabel*>("Label22_13")->text(), language == 0 ? "行音符数" : "行音符數");
        EXPECT_EQ(dialog.findChild<QCheckBox*>("Check1_13")->text(),
                  language == 0 ? "第二页不从顶部开始" : "第二頁不從頂部開始");
        EXPECT_EQ(dialog.findChild<QLineEdit*>("Text1_0")->text(), "11910");
        dialog.resize(dialog.sizeHint());
        dialog.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) +
                           (language == 0 ? "/layout_centre.png" : "/layout_centre_traditional.png"));
    }
    SeZiWindowDialog dialog;
    dialog.Prepare();
    auto* notes = dialog.findChild<QLineEdit*>("Text3_3");
    SeZiWindow.LayoutChanged = 0;
    notes->setText("4a0");
    emit notes->textEdited("4a0");
    EXPECT_EQ(SeZiWindow.Text3[kBoxNotesPerRow], u"40") << "only digits pass";
    EXPECT_EQ(SeZiWindow.LayoutChanged, 1);
    dialog.findChild<QScrollBar*>("HScroll2")->setValue(60);
    EXPECT_EQ(gPageShiftX, 60);
    EXPECT_EQ(dialog.findChild<QLabel*>("Label9")->text(), "60");
    dialog.findChild<QCheckBox*>("Check1_0")->click();
    EXPECT_EQ(gPageOptions[0], 1);
    dialog.findChild<QPushButton*>("Command4")->click();
    EXPECT_EQ(gSavedNotesPerRow, 40);
    EXPECT_EQ(SeZiWindow.LayoutChanged, 0);
}

// Each bar of the dialog steps by the change its table gives: an arrow click by the small
// change, a click in the trough by the large one. "五线间距" (HScroll8), which nothing reads,
// keeps the toolkit's own steps.
TEST_F(LayoutCentreWindowTest, EveryBarStepsByItsTableChange) {
    struct Steps {
        const char* bar;
        int small, large;
    };
    const QScrollBar plain;
    const Steps table[] = {
        {"VScroll4", 15, 60}, {"VScroll1", 15, 60}, {"HScroll2", 15, 60}, {"VScroll2", 15, 60},
        {"HScroll3", 15, 90}, {"VScroll3", 15, 60}, {"HScroll4", 15, 15}, {"VScroll6", 15, 60},
        {"HScroll5", 15, 15}, {"HScroll6", 1, 1},   {"HScroll7", 1, 1},
        {"HScroll8", plain.singleStep(), plain.pageStep()},
    };
    SeZiWindowDialog dialog;
    dialog.Prepare();
    std::set<QString> inTable;
    for (const Steps& row : table) {
        SCOPED_TRACE(row.bar);
        inTable.insert(row.bar);
        auto* bar = dialog.findChild<QScrollBar*>(row.bar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->singleStep(), row.small);
        EXPECT_EQ(bar->pageStep(), row.large);
    }
    // Every bar of the dialog's own has its row (the text boxes' bars have no name).
    for (QScrollBar* bar : dialog.findChildren<QScrollBar*>()) {
        if (bar->objectName().isEmpty()) continue;
        EXPECT_TRUE(inTable.contains(bar->objectName())) << "no row for " << bar->objectName().toStdString();
    }
}

// One click on the upper arrow of "行距微调" takes 15 twips off the line spacing.
TEST_F(LayoutCentreWindowTest, AnArrowClickMovesTheLineSpacingBarBy15) {
    SeZiWindowDialog dialog;
    dialog.Prepare();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* bar = dialog.findChild<QScrollBar*>("VScroll4");
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->value(), 0);
    ASSERT_EQ(gPageOptions[20], 0);
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QRect upArrow = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, bar);
    ASSERT_TRUE(upArrow.isValid());
    QTest::mouseClick(bar, Qt::LeftButton, {}, upArrow.center());
    EXPECT_EQ(bar->value(), -15);
    EXPECT_EQ(gPageOptions[20], -15);
    EXPECT_EQ(dialog.findChild<QLabel*>("Label3")->text(), "-15");
}

}  // namespace
}  // namespace notarion::testing

namespace notarion::testing {
namespace {

TEST_F(LayoutCentreWindowTest, CustomPaperFormWritesTheSizeAndCloses) {
    自定义纸张 form;
    form.findChild<QLineEdit*>("Text1")->setText("600");
    form.findChild<QLineEdit*>("Text2")->setText("297");
    form.findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(form.findChild<QLineEdit*>("Text1")->text(), "588.7");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(FileBytes("pagesize.txt"), "33379.29,16839.9\r\n");
    form.resize(form.sizeHint());
    form.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) + "/custom_paper.png");
}

}  // namespace
}  // namespace notarion::testing
