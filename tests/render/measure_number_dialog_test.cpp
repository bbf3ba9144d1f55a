/*
 * Checks the measure number settings dialog at two levels: the plain model with its event methods
 * called directly, and the Qt window that wraps it. The settings live in globals (gBarNumberStyle,
 * gBarNumberBoxOff, gBarNumberInterval). A model reads them in Form_Load and its click methods
 * write them straight back, so each test starts from the zeros set in SetUp.
 */
#include "render/measure_number_dialog.h"

#include "support/world_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>

#include "render/measure_number_dialog_qt.h"
#include "model/edit_state.h"
#include "model/score_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

class MeasureNumberDialogTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gBarNumberStyle = 0;
        gBarNumberBoxOff = 0;
        gBarNumberInterval = 0;
    }
};

TEST_F(MeasureNumberDialogTest, TextsOfBothScripts) {
    MeasureNumberStyleModel model;
    model.Form_Load();
    EXPECT_EQ(model.caption, u"小节号风格");
    EXPECT_EQ(model.check2Caption, u"显示小节号");
    EXPECT_EQ(model.check1Caption, u"方框样式");
    EXPECT_EQ(model.combo1Text, u"显示间隔");
    EXPECT_EQ(model.combo1Items[0], u"显示所有");
    EXPECT_EQ(model.combo1Items[2], u"隔二显示");
    EXPECT_EQ(model.combo1Items[7], u"行首显示");
    // The language is a global too; the same model takes the other script once its text method
    // runs again.
    gLanguage = 1;
    model.小节号风格JFY();
    EXPECT_EQ(model.caption, u"小節號式樣");
    EXPECT_EQ(model.check2Caption, u"顯示小節號");
    EXPECT_EQ(model.check1Caption, u"方框樣式");
    EXPECT_EQ(model.combo1Text, u"顯示間隔");
    EXPECT_EQ(model.combo1Items[6], u"隔六顯示");
}

TEST_F(MeasureNumberDialogTest, FreshStartShowsBoxedNumbersHidden) {
    MeasureNumberStyleModel model;
    model.Form_Load();
    EXPECT_EQ(model.check2Value, 0);
    // The box setting is stored inverted: gBarNumberBoxOff 0 gives a ticked Check1, and 1 an empty
    // one.
    EXPECT_EQ(model.check1Value, 1);
    // The load writes back what it read.
    EXPECT_EQ(gBarNumberStyle, 0);
    EXPECT_EQ(gBarNumberBoxOff, 0);
    gBarNumberStyle = 1;
    MeasureNumberStyleModel shown;
    shown.Form_Load();
    EXPECT_EQ(shown.check2Value, 1);
}

TEST_F(MeasureNumberDialogTest, ClicksChangeTheSettingsAtOnceAndTheyOutliveTheDialog) {
    {
        // The inner scope destroys this model before the next one loads, so only the globals can
        // carry the choices over.
        MeasureNumberStyleModel model;
        model.Form_Load();
        model.Check2_Click(1);
        model.Check1_Click(0);
        model.Combo1_Click(2);
        EXPECT_EQ(gBarNumberStyle, 1);
        EXPECT_EQ(gBarNumberBoxOff, 1);
        EXPECT_EQ(gBarNumberInterval, 2);
        // Values no control can send change nothing.
        model.Combo1_Click(8);
        // Valid list indexes are 0 to 7 and check values 0 or 1, so 8, -1 and 2 lie just outside.
        model.Combo1_Click(-1);
        model.Check1_Click(2);
        EXPECT_EQ(gBarNumberInterval, 2);
        EXPECT_EQ(gBarNumberBoxOff, 1);
    }
    MeasureNumberStyleModel again;
    again.Form_Load();
    EXPECT_EQ(again.check1Value, 0);
    EXPECT_EQ(again.check2Value, 1);
    // The list does not show the interval chosen: its edit line keeps the prompt.
    EXPECT_EQ(again.combo1Text, u"显示间隔");
}

TEST_F(MeasureNumberDialogTest, CentredOnTheScreen) {
    // Left is (1920 - 300) / 2 = 810; top is (1080 - 151) / 2 = 464.5, expected as 464.
    const auto p = MeasureNumberStyleModel::CentredOnScreen(1920, 1080, 300, 151);
    EXPECT_EQ(p.left, 810);
    EXPECT_EQ(p.top, 464);
}

TEST_F(MeasureNumberDialogTest, WindowForwardsItsEventsToTheModel) {
    // Set before the window is built, so that Check1 starts empty and the click below ticks it,
    // taking the flag from 1 back to 0.
    gBarNumberBoxOff = 1;
    小节号风格 dialog;
    EXPECT_EQ(dialog.objectName(), "小节号风格");
    EXPECT_EQ(dialog.windowTitle(), "小节号风格");
    auto* check2 = dialog.findChild<QCheckBox*>("Check2");
    auto* check1 = dialog.findChild<QCheckBox*>("Check1");
    auto* combo1 = dialog.findChild<QComboBox*>("Combo1");
    ASSERT_TRUE(check2 && check1 && combo1);
    EXPECT_EQ(check2->text(), "显示小节号");
    EXPECT_FALSE(check2->isChecked());
    EXPECT_FALSE(check1->isChecked());
    EXPECT_EQ(combo1->count(), 8);
    EXPECT_EQ(combo1->itemText(7), "行首显示");
    EXPECT_EQ(combo1->lineEdit()->text(), "显示间隔");
    check2->click();
    check1->click();
    EXPECT_EQ(gBarNumberStyle, 1);
    EXPECT_EQ(gBarNumberBoxOff, 0);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself.
    emit combo1->activated(3);
    EXPECT_EQ(gBarNumberInterval, 3);

    // The dialog is never shown, so it gets its preferred size here before being rendered.
    dialog.resize(dialog.sizeHint());
    const QPixmap picture = dialog.grab();
    EXPECT_FALSE(picture.isNull());
    picture.save(QString(NOTARION_BINARY_TEST_DIR) + "/measure_number_dialog.png");
}

}  // namespace
}  // namespace notarion
