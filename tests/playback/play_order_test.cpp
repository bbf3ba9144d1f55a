/*
 * Builds small scores cell by cell, compiles them into a play order and checks what the
 * compilation leaves for playback: the key, beats, length, gate and velocity of the cell entries,
 * the jump table of the repeats and the links in the cell records. The score has to be written
 * before Compile, and EntryAt is read after it. The base fixture sets one numbered voice in 4/4 at
 * tempo 60, so a quarter lasts 1000 ms; the staff fixture then changes the notation. Score and
 * modes are globals, so tests switch the fill and synchronisation modes back after compiling.
 */
#include "playback/play_order.h"

#include "model/line_tables.h"
#include "model/barline_commands.h"
#include "model/voices.h"
#include "playback/channels.h"
#include "playback/pitch_tables.h"
#include "model/voice_playback.h"
#include "playback_fixture.h"
#include "score_builder.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

// A duration code divides 12 to give the length in quarters: 12 / 3 = 4 for a whole note, 12 / 24
// = 0.5 for an eighth. A code of 4, used for rests below, is three quarters long.
constexpr int32_t kWhole = 3, kHalf = 6, kQuarter = 12, kEighth = 24;
// One bit for each degree of the scale: the fifth degree is bit 4, so 16. A rest is written as
// 128.
constexpr int32_t kDo = 1, kRe = 2, kSol = 16;

class PlayOrderTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        gVoiceInfo[0].notationType = kVoiceJianpu;
        SetStartState(4, 4, 60);
        // An even 120 for all beats, so a test that sets a few beat velocities can tell them from
        // the rest.
        for (int v = 0; v < 32; ++v) {
            MeasureStateAt(0).voiceVolume[static_cast<size_t>(v)] = 120;
            MeasureStateAt(0).beatVelocity[static_cast<size_t>(v)] = 120;
        }
    }
    void Compile(int32_t mode = kCompilePlayback) { CompilePlayOrder(mode); }
};

// --- Repeats and marks ------------------------------------------------------------------------

// m1 | m2 |: m3 | m4 :| m5 ||  one whole note per measure.
void RepeatScore() {
    const int32_t notes[] = {3, 6, 9, 12, 15};
    for (int32_t c : notes) Note(c, 0, kDo, kWhole);
    Mark(5, 0, kCodeBarline);
    Mark(8, 0, kCodeRepeatStart);
    Mark(11, 0, kCodeBarline);
    Mark(14, 0, kCodeRepeatEnd);
    Mark(17, 0, kCodeFinalBarline);
}

// Start and end both get number 1, and the end's link names the start it returns to. On the start,
// a link of 1 just says that an end was found for it. Taken is 0, as compiling does not play the
// repeat.
TEST_F(PlayOrderTest, ARepeatRecordsBothEndsAndLinksThem) {
    RepeatScore();
    Compile();
    const JumpRecord& start = gJumpTable.At(kMarkRepeatStart, 1, 1);
    const JumpRecord& end = gJumpTable.At(kMarkRepeatEnd, 1, 1);
    EXPECT_EQ(start.Column, 8);
    EXPECT_EQ(start.Line, 0);
    EXPECT_EQ(end.Column, 14);
    EXPECT_EQ(end.Taken, 0);
    EXPECT_EQ(CellRecordOrZero(8, 0).markNumber, 1);
    EXPECT_EQ(CellRecordOrZero(8, 0).markLink, 1);  // matched
    EXPECT_EQ(CellRecordOrZero(14, 0).markNumber, 1);
    EXPECT_EQ(CellRecordOrZero(14, 0).markLink, 1);  // its start
}

TEST_F(PlayOrderTest, TheLinksStayOutOfTheScore) {
    RepeatScore();
    Compile();
    // Marks are linked in the cell records, so the attributes of the score's own items must still
    // be 0 after compiling.
    EXPECT_EQ(GetItemAttr(8, 0, kSlotBarline, 1), 0);
    EXPECT_EQ(GetItemAttr(8, 0, kSlotBarline, 3), 0);
    EXPECT_EQ(GetItemAttr(14, 0, kSlotBarline, 3), 0);
    EXPECT_EQ(GetItemCode(gFirstColumn, 0, kSlotBarline, 0), kCodeVoiceStart);  // row-start mark
}

