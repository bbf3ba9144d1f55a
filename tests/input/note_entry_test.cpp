// Numbered and staff notes entered by click: chords, rests, dots, accidentals and the sound.
#include "input/note_entry.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/codec.h"
#include "click_fixture.h"
#include "files/score_file.h"
#include "support/entry_probes.h"
#include "model/column_room.h"
#include "model/measure_check.h"
#include "model/score_helpers.h"
#include "model/voice_playback.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

constexpr int kDoTool = 44, kReTool = 45, kMiTool = 46, kFaTool = 47, kSolTool = 48, kLaTool = 49;

class NoteEntryTest : public ClickTest {};

TEST_F(NoteEntryTest, FiveTonesFillTheChordSlotsHighestOnTopAndASixthIsRefused) {
    Build(kVoiceJianpu);
    ASSERT_TRUE(Click(kDoTool, 5, 0, 23));
    for (int tool : {kReTool, kMiTool, kFaTool, kSolTool}) ASSERT_TRUE(Click(tool, 5, 0, 17)) << tool;
    // Highest at the smallest slot: sol, fa, mi, re, do from slot -1 down to 23.
    const int expected[5][2] = {{-1, 16}, {5, 8}, {11, 4}, {17, 2}, {23, 1}};
    for (const auto& e : expected) {
        EXPECT_EQ(Attr(5, 0, e[0], kAttrPitch), e[1]) << "slot " << e[0];
        EXPECT_EQ(Attr(5, 0, e[0], kAttrCode), kCodeJianpuNote);
    }
    const auto before = CellOf(5, 0);
    const int undoIndex = gUndoIndex;
    EXPECT_FALSE(Click(kLaTool, 5, 0, 17));
    EXPECT_EQ(CellOf(5, 0), before);
    EXPECT_EQ(gUndoIndex, undoIndex);
}

TEST_F(NoteEntryTest, AClickAtSlot23ReplacesTheMainNoteAndKeepsTheOtherTones) {
    Build(kVoiceJianpu);
    Click(kMiTool, 5, 0, 23);
    Click(kSolTool, 5, 0, 17);
    // sol above mi: slot 17 sol, 23 mi. Replacing 23 by do keeps sol.
    ASSERT_EQ(Attr(5, 0, 17, kAttrPitch), 16);
    Click(kDoTool, 5, 0, 23);
    EXPECT_EQ(Attr(5, 0, 17, kAttrPitch), 16);
    EXPECT_EQ(Attr(5, 0, 23, kAttrPitch), 1);
}

TEST_F(NoteEntryTest, MiThenDoInOneColumnPutsDoAtTheBottom) {
    Build(kVoiceJianpu);
    Click(kMiTool, 5, 0, 23);
    Click(kDoTool, 5, 0, 30);
    EXPECT_EQ(Attr(5, 0, 17, kAttrPitch), 4);
    EXPECT_EQ(Attr(5, 0, 23, kAttrPitch), 1);
}

TEST_F(NoteEntryTest, ANewChordToneGivesItsDurationToTheOtherTones) {
    Build(kVoiceJianpu);
    Click(kDoTool, 5, 0, 23);
    PressButton(75);  // eighths
    Click(kSolTool, 5, 0, 17);
    EXPECT_EQ(Attr(5, 0, 17, kAttrDuration), 24);
    EXPECT_EQ(Attr(5, 0, 23, kAttrDuration), 24);
}

// A tone the column already has: the cell is put back from the click's own snapshot (the undo
// rings untouched), then the layer takes the current duration.
TEST_F(NoteEntryTest, ADuplicateToneLeavesTheColumnAsItWasWithTheCurrentDuration) {
    Build(kVoiceJianpu);
    Click(kMiTool, 5, 0, 23);
    Click(kDoTool, 5, 0, 17);
    const auto chord = CellOf(5, 0);
    const int undoIndex = gUndoIndex;
    gScoreModified = 0;
    EXPECT_FALSE(Click(kMiTool, 5, 0, 17));
    EXPECT_EQ(CellOf(5, 0), chord);
    EXPECT_EQ(gUndoIndex, undoIndex);
    EXPECT_EQ(gScoreModified, 0);

    PressButton(74);  // sixteenths
    EXPECT_TRUE(Click(kMiTool, 5, 0, 17));
    EXPECT_EQ(Attr(5, 0, 17, kAttrDuration), 48);
    EXPECT_EQ(Attr(5, 0, 23, kAttrDuration), 48);
    EXPECT_EQ(Attr(5, 0, 17, kAttrPitch), 4);
    EXPECT_EQ(Attr(5, 0, 11, kAttrCode), 0);
    UndoStep();
    EXPECT_EQ(CellOf(5, 0), chord);
}

// MIDI entry writes its tones into the step of the edit before it, outside any click: a tone
// the chord has twice loses its later copy, and that edit stays where undo reaches it.
TEST_F(NoteEntryTest, ADuplicateToneOutsideAClickLeavesTheUndoHistoryAlone) {
    Build(kVoiceJianpu);
    Click(kMiTool, 5, 0, 23);
    Click(kDoTool, 6, 0, 23);
    const int undoIndex = gUndoIndex;
    RecordCellForUndo(5, 0);
    SetItemAttr(5, 0, 17, kAttrCode, kCodeJianpuNote);
    SetItemAttr(5, 0, 17, kAttrPitch, Attr(5, 0, 23, kAttrPitch));
    SetItemAttr(5, 0, 17, kAttrDuration, 12);
    NormalizeChordColumn(5, 0, 17);
    EXPECT_EQ(Attr(5, 0, 23, kAttrPitch), 4) << "mi stays, once";
    EXPECT_EQ(Attr(5, 0, 17, kAttrCode), 0);
    EXPECT_EQ(Attr(6, 0, 23, kAttrPitch), 1) << "the edit before is not undone";
    EXPECT_EQ(gUndoIndex, undoIndex);
    EXPECT_FALSE(Window().redofh.Enabled);
    UndoStep();
    EXPECT_EQ(Attr(6, 0, 23, kAttrCode), 0);
    EXPECT_EQ(Attr(5, 0, 23, kAttrPitch), 4);
}

// With the combined input method a numbered note goes to the marked entry line; the click's
// step holds that cell, and a tone it already has leaves it as it was.
TEST_F(NoteEntryTest, TheCombinedInputMethodEntersOnTheMarkedLine) {
    Build(kVoiceJianpu);
    for (int i = -1; i <= 7; ++i) gShownLineToLine[i] = i;
    gClickOnlyInput = 0;
    gSlideInputMode = 0;
    gInputMarkerLine = 2;
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(kMiTool, 5, 0, 23));
    EXPECT_EQ(Degree(5, 2), 4);
    EXPECT_EQ(Degree(5, 0), 0);
    EXPECT_EQ(gCursorLine, 2);
    const Snapshot after = TakeSnapshot(7);
    const int undoIndex = gUndoIndex;
    EXPECT_FALSE(Click(kMiTool, 5, 0, 17));
    EXPECT_EQ(TakeSnapshot(7), after);
    EXPECT_EQ(gUndoIndex, undoIndex);
    UndoStep();
    EXPECT_EQ(TakeSnapshot(7), before);
}

TEST_F(NoteEntryTest, ARestIsWrittenButNotSounded) {
    Build(kVoiceJianpu);
    Click(43, 6, 0, 23);
    EXPECT_EQ(Attr(6, 0, 23, kAttrPitch), 128);
    EXPECT_EQ(Attr(6, 0, 23, kAttrCode), kCodeJianpuNote);
    EXPECT_TRUE(midi.backend->messages.empty());
}

TEST_F(NoteEntryTest, StaffRestSlotRule) {
    struct Case {
        int kind, ticks, slot, expected;
    };
    const Case cases[] = {
        {2, 12, 10, 17}, {2, 12, 18, 23}, {2, 12, 28, 23}, {2, 12, 35, 29},
        {2, 3, 10, 17},  {2, 3, 23, 21},  {2, 3, 35, 28},  {1, 12, 10, 10}, {1, 3, 35, 35},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaffRestSlotRule(c.kind, c.ticks, c.slot), c.expected)
            << c.kind << " " << c.ticks << " " << c.slot;
}

TEST_F(NoteEntryTest, AStaffRestClickedHighSitsAtSlot17) {
    Build(kVoiceStaff);
    gStaffNoteKind = kStaffKindRest;
    Click(-3, 6, 0, 12);
    EXPECT_EQ(Attr(6, 0, 17, kAttrCode), kCodeStaffNote);
    EXPECT_EQ(Attr(6, 0, 17, kAttrPitch), kStaffKindRest);
    EXPECT_EQ(Attr(6, 0, 12, kAttrCode), 0);
}

