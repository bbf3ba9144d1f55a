#include "input/input_cursor.h"

#include "input/pointer_tracking.h"
#include "input_fixture.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class InputCursorTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        Score(2, kVoiceJianpu, 7);  // two voices, four systems
        gSlideInputMode = 0;
        gClickOnlyInput = 0;
    }
};

TEST_F(InputCursorTest, StepsWrapIntoTheRowsOfTheSameVoice) {
    gCursorLine = 3;  // voice 1 of the second system
    gCursorColumn = gFirstNoteColumn;
    CursorCommand(u"回头");
    EXPECT_EQ(gCursorLine, 1);
    EXPECT_EQ(gCursorColumn, gEndColumn);
    CursorCommand(u"向后");
    EXPECT_EQ(gCursorLine, 3);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn);
    // At the first system the backward walk meets the start: one column to the right.
    gCursorLine = 1;
    gCursorColumn = gFirstNoteColumn;
    CursorCommand(u"回头");
    EXPECT_EQ(gCursorLine, 1);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);
}

TEST_F(InputCursorTest, ForwardPastTheLastSystemShowsTheMaxRowsMessage) {
    gCursorLine = 7;
    gCursorColumn = gEndColumn;
    CursorCommand(u"向后");
    EXPECT_EQ(gCursorLine, 7);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgMaxRowsReached);
    boxes.boxes.shown.clear();
    CursorCommand(u"下一行");
    EXPECT_EQ(gCursorLine, 7);
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

TEST_F(InputCursorTest, RowsStartEndAndTheSmallCommands) {
    gCursorLine = 0;
    CursorCommand(u"上一行");
    EXPECT_EQ(gCursorLine, 0);
    CursorCommand(u"下一行");  // the next shown row whatever its voice
    EXPECT_EQ(gCursorLine, 1);
    gCursorColumn = 20;
    CursorCommand(u"大回头");
    EXPECT_EQ(gCursorColumn, -1);
    EXPECT_EQ(gCursorMaxColumn, 20);
    CursorCommand(u"大向后");
    EXPECT_EQ(gCursorColumn, 20);
    // After "大回头" a step forward wraps like a step back from the first note column.
    CursorCommand(u"大回头");
    gCursorLine = 3;
    CursorCommand(u"向后");
    EXPECT_EQ(gCursorLine, 1);
    EXPECT_EQ(gCursorColumn, gEndColumn);
    CursorCommand(u"停止节拍器");
    EXPECT_EQ(gMetronomeOff, 1);
    CursorCommand(u"打开节拍器");
    EXPECT_EQ(gMetronomeOff, 0);
    const float manner = gSettingsFloats[kSettingSpacingManner];
    CursorCommand(u"输入音符间距方式");
    EXPECT_NE(gSettingsFloats[kSettingSpacingManner], manner);
    CursorCommand(u"输入音符间距方式");
    EXPECT_EQ(gSettingsFloats[kSettingSpacingManner], manner);
}

TEST_F(InputCursorTest, TheTailBringsTheCursorRowOntoThePage) {
    Score(1, kVoiceJianpu, 40);  // more lines than one page holds
    ASSERT_GT(gLastPageIndex, 0);
    const int32_t row = gPageTable[1].firstLine + 1;
    gCursorLine = row;
    gCursorColumn = 10;
    CursorCommand(u"暂停");  // only the tail runs
    EXPECT_EQ(gPageFirstLine, row);
    EXPECT_EQ(gCursorLine, row);
    EXPECT_EQ(W().pageScroll, gLineLayouts[gShownLineToLine[row]].page);
    EXPECT_EQ(gInputMarkerLine, row);
    EXPECT_NE(std::find(W().log.begin(), W().log.end(), "scroll row " + std::to_string(gShownLineToLine[row])),
              W().log.end());
    // While the note buttons are check buttons the page follows the row but the marker stays.
    gSlideInputMode = 1;
    gInputMarkerLine = 0;
    gCursorLine = 2;
    CursorCommand(u"暂停");
    EXPECT_EQ(gPageFirstLine, 2);
    EXPECT_EQ(gInputMarkerLine, 0);
}

