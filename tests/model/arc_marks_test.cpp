/*
 * Checks the text markers that join the two ends of a slur, tie or tuplet by a shared id.
 * BuildArcMarker writes a marker and ParseArcMarker reads it back; ids come from NextArcId, which
 * counts up to kMaxArcId and then looks for an id that no marker in the cell grid carries.
 * ExpandCompactArcCodes uses both steps to turn the short marks on notes into such markers, moving
 * slur ends to anchor items of their own. The tests share the global grid and id counter, so both
 * are set up afresh before each one.
 */
#include "model/arc_marks.h"

#include "support/world_fixture.h"

#include "model/element_codes.h"
#include "model/cell_ops.h"
#include "model/score_state.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "model/settings.h"
#include "model/voices.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

// Notes go into columns 3 to 57, and the counter starts at 0, so the first arc of a test gets id 1
// unless the test sets the counter itself.
class ArcMarksTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gEndColumn = 57;
        gVoiceCount = 1;
        gSettingsFloats[kSettingLastLine] = 3;
        ResetItemPool();
        AllocateCellGrid(40);
        gArcIdCounter = 0;
        ResetArcConversionState();
    }
    // Puts an item on the slot if there is none yet, otherwise overwrites its code and text.
    static void Note(int column, int line, int slot, int code, std::u16string_view text) {
        SetItemAttr(column, line, slot, kAttrCode, code);
        SetItemAttr(column, line, slot, kAttrText, text);
    }
    static std::u16string Text(int column, int line, int slot) {
        return GetItemText(column, line, slot, kAttrText);
    }
    static int Code(int column, int line, int slot) { return GetItemCode(column, line, slot, 2); }
};