TEST_F(NoteEntryTest, AStaffNoteTakesTheToolsValueAndTheLayer) {
    Build(kVoiceStaff);
    gInputLayer = 1;
    Click(-4, 6, 0, 20);
    EXPECT_EQ(Attr(6, 0, 20, kAttrCode), kCodeStaffNote);
    EXPECT_EQ(Attr(6, 0, 20, kAttrDuration), 24);
    EXPECT_EQ(Attr(6, 0, 20, kAttrPitch), kStaffKindHead);
    EXPECT_EQ(Attr(6, 0, 20, kAttrLayer), 1);
}

// The dot tool's order: the column before, the clicked column, two columns before.
TEST_F(NoteEntryTest, DotTable) {
    struct Case {
        int noteColumn, dotsBefore, dotsAfter;
    };
    const Case cases[] = {
        {9, 0, 1}, {9, 1, 2}, {9, 2, 1}, {10, 0, 1}, {10, 1, 2}, {10, 2, 1}, {8, 0, 1}, {8, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "column " << c.noteColumn << " dots " << c.dotsBefore);
        Build(kVoiceJianpu);
        Note(c.noteColumn, 0, 1);
        SetItemAttr(c.noteColumn, 0, 23, kAttrDots, c.dotsBefore);
        EXPECT_TRUE(Click(19, 10, 0, 23));
        EXPECT_EQ(Attr(c.noteColumn, 0, 23, kAttrDots), c.dotsAfter);
    }
    // Two dots two columns before: no rule holds.
    Build(kVoiceJianpu);
    Note(8, 0, 1);
    SetItemAttr(8, 0, 23, kAttrDots, 2);
    EXPECT_FALSE(Click(19, 10, 0, 23));
    EXPECT_EQ(Attr(8, 0, 23, kAttrDots), 2);
}

TEST_F(NoteEntryTest, AccidentalToolsSetTheNearestNote) {
    const int tools[][2] = {{58, 1}, {59, -1}, {89, 2}, {90, -2}, {91, 3}};
    for (const auto& t : tools) {
        Build(kVoiceJianpu);
        Note(8, 0, 4);
        EXPECT_TRUE(Click(t[0], 8, 0, 22)) << t[0];
        EXPECT_EQ(Attr(8, 0, 23, kAttrAccidental), t[1]) << t[0];
    }
    Build(kVoiceStaff);
    StaffNote(9, 0, 20, 12);
    Click(58, 8, 0, 21);  // the next column holds the note
    EXPECT_EQ(Attr(9, 0, 20, kAttrAccidental), 1);
}

// A staff note given a sign a column after a note, a rest or a repeat start of its row moves,
// with its whole system's column and the row's later columns, right by the room the sign wants
// (the import's rule: a column for the sign, one more after an unbeamed note's flag, one more
// after a dotted note's dot), into the row's room after its music: the columns it leaves stand
// empty for the sign, whatever the columns after it hold, on any line. Where the column before
// leaves room, or the row has no empty column left after the note, the note stays. An undo puts
// it back.
TEST_F(NoteEntryTest, AStaffSignAColumnAfterANoteMovesItsColumnRightByTheRoomItWants) {
    constexpr int kNote = 1, kRest = 2, kBeamed = 3, kDotted = -1, kDottedBeamed = -2;  // beside barline codes
    struct Case {
        const char* name;
        int ahead;        // what stands in column 8, before the note in column 9
        int blockedLine;  // a line of the system whose column 10 holds a note; -1 none
        int columns;      // how far the note moves
        bool rowFull = false;  // every column of both lines after 10 holds a note
    };
    const Case cases[] = {
        {"after a note with a flag", kNote, -1, 2},
        {"after a beamed note", kBeamed, -1, 1},
        {"after a dotted note with a flag", kDotted, -1, 3},
        {"after a dotted beamed note", kDottedBeamed, -1, 2},
        {"after a rest", kRest, -1, 1},
        {"after a repeat start", kCodeRepeatStart, -1, 1},
        {"after a repeat end that starts the next", kCodeRepeatEndStart, -1, 1},
        {"after a plain barline", kCodeBarline, -1, 0},
        {"after an empty column", 0, -1, 0},
        {"the column after full on the note's line", kBeamed, 0, 1},
        {"the column after full on the other voice's line", kNote, 1, 2},
        {"the row full after the note", kBeamed, 0, 0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceStaff, 2);
        const bool noteAhead = k.ahead == kNote || k.ahead == kRest || k.ahead == kBeamed;
        if (noteAhead || k.ahead == kDotted || k.ahead == kDottedBeamed) {
            StaffNote(8, 0, 22, 48);
            if (k.ahead == kRest) SetItemAttr(8, 0, 22, kAttrPitch, kStaffKindRest);
            if (k.ahead == kBeamed || k.ahead == kDottedBeamed) SetItemAttr(8, 0, 22, kAttrGroup, kGroupMarkFirst);
            if (k.ahead == kDotted || k.ahead == kDottedBeamed) SetItemAttr(8, 0, 22, kAttrDots, 1);
        } else if (k.ahead != 0) {
            for (int line : {0, 1}) Bar(8, line, k.ahead);
        }
        StaffNote(9, 0, 20, 48);
        StaffNote(9, 1, 26, 48);  // the other voice's note of the same beat
        if (k.blockedLine >= 0) StaffNote(10, k.blockedLine, 24, 48);
        if (k.rowFull)
            for (int column = 11; column < gEndColumn; ++column) StaffNote(column, 1, 27, 48);
        const Snapshot before = TakeSnapshot(7);
        BeginUndoStep();
        EXPECT_TRUE(Click(58, 9, 0, 20));
        const int at = 9 + k.columns;
        EXPECT_EQ(Attr(at, 0, 20, kAttrCode), kCodeStaffNote);
        EXPECT_EQ(Attr(at, 0, 20, kAttrAccidental), 1);
        EXPECT_EQ(Attr(at, 1, 26, kAttrCode), kCodeStaffNote) << "the other voice's note goes with it";
        for (int c = 9; c < at; ++c) {
            EXPECT_FALSE(CellHasNote(c, 0)) << c;
            EXPECT_FALSE(CellHasNote(c, 1)) << c;
        }
        if (k.blockedLine >= 0) {
            EXPECT_EQ(Attr(10 + k.columns, k.blockedLine, 24, kAttrCode), kCodeStaffNote) << "the later column moves along";
        }
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
    }
}