TEST_F(PlayOrderTest, ASecondRepeatEndAfterOneStartGoesBackToTheBeginning) {
    RepeatScore();
    Note(18, 0, kDo, kWhole);
    // Overwrites the final barline of RepeatScore, so the score goes on to a second repeat end at
    // column 20.
    Mark(17, 0, kCodeBarline);
    Mark(20, 0, kCodeRepeatEnd);
    Compile();
    EXPECT_EQ(CellRecordOrZero(20, 0).markNumber, 2);
    // The only start is already matched by the end at column 14, so this end gets link 0. Entry 0
    // of the repeat starts stands for the beginning of the score.
    EXPECT_EQ(CellRecordOrZero(20, 0).markLink, 0);
    const JumpRecord& target = gJumpTable.At(kMarkRepeatStart, 0, 1);
    EXPECT_EQ(target.Column, gFirstColumn);
    EXPECT_EQ(target.Line, 0);
}

TEST_F(PlayOrderTest, APickupOfOneBeatCountsAsACompleteMeasure) {
    Note(3, 0, kDo, kQuarter);
    Mark(5, 0, kCodeBarline);
    Note(6, 0, kDo, kWhole);
    Mark(8, 0, kCodeBarline);
    Compile();
    // Holds the beats the pickup lacks, not those it has: 4 - 1 = 3. The barline's velocity 0
    // shows that the measure is not treated as short.
    EXPECT_FLOAT_EQ(gPickupBeats, 3);
    EXPECT_EQ(EntryAt(5, 0, kSlotBarline).Velocity, 0);
    EXPECT_FLOAT_EQ(EntryAt(3, 0, kSlotMiddle).Length, 1000);
    EXPECT_EQ(EntryAt(8, 0, kSlotBarline).Velocity, 0);
}

TEST_F(PlayOrderTest, AnIncompleteMeasureGetsAFiller) {
    SetStartState(4, 4, 72);
    // A full first measure, so that the short one after it is not taken for a pickup.
    Note(3, 0, kDo, kWhole);
    Mark(5, 0, kCodeBarline);
    Note(6, 0, kDo, kQuarter);
    Note(7, 0, kRe, kQuarter);
    Mark(9, 0, kCodeBarline);
    Compile();
    const CellSlotEntry& filler = EntryAt(9, 0, kSlotBarline);
    EXPECT_EQ(filler.Velocity, 1);
    EXPECT_FLOAT_EQ(filler.Beats, 2);
    // At tempo 72 a quarter lasts 60000 / 72 = 833.33 ms, and two beats are missing: 1666.67 ms,
    // with the gate rounded to 1667. In export mode the filler's length is given in beats instead,
    // so it is 2.
    EXPECT_NEAR(filler.Length, 1666.67, 0.01);
    EXPECT_EQ(filler.Gate, 1667);
    Compile(kCompileExport);
    EXPECT_FLOAT_EQ(EntryAt(9, 0, kSlotBarline).Length, 2);
    EXPECT_EQ(EntryAt(9, 0, kSlotBarline).Key, 1);
}

// Where the rest is expected and its duration code: back counts columns leftwards from the closing
// barline, and 0 means that no rest is written.
struct FillCase {
    int32_t numerator, denominator, back, duration;
};

TEST_F(PlayOrderTest, FillWithRestsWritesTheRestOfTheMeter) {
    const FillCase cases[] = {
        {4, 4, 7, 3}, {3, 4, 5, 4}, {6, 8, 3, 4}, {2, 4, 4, 6}, {3, 8, 2, 12}, {5, 4, 0, 0}};
    for (const auto& c : cases) {
        // Filling writes into the score itself, so a rest from one case would still be there in
        // the next without a new score.
        MakeScore(1, 0);
        SetStartState(c.numerator, c.denominator, 60);
        Note(3, 0, kDo, kQuarter);
        Mark(5, 0, kCodeBarline);
        Mark(15, 0, kCodeBarline);  // an empty measure
        gFillRestsMode = 1;
        Compile();
        gFillRestsMode = 0;
        if (c.back == 0) {
            for (int32_t col = 6; col < 15; ++col)
                EXPECT_EQ(GetItemCode(col, 0, kSlotMiddle, 0), 0) << c.numerator << "/" << c.denominator;
            continue;
        }
        // For 3/4 the rest is expected at column 15 - 5 = 10 with code 4, three quarters; for 4/4
        // at column 8 with code 3, a whole note.
        const int32_t col = 15 - c.back;
        EXPECT_EQ(GetItemCode(col, 0, kSlotMiddle, 0), kCodeJianpuNote) << c.numerator;
        EXPECT_EQ(GetItemAttr(col, 0, kSlotMiddle, 3), 128) << c.numerator;
        EXPECT_EQ(GetItemAttr(col, 0, kSlotMiddle, 6), c.duration) << c.numerator;
    }
}