TEST_F(InputCursorTest, ArrowKeysAndDigits) {
    gCursorLine = 2;
    gCursorColumn = 10;
    CursorKeyCommand(37);
    EXPECT_EQ(gCursorColumn, 9);
    CursorKeyCommand(8);
    EXPECT_EQ(gCursorColumn, 8);
    CursorKeyCommand(39);
    EXPECT_EQ(gCursorColumn, 9);
    CursorKeyCommand(40);
    EXPECT_EQ(gCursorLine, 3);
    CursorKeyCommand(38);
    EXPECT_EQ(gCursorLine, 2);
    CursorKeyCommand(53);  // not in step entry: unchanged
    EXPECT_EQ(gMidiEntryDuration, 1);
    W().midiStepEntry = true;
    const int32_t values[] = {1, 2, 3, 4, 8, 16, 32};
    for (int32_t k = 49; k <= 55; ++k) {
        CursorKeyCommand(k);
        EXPECT_EQ(gMidiEntryDuration, values[k - 49]) << k;
    }
}

TEST_F(InputCursorTest, EditHoveredNoteByKeyTable) {
    const struct { int32_t key; int32_t d, o, p; int32_t d2, o2, p2; } cases[] = {
        {37, 192, 0, 4, 3, 0, 4},    {37, 3, 0, 4, 4, 0, 4},      {37, 4, 0, 4, 6, 0, 4},
        {37, 12, 0, 4, 24, 0, 4},    {39, 3, 0, 4, 192, 0, 4},    {39, 4, 0, 4, 3, 0, 4},
        {39, 6, 0, 4, 4, 0, 4},      {39, 24, 0, 4, 12, 0, 4},    {38, 12, 0, 64, 12, 11, 1},
        {40, 12, 0, 1, 12, 9, 64},   {38, 12, 0, 128, 12, 11, 1}, {38, 12, 13, 64, 12, 13, 1},
        {40, 12, 7, 1, 12, 7, 64},   {38, 12, 9, 64, 12, 0, 1},   {38, 12, 0, 8, 12, 0, 16},
        {13, 12, 0, 8, 12, 0, 8}};
    for (const auto& c : cases) {
        testworld::Note(10, 0, c.p, c.d);
        SetItemAttr(10, 0, 23, 7, static_cast<double>(c.o));
        gHoverColumn = 10;
        gHoverLine = 0;
        gHoverSlot = 23;
        gScoreModified = 0;
        EditHoveredNoteByKey(c.key);
        EXPECT_EQ(GetItemAttr(10, 0, 23, 6), c.d2) << c.key << " " << c.d << " " << c.p;
        EXPECT_EQ(GetItemAttr(10, 0, 23, 7), c.o2) << c.key << " " << c.o << " " << c.p;
        EXPECT_EQ(GetItemAttr(10, 0, 23, 3), c.p2) << c.key << " " << c.p;
        const bool changed = c.d != c.d2 || c.o != c.o2 || c.p != c.p2;
        EXPECT_EQ(gScoreModified, changed ? 1 : 0) << c.key;
        if (changed) {
            UndoStep();
            EXPECT_EQ(GetItemAttr(10, 0, 23, 3), c.p) << c.key;
            EXPECT_EQ(GetItemAttr(10, 0, 23, 6), c.d) << c.key;
        }
    }
    // Not a numbered note: unchanged, still redrawn.
    StaffNote(12, 0, 20, 12);
    gHoverColumn = 12;
    gHoverSlot = 20;
    const int redraws = W().redraws;
    EditHoveredNoteByKey(38);
    EXPECT_EQ(GetItemAttr(12, 0, 20, 6), 12);
    EXPECT_EQ(W().redraws, redraws + 1);
}

// Near the row's end the arrow keys pass over the lengths whose dashes would stand past the
// row's last column: from a half two columns before it, a longer length is a sixty-fourth and a
// shorter one from a sixty-fourth is a half again; three columns before it the half is passed.
TEST_F(InputCursorTest, HoveredNoteLengthsPassOverDashesPastTheRowEnd) {
    const int last = gEndColumn - 1;
    const struct { int column; int32_t key, d, d2; } cases[] = {
        {last - 2, 39, 6, 192}, {last - 2, 37, 192, 6}, {last - 2, 37, 6, 12},
        {last - 1, 39, 12, 192}, {last - 1, 37, 192, 12}, {last - 4, 39, 6, 4}, {last - 4, 39, 4, 192},
        {last - 6, 39, 4, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " key " << c.key << " from " << c.d);
        testworld::Note(c.column, 0, 4, c.d);
        gHoverColumn = c.column;
        gHoverLine = 0;
        gHoverSlot = 23;
        EditHoveredNoteByKey(c.key);
        EXPECT_EQ(GetItemAttr(c.column, 0, 23, 6), c.d2);
    }
}

}  // namespace
}  // namespace notarion
