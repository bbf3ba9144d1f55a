// Keyboard note entry through the key routing: keys -> cells, cursor, pressed buttons, prompts
// and undo steps, on a small numbered score laid out on its first page.
#include "input/key_entry.h"

#include <functional>
#include <string>
#include <vector>

#include "arcs/arc_options.h"
#include "input/arc_click.h"
#include "input/arc_entry.h"
#include "input/button_dispatch.h"
#include "input/input_services.h"
#include "input/page_mouse.h"
#include "input/pointer_tracking.h"
#include "input/tool_state.h"
#include "input_fixture.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/input_modes.h"
#include "model/page_layout.h"
#include "model/page_text.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "support/entry_probes.h"
#include "platform/midi_out.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

// Pitches are stored as one bit per degree, so digit 3 gives 4 and digit 5 gives 16 (1 << 4), the
// number the long-note test expects. Digit 8 sets the next bit after the seventh degree, 128,
// which is the rest.
constexpr int kDo = 1, kRe = 2, kMi = 4, kRest = 128;

// Sends key codes through OnFormKeyDown and OnFormKeyUp and reads the results from cells, cursor
// and window. GoogleTest builds a new fixture for each test, so the two scoped members at the end
// are set up and torn down around every single test.
class KeyEntryTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        gSettingsFloats[kSettingTempo] = 100;
        Start(2, 7);
    }
    // A fresh numbered score of `voices` voices, lines 0 .. lastLine, the entry modes reset.
    void Start(int voices, int lastLine, int type = kVoiceJianpu) {
        Score(voices, type, lastLine);
        gSlideInputMode = 0;
        gClickOnlyInput = 0;
        // With gJianpuKeyInput set this puts the cursor on row 0 at gFirstNoteColumn + 1, the
        // column the tests below call c. With the flag at 0 the cursor stays where it was, so a
        // test that clears the flag cannot count on that column after a later Start.
        ResetEntryModes();
        // Cleared after the score is built, so the undo steps and the modified flag a test sees
        // come from its own keys and not from the setting up.
        ResetUndoRings();
        gScoreModified = 0;
    }
    static void Key(int32_t code, int32_t shift = 0) { OnFormKeyDown(code, shift); }
    static void Keys(const std::vector<int32_t>& codes) {
        for (int32_t code : codes) Key(code);
    }
    static void KeyUp(int32_t code, int32_t shift = 0) { OnFormKeyUp(code, shift); }
    // Reads up to the last line the settings hold at the moment of the call, so after systems were
    // added it covers more lines than before.
    static Snapshot Cells() { return TakeSnapshot(static_cast<int>(gSettingsFloats[kSettingLastLine])); }
    // Counts forward round the ring, so a wrap between the two readings does no harm: in a ring of
    // N slots, going from N - 1 to 1 gives (1 - (N - 1) + N) % N = 2. The result is only right for
    // fewer than N steps.
    static int UndoSteps(int from) { return (gUndoIndex - from + kUndoRingSize) % kUndoRingSize; }

    ScopedInputServices services;
    ScopedRecordingMidiOut midi;
};

TEST_F(KeyEntryTest, DigitKeysEnterAtTheCursorAndAdvanceByTheStepKind) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::vector<int32_t> keys;
        std::vector<std::pair<int, int>> degrees;  // column -> degree on line 0
        int cursorColumn;
    };
    const int c = gFirstNoteColumn + 1;
    // The cursor moves on by the chosen value. After button 77 the first digit lands on c, the
    // second on c + 4, and the cursor ends on c + 8. After button 72 the note is written but the
    // cursor does not move.
    const Case cases[] = {
        {"main-row digits", [] {}, {49, 50, 51}, {{c, kDo}, {c + 1, kRe}, {c + 2, kMi}}, c + 3},
        {"keypad digits", [] {}, {97, 98}, {{c, kDo}, {c + 1, kRe}}, c + 2},
        {"8 is a rest", [] {}, {56}, {{c, kRest}}, c + 1},
        {"keypad 0 is a rest", [] {}, {96, 49}, {{c, kRest}, {c + 1, kDo}}, c + 2},
        {"main-row 0 enters nothing", [] {}, {48}, {}, c},
        {"a barline cell is skipped", [c] { testworld::Bar(c, 0); }, {49}, {{c + 1, kDo}}, c + 2},
        {"half note: four columns", [] { PressButton(77); }, {49, 50}, {{c, kDo}, {c + 4, kRe}}, c + 8},
        {"dotted half: six columns", [] { PressButton(78); }, {49}, {{c, kDo}}, c + 6},
        {"whole: eight columns", [] { PressButton(79); }, {49}, {{c, kDo}}, c + 8},
        {"a72: the cursor stays", [] { PressButton(72); }, {49}, {{c, kDo}}, c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Start(2, 7);
        // Runs after Start, which would otherwise wipe the barline or the button choice the case
        // depends on.
        k.setup();
        Keys(k.keys);
        for (auto [column, degree] : k.degrees) {
            EXPECT_EQ(CodeAt(column, 0, 23), kCodeJianpuNote) << column;
            EXPECT_EQ(AttrAt(column, 0, 23, kAttrPitch), degree) << column;
        }
        // The degree list only says where notes must be. Counting the notes in the whole row also
        // catches one written where none belongs, and it is the only check on the cells when the
        // list is empty.
        int notes = 0;
        for (int column = gFirstNoteColumn; column < gEndColumn; ++column)
            notes += CodeAt(column, 0, 23) == kCodeJianpuNote ? 1 : 0;
        EXPECT_EQ(notes, static_cast<int>(k.degrees.size()));
        EXPECT_EQ(gCursorColumn, k.cursorColumn);
        EXPECT_EQ(gCursorLine, 0);
    }
}

