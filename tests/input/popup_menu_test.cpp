/*
 * Checks which popup entries a right press offers for the cell under the pointer, and what running
 * an entry does to that cell. Some tests press through OnPageMouseDown and read back the popup
 * that W() recorded. Others write the column, line and slot into the object from PopupMenuRef and
 * start an entry by name with RunPopupEntry. That object carries the target from one step to the
 * next, so its fields must be set before an entry runs. Edits are then followed through UndoStep
 * and, for the plain attributes, RedoStep.
 */
#include "input/popup_menu.h"

#include "input/page_mouse.h"
#include "input_fixture.h"
#include "model/arc_marks.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/undo.h"
#include "base/text.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

using P = PopupItem;

class PopupMenuTest : public InputTest {
protected:
    // Walks the flags of the last recorded popup by rising index, so the result is in enum order
    // and expected lists must be written in that order. With no popup recorded the list is empty.
    std::vector<P> Shown() {
        std::vector<P> items;
        if (W().popups.empty()) return items;
        for (int i = 0; i < kPopupItemCount; ++i)
            if (W().popups.back()[static_cast<size_t>(i)]) items.push_back(static_cast<P>(i));
        return items;
    }
    // The press alone fills the popup, so no release is sent. Clearing the record first keeps an
    // earlier popup from passing for this one.
    void RightClick(int column, int line, int slot) {
        W().popups.clear();
        OnPageMouseDown(kRightButton, 0, X(column, line), Y(slot, line));
    }
};

TEST_F(PopupMenuTest, EachKindOfItemShowsItsItems) {
    Score();
    testworld::Note(10, 0, 4);
    SetItemAttr(12, 0, 23, 2, -1.0);
    SetItemAttr(12, 0, 23, 4, u"~YW0005~AT0003~SS0000");
    StaffNote(14, 0, 20, 12);
    StaffNote(16, 0, 20, 12);
    SetItemAttr(16, 0, 20, 4, u"~SL~0001~U~0~0~0~0~0~0~0~0~000");
    SetItemAttr(18, 0, 30, 2, 90.0);  // a text item in a column with a barline
    SetItemAttr(18, 0, 30, 4, u"rit.");
    Bar(18, 0);
    Bar(20, 0);
    SetItemAttr(22, 0, 30, 2, 90.0);  // a text item, no barline
    SetItemAttr(22, 0, 30, 4, u"rit.");
    // Columns 18 and 22 hold the same text item; only the barline in 18 brings up a menu.
    const struct { int column, slot; std::vector<P> items; } cases[] = {
        {10, 23, {P::gaibianyanse, P::wtsx}},
        {12, 23, {P::yyxtiaojie, P::gaibianyanse, P::wtsx, P::yhxtiaojie}},
        {14, 20, {P::yfsx, P::gaibianzuhesx, P::kuahang}},
        {16, 20, {P::huxianshang, P::gaibianzuhesx}},
        {18, 30, {P::wtsx, P::sezisfbulidu}},
        {20, 23, {P::sezisfbulidu}},
        {22, 30, {}},
        {30, 23, {}},
    };
    for (const auto& c : cases) {
        RightClick(c.column, 0, c.slot);
        EXPECT_EQ(Shown(), c.items) << c.column;
        // A cell with nothing to offer must record no popup at all, not one with every flag off.
        EXPECT_EQ(W().popups.empty(), c.items.empty()) << c.column;
    }
    // An empty cell: the help text instead of a menu.
    W().hintShown = false;
    RightClick(30, 0, 23);
    EXPECT_TRUE(W().hintShown);
    EXPECT_EQ(W().hint, PopupHelpText());
}

TEST_F(PopupMenuTest, TheLineHeadNeverShowsStemAndArcItems) {
    Score();
    SetItemAttr(2, 0, 10, 2, 5.0);
    弹出菜单类& p = PopupMenuRef();
    p.PopupColumn = 2;
    p.PopupLine = 0;
    p.PopupSlot = 10;
    // Called directly on the fields set above, without a mouse press. Column 14 in the test above
    // also gets yfsx, which must be missing here in column 2.
    p.坐标相应处理决定弹出否();
    EXPECT_EQ(Shown(), (std::vector<P>{P::gaibianzuhesx, P::kuahang}));
}