// The walk plays the measure before a measure-repeat sign in its place: that measure is not
// empty, and filling it with a rest would add a measure of silence, or replace the sign.
TEST_F(PlayOrderTest, FillWithRestsLeavesTheMeasureOfAMeasureRepeatSign) {
    Note(3, 0, kDo, kWhole);
    Mark(8, 0, kCodeBarline);
    Mark(9, 0, kCodeRepeatMeasure, kSlotMiddle);  // where the rest of a 4/4 measure would go
    Mark(16, 0, kCodeBarline);
    Mark(24, 0, kCodeBarline);  // an empty measure after it is filled as ever
    gFillRestsMode = 1;
    Compile();
    gFillRestsMode = 0;
    EXPECT_EQ(GetItemCode(9, 0, kSlotMiddle, 0), kCodeRepeatMeasure);
    for (int32_t col = 10; col < 16; ++col) EXPECT_EQ(GetItemCode(col, 0, kSlotMiddle, 0), 0) << col;
    // The 4/4 rest goes seven columns before the barline, 24 - 7 = 17. The same rule gives 16 - 7
    // = 9 for the measure above, exactly where the sign stands.
    EXPECT_EQ(GetItemCode(17, 0, kSlotMiddle, 0), kCodeJianpuNote);
    EXPECT_EQ(GetItemAttr(17, 0, kSlotMiddle, 3), 128);
}

// A one-beat pickup in voice 1 beside an empty first measure of voice 2: voice 2 is silent for
// the pickup's beat, and filling with rests leaves that measure empty, as a whole rest there
// would make the score's first measure a full one; an empty measure later is filled as ever.
TEST_F(PlayOrderTest, FillWithRestsLeavesAnEmptyPickupMeasure) {
    MakeScore(2, 1);
    gVoiceInfo[1].notationType = kVoiceJianpu;
    Note(3, 0, kSol, kQuarter);
    for (int32_t line = 0; line < 2; ++line) {
        Mark(12, line, kCodeBarline);
        for (int32_t col = 13; col <= 16; ++col) Note(col, line, kDo, kQuarter);
        Mark(20, line, kCodeBarline);
        Mark(28, line, kCodeBarline);  // an empty measure
    }
    gFillRestsMode = 1;
    Compile();
    gFillRestsMode = 0;
    EXPECT_FLOAT_EQ(gPickupBeats, 3);
    // Voice 2 gets a filler as long as the pickup, one beat, not the four beats of the meter, so
    // both voices reach the second measure together.
    EXPECT_FLOAT_EQ(EntryAt(12, 1, kSlotBarline).Beats, 1) << "voice 2 is silent for the pickup";
    for (int32_t col = 4; col < 12; ++col) EXPECT_EQ(GetItemCode(col, 1, kSlotMiddle, 0), 0) << col;
    for (int32_t line = 0; line < 2; ++line) {
        EXPECT_EQ(GetItemCode(21, line, kSlotMiddle, 0), kCodeJianpuNote) << line;
        EXPECT_EQ(GetItemAttr(21, line, kSlotMiddle, 3), 128) << line;
    }
    // Compiles the filled score again without filling, to see that the written rests do not turn
    // the pickup into a full measure.
    Compile();
    EXPECT_FLOAT_EQ(gPickupBeats, 3) << "the pickup stays after the fill";
}

