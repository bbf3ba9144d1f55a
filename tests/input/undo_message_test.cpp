// Clicks that show a message telling the user to press undo: the click keeps its undo step even
// when it changed nothing, so that one undo takes back that click and leaves the notes entered
// before it as they were; the next undo takes back the edit before.
#include <functional>
#include <string>

#include "click_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

constexpr int kStaffNote = -3, kNatural = 91, kGroupRange = 60, kSlurTool = 52, kUndo = 69;
constexpr int kG4 = 25, kA4 = 24, kB4 = 23;

class UndoMessageTest : public ClickTest {};

TEST_F(UndoMessageTest, OneUndoAfterTheMessageTakesBackOnlyTheClickThatShowedIt) {
    struct Case {
        const char* name;
        std::function<void()> before;  // notes entered after G4 and A4
        std::function<void()> click;   // the clicks of the command that shows the message
        const std::u16string* message;
        int lastColumn, lastSlot;       // the last note entered before
    } cases[] = {
        {"natural on an empty spot", [] {},
         [this] { Click(kNatural, 10, 0, 10); }, &gMsgAccidentalNotApplied, 6, kA4},
        {"manual group starting on a rest",
         [this] {
             gStaffNoteKind = kStaffKindRest;
             Click(kStaffNote, 7, 0, 20);
             gStaffNoteKind = 1;
             Click(kStaffNote, 8, 0, kB4);
         },
         [this] {
             PressButton(kGroupRange);
             ClickCell(7, 0, 20);
             ClickCell(8, 0, kB4);
         },
         &gMsgManualGroupFailed, 8, kB4},
        {"slur between two G4", [this] { Click(kStaffNote, 7, 0, kG4); },
         [this] {
             PressButton(kSlurTool);
             ClickCell(5, 0, kG4);
             ClickCell(7, 0, kG4);
         },
         &gMsgSlurSamePitches, 7, kG4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(kVoiceStaff);
        gStaffNoteKind = 1;
        ASSERT_TRUE(Click(kStaffNote, 5, 0, kG4));
        ASSERT_TRUE(Click(kStaffNote, 6, 0, kA4));
        c.before();
        ASSERT_EQ(Attr(c.lastColumn, 0, c.lastSlot, kAttrCode), kCodeStaffNote);
        const Snapshot entered = TakeSnapshot(7);
        boxes.boxes.shown.clear();
        c.click();
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, *c.message);

        ASSERT_TRUE(Window().undofh.Enabled);
        PressButton(kUndo);
        EXPECT_EQ(TakeSnapshot(7), entered);
        EXPECT_EQ(Attr(5, 0, kG4, kAttrCode), kCodeStaffNote);
        EXPECT_EQ(Attr(6, 0, kA4, kAttrCode), kCodeStaffNote);
        // The next undo takes back the last note entered, and nothing more.
        ASSERT_TRUE(Window().undofh.Enabled);
        PressButton(kUndo);
        EXPECT_EQ(CellOf(c.lastColumn, 0), std::vector<ScoreItem>{});
        EXPECT_EQ(Attr(5, 0, kG4, kAttrCode), kCodeStaffNote);
    }
}

}  // namespace
}  // namespace notarion