TEST_F(KeyEntryTest, EachEnteredNoteIsOneUndoStepAndMarksTheScore) {
    const Snapshot before = Cells();
    const int from = gUndoIndex;
    Key(49);
    // The state between the two keys: undoing the second note must give exactly this, and so must
    // redoing the first from the empty score.
    const Snapshot one = Cells();
    Key(50);
    EXPECT_EQ(UndoSteps(from), 2);
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    EXPECT_EQ(Cells(), one);
    UndoStep();
    EXPECT_EQ(Cells(), before);
    RedoStep();
    EXPECT_EQ(Cells(), one);
}

TEST_F(KeyEntryTest, ThePeriodDotsTheNoteBeforeTheCursor) {
    const int c = gFirstNoteColumn + 1;
    // The digit leaves the cursor on c + 1, so the period has to reach back one column to find its
    // note.
    Keys({49, kKeyPeriod});
    EXPECT_EQ(gLastButton, 19);
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrDots), 1);
    EXPECT_EQ(gScoreModified, 1);
    // Digit and dot are separate steps: one undo removes the dot and leaves the note.
    UndoStep();
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrDots), 0);
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrPitch), kDo);
}

// The period typed on a note whose next column is taken ("1 2", left, ".") gives the dot its
// column: the 2 moves on with the row's later columns, the cursor after it, so the next digit
// follows the 2 and overwrites nothing. One undo step takes back the dot and the move.
TEST_F(KeyEntryTest, ThePeriodOnANoteWhoseNextColumnIsTakenMovesTheNextNoteOn) {
    const int c = gFirstNoteColumn + 1;
    Keys({49, 50});
    const Snapshot typed = Cells();
    // The digits leave the cursor on c + 2 and the left key puts it on the 2 at c + 1. The period
    // still acts on the note before the cursor, the 1 at c, and needs c + 1 for the dot.
    Keys({kKeyLeft, kKeyPeriod});
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrDots), 1);
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 0) << "the dot's column";
    EXPECT_EQ(AttrAt(c + 2, 0, 23, kAttrPitch), kRe);
    EXPECT_EQ(gCursorColumn, c + 3);
    Key(51);
    EXPECT_EQ(AttrAt(c + 2, 0, 23, kAttrPitch), kRe);
    EXPECT_EQ(AttrAt(c + 3, 0, 23, kAttrPitch), kMi);
    // The first undo takes back the 3, the second the dot together with the shifted column.
    UndoStep();
    UndoStep();
    EXPECT_EQ(Cells(), typed);
}

TEST_F(KeyEntryTest, TheRowEndWrapsIntoTheNextRowOfTheVoice) {
    PutCursor(gEndColumn - 1, 1);  // voice 2 of the first system
    Key(49);
    EXPECT_EQ(CodeAt(gEndColumn - 1, 1, 23), kCodeJianpuNote);
    // gEndColumn is one past the last note column. The cursor may rest there after an entry, and
    // the wrap happens only when the next note is typed.
    EXPECT_EQ(gCursorColumn, gEndColumn);
    // Nothing can stand in column gEndColumn: the next note goes to the next row of the voice.
    Key(50);
    EXPECT_EQ(AttrAt(gFirstNoteColumn, 3, 23, kAttrPitch), kRe);
    // gCursorLine counts shown rows, so it goes through gShownLineToLine before it is compared
    // with a score line.
    EXPECT_EQ(gShownLineToLine[gCursorLine], 3);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);
}

TEST_F(KeyEntryTest, EntryPastTheLastLineAddsWholeSystems) {
    struct Case {
        int voices, lastLine, added;
    };
    // The expected growth is the smallest multiple of the voice count that reaches 16, which keeps
    // systems whole: 3 voices add 18 lines and 5 voices add 20, while 1 and 2 voices add exactly
    // 16.
    for (const Case& k : {Case{1, 7, 16}, Case{2, 7, 16}, Case{3, 8, 18}, Case{5, 9, 20}}) {
        SCOPED_TRACE(k.voices);
        Start(k.voices, k.lastLine);
        const Snapshot before = Cells();
        // The first line past the score. The entry has to create the lines before it can write the
        // note.
        const int line = k.lastLine + 1;
        PutCursor(gFirstNoteColumn + 1, line);
        Key(49);
        EXPECT_EQ(static_cast<int>(gSettingsFloats[kSettingLastLine]), k.lastLine + k.added);
        EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, line, 23, kAttrPitch), kDo);
        EXPECT_EQ(gScoreModified, 1);
        // The added systems and the note are one step, so a single undo also restores the
        // last-line setting.
        UndoStep();
        EXPECT_EQ(static_cast<int>(gSettingsFloats[kSettingLastLine]), k.lastLine);
        EXPECT_EQ(Cells(), before);
    }
}

TEST_F(KeyEntryTest, EntryBelowThePageTurnsToTheCursorRow) {
    Start(1, 80);
    ASSERT_GT(gLastPageIndex, 0);
    // This is a shown row, not a score line. PutCursor and the cell readers take lines, hence the
    // conversion through gShownLineToLine, while gPageFirstLine is compared with the row itself.
    const int first = gPageFirstLine + CurrentPageLineCount();  // the first row of page 2
    PutCursor(gFirstNoteColumn + 1, gShownLineToLine[first]);
    Key(51);
    EXPECT_EQ(gPageFirstLine, first);
    EXPECT_EQ(W().pageScroll, gLineLayouts[gShownLineToLine[first]].page);
    EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, gShownLineToLine[first], 23, kAttrPitch), kMi);
}

