// The given-time entry: lengths written exactly, numbered spellings, carried accidentals, and the
// cursor stepping over barlines, wrapping to the next system and growing the score.
#include <gtest/gtest.h>

#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "model/voices.h"
#include "support/world_fixture.h"

namespace notarion {

namespace {

class TimedEntryTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ScoreBuilder().Voices(2).LastLine(3).Notation(kVoiceJianpu).Build();
    }
    const ScoreItem* At(int column, int line, int slot = kSlotMiddle) {
        // Item numbers in a cell start at 1, so 0 means that the slot holds no item.
        const int32_t n = LocateItemBySlot(column, line, slot);
        return n ? CellItem(column, line, n) : nullptr;
    }
};

// An undotted length is 768 / code ticks; one dot multiplies it by 1.5, two by 1.75. So 112 ticks
// is code 12 with two dots: 64 * 1.75.
TEST_F(TimedEntryTest, LengthsAreSpeltExactlyOrRefused) {
    struct Case { int64_t ticks; int code; int dots; };
    const Case cases[] = {{256, 3, 0}, {192, 6, 1}, {96, 12, 1}, {112, 12, 2}, {64, 12, 0},
                          {24, 48, 1}, {7, 192, 2}, {4, 192, 0}, {448, 3, 2}};
    for (const Case& c : cases) {
        const auto spelt = SpellLength(c.ticks);
        ASSERT_TRUE(spelt) << c.ticks;
        EXPECT_EQ(spelt->code, c.code) << c.ticks;
        EXPECT_EQ(spelt->dots, c.dots) << c.ticks;
        EXPECT_EQ(LengthTicks(c.code, c.dots), c.ticks);
    }
    // None of these is a single note with at most two dots: 80 falls between 64 and 96, 320
    // between 256 and 384, and 512 exceeds the longest length, 448.
    for (int64_t ticks : {0, 5, 80, 320, 512}) EXPECT_FALSE(SpellLength(ticks)) << ticks;
    // LengthTicks accepts code 4, but SpellLength writes the same 192 ticks as code 6 with one
    // dot.
    EXPECT_EQ(LengthTicks(4, 0), 192) << "code 4 is a dotted half";
}

// Wide spacing takes 48 / code columns, at least one, and dots lengthen it: code 6 with two dots
// takes 8 * 1.75 = 14. Compact spacing halves that for codes 3 and 6, gives code 12 one column
// with or without a dot, and leaves the shorter lengths as they are.
TEST_F(TimedEntryTest, AdvanceFollowsTheSpacingMode) {
    struct Case { int code, dots, wide, compact; };
    const Case cases[] = {{96, 0, 1, 1}, {48, 0, 1, 1}, {24, 0, 2, 2}, {12, 0, 4, 1},
                          {6, 0, 8, 4}, {3, 0, 16, 8}, {12, 1, 6, 1}, {6, 2, 14, 7}};
    for (const Case& c : cases) {
        gSettingsFloats[1224] = 0;
        EXPECT_EQ(EntryAdvance({c.code, c.dots}), c.wide) << c.code << "/" << c.dots;
        gSettingsFloats[1224] = 1;
        EXPECT_EQ(EntryAdvance({c.code, c.dots}), c.compact) << c.code << "/" << c.dots;
    }
    // The settings array is global, so compact spacing would otherwise remain set after this test.
    gSettingsFloats[1224] = 0;
}

// The degree is a bit, 1 << (degree - 1), so the seventh is 64. The octave is 0 in the middle and
// otherwise 10 plus the distance: 11 is one up, 9 one down, 7 three down. Tones outside the key
// are spelt as flats, so 61 in key code 0 is a flat 2.
TEST_F(TimedEntryTest, NumberedSpellings) {
    struct Case { int key, keyCode, degree, octave, accidental; };
    const Case cases[] = {
        {60, 0, 1, 0, 0}, {61, 0, 2, 0, -1}, {71, 0, 64, 0, 0}, {72, 0, 1, 11, 0},
        {59, 0, 64, 9, 0}, {67, 7, 1, 0, 0}, {66, 7, 64, 9, 0}, {65, 7, 64, 9, -1},
        {24, 0, 1, 7, 0}, {107, 0, 64, 13, 0},
    };
    for (const Case& c : cases) {
        const auto s = SpellNumberedKey(c.key, c.keyCode);
        ASSERT_TRUE(s) << c.key;
        EXPECT_EQ(std::make_tuple(s->degree, s->octave, s->accidental),
                  std::make_tuple(c.degree, c.octave, c.accidental)) << c.key << " in " << c.keyCode;
        EXPECT_EQ(NumberedSpellingKey(*s, c.keyCode), c.key);
    }
    // The range ends three octaves from the middle one on either side: 23 and 108 would each need
    // a fourth.
    EXPECT_FALSE(SpellNumberedKey(23, 0));
    EXPECT_FALSE(SpellNumberedKey(108, 0));
}