TEST_F(ArcMarksTest, BuildsTheFixedWidthMarkerAndWritesBackTheDefaults) {
    std::u16string dir;
    // The empty direction is filled with U, both in the marker and in the caller's string. A zero
    // shape number is written as -0.00, not +0.00.
    const std::u16string m = BuildArcMarker(kSlurHeadKind, NextArcId(), dir, 0, 0, 0, 0);
    EXPECT_EQ(m, u"~圆滑头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(m.size(), kArcMarkerLength);
    EXPECT_EQ(dir, u"U");
    std::u16string up = u"S";
    EXPECT_EQ(BuildArcMarker(kSlurHeadKind, 12, up, 5.95, 0.38, 0.33, 0.38),
              u"~圆滑头~0012~S~+5.95~0.38~+0.33~0.38");
}

TEST_F(ArcMarksTest, OutOfRangeShapeNumbersAndIdsAreHeldSoEveryFieldKeepsItsPlace) {
    struct Case {
        int32_t id;
        double a1, r1, a2, r2;
        std::u16string_view expected;
    };
    // First row: 12345 is held at 9999, 12.5 at +9.99 and -40 at -9.99, while the unsigned field
    // turns -0.5 into 0.00. Second row: -9.999 would round to -10.00, one character too wide, so
    // it becomes -9.99; 0.004 rounds to zero but keeps its plus sign.
    const Case cases[] = {
        {12345, 12.5, 11.0, -40.0, -0.5, u"~延音头~9999~U~+9.99~9.99~-9.99~0.00"},
        {-3, -9.999, 9.994, 0.004, 0.0, u"~延音头~0000~U~-9.99~9.99~+0.00~0.00"},
    };
    for (const Case& c : cases) {
        std::u16string dir;
        const std::u16string m = BuildArcMarker(kTieHeadKind, c.id, dir, c.a1, c.r1, c.a2, c.r2);
        EXPECT_EQ(m, c.expected);
        EXPECT_EQ(m.size(), kArcMarkerLength);
    }
}

TEST_F(ArcMarksTest, ParsesEveryFieldRelativeToTheKindAndReadsBothZeroSigns) {
    ArcMarkerFields f;
    // The leading abc moves the whole marker by three characters. The fields are still found,
    // because their places are counted from where the kind begins: the id digits start five
    // characters after it.
    ASSERT_TRUE(ParseArcMarker(u"abc~延音头~0037~X~+0.00~1.25~-0.00~0.40", kTieHeadKind, f));
    EXPECT_EQ(f.id, 37);
    EXPECT_EQ(f.direction, u"X");
    EXPECT_EQ(f.a1, 0.0);
    EXPECT_EQ(f.r1, 1.25);
    EXPECT_EQ(f.a2, 0.0);
    EXPECT_DOUBLE_EQ(f.r2, 0.40);
    ASSERT_TRUE(ParseArcMarker(u"~圆滑尾~0003~U~+1.20~0.40~-0.50~0.30", kSlurTailKind, f));
    EXPECT_DOUBLE_EQ(f.a1, 1.2);
    EXPECT_DOUBLE_EQ(f.a2, -0.5);
}

TEST_F(ArcMarksTest, AKindNotFoundLeavesTheFieldsAsTheyWere) {
    ArcMarkerFields f;
    f.id = 7;
    f.direction = u"S";
    f.a1 = 1.5;
    // The text holds a slur tail, not a head. On false the struct still has its earlier values, so
    // a caller has to look at the result before using them.
    EXPECT_FALSE(ParseArcMarker(u"~圆滑尾~0003~U~+1.20~0.40~-0.50~0.30", kSlurHeadKind, f));
    EXPECT_EQ(f.id, 7);
    EXPECT_EQ(f.direction, u"S");
    EXPECT_EQ(f.a1, 1.5);
}

TEST_F(ArcMarksTest, AMarkerWithIdZeroIsFoundButNotRead) {
    ArcMarkerFields f;
    f.id = 5;
    // True says only that the kind is there. Id 0 stands for no arc, so the other fields are not
    // filled and the old id 5 stays.
    EXPECT_TRUE(ParseArcMarker(u"~圆滑尾~0000~X~+1.20~0.40~-0.50~0.30", kSlurTailKind, f));
    EXPECT_EQ(f.id, 5);
    EXPECT_TRUE(f.direction.empty());
}

TEST_F(ArcMarksTest, ArcIdInItemTextReadsStaffMarkersAndTheDigitsOfNumberedMarks) {
    Note(5, 0, 23, kCodeStaffNote, u"~连音尾~0037~U~-0.00~0.00~-0.00~0.00");
    Note(6, 0, 23, kCodeJianpuNote, u"~YT0003~AA0000~SS0000");
    Note(7, 0, 23, kCodeJianpuNote, u"歌");
    EXPECT_EQ(ArcIdInItemText(5, 0, 23), 37);
    EXPECT_EQ(ArcIdInItemText(6, 0, 23), 3);  // characters 5 to 8 of the marks
    EXPECT_EQ(ArcIdInItemText(7, 0, 23), 0);
}

TEST_F(ArcMarksTest, IdsStopBelowTenThousandAndReuseAnIdNoMarkerCarries) {
    // One id is left to count: the first call takes it, and the second has to search the markers.
    gArcIdCounter = kMaxArcId - 1;
    EXPECT_EQ(NextArcId(), kMaxArcId);
    EXPECT_EQ(gArcIdCounter, kMaxArcId);
    Note(5, 0, 23, kCodeStaffNote, u"~圆滑头~0001~U~-0.00~0.00~-0.00~0.00");
    Note(6, 0, 23, kCodeStaffNote, u"~圆滑尾~0001~U~-0.00~0.00~-0.00~0.00");
    Note(7, 0, 23, kCodeStaffNote, u"~延音头~0002~U~-0.00~0.00~-0.00~0.00");
    // Id 1 is held by a pair and id 2 by a head alone, which is enough to keep it in use, so 3 is
    // the smallest free one.
    EXPECT_EQ(NextArcId(), 3);
    EXPECT_EQ(gArcIdCounter, kMaxArcId);
}

TEST_F(ArcMarksTest, ANewArcIsRefusedWithAMessageWhenEveryIdIsInUse) {
    ScopedMessageBoxes boxes;
    gArcIdCounter = kMaxArcId;
    int id = 1;
    for (int line = 0; line <= 3 && id <= kMaxArcId; ++line)
        for (int column = 3; column <= 57 && id <= kMaxArcId; ++column)
            for (int slot = -3; slot <= 44 && id <= kMaxArcId; ++slot, ++id) {
                std::u16string dir;
                Note(column, line, slot, kCodeSlurStart,
                     BuildArcMarker(kSlurHeadKind, id, dir, 0, 0, 0, 0));
            }
    ASSERT_GT(id, kMaxArcId);
    // 0 is the answer for no id, and it matches the id that ParseArcMarker treats as no arc.
    EXPECT_EQ(NextArcId(), 0);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgArcIdsExhausted);
    // Each attempt tells again.
    EXPECT_EQ(NextArcId(), 0);
    EXPECT_EQ(boxes.boxes.shown.size(), 2u);
    // A numbered voice turned into staff with three arcs that need ids tells once.
    boxes.boxes.shown.clear();
    // The three arcs are a tie from column 50 to 51, then a slur and a tie from column 52 to 53.
    Note(50, 3, 23, kCodeJianpuNote, u"~YY0000~AT0000~SS0000");
    Note(51, 3, 23, kCodeJianpuNote, u"~YY0000~AW0000~SS0000");
    Note(52, 3, 23, kCodeJianpuNote, u"~YT0000~AT0000~SS0000");
    Note(53, 3, 23, kCodeJianpuNote, u"~YW0000~AW0000~SS0000");
    ExpandCompactArcCodes(0);
    // The marks are converted even though no id could be given, and the three failures share one
    // message.
    EXPECT_EQ(Text(50, 3, 23).substr(0, 4), kTieHeadKind) << "converted";
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgArcIdsExhausted);
}