// A long note typed where its dashes (two columns apart) would stand past the row's last column
// starts the voice's next row, the cursor going on after it; where they fit it stays. One undo
// step gives the rows back.
TEST_F(KeyEntryTest, ALongNoteWhoseDashesPassTheRowEndStartsTheNextRow) {
    struct Case {
        char letter;
        int duration, dashes, advance;
    };
    const int last = gEndColumn - 1;  // the row's last note column
    // The advance is two columns for the note and two for each dash: 2 + 2 * 1 = 4 for the half, 6
    // for the dotted half and 8 for the whole.
    for (const Case& k : {Case{'G', 6, 1, 4}, Case{'H', 4, 2, 6}, Case{'J', 3, 3, 8}}) {
        // Three columns round the limit: the last one where the dashes still fit, the next one,
        // where the final dash would stand one column too far, and the row's last column.
        for (const int column : {last - 2 * k.dashes, last - 2 * k.dashes + 1, last}) {
            SCOPED_TRACE(std::string(1, k.letter) + " in column " + std::to_string(column));
            Start(2, 7);
            const Snapshot before = Cells();
            const int from = gUndoIndex;
            PutCursor(column, 1);  // voice 2 of the first system
            Keys({LetterKey(k.letter), kKeyDigit0 + 5});
            const bool fits = column + 2 * k.dashes <= last;
            const int noteColumn = fits ? column : gFirstNoteColumn, noteLine = fits ? 1 : 3;
            EXPECT_EQ(AttrAt(noteColumn, noteLine, 23, kAttrDuration), k.duration);
            EXPECT_EQ(AttrAt(noteColumn, noteLine, 23, kAttrPitch), 16);
            EXPECT_LE(noteColumn + 2 * k.dashes, last);
            if (!fits) {
                EXPECT_EQ(CodeAt(column, 1, 23), 0) << "nothing is left in the row it did not fit";
            }
            // The cursor goes on by the note's value, into the voice's next row past the end.
            const bool wraps = noteColumn + k.advance > gEndColumn;
            // A note that just fits sends the cursor to last + 2, one past gEndColumn, so it wraps
            // to the voice's next row. A note that was moved starts at gFirstNoteColumn and leaves
            // the cursor in its own row.
            EXPECT_EQ(gShownLineToLine[gCursorLine], wraps ? noteLine + 2 : noteLine);
            EXPECT_EQ(gCursorColumn, wraps ? gFirstNoteColumn : noteColumn + k.advance);
            EXPECT_EQ(UndoSteps(from), 1);
            UndoStep();
            EXPECT_EQ(Cells(), before);
        }
    }
}