TEST_F(TimedEntryTest, APlainToneAfterAnAlteredOneOfItsDegreeTakesANatural) {
    EntryCursor cursor{gFirstNoteColumn, 0};
    CarriedAccidentals carried;
    // Code 24 advances the cursor two columns in wide spacing, which is why the notes are read
    // back at offsets 0, 2 and 4.
    ASSERT_TRUE(WriteJianpuTimedNote(cursor, 66, {24, 0}, carried));  // flat 5
    ASSERT_TRUE(WriteJianpuTimedNote(cursor, 67, {24, 0}, carried));  // 5: natural
    ASSERT_TRUE(WriteJianpuTimedNote(cursor, 67, {24, 0}, carried));  // 5 again: natural holds
    EXPECT_EQ(At(gFirstNoteColumn, 0)->accidental, -1);
    EXPECT_EQ(At(gFirstNoteColumn + 2, 0)->accidental, 3);
    EXPECT_EQ(At(gFirstNoteColumn + 4, 0)->accidental, 0);
    // Three notes have left the cursor on exactly this column, so the next write has to step over
    // the bar and lands at offset 7.
    Bar(gFirstNoteColumn + 6, 0);
    ASSERT_TRUE(WriteJianpuTimedNote(cursor, 67, {24, 0}, carried));  // a new measure
    EXPECT_EQ(At(gFirstNoteColumn + 7, 0)->accidental, 0) << "the barline ends the carry";
}

TEST_F(TimedEntryTest, CursorStepsOverBarlinesWrapsAndGrows) {
    // Numbered: one column over a barline; staff: two.
    Bar(gFirstNoteColumn, 0);
    EntryCursor cursor{gFirstNoteColumn, 0};
    CarriedAccidentals carried;
    ASSERT_TRUE(WriteJianpuTimedNote(cursor, kEntryRestKey, {12, 0}, carried));
    EXPECT_EQ(At(gFirstNoteColumn + 1, 0)->pitch, 128);
    gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
    StaffHead(1, 0, 0);
    Bar(gFirstNoteColumn, 1);
    EntryCursor staff{gFirstNoteColumn, 1};
    ASSERT_TRUE(WriteStaffTimedNote(staff, 61, {12, 0}, carried));
    // Staff notation spells key 61 as a raised C, where the numbered spelling makes it a flat 2.
    // The note sits at offset 2 because a staff cursor passes a barline by two columns.
    const ScoreItem* note = At(gFirstNoteColumn + 2, 1, 29);  // C sharp 4 on the C position
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->accidental, 1);
    // Past the note area the cursor goes to the voice's line of the next system, and past the
    // last line the score grows by 16 lines.
    EntryCursor end{gEndColumn, 2};
    ASSERT_TRUE(WriteJianpuTimedNote(end, 60, {12, 0}, carried));
    EXPECT_EQ(ScoreLastLine(), 3 + 16);
    // The pitch of a numbered note is its degree bit, so key 60 reads 1.
    EXPECT_EQ(At(gFirstNoteColumn, 4)->pitch, 1);
    EXPECT_EQ(end.line, 4);
}

TEST_F(TimedEntryTest, StaffKeysOutsideTheStaffGoUnderAnOctaveMark) {
    gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
    StaffHead(1, 0, 0);
    CarriedAccidentals carried;
    EntryCursor cursor{gFirstNoteColumn, 1};
    ASSERT_TRUE(WriteStaffTimedNote(cursor, 120, {12, 0}, carried));  // C9: above the treble staff
    const int32_t column = gFirstNoteColumn;
    int32_t noteSlot = 0;
    // The cell also holds the octave mark, so the note is found by its code rather than by a fixed
    // item number.
    for (int32_t n = 1; n <= gCellGrid(column, 1).itemCount; ++n)
        if (CellItem(column, 1, n)->code == kCodeStaffNote) noteSlot = CellItem(column, 1, n)->slot;
    int32_t accidental = 0;
    // Key 120 is drawn where key 108 belongs, one octave lower, and the mark two slot numbers
    // before it makes up the difference.
    EXPECT_EQ(noteSlot, MidiKeyToStaffPosition(0, 0, 108, accidental));
    EXPECT_EQ(GetItemAttr(column, 1, noteSlot - 2, kAttrCode), kCodeOctaveUpOne);
    EXPECT_FALSE(WriteStaffTimedNote(cursor, 2, {12, 0}, carried)) << "no position even an octave up";
}

TEST_F(TimedEntryTest, EveryWriteIsRecordedForUndo) {
    // Taken before the step opens, so any change that a write failed to record would survive the
    // undo and show up as a difference. All three notes belong to one step, so a single UndoStep
    // must remove them.
    const Snapshot before = TakeSnapshot(3);
    BeginUndoStep();
    EntryCursor cursor{gFirstNoteColumn, 0};
    CarriedAccidentals carried;
    for (int key : {60, 62, 64}) ASSERT_TRUE(WriteJianpuTimedNote(cursor, key, {12, 0}, carried));
    UndoStep();
    EXPECT_EQ(TakeSnapshot(3), before);
}

}  // namespace
}  // namespace notarion