// With every id in use, the id found free follows each change of the markers: a marker
// cleared, taken out or written, an undo and a redo, a line cleared, a score state put back and
// a new grid.
TEST_F(ArcMarksTest, AFreeIdFollowsEveryChangeOfTheMarkersOnceTheCounterIsAtTheLast) {
    gArcIdCounter = kMaxArcId;
    // Ids 1 .. 9999 on slur anchors, line by line: 2,640 on a line (columns 3 to 57, slots -3
    // to 44).
    const auto idAt = [](int column, int line, int slot) { return line * 2640 + (column - 3) * 48 + slot + 4; };
    const auto marker = [](int id) {
        std::u16string dir;
        return BuildArcMarker(kSlurHeadKind, id, dir, 0, 0, 0, 0);
    };
    for (int line = 0; line <= 3; ++line)
        for (int column = 3; column <= 57; ++column)
            for (int slot = -3; slot <= 44 && idAt(column, line, slot) <= kMaxArcId; ++slot)
                Note(column, line, slot, kCodeSlurStart, marker(idAt(column, line, slot)));
    EXPECT_EQ(FreeArcId(), 0);
    // Taken while each id is still in use and before the first edit, since it is put back near the
    // end to bring that situation back.
    const ScoreState full;

    // A marker cleared in an undo step; undo and redo.
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
    BeginUndoStep();
    // The cell is recorded before it changes, because undo needs its old content.
    RecordCellForUndo(30, 1);
    SetItemAttr(30, 1, 7, kAttrText, u"");
    // This is id 2640 + 27 x 48 + 11 = 3947. The item keeps its slur code; clearing its text alone
    // frees the id.
    EXPECT_EQ(FreeArcId(), idAt(30, 1, 7));
    EXPECT_EQ(FreeArcId(), idAt(30, 1, 7)) << "found, not taken: it is free until a marker carries it";
    UndoStep();
    EXPECT_EQ(FreeArcId(), 0);
    RedoStep();
    EXPECT_EQ(FreeArcId(), idAt(30, 1, 7));
    // Written elsewhere (as a paste writes it): in use again.
    Note(20, 5, 10, kCodeSlurStart, marker(idAt(30, 1, 7)));
    EXPECT_EQ(FreeArcId(), 0);
    // An item taken out of its cell, a smaller id: the smallest free one is found.
    RemoveCellItem(4, 0, FindItemBySlot(4, 0, 0));
    EXPECT_EQ(FreeArcId(), idAt(4, 0, 0));
    // A line cleared: the smallest of its ids.
    SetItemAttr(4, 0, 0, kAttrCode, kCodeSlurStart);
    SetItemAttr(4, 0, 0, kAttrText, marker(idAt(4, 0, 0)));
    EXPECT_EQ(FreeArcId(), 0);
    ClearLineCells(2);
    EXPECT_EQ(FreeArcId(), idAt(3, 2, -3));
    // The score of before put back, then a new grid.
    RestoreScoreState(full);
    EXPECT_EQ(FreeArcId(), 0);
    AllocateCellGrid(40);
    // An empty grid carries no marker, so the search begins again at 1.
    EXPECT_EQ(FreeArcId(), 1);
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "FreeArcId tells nothing";
}