// A–J on the row's last note: a length whose dashes fit changes the note in place; a longer one
// moves the note to the start of the voice's next row, one undo step, which redo gives back; with
// a note after it in the row the note keeps its length, and the status bar says why.
TEST_F(KeyEntryTest, LengtheningTheRowsLastNotePastItsRoomMovesItToTheNextRow) {
    struct Case {
        const char* name;
        char letter;
        bool noteAfter;
        int column, line, duration;  // where the note stands afterwards, and its length
    };
    // The last note column is c + 3. A half needs its dash on c + 2 and fits, while a whole needs
    // c + 6 and does not.
    const int c = gEndColumn - 4;
    const Case cases[] = {
        {"a half fits", 'G', false, c, 1, 6},
        {"a whole moves on", 'J', false, gFirstNoteColumn, 3, 3},
        {"a note after it keeps it", 'J', true, c, 1, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Start(2, 7);
        testworld::Note(c, 1, kRe, 12);
        if (k.noteAfter) testworld::Note(gEndColumn - 1, 1, kMi, 12);
        const Snapshot before = Cells();
        // Emptied for each case, so a message found below was written by this case's key.
        Window().StatusBar1.Panels[1].clear();
        PutCursor(c, 1);
        Key(LetterKey(k.letter));
        EXPECT_EQ(AttrAt(k.column, k.line, 23, kAttrPitch), kRe);
        EXPECT_EQ(AttrAt(k.column, k.line, 23, kAttrDuration), k.duration);
        // The message must appear in the refused case and must stay away in the other two.
        EXPECT_EQ(Window().StatusBar1.Panels[1] == gMsgLongNoteNoRowStart, k.noteAfter);
        if (k.line != 1) {
            EXPECT_EQ(CodeAt(c, 1, 23), 0);
        }
        EXPECT_EQ(gShownLineToLine[gCursorLine], k.line);
        // The refused note keeps place and length, so there is no change here to undo and redo.
        if (k.noteAfter) continue;
        const Snapshot after = Cells();
        UndoStep();
        EXPECT_EQ(Cells(), before);
        RedoStep();
        EXPECT_EQ(Cells(), after) << "redone";
    }
}

// The row a long note does not fit is the last of its page: the note opens the next page, which
// is turned to, and the barline typed after it closes its measure there.
TEST_F(KeyEntryTest, ALongNoteThatDoesNotFitTheLastRowOfAPageOpensTheNextPage) {
    Start(1, 80);
    ASSERT_GT(gLastPageIndex, 0);
    const int lastShown = gPageFirstLine + CurrentPageLineCount() - 1;
    const int line = gShownLineToLine[lastShown];
    const int next = gShownLineToLine[lastShown + 1];
    // Makes sure the two neighbouring rows really lie on different pages; otherwise the page turn
    // checked below would prove nothing.
    ASSERT_NE(gLineLayouts[line].page, gLineLayouts[next].page);
    const Snapshot before = Cells();
    PutCursor(gEndColumn - 3, line);
    // The letter chooses the whole, the digit enters it and the backslash writes the barline. The
    // cursor stands eight columns after the moved note by then, which is why the barline is looked
    // for in gFirstNoteColumn + 8.
    Keys({LetterKey('J'), kKeyDigit0 + 1, kKeyBackslash});
    EXPECT_EQ(CodeAt(gEndColumn - 3, line, 23), 0);
    EXPECT_EQ(AttrAt(gFirstNoteColumn, next, 23, kAttrDuration), 3);
    EXPECT_EQ(gPageFirstLine, lastShown + 1);
    EXPECT_EQ(W().pageScroll, gLineLayouts[next].page);
    EXPECT_NE(IsBarOrJumpCode(CodeAt(gFirstNoteColumn + 8, next, kSlotBarline)), 0);
    // Two steps: first the barline, then the note with its move to the next page.
    UndoStep();
    UndoStep();
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryTest, LettersSetTheOctaveAndValueOfTheCursorNote) {
    struct Case {
        char letter;
        int toolbar;
        const char16_t* button;
        int attribute, value;
    };
    // Durations run against length: 3 is the whole, 6 the half, 12 the quarter, and each halving
    // of the note doubles the number up to 96 for A. The dotted half is 4.
    const Case cases[] = {
        {'Q', 0, u"a12", kAttrOctave, 8},     {'W', 0, u"a13", kAttrOctave, 9},
        {'E', 0, u"a14", kAttrOctave, 0},     {'R', 0, u"a15", kAttrOctave, 11},
        {'T', 0, u"a16", kAttrOctave, 12},    {'Y', 0, u"a17", kAttrOctave, 13},
        {'A', 2, u"a73", kAttrDuration, 96},  {'S', 2, u"a74", kAttrDuration, 48},
        {'D', 2, u"a75", kAttrDuration, 24},  {'F', 2, u"a76", kAttrDuration, 12},
        {'G', 2, u"a77", kAttrDuration, 6},   {'H', 2, u"a78", kAttrDuration, 4},
        {'J', 2, u"a79", kAttrDuration, 3},
    };
    const int c = gFirstNoteColumn + 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(1, k.letter));
        Start(2, 7);
        // The starting value has to differ from the one the letter sets, or the key would change
        // nothing and record no step. 192 is not among the durations in the table, and the octave
        // starts at 0 except for E, which sets 0 and so starts from 12.
        testworld::Note(c, 0, kRe, k.attribute == kAttrDuration ? 192 : 12);
        SetItemAttr(c, 0, 23, kAttrOctave, k.attribute == kAttrOctave && k.value == 0 ? 12 : 0);
        const Snapshot before = Cells();
        const int from = gUndoIndex;
        Key(LetterKey(k.letter));
        EXPECT_TRUE(W().Pressed(k.toolbar, k.button));
        EXPECT_EQ(AttrAt(c, 0, 23, k.attribute), k.value);
        EXPECT_EQ(gCursorColumn, c);
        EXPECT_EQ(UndoSteps(from), 1);
        EXPECT_EQ(gScoreModified, 1);
        const Snapshot after = Cells();
        UndoStep();
        EXPECT_EQ(Cells(), before);
        RedoStep();
        EXPECT_EQ(Cells(), after);
    }
}

TEST_F(KeyEntryTest, LettersOnAnEmptyCursorCellOnlyChooseTheButton) {
    const int from = gUndoIndex;
    // The cursor cell is empty, so the letters press their buttons but find no note to change; no
    // undo step is recorded and the score stays unmodified.
    Keys({LetterKey('T'), LetterKey('G'), LetterKey('U')});
    EXPECT_TRUE(W().Pressed(0, u"a16"));
    EXPECT_TRUE(W().Pressed(2, u"a77"));
    EXPECT_EQ(gLastButton, 8);
    EXPECT_EQ(UndoSteps(from), 0);
    EXPECT_EQ(gScoreModified, 0);
    // The chosen octave and value go to the next digit.
    PressButton(16);
    Key(49);
    // 12 is the octave of button 16, and 6 is the half chosen by G, which outlasted the other
    // button presses.
    EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, 0, 23, kAttrOctave), 12);
    EXPECT_EQ(AttrAt(gFirstNoteColumn + 1, 0, 23, kAttrDuration), 6);
}