// The measure check marks a short measure (its barline entry's velocity 1, drawn red with the
// error display on), but not a voice's first measure beside another voice's pickup: that measure
// is as long as the pickup, silent where it holds less, and plays right; filling with rests
// leaves it so. A short measure later is still marked.
TEST_F(PlayOrderTest, AVoicesFirstMeasureBesideAPickupIsNotMarkedShort) {
    struct Case {
        const char* name;
        int32_t secondVoiceNotes;  // eighths of voice 2 in the first measure
    };
    const Case cases[] = {{"empty", 0}, {"one eighth", 1}, {"as long as the pickup", 2}};
    for (const Case& k : cases) {
        // Both modes must give the same marks, since the measure check and the filling each have
        // to make the exception for the pickup.
        for (int32_t fill : {0, 1}) {
            MakeScore(2, 1);
            gVoiceInfo[1].notationType = kVoiceJianpu;
            SetStartState(4, 4, 60);
            Note(3, 0, kSol, kQuarter);  // voice 1: a one-beat pickup
            for (int32_t i = 0; i < k.secondVoiceNotes; ++i) Note(3 + 2 * i, 1, kDo, kEighth);
            for (int32_t line = 0; line < 2; ++line) {
                Mark(12, line, kCodeBarline);
                for (int32_t col = 13; col <= 16; ++col) Note(col, line, kDo, kQuarter);
                Mark(20, line, kCodeBarline);
                // Two of four beats. The measure holds a note, so filling does not complete it and
                // its barline stays marked in both modes.
                Note(21, line, kDo, kHalf);  // a short measure
                Mark(28, line, kCodeBarline);
            }
            gFillRestsMode = fill;
            Compile();
            gFillRestsMode = 0;
            const std::string what = std::string(k.name) + (fill == 1 ? ", filled" : "");
            EXPECT_FLOAT_EQ(gPickupBeats, 3) << what;
            for (int32_t line = 0; line < 2; ++line) {
                EXPECT_EQ(EntryAt(12, line, kSlotBarline).Velocity, 0) << what << ", voice " << line + 1;
                EXPECT_EQ(EntryAt(20, line, kSlotBarline).Velocity, 0) << what << ", voice " << line + 1;
                EXPECT_EQ(EntryAt(28, line, kSlotBarline).Velocity, 1) << what << ", voice " << line + 1;
            }
            // Voice 2 is silent for what its first measure lacks of the pickup's beat.
            EXPECT_FLOAT_EQ(EntryAt(12, 1, kSlotBarline).Beats, 1.0f - 0.5f * static_cast<float>(k.secondVoiceNotes))
                << what;
            if (k.secondVoiceNotes == 0) {
                for (int32_t col = 3; col < 12; ++col) EXPECT_EQ(GetItemCode(col, 1, kSlotMiddle, 0), 0) << what << " " << col;
            }
        }
    }
}

TEST_F(PlayOrderTest, CompilingWithoutFillingWritesNoRest) {
    Note(3, 0, kDo, kQuarter);
    Mark(5, 0, kCodeBarline);
    Mark(15, 0, kCodeBarline);
    Compile();
    // Column 8 is 15 - 7, where filling would have put the whole-measure rest.
    EXPECT_EQ(GetItemCode(8, 0, kSlotMiddle, 0), 0);
}

TEST_F(PlayOrderTest, AStaffMeasurePlaysTheLayerOfItsFirstNote) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    StaffHead(0, 0, 0);
    // The last argument is the layer. The measure starts with layer 1, so the note of layer 0 is
    // silent, but the one of layer 5 sounds along with layer 1. After the barline the first note
    // has layer 0, and now that layer plays.
    StaffNote(3, 0, 23, kQuarter, 0, 1);
    StaffNote(4, 0, 25, kQuarter, 0, 0);
    StaffNote(5, 0, 27, kQuarter, 0, 5);
    StaffNote(6, 0, 29, kQuarter, 0, 1);
    Mark(8, 0, kCodeBarline);
    StaffNote(9, 0, 25, kWhole, 0, 0);  // the next measure chooses again
    Mark(11, 0, kCodeBarline);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, 23).Key, 71);
    EXPECT_EQ(EntryAt(4, 0, 25).Key, 0);  // another layer: silent
    EXPECT_EQ(EntryAt(5, 0, 27).Key, 64);
    EXPECT_EQ(EntryAt(6, 0, 29).Key, 60);
    EXPECT_EQ(EntryAt(9, 0, 25).Key, 67);
}

TEST_F(PlayOrderTest, OctaveMarksAreLimitedBeforeUse) {
    // Five marks of one octave each, of which four count: the key is 60 + 4 * 12 = 108.
    for (int32_t c = 3; c <= 7; ++c) Mark(c, 0, kCodeOctaveUpLine, 16);
    Note(8, 0, kDo, kQuarter);
    Compile();
    EXPECT_EQ(gOctaveMarkShift, 4);
    EXPECT_EQ(EntryAt(8, 0, kSlotMiddle).Key, 60 + 48);
}

TEST_F(PlayOrderTest, ASingleVoiceSkipsItsSecondaryMelodyLines) {
    MakeScore(1, 1);
    EnsureLineTables(1);
    gLineLayouts[1].kind = 2;
    Note(3, 1, kDo, kQuarter);
    Note(3, 0, kDo, kQuarter);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Key, 60);
    EXPECT_EQ(EntryAt(3, 1, kSlotMiddle).Key, 0);
    // The line tables are global, so the changed kind is put back.
    gLineLayouts[1].kind = 0;
}