TEST_F(PopupMenuTest, CommandsChangeTheirAttributeInOneUndoStepEach) {
    Score();
    StaffNote(10, 0, 20, 12);
    弹出菜单类& p = PopupMenuRef();
    p.PopupColumn = 10;
    p.PopupLine = 0;
    p.PopupSlot = 20;
    // Rows build on each other, because the redo leaves each value in place: attribute 16 goes to
    // -1, then -2, then back up to -1. Reordering rows changes the expected numbers.
    const struct { const char16_t* entry; int attribute; int32_t value; } cases[] = {
        {u"xiangshang", 16, -1}, {u"xiangshang", 16, -2}, {u"xiangxia", 16, -1},
        {u"caoxia", 9, 1}, {u"caoshang", 9, 0},
        {u"xiansis", 12, 99}, {u"xiansix", 12, 101}, {u"xiansiz", 12, 0},
        {u"zuheshang", 13, -1}, {u"zuhexia", 13, 0}, {u"zuhexia", 13, 1}};
    for (const auto& c : cases) {
        const int32_t before = GetItemAttr(10, 0, 20, c.attribute);
        gScoreModified = 0;
        ASSERT_TRUE(RunPopupEntry(c.entry));
        EXPECT_EQ(GetItemAttr(10, 0, 20, c.attribute), c.value) << ToUtf8(c.entry);
        EXPECT_EQ(gScoreModified, 1);
        UndoStep();
        EXPECT_EQ(GetItemAttr(10, 0, 20, c.attribute), before) << ToUtf8(c.entry);
        RedoStep();
        EXPECT_EQ(GetItemAttr(10, 0, 20, c.attribute), c.value) << ToUtf8(c.entry);
    }
    // A known entry returns true even when it changes nothing; false is kept for unknown names.
    EXPECT_TRUE(RunPopupEntry(u"wanquanfh"));  // "拍号风格" entries do nothing
    EXPECT_FALSE(RunPopupEntry(u"nothing"));
}

TEST_F(PopupMenuTest, ArcHeightDigitsCycleThroughZeroToNine) {
    Score();
    SetItemAttr(10, 0, 23, 2, -1.0);
    SetItemAttr(10, 0, 23, 4, u"~YW0000~AT0009~ST0004");
    弹出菜单类& p = PopupMenuRef();
    p.PopupColumn = 10;
    p.PopupLine = 0;
    p.PopupSlot = 23;
    RunPopupEntry(u"xiangshanga");  // tie 9 -> 0
    RunPopupEntry(u"xiangxiaY");    // slur 0 -> 9
    RunPopupEntry(u"xiangshangs");  // tuplet 4 -> 5
    // Each mark takes seven characters, a tilde, two letters and four digits, so the three marks
    // start at 0, 7 and 14.
    const std::u16string text = GetItemText(10, 0, 23, 0);
    EXPECT_EQ(text.substr(0, 7), u"~YW0009");
    EXPECT_EQ(text.substr(7, 7), u"~AT0000");
    EXPECT_EQ(text.substr(14, 7), u"~ST0005");
    // Takes back only the last of the three commands, so the tuplet digit returns from 5 to 4.
    UndoStep();
    EXPECT_EQ(GetItemText(10, 0, 23, 0).substr(14, 7), u"~ST0004");
    // No mark of the kind: the text is kept as it is.
    SetItemAttr(10, 0, 23, 4, u"~YY0000~AT0003~SS0000");
    // The text has YY where this entry looks for YW.
    RunPopupEntry(u"xiangshangY");
    EXPECT_EQ(GetItemText(10, 0, 23, 0), u"~YY0000~AT0003~SS0000");
}

TEST_F(PopupMenuTest, FlipStaffArcAndColour) {
    Score(1, kVoiceStaff);
    StaffNote(10, 0, 20, 12);
    std::u16string direction = u"X";
    const std::u16string marker = BuildArcMarker(kTieHeadKind, 1, direction, 1.5, 0.3, -0.5, 0.3);
    SetItemAttr(10, 0, 20, 4, marker);
    弹出菜单类& p = PopupMenuRef();
    p.PopupColumn = 10;
    p.PopupLine = 0;
    p.PopupSlot = 20;
    p.PopupShown = 1;
    RunPopupEntry(u"huxianshang");
    EXPECT_NE(GetItemText(10, 0, 20, 0), marker);
    EXPECT_EQ(p.PopupShown, 0);
    UndoStep();
    EXPECT_EQ(GetItemText(10, 0, 20, 0), marker);

    ScopedFileDialogs dialogs;
    dialogs.dialogs.QueueColour(std::nullopt);  // cancelled: nothing changes
    // The arc flip above was an edit too, so the flag is reset to show that a cancelled dialog
    // leaves it at 0.
    gScoreModified = 0;
    RunPopupEntry(u"gaibianyanse");
    EXPECT_EQ(GetItemAttr(10, 0, 20, 15), 0);
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_EQ(W().hint, u"彩色音符和文本只有在打印预览和打印的时候才能显示出来。");
    dialogs.dialogs.QueueColour(0x0000FF);
    RunPopupEntry(u"gaibianyanse");
    EXPECT_EQ(GetItemAttr(10, 0, 20, 15), 0x0000FF);
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    EXPECT_EQ(GetItemAttr(10, 0, 20, 15), 0);
}

TEST_F(PopupMenuTest, VoiceSettingsStartAtTheClickedMeasure) {
    Score();
    // The measure is carried in its own field, and the logged call must receive the same 7.
    PopupMenuRef().PopupMeasure = 7;
    RunPopupEntry(u"sezisfbulidu");
    EXPECT_EQ(W().log.back(), "voice settings 7");
}

}  // namespace
}  // namespace notarion