TEST_F(KeyEntryTest, ASlurTypedAroundNotesIsUndoneWholeByOneUndo) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kDo, 12);
    const Snapshot start = Cells();
    Key(kKeyBracketLeft);
    EXPECT_TRUE(HasArcMark(c, 0, u"圆滑头"));
    EXPECT_EQ(W().promptLabel, gPromptSlurEnd);
    EXPECT_EQ(gTwoClickStep, 1);
    // The right key puts the cursor on c + 1, so the digits fill c + 1 and c + 2 and leave it on c
    // + 3. The left key then brings it back to c + 2, where the slur ends.
    Keys({kKeyRight, 50, 51});  // notes typed between the two keys
    EXPECT_EQ(gTwoClickStep, 1) << "the typed arc stays armed";
    Key(kKeyLeft);
    Key(kKeyBracketRight);
    EXPECT_TRUE(HasArcMark(c + 2, 0, u"圆滑尾"));
    EXPECT_EQ(W().promptLabel, u"v");
    EXPECT_EQ(gSlurEntryState, -1);
    const Snapshot arc = Cells();
    // Head and tail were written by different keys with two notes typed between them, yet they
    // count as one step, which stands after the notes in the undo order.
    UndoStep();
    EXPECT_FALSE(HasArcMark(c, 0, u"圆滑头"));
    EXPECT_FALSE(HasArcMark(c + 2, 0, u"圆滑尾"));
    EXPECT_EQ(AttrAt(c + 1, 0, 23, kAttrPitch), kRe) << "the notes typed between stay";
    EXPECT_EQ(AttrAt(c + 2, 0, 23, kAttrPitch), kMi);
    RedoStep();
    EXPECT_EQ(Cells(), arc);
    // After the redo three steps remain: the slur, the 3 and the 2. The note at c was placed
    // directly and belongs to the start state.
    UndoStep();
    UndoStep();
    UndoStep();
    EXPECT_EQ(Cells(), start);
}

TEST_F(KeyEntryTest, TheTieEndBeforeTheHeadReversesThePair) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kDo, 12);
    testworld::Note(c + 2, 0, kDo, 12);
    const Snapshot before = Cells();
    PutCursor(c + 2, 0);
    Key(kKeySemicolon);
    EXPECT_TRUE(HasArcMark(c + 2, 0, u"延音头"));
    EXPECT_EQ(W().promptLabel, gPromptTieEnd);
    Keys({kKeyLeft, kKeyLeft, kKeyQuote});
    // The mark written first was a head at c + 2. Since the end key came at an earlier column, the
    // head now goes to c and the mark at c + 2 becomes the tail, so the pair reads from left to
    // right.
    EXPECT_TRUE(HasArcMark(c, 0, u"延音头"));
    EXPECT_TRUE(HasArcMark(c + 2, 0, u"延音尾"));
    EXPECT_FALSE(HasArcMark(c + 2, 0, u"延音头"));
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "same pitches: no warning";
    EXPECT_EQ(gTieEntryState, -1);
    // One undo removes both marks, including the head that was turned into a tail.
    UndoStep();
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryTest, TieMarksGoOnlyToTheNumberedNotesOfTheCell) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kMi, 12);
    // A second note in the same cell, in slot 17 instead of 23. One key has to mark both of them
    // and leave the lyric's text as it is.
    testworld::Note(c, 0, kDo, 12, 17);
    testworld::Lyric(c, 0, 0, u"啊");
    Key(kKeySemicolon);
    EXPECT_TRUE(HasArcMark(c, 0, u"延音头", 23));
    EXPECT_TRUE(HasArcMark(c, 0, u"延音头", 17));
    EXPECT_EQ(testworld::LyricAt(c, 0, 0), u"啊");
}

TEST_F(KeyEntryTest, ArcKeysWarnAboutPitchesAndWriteInAnyCase) {
    struct Case {
        const char* name;
        int32_t head, end;
        int secondDegree;
        int kindCheckOff;
        int endColumnOffset;  // 0: the end key at the start point itself
        const std::u16string* message;
    };
    // The two arcs warn about opposite things: a slur when its ends have the same pitch, a tie
    // when they differ. Setting gArcKindAutoOff to 1 silences the tie warning. Ending a slur on
    // its own start compares the note with itself, so it warns although the second note is another
    // degree.
    const Case cases[] = {
        {"slur, same pitches", kKeyBracketLeft, kKeyBracketRight, kDo, 0, 1, &gMsgSlurSamePitches},
        {"slur, other pitches", kKeyBracketLeft, kKeyBracketRight, kRe, 0, 1, nullptr},
        {"slur end at its start", kKeyBracketLeft, kKeyBracketRight, kRe, 0, 0, &gMsgSlurSamePitches},
        {"tie, other pitches", kKeySemicolon, kKeyQuote, kRe, 0, 1, &gMsgTieDifferentPitches},
        {"tie, other pitches, check off", kKeySemicolon, kKeyQuote, kRe, 1, 1, nullptr},
        {"tie, same pitches", kKeySemicolon, kKeyQuote, kDo, 0, 1, nullptr},
    };
    const int c = gFirstNoteColumn + 1;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Start(2, 7);
        boxes.boxes.shown.clear();
        gArcKindAutoOff = k.kindCheckOff;
        testworld::Note(c, 0, kDo, 12);
        testworld::Note(c + 1, 0, k.secondDegree, 12);
        Key(k.head);
        if (k.endColumnOffset) Key(kKeyRight);
        // Read between the two keys, because the end key is expected to lower the state by exactly
        // one.
        const int state = k.head == kKeySemicolon ? gTieEntryState : gSlurEntryState;
        Key(k.end);
        if (k.message) {
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.boxes.shown[0].text, *k.message);
            EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::Ok);
        } else {
            EXPECT_TRUE(boxes.boxes.shown.empty());
        }
        const bool tie = k.head == kKeySemicolon;
        const std::u16string_view tail = tie ? u"延音尾" : u"圆滑尾";
        // A warning does not stop the writing: the tail is there whenever the end key was pressed
        // one column on. With offset 0 the second note must stay unmarked.
        EXPECT_EQ(HasArcMark(c + 1, 0, tail), k.endColumnOffset == 1) << "written in any case";
        EXPECT_EQ(tie ? gTieEntryState : gSlurEntryState, state - 1);
    }
}