TEST_F(PlayOrderTest, NumberedVoicesPlayInTheFirstVoicesKeyWithoutCopyingIt) {
    MakeScore(2, 1);
    gVoiceInfo[1].notationType = kVoiceJianpu;
    SetItemAttr(gFirstColumn, 0, kSlotClefKey, 2, kCodeClefKey);
    SetItemAttr(gFirstColumn, 0, kSlotClefKey, 3, 7);  // 1=G
    Note(3, 0, kDo, kQuarter);
    Note(3, 1, kDo, kQuarter);
    Compile();
    // The first voice's key adds 7 to 60. The second voice has no key in its line head and still
    // plays 67, so the key is looked up while compiling.
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Key, 67);
    EXPECT_EQ(EntryAt(3, 1, kSlotMiddle).Key, 67);
    EXPECT_EQ(GetItemCode(gFirstColumn, 1, kSlotClefKey, 0), 0);  // line head left alone
}

// --- Accidentals --------------------------------------------------------------------------------

class StaffPitchTest : public PlayOrderTest {
protected:
    void SetUp() override {
        // The base SetUp makes voice 0 a numbered one, so the staff type and the head have to be
        // set after it.
        PlayOrderTest::SetUp();
        gVoiceInfo[0].notationType = kVoiceStaff;
        StaffHead(0, 0, 0);
    }
};

TEST_F(StaffPitchTest, AKeySignatureSignHoldsInEveryOctave) {
    // Slots count staff steps downwards and repeat after seven. The sharp at 21 therefore also
    // holds at 0, 28 and 42: slot 28 plays 62 + 1 = 63, while slot 27 keeps its 64.
    Mark(2, 0, kCodeSharp, 21);  // before the first note column
    StaffNote(3, 0, 28, kQuarter);
    StaffNote(4, 0, 27, kQuarter);
    Compile();
    EXPECT_EQ(Accidental(AccidentalMemory::KeySharps, 0), 1);
    EXPECT_EQ(Accidental(AccidentalMemory::KeySharps, 42), 1);
    EXPECT_EQ(EntryAt(3, 0, 28).Key, 63);  // D sharp
    EXPECT_EQ(EntryAt(4, 0, 27).Key, 64);
}

TEST_F(StaffPitchTest, AnAccidentalHoldsToTheBarline) {
    // Accidental -1 lowers 67 to 66. The next note has none of its own and follows it; the one
    // after the barline is back at 67.
    StaffNote(3, 0, 25, kQuarter, -1);
    StaffNote(4, 0, 25, kQuarter);
    Mark(8, 0, kCodeBarline);
    StaffNote(9, 0, 25, kQuarter);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, 25).Key, 66);
    EXPECT_EQ(EntryAt(4, 0, 25).Key, 66);
    EXPECT_EQ(EntryAt(9, 0, 25).Key, 67);
}

TEST_F(StaffPitchTest, ANaturalCancelsTheMeasureButNotACustomKeySharp) {
    // The key sharp raises slot 25 from 67 to 68. A sharp on the note comes on top of it, 69, and
    // the natural, written as 3, takes off just that: 68, not 67.
    Mark(2, 0, kCodeSharp, 25);
    StaffNote(3, 0, 25, kQuarter, 1);
    StaffNote(4, 0, 25, kQuarter, 3);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, 25).Key, 68 + 1);
    EXPECT_EQ(EntryAt(4, 0, 25).Key, 68);
}

TEST_F(StaffPitchTest, TheKeyMemoriesAreClearedAtEveryCompilation) {
    Mark(2, 0, kCodeSharp, 21);
    StaffNote(3, 0, 28, kQuarter);
    Compile();
    // Removes the sharp along with the notes, so the head is written again. A sharp left over from
    // the first compilation would give 63 instead of 62.
    ClearLineCells(0);
    StaffHead(0, 0, 0);
    StaffNote(3, 0, 28, kQuarter);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, 28).Key, 62);
    for (int32_t p : {-3, -1, 0, 40, 44}) EXPECT_EQ(Accidental(AccidentalMemory::KeySharps, p), 0);
}

TEST_F(StaffPitchTest, DrumVoicesTakeTheirKeysFromTheDrumMap) {
    gVoiceInfo[0].notationType = kVoiceStaffDrum;
    InitDefaultDrumMap();
    // The compilation reads the drum map of the measure state, so the defaults are copied there,
    // after they have been set up.
    for (int32_t p = -3; p <= 44; ++p) MeasureStateAt(0).DrumMap(p, 0) = DrumMapKey(0, p);
    StaffNote(3, 0, 22, kQuarter);
    StaffNote(4, 0, 26, kQuarter);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, 22).Key, 38);
    EXPECT_EQ(EntryAt(4, 0, 26).Key, 36);
}