// A note clicked beside a dotted note of its measure, a note dotted with the dot tool where the
// next note stands, or a note given a sign two columns after a dotted one, keeps the dot its room
// by the rule a sign given by hand and the import follow (on a staff row a column for the dot,
// one more for the flag it stands right of, one more for the sign after it; on a numbered row
// one, two before a signed digit), whatever the notes' lengths: the later note moves right with
// its system's column and the row's later columns, the other voice's note going with it. Far
// enough apart, across a barline, after a note without a dot, or in a row with no empty column
// left, nothing moves. One undo puts it back.
TEST_F(NoteEntryTest, ANoteWrittenBesideADottedNoteLeavesTheDotItsRoom) {
    constexpr int kDotTool = 19, kSharpTool = 58, kSixteenthTool = -5, kEighthTool = -4, kQuarterTool = -3;
    // A dotted staff note in column 8 of line 0, its stem up; a beamed one where `beamed`.
    const auto dottedStaff = [](int duration, bool beamed = false) {
        StaffNote(8, 0, 22, duration);
        SetItemAttr(8, 0, 22, kAttrDots, 1);
        if (beamed) SetItemAttr(8, 0, 22, kAttrGroup, kGroupMarkFirst);
    };
    const auto dottedDigit = [] {
        Note(8, 0, 1);
        SetItemAttr(8, 0, kSlotMiddle, kAttrDots, 1);
    };
    struct Case {
        const char* name;
        int notation;
        std::function<void()> setup;  // what stands before the click, beside the notes in `from`
        int tool, column, slot;       // the click
        int from, to;                 // the column of the note that keeps clear, before and after
        int noteSlot = 20;            // its slot on line 0
    };
    const int staffSlot = 20, digitSlot = kSlotMiddle;
    const Case cases[] = {
        {"a sixteenth two columns after a dotted sixteenth with a flag", kVoiceStaff, [&] { dottedStaff(48); },
         kSixteenthTool, 10, staffSlot, 10, 11},
        {"a sixteenth a column after a dotted beamed sixteenth", kVoiceStaff, [&] { dottedStaff(48, true); },
         kSixteenthTool, 9, staffSlot, 9, 10},
        {"an eighth two columns after a dotted eighth whose flag points up", kVoiceStaff, [&] { dottedStaff(24); },
         kEighthTool, 10, staffSlot, 10, 11},
        {"a quarter a column after a dotted quarter", kVoiceStaff, [&] { dottedStaff(12); },
         kQuarterTool, 9, staffSlot, 9, 10},
        {"three columns after a dotted sixteenth with a flag", kVoiceStaff, [&] { dottedStaff(48); },
         kSixteenthTool, 11, staffSlot, 11, 11},
        {"a column after a sixteenth without a dot", kVoiceStaff, [&] { StaffNote(8, 0, 22, 48, 0); },
         kSixteenthTool, 9, staffSlot, 9, 9},
        {"across a barline", kVoiceStaff,
         [&] {
             dottedStaff(48);
             for (int line : {0, 1}) Bar(9, line);
         },
         kSixteenthTool, 10, staffSlot, 10, 10},
        {"the row full", kVoiceStaff,
         [&] {
             dottedStaff(48);
             for (int column = 11; column < gEndColumn; ++column) StaffNote(column, 1, 27, 48);
         },
         kSixteenthTool, 10, staffSlot, 10, 10},
        {"the dot tool on a sixteenth whose next column is taken", kVoiceStaff,
         [&] {
             StaffNote(8, 0, 22, 48);
             SetItemAttr(8, 0, 22, kAttrGroup, kGroupMarkFirst);
             StaffNote(9, 0, 20, 48);
             SetItemAttr(9, 0, 20, kAttrGroup, kGroupMarkLast);
         },
         kDotTool, 8, 22, 9, 10},
        {"a sign two columns after a dotted sixteenth with a flag", kVoiceStaff,
         [&] {
             dottedStaff(48);
             StaffNote(10, 0, 20, 48);
         },
         kSharpTool, 10, staffSlot, 10, 12},
        {"a digit a column after a dotted digit", kVoiceJianpu, dottedDigit, kReTool, 9, digitSlot, 9, 10,
         digitSlot},
        {"a digit two columns after a dotted digit", kVoiceJianpu, dottedDigit, kReTool, 10, digitSlot, 10, 10,
         digitSlot},
        {"a sign on a digit two columns after a dotted digit", kVoiceJianpu,
         [&] {
             dottedDigit();
             Note(10, 0, 2);
         },
         kSharpTool, 10, digitSlot, 10, 11, digitSlot},
        {"the dot tool on a digit before a grouped eighth and rest", kVoiceJianpu,
         [&] {
             Note(8, 0, 1);
             Note(9, 0, 2);
             Note(10, 0, 4, 24);
             Note(11, 0, 128, 24);
             CheckMeasureJianpu(10, 0, kSlotMiddle);
         },
         kDotTool, 9, digitSlot, 9, 10, digitSlot},
        {"the dot tool on a digit whose next column is taken", kVoiceJianpu,
         [&] {
             Note(8, 0, 1);
             Note(9, 0, 2);
         },
         kDotTool, 9, digitSlot, 9, 10, digitSlot},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(k.notation, 2);
        k.setup();
        // The other voice's note of the same beat.
        if (k.notation == kVoiceStaff) StaffNote(k.from, 1, 27, 48);
        else Note(k.from, 1, 4);
        const Snapshot before = TakeSnapshot(7);
        BeginUndoStep();
        EXPECT_TRUE(Click(k.tool, k.column, 0, k.slot));
        EXPECT_TRUE(IsNoteCode(Attr(k.to, 0, k.noteSlot, kAttrCode))) << "the note in column " << k.to;
        EXPECT_TRUE(CellHasNote(k.to, 1)) << "the other voice's note in column " << k.to;
        for (int c = k.from; c < k.to; ++c)
            for (int line : {0, 1}) {
                EXPECT_FALSE(CellHasNote(c, line)) << "column " << c << ", line " << line;
            }
        const Snapshot after = TakeSnapshot(7);
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
        RedoStep();
        EXPECT_EQ(TakeSnapshot(7), after) << "redone";
    }
}

// A numbered digit given a sign a column after a digit or rest of its row moves right, with its
// system's column and the row's later columns, by the room the import gives such a sign: a
// column for the sign, one more after a dotted digit (whose dot stands a column right of it).
// After an empty column or a barline it stays; an undo puts it back.
TEST_F(NoteEntryTest, ANumberedSignAColumnAfterADigitMovesItsColumnRightByTheRoomItWants) {
    constexpr int kDigit = 1, kDotted = 2, kRest = 3, kBarline = 4;
    struct Case {
        const char* name;
        int ahead;    // what stands in column 8, before the digit in column 9
        int columns;  // how far the digit moves
    };
    const Case cases[] = {
        {"after a digit", kDigit, 1},
        {"after a dotted digit", kDotted, 2},
        {"after a rest", kRest, 1},
        {"after a barline", kBarline, 0},
        {"after an empty column", 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceJianpu, 2);
        if (k.ahead == kBarline) {
            for (int line : {0, 1}) Bar(8, line);
        } else if (k.ahead != 0) {
            Note(8, 0, k.ahead == kRest ? kJianpuRestDegree : 1, 48);
            if (k.ahead == kDotted) SetItemAttr(8, 0, kSlotMiddle, kAttrDots, 1);
        }
        Note(9, 0, 8, 48);
        Note(9, 1, 4, 48);  // the other voice's digit of the same beat
        Note(10, 0, 2, 48);
        const Snapshot before = TakeSnapshot(7);
        BeginUndoStep();
        EXPECT_TRUE(Click(59, 9, 0, kSlotMiddle));
        const int at = 9 + k.columns;
        EXPECT_EQ(Attr(at, 0, kSlotMiddle, kAttrPitch), 8);
        EXPECT_EQ(Attr(at, 0, kSlotMiddle, kAttrAccidental), -1);
        EXPECT_EQ(Attr(at, 1, kSlotMiddle, kAttrPitch), 4) << "the other voice's digit goes with it";
        EXPECT_EQ(Attr(10 + k.columns, 0, kSlotMiddle, kAttrPitch), 2) << "the later column moves along";
        for (int c = 9; c < at; ++c) {
            EXPECT_FALSE(CellHasNote(c, 0)) << c;
            EXPECT_FALSE(CellHasNote(c, 1)) << c;
        }
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
    }
}

// A staff note given a sign two columns after an unbeamed eighth whose stem points up, the column
// between them empty, moves a column right with its system's column: the eighth's flag reaches
// over the empty column and would stand on the sign (the import's rule). After an eighth whose
// stem points down, a beamed one or a quarter, the note stays. An undo puts it back.
TEST_F(NoteEntryTest, AStaffSignTwoColumnsAfterAnEighthWhoseFlagPointsUpMovesItsColumnRight) {
    struct Case {
        const char* name;
        int duration, stem, group;
        int columns;  // how far the note moves
    };
    const Case cases[] = {
        {"an eighth, stem up", kDurationEighth, kStemUp, kGroupMarkNone, 1},
        {"an eighth, stem down", kDurationEighth, kStemDown, kGroupMarkNone, 0},
        {"a beamed eighth", kDurationEighth, kStemUp, kGroupMarkFirst, 0},
        {"a quarter", kDurationQuarter, kStemUp, kGroupMarkNone, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceStaff, 2);
        StaffNote(7, 0, 22, k.duration);
        SetItemAttr(7, 0, 22, kAttrStem, k.stem);
        SetItemAttr(7, 0, 22, kAttrGroup, k.group);
        StaffNote(9, 0, 20, kDurationEighth);
        StaffNote(9, 1, 26, kDurationEighth);  // the other voice's note of the same beat
        const Snapshot before = TakeSnapshot(7);
        BeginUndoStep();
        EXPECT_TRUE(Click(58, 9, 0, 20));
        const int at = 9 + k.columns;
        EXPECT_EQ(Attr(at, 0, 20, kAttrAccidental), 1);
        EXPECT_EQ(Attr(at, 1, 26, kAttrCode), kCodeStaffNote) << "the other voice's note goes with it";
        EXPECT_EQ(Attr(7, 0, 22, kAttrCode), kCodeStaffNote) << "the eighth stays";
        for (int c = 8; c < at; ++c) {
            EXPECT_FALSE(CellHasNote(c, 0)) << c;
            EXPECT_FALSE(CellHasNote(c, 1)) << c;
        }
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
    }
}