TEST_F(KeyEntryTest, ArcKeysWithoutANoteWriteAnchors) {
    const int c = gFirstNoteColumn + 1;
    Keys({kKeyBracketLeft, kKeyRight, kKeyBracketRight});
    // Without a note to carry the mark, the key fills slot 23 of the empty cell with a code of its
    // own: 30 and 31 for the two ends of a slur, 32 and 33 for those of a tie.
    EXPECT_EQ(CodeAt(c, 0, 23), 30);
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 31);
    Start(2, 7);
    Keys({kKeySemicolon, kKeyRight, kKeyQuote});
    EXPECT_EQ(CodeAt(c, 0, 23), 32);
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 33);
    // As with marks on notes, one undo takes back both anchors.
    UndoStep();
    EXPECT_EQ(CodeAt(c, 0, 23), 0);
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 0);
}

TEST_F(KeyEntryTest, ArcKeysDoNothingOnAStaffLine) {
    Start(1, 7, kVoiceStaff);
    testworld::StaffNote(gFirstNoteColumn + 1, 0, 23, 12);
    const Snapshot before = Cells();
    Keys({kKeyBracketLeft, kKeySemicolon, kKeyRight, kKeyBracketRight, kKeyQuote});
    // On a staff line the keys write nothing, arm no second step and show no prompt.
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(gTwoClickStep, 0);
    EXPECT_TRUE(W().promptLabel.empty());
}

TEST_F(KeyEntryTest, EnterPicksUpACellAndPutsItDownOnAnEmptyOne) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kDo, 12);
    testworld::Note(c + 2, 0, kMi, 12);
    // Enter on an empty cell with nothing picked up does nothing.
    PutCursor(c + 1, 0);
    Key(kKeyEnter);
    EXPECT_EQ(gMovePending, 0);
    const Snapshot before = Cells();
    PutCursor(c, 0);
    Key(kKeyEnter);
    EXPECT_EQ(gMovePending, 1);
    EXPECT_EQ(W().promptLabel, gPromptMove);
    // The cursor moves from c to the note at c + 2. Enter on a filled cell picks up again even
    // while a move is pending, so the source becomes c + 2 and the note at c stays put.
    Keys({kKeyRight, kKeyRight, kKeyEnter});  // a later pick-up replaces the first
    EXPECT_EQ(gDragSourceColumn, c + 2);
    // Taken after both pick-ups, so the count below covers the putting down alone.
    const int from = gUndoIndex;
    Keys({kKeyRight, kKeyEnter});
    EXPECT_EQ(gMovePending, 0);
    EXPECT_EQ(W().promptLabel, u"V");
    EXPECT_EQ(AttrAt(c + 3, 0, 23, kAttrPitch), kMi);
    EXPECT_EQ(CodeAt(c + 2, 0, 23), 0);
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrPitch), kDo);
    EXPECT_EQ(UndoSteps(from), 1);
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryTest, TheBackslashWritesABarlineThroughTheSystem) {
    // A column inside the row (at the row's start a barline goes where it reads, see below).
    const int c = gFirstNoteColumn + 2;
    PutCursor(c, 0);
    const int from = gUndoIndex;
    Key(kKeyBackslash);
    EXPECT_EQ(CodeAt(c, 0, 45), kCodeBarline);
    EXPECT_EQ(CodeAt(c, 1, 45), kCodeBarline);
    EXPECT_EQ(CodeAt(c, 2, 45), 0);
    EXPECT_EQ(UndoSteps(from), 1);
    EXPECT_EQ(gScoreModified, 1);
    UndoStep();
    EXPECT_EQ(CodeAt(c, 0, 45), 0);
    EXPECT_EQ(CodeAt(c, 1, 45), 0);
    // On a note cell nothing.
    testworld::Note(c + 1, 0, kDo, 12);
    PutCursor(c + 1, 0);
    const Snapshot before = Cells();
    Key(kKeyBackslash);
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryTest, SpaceDeleteAndBackspaceOpenAndCloseAColumn) {
    struct Case {
        const char* name;
        int32_t key;
        int cursorColumn;
        std::vector<std::pair<int, int>> degrees;  // column offset -> degree afterwards
        int cursorAfter;
    };
    const int c = gFirstNoteColumn + 1;
    // The row starts as 1 2 3 from c, with the cursor on the 2. Space moves the 2 and 3 one column
    // right, delete removes the 2 and draws the 3 in. Backspace removes the 1, so the cursor moves
    // back with the 2 it stood on.
    const Case cases[] = {
        {"space opens a column", kKeySpace, 1, {{0, kDo}, {2, kRe}, {3, kMi}}, 1},
        {"delete closes the cursor column", kKeyDelete, 1, {{0, kDo}, {1, kMi}}, 1},
        {"backspace closes the column before", kKeyBackspace, 1, {{0, kRe}, {1, kMi}}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Start(2, 7);
        testworld::Note(c, 0, kDo, 12);
        testworld::Note(c + 1, 0, kRe, 12);
        testworld::Note(c + 2, 0, kMi, 12);
        testworld::Bar(c + 6, 0);
        const Snapshot before = Cells();
        const int from = gUndoIndex;
        PutCursor(c + k.cursorColumn, 0);
        Key(k.key);
        for (auto [offset, degree] : k.degrees) EXPECT_EQ(AttrAt(c + offset, 0, 23, kAttrPitch), degree) << offset;
        EXPECT_EQ(gCursorColumn, c + k.cursorAfter);
        // Opening or closing a column must not leave the move mode switched on.
        EXPECT_EQ(gMoveMode, 0);
        EXPECT_EQ(UndoSteps(from), 1);
        EXPECT_EQ(gScoreModified, 1);
        UndoStep();
        EXPECT_EQ(Cells(), before);
    }
}

TEST_F(KeyEntryTest, BackspaceBeforeABarlineDoesNothing) {
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kDo, 12);
    testworld::Bar(c + 1, 0);
    testworld::Note(c + 2, 0, kRe, 12);
    // The column before the cursor holds the barline, so backspace may neither close it nor step
    // the cursor back over it.
    PutCursor(c + 2, 0);
    const Snapshot before = Cells();
    Key(kKeyBackspace);
    EXPECT_EQ(Cells(), before);
    EXPECT_EQ(gCursorColumn, c + 2);
    EXPECT_EQ(gScoreModified, 0);
}