TEST_F(StaffPitchTest, TheOctaveSettingCountsOnce) {
    MeasureStateAt(0).octaveShift = 1;
    StaffNote(3, 0, 23, kQuarter);
    Compile();
    // Slot 23 is 71 and one octave makes 83; counting the setting twice would give 95.
    EXPECT_EQ(EntryAt(3, 0, 23).Key, 83);
}

TEST_F(PlayOrderTest, ANumberedAccidentalHoldsForItsPitchOnly) {
    Note(3, 0, kDo, kQuarter);
    SetItemAttr(3, 0, kSlotMiddle, 5, 1);
    Note(4, 0, kDo, kQuarter);
    Note(5, 0, kDo, kQuarter);
    SetItemAttr(5, 0, kSlotMiddle, 7, 11);  // one octave higher
    Compile();
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Key, 61);
    EXPECT_EQ(EntryAt(4, 0, kSlotMiddle).Key, 61);
    // The sharp holds for column 4 but not for the same degree an octave higher, which would
    // otherwise be 73.
    EXPECT_EQ(EntryAt(5, 0, kSlotMiddle).Key, 72);
}

TEST_F(PlayOrderTest, AOneNoteOctaveMarkMovesOnlyTheNextNote) {
    Mark(3, 0, kCodeOctaveUpOne, 16);
    Note(3, 0, kDo, kQuarter);
    SetItemAttr(3, 0, kSlotMiddle, 5, 1);
    Note(4, 0, kSol, kQuarter);
    Compile();
    // Octave and sharp add up: 60 + 12 + 1 = 73. The mark is used up by this note, so the next one
    // plays at its own pitch.
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Key, 73);
    EXPECT_EQ(EntryAt(4, 0, kSlotMiddle).Key, 67);
}

// A mark in a cell without a note waits for the next note, wherever that is.
TEST_F(PlayOrderTest, AOneNoteOctaveMarkWithoutANoteInItsCellMovesTheNextNote) {
    Mark(3, 0, kCodeOctaveDownOne, 16);
    Note(4, 0, kDo, kQuarter);
    Note(5, 0, kSol, kQuarter);
    Compile();
    EXPECT_EQ(EntryAt(4, 0, kSlotMiddle).Key, 48);
    EXPECT_EQ(EntryAt(5, 0, kSlotMiddle).Key, 67);
}

// --- Timing ----------------------------------------------------------------------------------------

TEST_F(PlayOrderTest, ATripletIsCountedFromHeadToTail) {
    for (int32_t c = 3; c <= 5; ++c) Note(c, 0, kDo, kEighth);
    SetItemAttr(3, 0, kSlotMiddle, 4, u"~YY0000~AA0000~ST0000");
    SetItemAttr(5, 0, kSlotMiddle, 4, u"~YY0000~AA0000~SW0000");
    // The length of the group must come from walking from head to tail, three notes, and not from
    // this 5. Three eighths in the time of two give 0.5 * 2 / 3 = 1/3 beat each.
    SetItemAttr(3, 0, kSlotMiddle, 1, 5);  // a stale count from elsewhere
    Note(6, 0, kDo, kEighth);
    Compile();
    for (int32_t c = 3; c <= 5; ++c) {
        EXPECT_NEAR(EntryAt(c, 0, kSlotMiddle).Beats, 1.0 / 3, 1e-5);
        EXPECT_NEAR(EntryAt(c, 0, kSlotMiddle).Length, 333.33, 0.01);
    }
    EXPECT_FLOAT_EQ(EntryAt(6, 0, kSlotMiddle).Beats, 0.5);
}

TEST_F(PlayOrderTest, AStaffTripletCountsAChordOnce) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    StaffHead(0, 0, 0);
    for (int32_t c = 3; c <= 5; ++c) StaffNote(c, 0, 23, kEighth);
    // Column 4 now holds two notes but is one step of the triplet. Counted by notes the group
    // would have four members, and the thirds below would not come out.
    StaffNote(4, 0, 27, kEighth);  // a chord in the middle
    SetItemAttr(3, 0, 23, 4, u"~连音头~0001~U~-0.00~0.00~-0.00~0.00");
    SetItemAttr(5, 0, 23, 4, u"~连音尾~0001~U~-0.00~0.00~-0.00~0.00");
    Compile();
    EXPECT_NEAR(EntryAt(4, 0, 27).Beats, 1.0 / 3, 1e-5);
    EXPECT_NEAR(EntryAt(5, 0, 23).Beats, 1.0 / 3, 1e-5);
}