// A chord given its signs one by one right after a quarter: the first sign moves the chord a
// column right; a second that stands a column left of the first (a third below it) moves it one
// more, counting the empty column already before it; a second far enough below to share the
// first one's column moves nothing. An undo puts the chord back.
TEST_F(NoteEntryTest, AChordsStackedSignsMoveItAsFarAsTheirColumnsWant) {
    constexpr int kSharpTool = 58, kFlatTool = 59;
    struct Case {
        const char* name;
        int secondSlot;  // the tone given a flat after the top tone's sharp
        int column;      // where the chord stands then
    };
    const Case cases[] = {{"a flat a third under the sharp", 23, 11}, {"a flat a seventh under the sharp", 27, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceStaff);
        StaffNote(8, 0, 25, 12);
        for (const int slot : {21, k.secondSlot}) StaffNote(9, 0, slot, 12);
        const Snapshot before = TakeSnapshot(3);
        EXPECT_TRUE(Click(kSharpTool, 9, 0, 21));
        ASSERT_EQ(Attr(10, 0, 21, kAttrAccidental), 1);
        EXPECT_TRUE(Click(kFlatTool, 10, 0, k.secondSlot));
        EXPECT_EQ(Attr(k.column, 0, 21, kAttrAccidental), 1);
        EXPECT_EQ(Attr(k.column, 0, k.secondSlot, kAttrAccidental), -1);
        for (int c = 9; c < k.column; ++c) EXPECT_FALSE(CellHasNote(c, 0)) << c;
        UndoStep();
        UndoStep();
        EXPECT_EQ(TakeSnapshot(3), before) << "undone";
    }
}

class BarlineChordSignsTest : public ClickTest {
protected:
    // A numbered line over a staff line in each system (`mixed`), or two staff lines.
    void BuildSystems(bool mixed) {
        Build(mixed ? kVoiceJianpu : kVoiceStaff, 2);
        if (!mixed) return;
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        for (int line = 1; line <= 7; line += 2) StaffHead(line, 0, 0);
        ResetUndoRings();
    }
    // The saved file, as a save would write it.
    static std::string FileNow() { return EncodeGb18030(ScoreFileText(u"x.mjp", 0, ScoreLastLine(), false)); }
};