TEST_F(KeyEntryTest, TheKeypadCyclesWalkSevenPositionsAndWrap) {
    struct Case {
        int32_t key;
        int toolbar;
        std::vector<int> pressed;  // the button down after each press, 0: the repress step
    };
    // Eight presses per key: seven positions and then the first again. The multiply and add keys
    // walk from position 1 to 7, the divide and subtract keys from 7 to 1. Position 4, written 0
    // here, has no fixed button to check.
    const Case cases[] = {
        {kKeyPadMultiply, 0, {11, 12, 13, 0, 15, 16, 17, 11}},
        {kKeyPadDivide, 0, {17, 16, 15, 0, 13, 12, 11, 17}},
        {kKeyPadAdd, 2, {75, 74, 73, 0, 77, 78, 79, 75}},
        {kKeyPadSubtract, 2, {79, 78, 77, 0, 73, 74, 75, 79}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        Start(2, 7);
        for (size_t i = 0; i < k.pressed.size(); ++i) {
            SCOPED_TRACE(i);
            Key(k.key);
            if (k.pressed[i] != 0) {
                EXPECT_TRUE(W().Pressed(k.toolbar, ButtonKey(k.pressed[i])));
                EXPECT_EQ(gLastButton, k.pressed[i]);
            }
        }
        // The toolbar tells which of the two indexes the key moves. After eight presses the rising
        // keys are back on position 1 and the falling ones on 7.
        EXPECT_EQ(k.toolbar == 0 ? gKeyOctaveIndex : gKeyValueIndex, k.key == kKeyPadMultiply || k.key == kKeyPadAdd ? 1 : 7);
    }
    // The third "*" from program start gives the octave of button 13.
    Start(2, 7);
    ResetKeyEntry();
    // From the reset state three presses reach position 3, button 13, whose octave is 9 as in the
    // letter table above.
    Keys({kKeyPadMultiply, kKeyPadMultiply, kKeyPadMultiply});
    EXPECT_EQ(gInputOctave, 9);
}

TEST_F(KeyEntryTest, ArrowsMoveTheCursorOrEditTheHoveredNote) {
    const int c = gFirstNoteColumn + 1;
    Keys({kKeyRight, kKeyRight, kKeyLeft, kKeyDown});
    EXPECT_EQ(gCursorColumn, c + 1);
    EXPECT_EQ(gCursorLine, 1);
    Key(kKeyUp);
    EXPECT_EQ(gCursorLine, 0);
    // The pointer over a note: the arrows edit it and no other key does anything.
    testworld::Note(c + 3, 0, kDo, 12);
    // The hover fields are set by hand to stand for a pointer over the note in slot 23, three
    // columns from c and away from the cursor.
    gHoverActive = -1;
    gHoverColumn = c + 3;
    gHoverLine = 0;
    gHoverSlot = 23;
    const Snapshot before = Cells();
    Key(kKeyUp);
    // The up key raises the hovered note from the first degree to the second, and the cursor keeps
    // its row and column.
    EXPECT_EQ(AttrAt(c + 3, 0, 23, kAttrPitch), kRe);
    EXPECT_EQ(gCursorLine, 0);
    EXPECT_EQ(gCursorColumn, c + 1);
    Keys({49, kKeyBackslash, kKeySpace});
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 0);
    EXPECT_EQ(CodeAt(c + 1, 0, 45), 0);
    // One undo restores everything, which also shows that the three ignored keys recorded no step
    // of their own.
    UndoStep();
    EXPECT_EQ(Cells(), before);
}