struct TimingCase {
    const char* what;
    int32_t mode;
    int32_t duration, dots, tempo;
    float beatsBefore;  // quarters already in the measure (a whole-beat rest fills them)
    float length, beats;
    int32_t gate;
};

TEST_F(PlayOrderTest, NoteTimingInBothModes) {
    // At tempo 120 a quarter lasts 500 ms in playback, while export takes 1000 for it at this
    // tempo. Two dots add a half and a quarter of the value: 2 * 1.75 = 3.5 beats. After three
    // beats playback cuts a half to the one beat left; export shortens its length but leaves its
    // beats at 2.
    const TimingCase cases[] = {
        {"quarter, playback at 120", kCompilePlayback, kQuarter, 0, 120, 0, 500, 1, 500},
        {"quarter, export", kCompileExport, kQuarter, 0, 120, 0, 1000, 1, 8},
        {"dotted quarter, export", kCompileExport, kQuarter, 1, 60, 0, 1500, 1.5, 8},
        {"double-dotted half", kCompilePlayback, kHalf, 2, 60, 0, 3500, 3.5, 3500},
        {"half cut to one beat", kCompilePlayback, kHalf, 0, 60, 3, 1000, 1, 1000},
        {"half shortened in export", kCompileExport, kHalf, 0, 60, 3, 500, 2, 8},
    };
    for (const auto& c : cases) {
        MakeScore(1, 0);
        SetStartState(4, 4, c.tempo);
        // Keeps the measure under test from being the first, where a short one would count as a
        // pickup.
        Note(3, 0, kDo, kWhole);  // a full first measure
        Mark(5, 0, kCodeBarline);
        int32_t col = 6;
        for (int i = 0; i < static_cast<int>(c.beatsBefore); ++i) Note(col++, 0, kRe, kQuarter);
        Note(col, 0, kSol, c.duration);
        SetItemAttr(col, 0, kSlotMiddle, 10, c.dots);
        Mark(col + 2, 0, kCodeBarline);
        Compile(c.mode);
        const CellSlotEntry& e = EntryAt(col, 0, kSlotMiddle);
        EXPECT_NEAR(e.Length, c.length, 0.01) << c.what;
        EXPECT_FLOAT_EQ(e.Beats, c.beats) << c.what;
        EXPECT_EQ(e.Gate, c.gate) << c.what;
    }
}

TEST_F(PlayOrderTest, ForcedSynchronisationCutsNothing) {
    gForceSync = 1;
    Note(3, 0, kDo, kWhole);
    Mark(5, 0, kCodeBarline);
    for (int32_t c = 6; c <= 8; ++c) Note(c, 0, kRe, kQuarter);
    // Three beats are already taken, so without the forced synchronisation this half would be cut
    // to one beat.
    Note(9, 0, kSol, kHalf);
    Mark(11, 0, kCodeBarline);
    Compile();
    gForceSync = 0;
    EXPECT_FLOAT_EQ(EntryAt(9, 0, kSlotMiddle).Beats, 2);
}

TEST_F(PlayOrderTest, TiedNotesSoundAsTheirFirstNote) {
    SetStartState(4, 4, 120);
    MeasureStateAt(0).beatVelocity[0] = 50;
    MeasureStateAt(0).beatVelocity[1] = 60;
    Note(3, 0, kDo, kQuarter);
    Note(4, 0, kDo, kQuarter);
    SetItemAttr(3, 0, kSlotMiddle, 4, u"~YY0000~AT0000~SS0000");
    SetItemAttr(4, 0, kSlotMiddle, 4, u"~YY0000~AW0000~SS0000");
    Note(5, 0, kRe, kHalf);
    Compile();
    const CellSlotEntry& head = EntryAt(3, 0, kSlotMiddle);
    const CellSlotEntry& tail = EntryAt(4, 0, kSlotMiddle);
    // Both quarters of 500 ms are gathered in the head, and the tail is left silent with length 0.
    // It still takes its beat in the measure, so the half note starts on the third beat.
    EXPECT_FLOAT_EQ(head.Length, 1000);
    EXPECT_EQ(head.Velocity, 50);  // the velocity of the beat it is struck on, not the tail's
    EXPECT_FLOAT_EQ(tail.Length, 0);
    EXPECT_EQ(tail.Gate, 0);
    EXPECT_EQ(tail.Velocity, 0);
    EXPECT_FLOAT_EQ(EntryAt(5, 0, kSlotMiddle).Length, 1000);  // both counted in the measure
    EXPECT_EQ(EntryAt(5, 0, kSlotMiddle).Velocity, 120);  // the third beat
}