// C4 E4 G4 (whole notes) right after the barline in column 12 of line 1, given a flat on E4, G4
// and C4 in turn (their signs stand in one, two, then three columns), in a mixed system after a
// numbered whole note whose dashes stand in the columns before the barline, and in a staff system
// after quarters: the flat on E4 alone leaves the chord where it is (the barline moves aside);
// where more columns of signs want more room than the barline leaves, the chord, the other line's
// note of its beat, their syllables and the slur's tail move right, as far as the signs want, and
// the status bar says nothing. A barline with an empty column before it moves into it, so that
// two columns of signs move nothing; a double barline leaves its own column to its strokes. A
// repeat end does not move aside: each column of signs after it wants a column of its own, as
// after the dots of a repeat end that starts the next.
// Where the row cannot give every column wanted (none, or one where two are wanted), nothing
// moves, the sign is written and the status bar says why. Each click is one undo step that gives
// the file back byte for byte.
TEST_F(BarlineChordSignsTest, StackedSignsRightAfterABarlineMoveTheChordOffIt) {
    constexpr int kFlatTool = 59, kMessagePanel = 1;
    constexpr int kC4 = 29, kE4 = 27, kG4 = 25, kC5 = 22, kE5 = 20;
    constexpr std::u16string_view kSlurHead = u"~圆滑头~0001~U~-0.00~0.00~-0.00~0.00";
    constexpr std::u16string_view kSlurTail = u"~圆滑尾~0001~U~-0.00~0.00~-0.00~0.00";
    constexpr int kBar = 12, kChord = 13;
    enum Before { kDashes, kQuarter, kEmptyColumn };
    struct Case {
        const char* name;
        bool mixed;
        Before before;
        int barline;
        std::vector<int> columns;  // where the chord stands after each flat, on E4, G4 and C4
        int spare = -1;            // the empty columns left at the row's end; -1 the row's own room
        int toldFrom = 0;          // the first flat (1 to 3) after which the status bar says the row has no room
    };
    const Case cases[] = {
        {"mixed, after a numbered whole note's dashes", true, kDashes, kCodeBarline, {13, 14, 15}},
        {"mixed, after a quarter", true, kQuarter, kCodeBarline, {13, 14, 15}},
        {"staff, after a quarter", false, kQuarter, kCodeBarline, {13, 14, 15}},
        {"staff, after an empty column", false, kEmptyColumn, kCodeBarline, {13, 13, 15}},
        {"staff, after a quarter, a double barline", false, kQuarter, kCodeDoubleBarline, {13, 15, 16}},
        {"mixed, the row full after the chord", true, kDashes, kCodeBarline, {13, 13, 13}, 0, 2},
        {"staff, one spare column where two are wanted", false, kEmptyColumn, kCodeBarline, {13, 13, 13}, 1, 3},
        // A repeat end does not move aside: its thick stroke takes its own column, its dots the room
        // before it, and a column of signs wants a column after it.
        {"mixed, after a numbered whole note's dashes, a repeat end", true, kDashes, kCodeRepeatEnd, {14, 15, 16}},
        {"staff, after a quarter, a repeat end", false, kQuarter, kCodeRepeatEnd, {14, 15, 16}},
        {"staff, after an empty column, a repeat end", false, kEmptyColumn, kCodeRepeatEnd, {14, 15, 16}},
        {"staff, a repeat end, the row full after the chord", false, kQuarter, kCodeRepeatEnd, {13, 13, 13}, 0, 1},
        // A repeat end that starts the next wants a column for each column of signs after its dots.
        {"mixed, after a quarter, a repeat end that starts the next", true, kQuarter, kCodeRepeatEndStart,
         {14, 15, 16}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        BuildSystems(k.mixed);
        // Line 0's note in `column`: a digit in a mixed system.
        const auto upper = [&](int column, int duration) {
            if (k.mixed) Note(column, 0, 1, duration);
            else StaffNote(column, 0, kE5, duration);
        };
        const int upperSlot = k.mixed ? kSlotMiddle : kE5;
        int head = 5;  // the note the slur starts on, on line 1
        if (k.before == kDashes) {
            upper(head, kDurationWhole);  // dashes in columns 7, 9 and 11
            StaffNote(head, 1, kC5, kDurationWhole);
        } else {
            head = k.before == kQuarter ? kBar - 1 : kBar - 2;
            upper(head, kDurationQuarter);
            StaffNote(head, 1, kC5, kDurationQuarter);
        }
        for (int line : {0, 1}) Bar(kBar, line, k.barline);
        upper(kChord, kDurationWhole);
        for (int slot : {kC4, kE4, kG4}) StaffNote(kChord, 1, slot, kDurationWhole);
        SetItemAttr(head, 1, kC5, kAttrText, kSlurHead);
        SetItemAttr(kChord, 1, kG4, kAttrText, kSlurTail);
        Lyric(kChord, 0, 0, u"春");
        Lyric(kChord, 1, 1, u"风");
        if (k.spare >= 0)
            for (int column = kChord + 1; column < gEndColumn - k.spare; ++column) upper(column, 48);
        std::vector<std::string> files;
        int chord = kChord;
        for (size_t i = 0; i < k.columns.size(); ++i) {
            const int slot = std::vector<int>{kE4, kG4, kC4}[i];
            files.push_back(FileNow());
            Window().StatusBar1.Panels[kMessagePanel].clear();
            ASSERT_TRUE(Click(kFlatTool, chord, 1, slot));
            const int at = k.columns[i];
            EXPECT_EQ(Attr(at, 1, slot, kAttrAccidental), -1) << "flat " << i + 1 << " written";
            EXPECT_EQ(Window().StatusBar1.Panels[kMessagePanel] == gMsgChordSignsNoRoom,
                      k.toldFrom != 0 && static_cast<int>(i) + 1 >= k.toldFrom)
                << "flat " << i + 1;
            chord = at;
        }
        // Everything of the chord's column went with it, on both lines; the columns it left
        // stand empty.
        for (int slot : {kC4, kE4, kG4}) EXPECT_EQ(Attr(chord, 1, slot, kAttrCode), kCodeStaffNote);
        EXPECT_EQ(Attr(chord, 0, upperSlot, kAttrCode), k.mixed ? kCodeJianpuNote : kCodeStaffNote);
        EXPECT_EQ(LyricAt(chord, 0, 0), u"春");
        EXPECT_EQ(LyricAt(chord, 1, 1), u"风");
        EXPECT_EQ(GetItemText(chord, 1, kG4, kAttrText), kSlurTail);
        EXPECT_EQ(GetItemText(head, 1, kC5, kAttrText), kSlurHead) << "the slur's head stays";
        EXPECT_TRUE(IsBar(kBar, 0) && IsBar(kBar, 1)) << "the barline stays";
        for (int column = kChord; column < chord; ++column)
            for (int line : {0, 1}) EXPECT_TRUE(CellOf(column, line).empty()) << column << ", line " << line;
        // One undo a click, each giving the file back byte for byte.
        for (size_t i = files.size(); i-- > 0;) {
            UndoStep();
            EXPECT_EQ(FileNow(), files[i]) << "undo of flat " << i + 1;
        }
    }
}

// Where a signed note's next columns are taken, the columns its sign wants come from the row's
// spare room by the import's rule: the room after an inner barline, which no note's length
// holds, first; else the run with the most spare columns for its note's length (a quarter takes
// four columns, a sixteenth one), nearer than the others or not; never the columns a sign or a
// flag wants. Where the row has no
// spare room, the nearest empty column no sign wants gives; where it has none, nothing moves.
// The columns between the note and the room taken move right, on both lines; the row's last
// barline stays. A cell emptied by a double click counts as empty.
TEST_F(NoteEntryTest, ASignInARunTakesItsRoomFromTheRowsSpareColumns) {
    constexpr int kSigned = 9;
    const int end = gEndColumn - 1;  // the row's last barline
    // Notes of `duration` from `from` every `step` columns up to the row's last barline, on both
    // lines, the last one's columns full.
    const auto fill = [end](int from, int duration, int step) {
        int column = from;
        for (; column + step <= end; column += step) {
            StaffNote(column, 0, 22, duration);
            StaffNote(column, 1, 27, duration);
        }
        ASSERT_EQ(column, end) << "the notes fill the row";
    };
    struct Case {
        const char* name;
        std::function<void()> after;  // what stands after the run
        int taken;                    // the empty column expected to give, 0 none
    };
    const Case cases[] = {
        {"the room after an inner barline",
         [&] {
             for (int line : {0, 1}) Bar(12, line);
             fill(16, 12, 4);
         },
         15},
        {"a sixteenth's spare before a quarter's",
         [&] {
             StaffNote(13, 0, 22, 12);  // a quarter with a spare column
             StaffNote(18, 0, 22, 24);
             fill(20, 12, 4);
         },
         12},
        {"a sixteenth's spare after a quarter's",
         [&] {
             StaffNote(12, 0, 22, 12);  // a quarter with a spare column
             StaffNote(17, 0, 22, 48);  // a sixteenth, its flag's column and one spare
             fill(20, 12, 4);
         },
         19},
        {"a sixteenth's one spare column after a half note's two",
         [&] {
             StaffNote(12, 0, 22, 6);
             StaffNote(22, 0, 22, 48);
             fill(25, 48, 1);
         },
         24},
        {"the room after an inner barline after a sixteenth's spare",
         [&] {
             StaffNote(13, 0, 22, 12);
             for (int line : {0, 1}) Bar(17, line);
             fill(20, 12, 4);
         },
         19},
        {"no spare: the sign's room after a sixteenth stays, the nearest quarter gives",
         [&] {
             StaffNote(13, 0, 22, 48, 1);
             StaffNote(14, 0, 22, 48);
             StaffNote(15, 0, 22, 48);
             fill(16, 12, 4);
         },
         19},
        {"the row full", [&] { fill(12, 48, 1); }, 0},
        {"a note cleared by a double click",
         [&] {
             StaffNote(12, 0, 24, 48);
             ResetSlotItem(12, 0, 24);
             fill(13, 48, 1);
         },
         12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceStaff, 2);
        // The run: beamed sixteenths at 8 to 11 over a quarter, the one at 9 given the sharp.
        for (int column = 8; column <= 11; ++column) {
            StaffNote(column, 0, 20 + column % 2, 48);
            SetItemAttr(column, 0, 20 + column % 2, kAttrGroup,
                        column == 8 ? kGroupMarkFirst : column == 11 ? kGroupMarkLast : kGroupMarkMiddle);
        }
        StaffNote(8, 1, 27, 12);
        ASSERT_NO_FATAL_FAILURE(k.after());
        for (int line : {0, 1}) Bar(end, line);
        const Snapshot before = TakeSnapshot(7);
        const auto held = [&](int column, int line) {
            const auto cell = before.find({column, line});
            if (cell == before.end()) return false;
            for (const ScoreItem& item : cell->second)
                if (item.code != 0) return true;
            return false;
        };
        BeginUndoStep();
        EXPECT_TRUE(Click(58, kSigned, 0, 21));
        EXPECT_EQ(Attr(k.taken != 0 ? kSigned + 1 : kSigned, 0, 21, kAttrAccidental), 1);
        for (int c = 8; c <= end; ++c) {
            // Where each cell stood before: a column left from the note's up to the one taken; the
            // note's column is left empty.
            const int from = k.taken != 0 && c > kSigned && c <= k.taken ? c - 1 : c;
            const bool moved = k.taken != 0 && c == kSigned;
            for (int line : {0, 1})
                EXPECT_EQ(CellHasNote(c, line) || IsBar(c, line), !moved && held(from, line)) << "column " << c << ", line " << line;
        }
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
    }
}

// A repeat sign whose dots stand on the right, given with its barline tool on a barline between
// a sixteenth and a signed staff note a column after it, moves the note, with its system's
// column and the row's later columns, a column right: the column it leaves holds the dots, the
// white and the sign. So does a note without a sign after an unbeamed sixteenth or eighth whose
// flag points up, whose flag leaves the sign's left dots no room; a signed note there moves two
// columns. The columns after the note move along where they hold anything, a column emptied by a
// double click counting as empty. A repeat end moves a signed note a column too: its thick
// stroke stands at the right of its column, where the sign would be drawn. A double barline, a
// repeat end before a note without an accidental, a note without an accidental after notes whose
// stems point down, or a row with no empty column left after the note leave the note where it
// is. An undo puts it back.
TEST_F(NoteEntryTest, ARepeatSignBeforeASignedStaffNoteMovesItIntoAnEmptyColumn) {
    constexpr int kRepeatEndStartTool = 56, kRepeatStartTool = 80, kRepeatEndTool = 81, kDoubleBarlineTool = 55;
    struct Case {
        const char* name;
        int tool;
        int accidental;   // the note's after the barline
        int blockedLine;  // a line of the system whose column 11 holds a note; -1 none
        bool moves;
        int flagUpLine = -2;  // the line whose sixteenth before the barline keeps its stem up; -1 none, -2 both
        int columns = 1;      // how far a moving note moves
        int before = 48;      // the length of the notes before the barline
        bool emptied = false;  // column 11 holds a note cleared by a double click, every column after it a note
    };
    const Case cases[] = {
        {"a repeat end that starts the next", kRepeatEndStartTool, 1, -1, true, -1},
        {"a repeat start", kRepeatStartTool, -1, -1, true, -1},
        {"a natural after a repeat start", kRepeatStartTool, 3, -1, true, -1},
        {"a sharp after a flag up", kRepeatEndStartTool, 1, -1, true, 0, 2},
        {"a flat after the other voice's flag up", kRepeatStartTool, -1, -1, true, 1, 2},
        {"a repeat end", kRepeatEndTool, 1, -1, true},
        {"a double barline", kDoubleBarlineTool, 1, -1, false},
        {"a note without a sign", kRepeatEndStartTool, 0, -1, false, -1},
        {"a note without a sign after a flag up", kRepeatEndStartTool, 0, -1, true},
        {"a note without a sign after the other voice's flag up", kRepeatStartTool, 0, -1, true, 1},
        {"a note without a sign after a flag up, the column after full", kRepeatStartTool, 0, 1, true},
        {"a note without a sign after a flag up, a repeat end", kRepeatEndTool, 0, -1, false},
        {"the column after full on the note's line", kRepeatEndStartTool, 1, 0, true, -2, 2},
        {"the column after full on the other voice's line", kRepeatEndStartTool, 1, 1, true, -1},
        {"after an eighth's flag up, the column after emptied by a double click", kRepeatStartTool, 0, -1, true, -2, 1, 24, true},
        {"after an eighth's flag up, the row full", kRepeatStartTool, 0, 11, false, -2, 1, 24},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceStaff, 2);
        StaffNote(8, 0, 22, k.before);
        StaffNote(8, 1, 26, k.before);
        // A stem that points down draws its flag at the left of the stem, away from the barline.
        if (k.flagUpLine != -2)
            for (int line : {0, 1})
                if (line != k.flagUpLine) SetItemAttr(8, line, line == 0 ? 22 : 26, kAttrStem, kStemDown);
        for (int line : {0, 1}) Bar(9, line);
        StaffNote(10, 0, 20, 48, k.accidental);
        StaffNote(10, 1, 27, 48);  // the other voice's note of the same beat
        if (k.blockedLine >= 0 && k.blockedLine < 2) StaffNote(11, k.blockedLine, 24, 48);
        // Every column from `blockedLine` on holds a note of the other voice: the row is full.
        if (k.blockedLine >= 2)
            for (int column = k.blockedLine; column < gEndColumn; ++column) StaffNote(column, 1, 24, 48);
        if (k.emptied) {
            // Eighths, whose flags want no column before the notes two columns on.
            SetItemAttr(10, 0, 20, kAttrDuration, 24);
            SetItemAttr(10, 1, 27, kAttrDuration, 24);
            StaffNote(11, 0, 24, 48);
            ResetSlotItem(11, 0, 24);
            for (int column = 12; column < gEndColumn; ++column) StaffNote(column, 1, 24, 48);
        }
        const Snapshot before = TakeSnapshot(7);
        ASSERT_TRUE(Click(k.tool, 9, 0, 30));
        ASSERT_NE(Attr(9, 0, kSlotBarline, kAttrCode), kCodeBarline) << "the sign is written";
        const int at = k.moves ? 10 + k.columns : 10;
        EXPECT_EQ(Attr(at, 0, 20, kAttrCode), kCodeStaffNote);
        EXPECT_EQ(Attr(at, 0, 20, kAttrAccidental), k.accidental);
        EXPECT_EQ(Attr(at, 1, 27, kAttrCode), kCodeStaffNote) << "the other voice's note goes with it";
        EXPECT_EQ(Attr(8, 0, 22, kAttrCode), kCodeStaffNote) << "the note before stays";
        for (int c = 10; c < at; ++c) {
            EXPECT_FALSE(CellHasNote(c, 0)) << c;
            EXPECT_FALSE(CellHasNote(c, 1)) << c;
        }
        if (k.blockedLine >= 0 && k.blockedLine < 2) {
            EXPECT_EQ(Attr(at + 1, k.blockedLine, 24, kAttrCode), kCodeStaffNote) << "the later column moves along";
        }
        if (k.emptied) {
            EXPECT_EQ(Attr(12, 1, 24, kAttrCode), kCodeStaffNote) << "the full columns stay";
        }
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
    }
}

