/*
 * Checks the staff key dialog on two levels: the model, driven by direct calls, and the Qt window,
 * driven through its widgets. Both write the clef button, the key signature and the
 * following-lines flag into the global gStaffKeyChoice, which outlives each dialog. Form_Load
 * reads it back to set the check box, so a dialog opened later starts from the earlier choice.
 */
#include "layout/staff_key_dialog.h"

#include "support/world_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

#include "layout/key_change.h"
#include "layout/staff_key_dialog_qt.h"
#include "texts/language.h"

namespace notarion {
namespace {

class StaffKeyDialogTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The choice is global, so without this a test would start with what the one before it had
        // chosen.
        gStaffKeyChoice = StaffKeyChoice{};
    }
};

TEST_F(StaffKeyDialogTest, TextsFollowTheInterfaceLanguage) {
    StaffKeyDialogModel model;
    gLanguage = 0;
    model.Form_Load();
    EXPECT_EQ(model.caption, u"五线谱调号");
    EXPECT_EQ(model.check1Caption, u"作用到以后的所有行");
    EXPECT_EQ(model.label1Caption, u"附注：一次只能设定一个声部");
    EXPECT_EQ(model.list1Items[0], u"七个升号");
    EXPECT_EQ(model.list1Items[7], u"没有升降");
    EXPECT_EQ(model.list1Items[14], u"七个降号");
    gLanguage = 1;
    // Called a second time without Form_Load: the texts must change in a model that is already
    // loaded.
    model.多语言设置();
    EXPECT_EQ(model.caption, u"五線譜調號");
    EXPECT_EQ(model.check1Caption, u"作用到以後的所有行");
    EXPECT_EQ(model.label1Caption, u"附註：一次只能設定一個聲部");
    EXPECT_EQ(model.list1Items[7], u"沒有升降");
    // The leading space is part of the expected list text.
    EXPECT_EQ(model.list1Items[11], u" 四個降號");
}

TEST_F(StaffKeyDialogTest, ChoicesAreKeptForTheWholeRun) {
    {
        StaffKeyDialogModel model;
        model.Form_Load();
        EXPECT_EQ(model.check1Value, 1);  // ticked before anything was chosen
        // The flag is stored as -1 for an unticked box, not as the 0 passed in.
        model.Check1_Click(0);
        model.Command1_Click(14);
        model.List1_Click(0);
        // The later click wins. The key signature is 7 minus the row: row 14 gives -7, seven
        // flats, and row 7 gives 0.
        model.List1_Click(14);
        EXPECT_EQ(gStaffKeyChoice.followingLinesFlag, -1);
        EXPECT_EQ(gStaffKeyChoice.chosenClefButton, 14);
        EXPECT_EQ(gStaffKeyChoice.chosenKeySignature, -7);
        // Values no control can send change nothing.
        model.Command1_Click(17);
        // 9 and 17 lie just outside the button numbers 10 to 16, as -1 and 15 lie just outside the
        // 15 list rows.
        model.Command1_Click(9);
        model.List1_Click(15);
        model.List1_Click(-1);
        model.Check1_Click(2);
        EXPECT_EQ(gStaffKeyChoice.chosenClefButton, 14);
        EXPECT_EQ(gStaffKeyChoice.chosenKeySignature, -7);
        EXPECT_EQ(gStaffKeyChoice.followingLinesFlag, -1);
    }
    // A new model knows nothing of the first; the unticked box can only come from the global.
    StaffKeyDialogModel again;
    again.Form_Load();
    EXPECT_EQ(again.check1Value, 0);
    EXPECT_EQ(gStaffKeyChoice.followingLinesFlag, -1);
}

TEST_F(StaffKeyDialogTest, WindowForwardsItsEventsToTheModel) {
    gLanguage = 0;
    五线谱调号 dialog;
    EXPECT_EQ(dialog.objectName(), "五线谱调号");
    EXPECT_EQ(dialog.windowTitle(), "五线谱调号");
    // The widgets are looked up by object name, so renaming one in the window breaks these tests.
    auto* check1 = dialog.findChild<QCheckBox*>("Check1");
    auto* list1 = dialog.findChild<QListWidget*>("List1");
    ASSERT_NE(check1, nullptr);
    ASSERT_NE(list1, nullptr);
    ASSERT_NE(dialog.findChild<QLabel*>("Label1"), nullptr);
    EXPECT_TRUE(check1->isChecked());
    ASSERT_EQ(list1->count(), 15);
    EXPECT_EQ(list1->item(3)->text(), "四个升号");
    for (int i = 10; i <= 16; ++i) {
        auto* button = dialog.findChild<QToolButton*>(QString("Command1_%1").arg(i));
        ASSERT_NE(button, nullptr) << i;
        EXPECT_FALSE(button->icon().isNull()) << i;
    }
    dialog.findChild<QToolButton*>("Command1_12")->click();
    // The box starts ticked, so one click unticks it and stores -1.
    check1->click();
    // The signal is sent by hand in place of a mouse click; row 9 gives 7 - 9 = -2.
    emit list1->itemClicked(list1->item(9));
    EXPECT_EQ(gStaffKeyChoice.chosenClefButton, 12);
    EXPECT_EQ(gStaffKeyChoice.followingLinesFlag, -1);
    EXPECT_EQ(gStaffKeyChoice.chosenKeySignature, -2);

    // A picture of the window for a look at its layout.
    dialog.resize(dialog.sizeHint());
    dialog.grab().save(QString(NOTARION_TEST_OUTPUT_DIR) + "/staff_key_dialog.png");
}

}  // namespace
}  // namespace notarion