TEST_F(KeyEntryTest, NothingIsEnteredInTheOtherModesOrWhileText3HasTheFocus) {
    struct Case {
        const char* name;
        std::function<void()> setup;
    };
    // Each setup changes one flag, so a failing case names the one condition that no longer blocks
    // entry.
    const Case cases[] = {
        {"Text3 has the focus", [] { gIgnoreKeys = 1; }},
        {"key-up entry chosen", [] { gJianpuKeyInput = 0; }},
        {"the lyric entry view", [] { gFixedColumnWidth = 1; }},
        {"the page text form", [] { gPageTextInput = 1; }},
        {"MIDI-keyboard entry", [] { gKeyEntryMode = 1; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Start(2, 7);
        k.setup();
        const Snapshot before = Cells();
        Keys({49, kKeyBackslash, kKeySemicolon});
        EXPECT_EQ(Cells(), before);
        // Put back by hand after each case, so that a flag set by one case cannot be what blocks
        // the keys in the next.
        gIgnoreKeys = 0;
        gJianpuKeyInput = 1;
        gFixedColumnWidth = 0;
        gPageTextInput = 0;
        gKeyEntryMode = 0;
    }
}

TEST_F(KeyEntryTest, PianoModeSendsKeysToTheKeyboardAndOpensColumnsOnKeyUp) {
    // Static, so the lambdas below can use them without a capture. They outlive the test body,
    // hence the clearing before use.
    static std::vector<int> down, up;
    down.clear();
    up.clear();
    PianoFormKeyDown = [](int32_t code, int32_t) { down.push_back(code); };
    PianoFormKeyUp = [](int32_t code, int32_t) { up.push_back(code); };
    gKeyboardPianoMode = 1;
    const int c = gFirstNoteColumn + 1;
    testworld::Note(c, 0, kDo, 12);
    testworld::Bar(c + 6, 0);
    Key(49);
    Key(kKeyRight);
    EXPECT_EQ(down, (std::vector<int>{49, kKeyRight}));
    EXPECT_EQ(CodeAt(c + 1, 0, 23), 0) << "no entry in piano mode";
    // The right key does both: it is passed to the piano keyboard and it moves the cursor from c
    // to c + 1.
    EXPECT_EQ(gCursorColumn, c + 1) << "the cursor keys still move the cursor";
    PutCursor(c, 0);
    // Releasing space on c opens a column there and pushes the note to c + 1. Releasing delete at
    // the same cursor closes that empty column and brings the note back to c.
    KeyUp(kKeySpace);
    EXPECT_EQ(AttrAt(c + 1, 0, 23, kAttrPitch), kDo);
    KeyUp(kKeyDelete);
    EXPECT_EQ(AttrAt(c, 0, 23, kAttrPitch), kDo);
    KeyUp(kKeyBackspace);
    KeyUp(50);
    // Space, delete and backspace are used up by the column commands on release; the digit is the
    // one release that is passed on.
    EXPECT_EQ(up, (std::vector<int>{50}));
}

TEST_F(KeyEntryTest, KeyUpChoosesToolButtonsWhenKeyDownEntryIsOff) {
    struct Case {
        int32_t key;
        int numbered;  // the button on a numbered line 0
        int staff;     // on a staff line 0 (0: nothing)
    };
    // On a staff line a digit leaves its negative as the last button, -1 for digit 1 and -7 for
    // digit 7, where a numbered line gives 44 to 50. The letters that choose octaves, values and
    // degrees do nothing there.
    const Case cases[] = {
        {LetterKey('Q'), 12, 0},  {LetterKey('U'), 8, 0},   {LetterKey('Z'), 74, 0},
        {LetterKey('M'), 75, 0},  {kKeyGrave, 43, 43},       {kKeyDigit0 + 1, 44, -1},
        {kKeyDigit0 + 7, 50, -7}, {LetterKey('K'), 43, 0},   {LetterKey('A'), 44, 0},
        {LetterKey('J'), 50, 0},  {LetterKey('L'), 51, 51},  {kKeySemicolon, 52, 52},
        {kKeyQuote, 53, 53},      {kKeyComma, 35, 35},       {kKeyPeriod, 66, 66},
        {kKeySlash, 10, 10},      {LetterKey('I'), 34, 34},  {LetterKey('O'), 64, 64},
        {LetterKey('P'), 65, 65}, {kKeyBracketLeft, 54, 54}, {kKeyDigit0 + 8, 0, 0},
    };
    for (int type : {kVoiceJianpu, kVoiceStaff}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(k.key);
            Start(1, 7, type);
            // Cleared after Start, so that key-down entry is off and the release of the key makes
            // the choice.
            gJianpuKeyInput = 0;
            gLastButton = 0;
            KeyUp(k.key);
            EXPECT_EQ(gLastButton, type == kVoiceJianpu ? k.numbered : k.staff);
            // Shifted keys choose nothing.
            gLastButton = 0;
            KeyUp(k.key, kShiftMask);
            EXPECT_EQ(gLastButton, 0);
        }
    }
    // E and C press the chosen octave and value buttons again.
    Start(1, 7);
    gJianpuKeyInput = 0;
    PressButton(16);
    PressButton(78);
    // Set to 0 again, so the 16 and 78 seen below can only come from the two key releases.
    gLastButton = 0;
    KeyUp(LetterKey('E'));
    EXPECT_EQ(gLastButton, 16);
    KeyUp(LetterKey('C'));
    EXPECT_EQ(gLastButton, 78);
}

TEST_F(KeyEntryTest, ResetEntryModesPutsTheCursorAtTheStartAndShowsItsLabel) {
    gKeyboardPianoMode = 1;
    gKeyEntryMode = 1;
    gCursorColumn = 20;
    gCursorLine = 3;
    W().slider2Focus = 0;
    ResetEntryModes();
    EXPECT_EQ(gKeyboardPianoMode, 0);
    EXPECT_EQ(gKeyEntryMode, 0);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn + 1);
    EXPECT_EQ(gCursorLine, 0);
    EXPECT_TRUE(W().promptLabelVisible);
    EXPECT_EQ(gInputMarkerLine, 0);
    EXPECT_EQ(W().slider2Focus, 1);
    // With key-down entry off the same call hides the label and leaves the cursor at column 20.
    // The focus count still rises to 2, so Slider2 gets the focus in both states.
    gJianpuKeyInput = 0;
    gCursorColumn = 20;
    ResetEntryModes();
    EXPECT_FALSE(W().promptLabelVisible);
    EXPECT_EQ(gCursorColumn, 20);
    EXPECT_EQ(W().slider2Focus, 2);
}

}  // namespace
}  // namespace notarion