// Rows written as text, one character a column from the row's first note column (4) to its last
// (56): '_' empty, '|' a barline, '{' a repeat start, 'n' a quarter, 's' a quarter with a sharp,
// 'o' a dotted quarter, 'e' an eighth, 'p' a dotted eighth (its stem up on a staff row), 'x' a
// sixteenth and 'y' a dotted one (on a staff row their flags unbeamed), 'h' a half note, 'w' a whole note (its dashes two,
// four and six columns on). Numbered digits stand in the middle slot, staff heads in slot 22.
constexpr int kRowStart = 4;
constexpr int kStaffRowSlot = 22;

void WriteRow(int line, const std::string& row, bool staff) {
    ASSERT_EQ(kRowStart + static_cast<int>(row.size()), gEndColumn) << "the row fills its columns: " << row;
    for (int i = 0; i < static_cast<int>(row.size()); ++i) {
        const int column = kRowStart + i;
        const char c = row[static_cast<size_t>(i)];
        if (c == '_') continue;
        if (c == '|' || c == '{') {
            Bar(column, line, c == '|' ? kCodeBarline : kCodeRepeatStart);
            continue;
        }
        const int duration = c == 'h' ? 6 : c == 'w' ? 3 : c == 'e' || c == 'p' ? 24 : c == 'x' || c == 'y' ? 48 : 12;
        const int slot = staff ? kStaffRowSlot : kSlotMiddle;
        if (staff) StaffNote(column, line, slot, duration, c == 's' ? 1 : 0);
        else Note(column, line, 1, duration);
        if (!staff && c == 's') SetItemAttr(column, line, slot, kAttrAccidental, 1);
        if (c == 'o' || c == 'p' || c == 'y') SetItemAttr(column, line, slot, kAttrDots, 1);
        if (staff && c == 'p') SetItemAttr(column, line, slot, kAttrStem, kStemUp);
    }
}

std::string ReadRow(int line) {
    std::string row;
    for (int column = kRowStart; column < gEndColumn; ++column) {
        const int bar = CellInGrid(column, line) ? ItemCodeAtSlot(column, line, kSlotBarline) : 0;
        if (bar != 0) {
            row += bar == kCodeBarline ? '|' : bar == kCodeRepeatStart ? '{' : '?';
            continue;
        }
        char c = '_';
        for (int n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount && c == '_'; ++n) {
            const ScoreItem& item = *CellItem(column, line, n);
            if (!IsNoteCode(item.code)) continue;
            c = item.dots != 0    ? (item.duration == 24 ? 'p' : item.duration == 48 ? 'y' : 'o')
                : item.accidental ? 's'
                : item.duration == 6 ? 'h'
                : item.duration == 3 ? 'w'
                : item.duration == 24 ? 'e'
                : item.duration == 48 ? 'x'
                                      : 'n';
        }
        for (int n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n)
            if (IsNoteCode(CellItem(column, line, n)->code) && c == '_') c = '?';
        row += c;
    }
    return row;
}

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// `head`, then measures of four quarters up to the row's last column.
std::string FullRow(const std::string& head) {
    const std::string measure = "nnnn|";
    std::string row = head;
    for (size_t i = 0; kRowStart + static_cast<int>(row.size()) < gEndColumn; ++i) row += measure[i % measure.size()];
    return row;
}