TEST_F(ArcMarksTest, FlipTurnsTieDirectionsBySlotAndMirrorsEveryShape) {
    struct Case {
        int slot;
        std::u16string_view before, after;
    };
    // A tie marked U turns by its slot: S on slot 23, X on slot 22. X and S change into each other
    // in the next two rows. Slurs and tuplets keep their direction, and only the signs of the two
    // signed numbers are swapped. A zero comes out as -0.00 whatever sign it had.
    const Case cases[] = {
        {23, u"~延音头~0004~U~+0.00~0.00~-0.00~0.00", u"~延音头~0004~S~-0.00~0.00~-0.00~0.00"},
        {22, u"~延音头~0004~U~-0.00~0.00~-0.00~0.00", u"~延音头~0004~X~-0.00~0.00~-0.00~0.00"},
        {30, u"~延音尾~0004~X~-0.50~0.20~-0.00~0.00", u"~延音尾~0004~S~+0.50~0.20~-0.00~0.00"},
        {10, u"~延音尾~0004~S~-0.50~0.20~-0.00~0.00", u"~延音尾~0004~X~+0.50~0.20~-0.00~0.00"},
        {23, u"~圆滑头~0012~U~+5.95~0.38~+0.33~0.38", u"~圆滑头~0012~U~-5.95~0.38~-0.33~0.38"},
        {30, u"~连音尾~0002~S~-1.00~0.50~+1.00~0.50", u"~连音尾~0002~S~+1.00~0.50~-1.00~0.50"},
    };
    for (const Case& c : cases) {
        Note(5, 0, c.slot, kCodeStaffNote, c.before);
        FlipStaffArc(5, 0, c.slot);
        EXPECT_EQ(Text(5, 0, c.slot), c.after) << c.slot;
    }
    // Flipping a slur twice restores its shape; an item without a marker stays as it is.
    Note(6, 0, 23, kCodeStaffNote, u"~圆滑头~0012~U~+5.95~0.38~+0.33~0.38");
    FlipStaffArc(6, 0, 23);
    FlipStaffArc(6, 0, 23);
    EXPECT_EQ(Text(6, 0, 23), u"~圆滑头~0012~U~+5.95~0.38~+0.33~0.38");
    Note(7, 0, 23, kCodeStaffNote, u"歌");
    FlipStaffArc(7, 0, 23);
    EXPECT_EQ(Text(7, 0, 23), u"歌");
}

