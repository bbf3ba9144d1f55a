// The real main window and the digest of what the score's file holds: an open and a save leave
// it to the idle program, which takes it once the window has shown the score; an undo given
// before that is a change the closing asks about, and a redo that brings the score back to its
// file is not.
#include <QAction>
#include <QTest>
#include <string>
#include <vector>

#include "files/score_file.h"
#include "input/key_entry.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/input_modes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "unsaved_changes_fixture.h"

namespace notarion {
namespace {

class IdleDigestWindowTest : public UnsavedWindowChangeTest {
protected:
    // The action `name` of the menus, triggered with no turn of the event loop after it.
    void TriggerOnly(const char* name) {
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
    }
    // A digit key on the page at an empty column of line 0, as key entry takes it.
    void TypeNote(Qt::Key digit) {
        gClickOnlyInput = 0;
        gSlideInputMode = 0;
        gJianpuKeyInput = 1;
        ResetEntryModes();
        gCursorColumn = kColumn;
        gCursorLine = 0;
        QTest::keyClick(Canvas(), digit);
        SettleEventLoop();
    }
    static int32_t DegreeAtCursorColumn() { return GetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch); }
    // A column the fixture's score leaves empty.
    static constexpr int32_t kColumn = 12;
};

TEST_F(IdleDigestWindowTest, TheDigestOfAnOpenedOrSavedScoreIsTakenOnceTheWindowIsIdle) {
    EXPECT_FALSE(ScoreDigestPending()) << "taken after the fixture's open";
    dialogs.dialogs.QueuePath(file.u16string());
    TriggerOnly("m12");  // "调入旧曲"
    ASSERT_EQ(gScoreFilePath, file.u16string());
    EXPECT_TRUE(ScoreDigestPending()) << "the open leaves it for later";
    SettleEventLoop();
    EXPECT_FALSE(ScoreDigestPending()) << "the idle window took it";

    TriggerOnly("m14");  // "保存文件"
    EXPECT_TRUE(ScoreDigestPending()) << "the save leaves it for later";
    SettleEventLoop();
    EXPECT_FALSE(ScoreDigestPending());
    const std::string saved = FileBytes(file);
    EXPECT_TRUE(CloseProgram(kAnswerYes).empty()) << "no question";
    EXPECT_EQ(FileBytes(file), saved);
}

// A note typed and saved, then undone at once, before the program was idle: the score differs
// from its file, unmarked; closing asks, and "否" leaves the file with the note. Redone, the score
// is its file again and closing asks nothing.
class UndoRightAfterASave : public IdleDigestWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UndoRightAfterASave, IsAskedAboutAndItsRedoIsNot) {
    const bool redo = GetParam();
    ASSERT_EQ(DegreeAtCursorColumn(), 0);
    TypeNote(Qt::Key_3);
    ASSERT_EQ(DegreeAtCursorColumn(), 4) << "the note typed";
    ASSERT_EQ(gScoreModified, 1);
    TriggerOnly("m14");
    ASSERT_EQ(gScoreModified, 0);
    const std::string saved = FileBytes(file);
    ASSERT_NE(saved, original);
    ASSERT_TRUE(ScoreDigestPending());
    TriggerOnly("undofh");  // "撤消输入"
    EXPECT_EQ(DegreeAtCursorColumn(), 0) << "the note undone";
    SettleEventLoop();
    EXPECT_EQ(gScoreModified, 0) << "undo leaves the mark";
    if (redo) {
        Menu("redofh");  // "恢复输入"
        ASSERT_EQ(DegreeAtCursorColumn(), 4);
        EXPECT_TRUE(CloseProgram(kAnswerYes).empty()) << "no question";
    } else {
        const std::vector<std::u16string> asked = CloseProgram(kAnswerNo);
        ASSERT_EQ(asked.size(), 1u) << "the save question";
        EXPECT_EQ(asked[0], gMsgFileModifiedSave);
    }
    EXPECT_EQ(FileBytes(file), saved);
}

INSTANTIATE_TEST_SUITE_P(Undo, UndoRightAfterASave, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "ThenRedo" : "Alone"); });

}  // namespace
}  // namespace notarion