// A sign, a dot, a note or a repeat sign given by hand in a row whose columns are nearly all
// taken: the row's later columns move only into columns no mark wants, whatever the lengths of
// the notes beside them, on every line of the system (a half note's or a dotted note's own empty
// columns, not the column before a signed digit, a dot's column or a long note's dashes), and
// never past the row's end; where the row cannot give all the room an edit wants nothing moves,
// and the status bar says why. A dot, or a sign or note that would stand on a dot, is then not written (the page
// would hide the dot that the file and the sound keep); any other sign or repeat sign stands
// crowded where it was given. One undo gives a moved row back.
TEST_F(NoteEntryTest, AnEditInAFullRowTakesNoColumnAMarkWantsAndSaysWhyWhenNothingMoves) {
    constexpr int kSharpTool = 58, kDotTool = 19, kQuarterTool = -3, kRepeatStartTool = 80;
    // The typed row of the report: ten measures of four quarters from column 4, measures 8 to 10
    // each given a sharp on their 2, which moved it a column right into the row's last columns.
    const std::string typed = Repeat("nnnn|", 7) + Repeat("n_snn|", 3);
    // A row closing with a whole note whose last dash stands in the row's last column, a half
    // note with a column of its own beyond its dash's and a dotted quarter with one beyond its dot's.
    const std::string closing =
        Repeat("nnnn|", 3) + "n_snn|" + "nnnn|" + "h___nn|" + "o__enn|" + "n_snn|" + "w______";
    // The same, those columns given away already.
    const std::string closingFull = Repeat("nnnn|", 5) + "n_snn|" + "h__nn|" + "o_enn|" + "nn|" + "w______";
    const std::string dotted = FullRow("o_nn|");
    const std::string halfThenSign = FullRow("nnnn|h_nn|n_snn|");
    // A half note, its dash two columns on, and the digit right after the dash; room at the row's end.
    const std::string afterDash = "h__nn|" + Repeat("nnnn|", 9) + "__";
    struct Case {
        const char* name;
        bool staff;
        std::string row, lower;  // lines 0 and 1 (another voice of the system), "" for none
        int tool, at, slot;      // the click: a tool at row character `at`
        std::string after, lowerAfter;
        const std::u16string* message;  // the status bar's word, nullptr none
    };
    const auto with = [](std::string row, int at, char c) {
        row[static_cast<size_t>(at)] = c;
        return row;
    };
    const Case cases[] = {
        {"a sharp on measure 7's 2 of the typed row: measure 8's sign keeps its column", false, typed, "",
         kSharpTool, 31, kSlotMiddle, with(typed, 31, 's'), "", &gMsgSignNoRoom},
        {"a dot on measure 1's 2 of the typed row: no sign's column is taken, no dot is hidden", false, typed, "",
         kDotTool, 2, kSlotMiddle, typed, "", &gMsgDotNoRoom},
        {"a sharp in a row closing with a whole note: a dotted note's own column gives, the dashes keep theirs",
         false, closing, "", kSharpTool, 22, kSlotMiddle,
         Repeat("nnnn|", 3) + "n_snn|" + "n_snn|" + "h___nn|" + "o_enn|" + "n_snn|" + "w______", "", nullptr},
        {"a sharp in that row with no such column left: the whole note stays within the row", false,
         closingFull, "", kSharpTool, 1, kSlotMiddle, with(closingFull, 1, 's'), "", &gMsgSignNoRoom},
        {"a note clicked into a dot's column", false, dotted, "", kDoTool, 1, kSlotMiddle, dotted, "",
         &gMsgNoteOnDot},
        {"a sharp on the digit after a dot's column", false, dotted, "", kSharpTool, 2, kSlotMiddle, dotted, "",
         &gMsgSignOnDot},
        {"a sharp on the digit right after a half note's dash: it moves off the dash into the row's room", false,
         afterDash, "", kSharpTool, 3, kSlotMiddle, "h___sn|" + Repeat("nnnn|", 9) + "_", "", nullptr},
        {"a sharp on the digit right after a half note's dash, the row full", false, FullRow("h__nn|"), "",
         kSharpTool, 3, kSlotMiddle, with(FullRow("h__nn|"), 3, 's'), "", &gMsgSignNoRoom},
        {"a sharp: the dot of the other voice keeps its column", false, FullRow("nn___n|"), "___p_n",
         kSharpTool, 1, kSlotMiddle, with(with(FullRow("nn___n|"), 1, '_'), 2, 's'), "___p_n", nullptr},
        {"staff: a sharp on measure 7's 2 of the typed row", true, typed, "", kSharpTool, 31, kStaffRowSlot,
         with(typed, 31, 's'), "", &gMsgSignNoRoom},
        {"staff: a dot on measure 1's 2 of the typed row", true, typed, "", kDotTool, 2, kStaffRowSlot, typed, "",
         &gMsgDotNoRoom},
        {"staff: a note clicked into a dot's column", true, dotted, "", kQuarterTool, 1, kStaffRowSlot, dotted, "",
         &gMsgNoteOnDot},
        {"staff: a note clicked two columns after a dotted sixteenth, its dot right of the flag", true,
         FullRow("y__nnn|"), "", kQuarterTool, 2, kStaffRowSlot, with(FullRow("y__nnn|"), 2, 'n'), "",
         &gMsgNoteBesideDot},
        {"staff: a sharp on the note after a dot's column", true, dotted, "", kSharpTool, 2, kStaffRowSlot, dotted,
         "", &gMsgSignOnDot},
        {"staff: a sharp takes a half note's own column, not a sign's", true, halfThenSign, "", kSharpTool, 1,
         kStaffRowSlot, "n_snn|hnn|" + halfThenSign.substr(10), "", nullptr},
        {"staff: a sharp: the dot and flag of the other voice keep their columns", true, FullRow("nn____n|"),
         "___p__n", kSharpTool, 1, kStaffRowSlot, with(with(FullRow("nn____n|"), 1, '_'), 2, 's'), "___p__n",
         nullptr},
        {"staff: a sharp after a sixteenth's flag wants two columns, the row gives one: nothing moves", true,
         FullRow("xnnn|h_nn|"), "", kSharpTool, 1, kStaffRowSlot, with(FullRow("xnnn|h_nn|"), 1, 's'), "",
         &gMsgSignNoRoom},
        {"staff: a repeat start before a signed note", true, "nnnn|snnn|" + Repeat("nnnn|", 5) + Repeat("n_snn|", 3),
         "____|", kRepeatStartTool, 4, 30, "nnnn{snnn|" + Repeat("nnnn|", 5) + Repeat("n_snn|", 3), "____{",
         &gMsgRepeatSignNoRoom},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(k.staff ? kVoiceStaff : kVoiceJianpu, 2);
        ASSERT_NO_FATAL_FAILURE(WriteRow(0, k.row, k.staff));
        const std::string lower = k.lower + std::string(static_cast<size_t>(gEndColumn - kRowStart) - k.lower.size(), '_');
        ASSERT_NO_FATAL_FAILURE(WriteRow(1, lower, k.staff));
        ASSERT_EQ(ReadRow(0), k.row);
        const Snapshot before = TakeSnapshot(7);
        Window().StatusBar1.Panels[1].clear();
        gStaffNoteKind = kStaffKindHead;
        Click(k.tool, kRowStart + k.at, 0, k.slot);
        EXPECT_EQ(ReadRow(0), k.after);
        const std::string lowerAfter = k.lowerAfter + std::string(lower.size() - k.lowerAfter.size(), '_');
        EXPECT_EQ(ReadRow(1), lowerAfter);
        // Nothing stands past the row's last column.
        for (int line : {0, 1}) EXPECT_FALSE(CellHasNote(gEndColumn, line) || IsBar(gEndColumn, line));
        if (k.message != nullptr) EXPECT_EQ(Window().StatusBar1.Panels[1], *k.message);
        else EXPECT_TRUE(Window().StatusBar1.Panels[1].empty());
        if (k.after == k.row) {
            EXPECT_EQ(TakeSnapshot(7), before) << "nothing written";
        } else {
            UndoStep();
            EXPECT_EQ(TakeSnapshot(7), before) << "undone";
        }
    }
}

// The barline tool clicked on the head of a staff row's first note, at the place after the row's
// first note place, where the measure before holds nothing (the score's start): the barline goes
// to the row's first note place, through the system, and the note stays. A click on a head
// further in the row writes nothing.
TEST_F(NoteEntryTest, ABarlineClickedOnAStaffRowsFirstHeadGoesToTheRowsStart) {
    constexpr int kBarlineTool = 54;
    Build(kVoiceStaff, 2);
    const int head = gFirstNoteColumn + 1;
    StaffNote(head, 0, 21, 12);
    StaffNote(head, 1, 26, 12);
    StaffNote(head + 1, 0, 22, 12);
    const Snapshot before = TakeSnapshot(7);
    ASSERT_TRUE(Click(kBarlineTool, head, 0, 21));
    for (int line : {0, 1}) EXPECT_EQ(Attr(gFirstNoteColumn, line, kSlotBarline, kAttrCode), kCodeBarline) << line;
    EXPECT_EQ(Attr(head, 0, 21, kAttrCode), kCodeStaffNote) << "the note stays";
    EXPECT_EQ(Attr(head, 0, kSlotBarline, kAttrCode), 0);
    UndoStep();
    EXPECT_EQ(TakeSnapshot(7), before) << "undone";
    EXPECT_FALSE(Click(kBarlineTool, head + 1, 0, 22));
    EXPECT_EQ(TakeSnapshot(7), before) << "nothing on a head inside the row";
}

TEST_F(NoteEntryTest, AnAccidentalTwoSlotsAwayFromAnyNoteShowsTheMessageAndChangesNothing) {
    Build(kVoiceStaff);
    StaffNote(8, 0, 20, 12);
    const auto before = TakeSnapshot(7);
    EXPECT_FALSE(Click(59, 8, 0, 22));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgAccidentalNotApplied);
    EXPECT_EQ(TakeSnapshot(7), before);
    EXPECT_EQ(gScoreModified, 0);
}

// The note-on goes out at the click; the note-off is due one beat of the tempo later and is
// sent by the next click in any case.
TEST_F(NoteEntryTest, TheEnteredNoteSoundsForOneBeatOfTheTempo) {
    for (const auto& [tempo, length] : {std::pair{100, 600}, std::pair{72, 833}}) {
        Build(kVoiceJianpu);
        midi.backend->messages.clear();
        gSettingsFloats[kSettingTempo] = static_cast<float>(tempo);
        clock.clock.now = 5000;
        Click(kSolTool, 5, 0, 23);
        EXPECT_EQ(gAuditionLength, length) << tempo;
        EXPECT_EQ(gAuditionStart, 5000u);
        EXPECT_EQ(gAuditionOffSent, 0);
        const int key = CurrentInputServices().JianpuDegreeToMidiKey(16, 0, 0);
        ASSERT_FALSE(midi.backend->messages.empty());
        EXPECT_EQ(midi.backend->messages.back().bytes, (std::vector<uint8_t>{0x90, static_cast<uint8_t>(key), 0x77}));
        EXPECT_EQ(gAuditionNoteOff, 0x80 + 256 * key + 65536 * 0x77);
        midi.backend->messages.clear();
        ClickCell(6, 0, 40);  // the next click cuts the note
        ASSERT_FALSE(midi.backend->messages.empty());
        EXPECT_EQ(midi.backend->messages.front().bytes, (std::vector<uint8_t>{0x80, static_cast<uint8_t>(key), 0x77}));
    }
}