TEST_F(ArcMarksTest, NumberedMarksAreSetAndClearedPerPlace) {
    std::u16string marks;
    // The result carries the new mark, but the empty string passed in receives only the blank
    // marks. The caller has to store the result itself.
    EXPECT_EQ(SetJianpuArcMarkInPlace(marks, u"延音头", 0), u"~YY0000~AT0000~SS0000");
    EXPECT_EQ(marks, kEmptyJianpuMarks);
    // The name picks the group, not the end: asking for the tie tail also removes the head mark T.
    // When no mark and no number remain, the text becomes empty instead of a row of blank marks.
    EXPECT_EQ(ClearJianpuArcMark(u"~YY0000~AT0000~SS0000", u"延音尾", 0, 0), u"");
    // The last argument goes into the digits of the group, and a number other than 0 keeps the
    // marks from being dropped.
    EXPECT_EQ(ClearJianpuArcMark(u"~YY0000~AT0000~SS0000", u"延音尾", 0, 3), u"~YY0000~AA0003~SS0000");
    EXPECT_EQ(ClearJianpuArcMark(u"~YT0000~AT0000~SS0000", u"延音头", 0, 0), u"~YT0000~AA0000~SS0000");
    // Three groups of seven characters make 21, and what follows them, here xyz, is cut off.
    EXPECT_EQ(SetJianpuArcMark(u"~YY0000~AA0000~SS0000xyz", u"357尾", 0, 9), u"~YY0000~AA0000~SW0009");
    // Unlike the in-place form, this one leaves an empty text empty.
    EXPECT_EQ(SetJianpuArcMark(u"", u"弧线头", 0, 0), u"");
    EXPECT_EQ(JianpuArcMarkNames(u"~YW0002~AA0000~ST0000", u"357头"), 1);
    EXPECT_EQ(JianpuArcMarkNames(u"~YW0002~AA0000~ST0000", u"延音头"), 0);
}

TEST_F(ArcMarksTest, ArcEndNotesAreStaffAndNumberedNotes) {
    EXPECT_TRUE(IsArcEndNoteCode(kCodeStaffNote));
    EXPECT_TRUE(IsArcEndNoteCode(kCodeJianpuNote));
    EXPECT_FALSE(IsArcEndNoteCode(kCodeSlurStart));
    EXPECT_FALSE(IsArcEndNoteCode(0));
}

// A converted voice: a slur over three notes that holds a tie between its second and third
// note. The slur keeps one id at both ends, on anchors above the notes; the tie gets the next.
TEST_F(ArcMarksTest, ConversionOfASlurThatContainsATie) {
    // Starting at 20 gives the slur 21 and the tie 22. The slur comes first although the tie
    // starts before the slur has ended.
    gArcIdCounter = 20;
    Note(5, 0, 20, kCodeStaffNote, u"~YT0000~AA0000~SS0000");
    Note(6, 0, 21, kCodeStaffNote, u"~YY0000~AT0000~SS0000");
    Note(7, 0, 21, kCodeStaffNote, u"~YW0000~AW0000~SS0000");
    ExpandCompactArcCodes(0);
    // The anchor goes one slot above its own note: 20 gives 19 for the head, and 21 gives 20 for
    // the tail.
    EXPECT_EQ(Code(5, 0, 19), kCodeSlurStart);
    EXPECT_EQ(Text(5, 0, 19), u"~圆滑头~0021~U~+5.95~0.38~+0.33~0.38");
    // The slur mark has moved to the anchor, and this note carries no other arc, so its text ends
    // up empty.
    EXPECT_EQ(Text(5, 0, 20), u"");
    EXPECT_EQ(Code(7, 0, 20), kCodeSlurEnd);
    EXPECT_EQ(Text(7, 0, 20), u"~圆滑尾~0021~U~+5.95~0.38~+0.33~0.38");
    // Tie ends stay on the notes themselves, unlike slur ends.
    EXPECT_EQ(Text(6, 0, 21), u"~延音头~0022~U~+0.00~0.00~+0.00~0.00");
    EXPECT_EQ(Text(7, 0, 21), u"~延音尾~0022~U~+0.00~0.00~+0.00~0.00");
    EXPECT_EQ(gArcIdCounter, 22);
    EXPECT_EQ(Code(7, 0, 21), kCodeStaffNote);
}