TEST_F(PlayOrderTest, ALongTieKeepsItsGate) {
    SetStartState(4, 4, 20);
    // There is no barline here, and without this mode notes running past the four beats of the
    // measure would be cut.
    gForceSync = 1;
    for (int32_t c = 3; c <= 12; ++c) {
        Note(c, 0, kDo, kWhole);
        SetItemAttr(c, 0, kSlotMiddle, 4, c == 3 ? u"~YY0000~AT0000~SS0000" : c == 12 ? u"~YY0000~AW0000~SS0000" : u"");
    }
    TieState(kSlotMiddle) = 0;
    Compile();
    gForceSync = 0;
    // Ten whole notes at 20 beats a minute: 120 seconds.
    EXPECT_FLOAT_EQ(EntryAt(3, 0, kSlotMiddle).Length, 120000);
    // The gate must not be limited to sixteen bits, which end at 65535.
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Gate, 120000);
}

TEST_F(PlayOrderTest, EighthMetersCountInEighths) {
    SetStartState(3, 8, 60);
    Note(3, 0, kDo, kQuarter);
    Note(4, 0, kDo, kEighth);
    Mark(6, 0, kCodeBarline);
    Note(7, 0, kDo, kHalf);  // four eighths in a 3/8 measure: cut to three
    Mark(9, 0, kCodeBarline);
    Compile();
    EXPECT_EQ(EntryAt(6, 0, kSlotBarline).Velocity, 0);
    // Three eighths are 1.5, as Beats counts quarters in eighth meters too.
    EXPECT_FLOAT_EQ(EntryAt(7, 0, kSlotMiddle).Beats, 1.5);
}

TEST_F(PlayOrderTest, VelocityFollowsTheBeatAndTheAccent) {
    MeasureStateAt(0).beatVelocity[0] = 100;
    MeasureStateAt(0).beatVelocity[2] = 80;
    gAccentFactor = 1.1f;
    Note(3, 0, kDo, kHalf);
    Mark(4, 0, kCodeAccent, 16);
    Note(4, 0, kDo, kHalf);
    Compile();
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Velocity, 100);
    // The second half note starts on the third beat, so its velocity is beatVelocity[2] times the
    // accent: 80 * 1.1 = 88.
    EXPECT_EQ(EntryAt(4, 0, kSlotMiddle).Velocity, 88);
}

TEST_F(PlayOrderTest, StaccatoShortensTheGate) {
    gStaccatoSlider = 4;
    gStaccatoFactor = 0.5f;
    Mark(3, 0, kCodeStaccato, 16);
    Note(3, 0, kDo, kQuarter);
    Compile();
    // The length, which places the next note, stays whole; just the sounding part is halved, 1000
    // * 0.5 = 500. In export the gate is 4 instead of a plain note's 8.
    EXPECT_FLOAT_EQ(EntryAt(3, 0, kSlotMiddle).Length, 1000);
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Gate, 500);
    Compile(kCompileExport);
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Gate, 4);
}

TEST_F(PlayOrderTest, RestsKeepTheirLengthWithoutVelocity) {
    Note(3, 0, 128, kQuarter);
    Compile();
    // A rest keeps the time it takes, so what follows stays in place; the velocity of 0 is what
    // makes it silent.
    EXPECT_FLOAT_EQ(EntryAt(3, 0, kSlotMiddle).Length, 1000);
    EXPECT_EQ(EntryAt(3, 0, kSlotMiddle).Velocity, 0);
}

TEST_F(PlayOrderTest, ACellWithManyItemsKeepsEveryEntry) {
    gVoiceInfo[0].notationType = kVoiceStaff;
    StaffHead(0, 0, 0);
    // Slots 0 to 40 in steps of two make 21 notes in one cell. The count below is a lower bound,
    // as the cell may hold other items, but none of these notes may be lost.
    for (int32_t slot = 0; slot <= 40; slot += 2) StaffNote(3, 0, slot, kQuarter);
    Compile();
    EXPECT_GE(gCellGrid(3, 0).itemCount, 21);
    for (int32_t slot = 0; slot <= 40; slot += 2) EXPECT_GT(EntryAt(3, 0, slot).Key, 0) << slot;
}

}  // namespace
}  // namespace notarion