TEST_F(NoteEntryTest, ANoteOfADrumVoiceSilencesThePreviousDrumNoteAndSchedulesNoNoteOff) {
    Build(kVoiceJianpu);
    gVoicePercussion[0] = 1;
    input.services.channel = 9;
    Click(kDoTool, 5, 0, 23);
    const int first = CurrentInputServices().JianpuDegreeToMidiKey(1, 0, 0);
    midi.backend->messages.clear();
    Click(kMiTool, 6, 0, 23);
    const int second = CurrentInputServices().JianpuDegreeToMidiKey(4, 0, 0);
    ASSERT_EQ(midi.backend->messages.size(), 2u);
    EXPECT_EQ(midi.backend->messages[0].bytes, (std::vector<uint8_t>{0x99, static_cast<uint8_t>(first), 0}));
    EXPECT_EQ(midi.backend->messages[1].bytes, (std::vector<uint8_t>{0x99, static_cast<uint8_t>(second), 0x77}));
    EXPECT_EQ(gLastDrumKey, second);
    EXPECT_EQ(gAuditionNoteOff, 0);
    gVoicePercussion[0] = 0;
}

TEST_F(NoteEntryTest, ANoteToolOfTheOtherNotationEntersNothing) {
    Build(kVoiceStaff);
    const auto before = TakeSnapshot(7);
    EXPECT_FALSE(Click(kDoTool, 6, 0, 23));
    EXPECT_EQ(TakeSnapshot(7), before);
    EXPECT_EQ(gScoreModified, 0);
    Build(kVoiceJianpu);
    const auto jianpu = TakeSnapshot(7);
    EXPECT_FALSE(Click(-3, 6, 0, 23));
    EXPECT_EQ(TakeSnapshot(7), jianpu);
}

}  // namespace
}  // namespace notarion

namespace notarion {
namespace {

// A long note clicked where its dashes would pass the row's last column is written at the start
// of its voice's next row (past a barline opening it), one undo step; where that row has no room
// or the score no next row, nothing is written and the status bar says why.
TEST_F(NoteEntryTest, ALongNoteClickedPastItsRoomStartsTheVoicesNextRow) {
    const int last = gEndColumn - 1;
    struct Case {
        const char* name;
        int line;
        std::function<void()> setup;
        int column, toLine;  // where the note goes; toLine -1: nowhere
    };
    const Case cases[] = {
        {"voice 2 to its next row", 1, [] {}, gFirstNoteColumn, 3},
        {"past a repeat start opening the row", 0,
         [] { testworld::Bar(gFirstNoteColumn, 2, kCodeRepeatStart); }, gFirstNoteColumn + 1, 2},
        {"the row's start already holds a note", 0, [] { testworld::Note(gFirstNoteColumn, 2, 1, 12); }, 0, -1},
        {"the last row of the score", 6, [] {}, 0, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceJianpu, 2);
        k.setup();
        const auto before = TakeSnapshot(7);
        const int from = gUndoIndex;
        Window().StatusBar1.Panels[1].clear();
        PressButton(79);  // whole notes: dashes at two, four and six columns
        Click(kMiTool, last - 5, k.line, 23);
        EXPECT_EQ(CodeAt(last - 5, k.line, 23), 0);
        if (k.toLine < 0) {
            EXPECT_EQ(TakeSnapshot(7), before);
            EXPECT_EQ(Window().StatusBar1.Panels[1], gMsgLongNoteNoRowStart);
            continue;
        }
        EXPECT_EQ(Attr(k.column, k.toLine, 23, kAttrPitch), 4);
        EXPECT_EQ(Attr(k.column, k.toLine, 23, kAttrDuration), 3);
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before);
        EXPECT_EQ((gUndoIndex - from + kUndoRingSize) % kUndoRingSize, 0);
    }
    // Where the dashes fit, the note stays where it was clicked.
    Build(kVoiceJianpu, 2);
    Click(kMiTool, last - 6, 0, 23);
    EXPECT_EQ(Attr(last - 6, 0, 23, kAttrDuration), 3);
}

// Two eighths the user beamed, then an edit beside them: a rest or a note clicked after them, a
// note after them erased or dotted. The measure check regroups the measure: the beam stays where
// the eighths fill a beat (4/4) and goes where the beat they start holds a rest or stays short
// (6/8 beats by dotted quarters). Undo gives every cell back exactly, the beam marks and stems
// included, and redo the edit.
TEST_F(NoteEntryTest, AnEditBesideBeamedEighthsKeepsOrRegroupsTheBeamAndUndoGivesItBack) {
    constexpr int kEighthTool = -4, kQuarterTool = -3, kDotTool = 19, kEraser = 38;
    constexpr int kBeamed = 99;  // the note after the eighths is a third eighth in the user's beam
    struct Case {
        const char* name;
        int numerator, denominator;
        int after;                // the note at column 8 before the edit: 0 none, a duration, kBeamed
        int tool, kind, column, slot;
        std::array<int, 3> marks; // columns 6, 7 and 8 after the edit
    };
    const Case cases[] = {
        {"a rest after them in 4/4", 4, 4, 0, kEighthTool, kStaffKindRest, 8, 23, {1, 3, 0}},
        {"a rest after them in 6/8", 6, 8, 0, kEighthTool, kStaffKindRest, 8, 23, {0, 0, 0}},
        {"a quarter rest after them in 3/4", 3, 4, 0, kQuarterTool, kStaffKindRest, 8, 23, {1, 3, 0}},
        {"a note after them in 4/4", 4, 4, 0, kQuarterTool, kStaffKindHead, 8, 19, {1, 3, 0}},
        {"a third eighth after them in 6/8", 6, 8, 0, kEighthTool, kStaffKindHead, 8, 19, {1, 2, 3}},
        {"the note after them erased in 4/4", 4, 4, 12, kEraser, kStaffKindHead, 8, 19, {1, 3, 0}},
        {"the third eighth of their beam erased in 6/8", 6, 8, kBeamed, kEraser, kStaffKindHead, 8, 19, {0, 0, 0}},
        {"the note after them dotted in 4/4", 4, 4, 12, kDotTool, kStaffKindHead, 9, 19, {1, 3, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Build(kVoiceStaff);
        SetStartState(k.numerator, k.denominator, 100);
        Bar(14, 0);
        StaffNote(6, 0, 20, 24);
        StaffNote(7, 0, 21, 24);
        if (k.after != 0) StaffNote(8, 0, 19, k.after == kBeamed ? 24 : k.after);
        // The user's beam, stems down.
        const int last = k.after == kBeamed ? 8 : 7;
        for (int column = 6; column <= last; ++column) {
            const int slot = column == 6 ? 20 : column == 7 ? 21 : 19;
            SetItemAttr(column, 0, slot, kAttrGroup,
                        column == 6 ? kGroupMarkFirst : column == last ? kGroupMarkLast : kGroupMarkMiddle);
            SetItemAttr(column, 0, slot, kAttrStem, kStemDown);
        }
        const Snapshot before = TakeSnapshot(7);
        gStaffNoteKind = k.kind;
        ASSERT_TRUE(Click(k.tool, k.column, 0, k.slot));
        EXPECT_EQ(Attr(6, 0, 20, kAttrGroup), k.marks[0]);
        EXPECT_EQ(Attr(7, 0, 21, kAttrGroup), k.marks[1]);
        EXPECT_EQ(Attr(8, 0, k.slot == 23 ? 23 : 19, kAttrGroup), k.marks[2]);
        const Snapshot after = TakeSnapshot(7);
        EXPECT_NE(after, before);
        UndoStep();
        EXPECT_EQ(TakeSnapshot(7), before) << "undone";
        RedoStep();
        EXPECT_EQ(TakeSnapshot(7), after) << "redone";
    }
}

}  // namespace
}  // namespace notarion