// The slur head note also starts a tie: the tie marker written on it stays when the slur's
// tail moves the slur head to its anchor.
TEST_F(ArcMarksTest, ConversionKeepsATieThatStartsOnTheSlurHead) {
    Note(5, 0, 30, kCodeStaffNote, u"~YT0000~AT0000~SS0000");
    Note(6, 0, 30, kCodeStaffNote, u"~YW0000~AW0000~SS0000");
    ExpandCompactArcCodes(0);
    // On this side the anchors take the slot after the note, 31 for 30, and the shape has the
    // opposite signs of a slur above.
    EXPECT_EQ(Text(5, 0, 31), u"~圆滑头~0001~U~-5.95~0.38~-0.33~0.38");  // below: mean 30
    EXPECT_EQ(Text(5, 0, 30), u"~延音头~0002~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(6, 0, 31), u"~圆滑尾~0001~U~-5.95~0.38~-0.33~0.38");
    EXPECT_EQ(Text(6, 0, 30), u"~延音尾~0002~U~-0.00~0.00~-0.00~0.00");
}

TEST_F(ArcMarksTest, ConversionPairsTheTiesOfATiedChordPerSlot) {
    // Both notes of the chord open a tie before either one is closed, so the tails can only be
    // matched by slot: 17 with 17 and 21 with 21.
    Note(5, 0, 17, kCodeStaffNote, u"~YY0000~AT0000~SS0000");
    Note(5, 0, 21, kCodeStaffNote, u"~YY0000~AT0000~SS0000");
    Note(6, 0, 17, kCodeStaffNote, u"~YY0000~AW0000~SS0000");
    Note(6, 0, 21, kCodeStaffNote, u"~YY0000~AW0000~SS0000");
    ExpandCompactArcCodes(0);
    ArcMarkerFields head17, head21, tail17, tail21;
    ASSERT_TRUE(ParseArcMarker(Text(5, 0, 17), kTieHeadKind, head17));
    ASSERT_TRUE(ParseArcMarker(Text(5, 0, 21), kTieHeadKind, head21));
    ASSERT_TRUE(ParseArcMarker(Text(6, 0, 17), kTieTailKind, tail17));
    ASSERT_TRUE(ParseArcMarker(Text(6, 0, 21), kTieTailKind, tail21));
    EXPECT_NE(head17.id, head21.id);
    EXPECT_EQ(head17.id, tail17.id);
    EXPECT_EQ(head21.id, tail21.id);
}

// An anchor never replaces another item: with a chord note on the slot above, the slur end
// goes one slot further.
TEST_F(ArcMarksTest, ConversionPutsSlurAnchorsOnAFreeSlot) {
    Note(5, 0, 20, kCodeStaffNote, u"~YT0000~AA0000~SS0000");
    Note(5, 0, 19, kCodeStaffNote, u"");
    Note(6, 0, 20, kCodeStaffNote, u"~YW0000~AA0000~SS0000");
    ExpandCompactArcCodes(0);
    // Slot 19 is free in column 6 but taken in column 5, so the two ends are placed separately and
    // may lie at different distances from their notes.
    EXPECT_EQ(Code(5, 0, 19), kCodeStaffNote);
    EXPECT_EQ(Code(5, 0, 18), kCodeSlurStart);
    EXPECT_EQ(Code(6, 0, 19), kCodeSlurEnd);
}

TEST_F(ArcMarksTest, ConversionWritesTupletMarkersOnTheNotes) {
    // The third group holds the tuplet marks. Column 6 is empty, and the pair still gets one id
    // across it.
    Note(5, 0, 23, kCodeStaffNote, u"~YY0000~AA0000~ST0000");
    Note(7, 0, 23, kCodeStaffNote, u"~YY0000~AA0000~SW0000");
    ExpandCompactArcCodes(0);
    EXPECT_EQ(Text(5, 0, 23), u"~连音头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(Text(7, 0, 23), u"~连音尾~0001~U~-0.00~0.00~-0.00~0.00");
}

}  // namespace
}  // namespace notarion
