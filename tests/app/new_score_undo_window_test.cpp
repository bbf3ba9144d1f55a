// A new score started from an edited one has nothing to undo: after "开始新曲" and the wizard's
// OK, the undo and redo menu items and toolbar buttons are greyed, and Ctrl+Z leaves the
// barlines the wizard wrote where they are.
#include <QAction>
#include <QTest>
#include <tuple>
#include <vector>

#include "main_window_fixture.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"

namespace notarion {
namespace {

class NewScoreUndoWindowTest : public MainWindowTest {
protected:
    // The barline items of the score (code and place).
    static std::vector<std::tuple<int, int, int>> Barlines() {
        std::vector<std::tuple<int, int, int>> found;
        const int last = static_cast<int>(gSettingsFloats[kSettingLastLine]);
        for (int line = 0; line <= last; ++line)
            for (int column = gFirstColumn; column <= gEndColumn; ++column) {
                const int code = CellInGrid(column, line) ? ItemCodeAtSlot(column, line, kSlotBarline) : 0;
                if (code != 0) found.emplace_back(line, column, code);
            }
        return found;
    }
    bool Enabled(const char* menuItem, int toolCode) {
        QAction* item = MenuEntry(menuItem);
        QWidget* button = ButtonWidget(QStringLiteral("Toolbar1_%1").arg(ToolbarOfCode(toolCode)),
                                       QString::fromStdU16String(ButtonKey(toolCode)));
        EXPECT_NE(item, nullptr) << menuItem;
        EXPECT_NE(button, nullptr) << toolCode;
        if (item == nullptr || button == nullptr) return true;
        EXPECT_EQ(item->isEnabled(), button->isEnabled()) << menuItem;
        return item->isEnabled();
    }
};

TEST_F(NewScoreUndoWindowTest, ANewScoreFromAnEditedOneHasNothingToUndo) {
    // An edit, undone and done again, so that both undo and redo have been offered.
    Click(76);
    Click(46);
    ClickCanvas(Qt::LeftButton, At(5, 0, 23));
    QCoreApplication::processEvents();
    ASSERT_EQ(ItemCodeAtSlot(5, 0, 23), kCodeJianpuNote);
    ASSERT_TRUE(Enabled("undofh", 69));
    MenuEntry("undofh")->trigger();
    SettleEventLoop();
    ASSERT_TRUE(Enabled("redofh", 70));
    MenuEntry("redofh")->trigger();
    SettleEventLoop();
    ASSERT_EQ(ItemCodeAtSlot(5, 0, 23), kCodeJianpuNote);
    ASSERT_EQ(gScoreModified, 1);

    boxes.boxes.QueueAnswer(kAnswerNo);  // the edited score is not saved
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        auto* ok = wizard->findChild<QWidget*>(QStringLiteral("OKButton"));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    MenuEntry("opennew")->trigger();
    SettleEventLoop();
    const auto barlines = Barlines();
    ASSERT_FALSE(barlines.empty());
    EXPECT_EQ(ItemCodeAtSlot(5, 0, 23), 0);

    EXPECT_FALSE(Enabled("undofh", 69));
    EXPECT_FALSE(Enabled("redofh", 70));
    TypeKey(Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(Barlines(), barlines);
    UndoStep();
    EXPECT_EQ(Barlines(), barlines);
}

}  // namespace
}  // namespace notarion
