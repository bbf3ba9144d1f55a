// Real-time keyboard entry: chords gathered within the window, held times quantised, both twins
// chosen by the cursor's line, and key events from an input thread reaching the score only on
// the user-interface thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <thread>

#include "midi/midi_input_entry.h"
#include "midi/realtime_entry.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/midi_input.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr int kJianpuLine = 0;
constexpr int kStaffLine = 1;

struct Key {
    uint32_t time;
    int32_t key;
    int32_t onOff;
};

// The step-input manner's fixed value of a sixteenth while it lives.
struct SixteenthSteps {
    SixteenthSteps() {
        RealtimeEntryHooks hooks;
        hooks.stepInputValue = [] { return 16; };
        SetRealtimeEntryHooks(hooks);
    }
    ~SixteenthSteps() { SetRealtimeEntryHooks({}); }
};

class RealtimeEntryTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        MixedScore();
        gSettingsFloats[kSettingTempo] = 60;
        ResetRealtimeEntry();
        At(kJianpuLine);
    }
    // A numbered line over a staff line with its head, two voices of one system.
    void MixedScore() {
        ScoreBuilder().Voices(2).LastLine(3).Notation(kVoiceJianpu).Build();
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        StaffHead(kStaffLine, 0, 0);
    }
    void At(int line, int column = -1) {
        DefaultRealtimeCursor() = EntryCursor{column < 0 ? gFirstNoteColumn : column, line};
    }
    EntryCursor Cursor() const { return DefaultRealtimeCursor(); }
    void Play(std::initializer_list<Key> keys) {
        for (const Key& k : keys) RealtimeMidiNoteEvent(k.time, k.key, 90, k.onOff);
    }
    const ScoreItem* Item(int column, int line, int slot) {
        const int32_t n = LocateItemBySlot(column, line, slot);
        return n ? CellItem(column, line, n) : nullptr;
    }
    static int StaffSlot(int key) {
        int32_t accidental = 0;
        return MidiKeyToStaffPosition(0, 0, key, accidental);
    }
};

TEST(RealtimeQuantise, HeldTimesGiveTheirValuesBothLimitsIncluded) {
    struct Case { int64_t ms; int value; };
    const Case cases[] = {{-5, 1}, {0, 0}, {9, 0}, {10, 32}, {135, 32}, {136, 16}, {300, 16},
                          {301, 8}, {600, 8}, {601, 4}, {1250, 4}, {1251, 2}, {2300, 2},
                          {2301, 3}, {3300, 3}, {3301, 1}, {100000, 1}};
    for (const Case& c : cases) EXPECT_EQ(QuantiseHeldTime(c.ms, 1.0f), c.value) << c.ms;
}

TEST_F(RealtimeEntryTest, HeldTimeGivesCodeAndAdvanceInBothTwins) {
    struct Case { uint32_t held; int spacing; int code; int advance; };
    const Case cases[] = {{700, 0, 12, 4}, {700, 1, 12, 1}, {2500, 0, 4, 12}, {4000, 0, 3, 16},
                          {4000, 1, 3, 8}, {200, 0, 48, 1}, {400, 0, 24, 2}};
    for (int line : {kJianpuLine, kStaffLine}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "line " << line << " held " << c.held);
            gSettingsFloats[1224] = static_cast<float>(c.spacing);
            ResetRealtimeEntry();
            At(line);
            Play({{1000, 60, +1}});
            const int slot = line == kJianpuLine ? kSlotMiddle : StaffSlot(60);
            ASSERT_NE(Item(gFirstNoteColumn, line, slot), nullptr);
            EXPECT_EQ(Item(gFirstNoteColumn, line, slot)->duration, 12) << "provisional quarter";
            EXPECT_EQ(Cursor().column, gFirstNoteColumn) << "no advance while held";
            Play({{1000 + c.held, 60, -1}});
            EXPECT_EQ(Item(gFirstNoteColumn, line, slot)->duration, c.code);
            EXPECT_EQ(Cursor().column, gFirstNoteColumn + c.advance);
        }
    }
    gSettingsFloats[1224] = 0;
}

// A note or chord held for a half, three beats or a whole near the row's end, where its dashes
// (two columns apart) would pass the row's last column, is written at the start of the voice's
// next row with all its tones, and the cursor goes on from there; where they fit it stays.
TEST_F(RealtimeEntryTest, ALongNoteWhoseDashesPassTheRowEndGoesToTheNextRow) {
    struct Case { uint32_t held; int code, dashes, advance; };
    const int last = gEndColumn - 1;
    for (const Case& c : {Case{1500, 6, 1, 8}, Case{2500, 4, 2, 12}, Case{4000, 3, 3, 16}}) {
        for (const int column : {last - 2 * c.dashes, last - 2 * c.dashes + 1}) {
            SCOPED_TRACE(testing::Message() << "held " << c.held << " at column " << column);
            ScoreBuilder().Voices(2).LastLine(3).Notation(kVoiceJianpu).Build();
            ResetRealtimeEntry();
            At(kJianpuLine, column);
            Play({{0, 60, +1}, {20, 67, +1}, {c.held, 60, -1}, {c.held, 67, -1}});
            const bool fits = column + 2 * c.dashes <= last;
            const int at = fits ? column : gFirstNoteColumn, line = fits ? kJianpuLine : kJianpuLine + 2;
            for (int slot : {23, 17}) {
                const ScoreItem* tone = Item(at, line, slot);
                EXPECT_EQ(tone != nullptr ? tone->duration : 0, c.code) << slot;
            }
            if (!fits) {
                EXPECT_FALSE(CellHasNote(column, kJianpuLine)) << "no tone is left behind";
            }
            const EntryCursor after = Cursor();
            const bool wraps = at + c.advance > last;
            EXPECT_EQ(after.line, wraps ? line + 2 : line);
            EXPECT_EQ(after.column, wraps ? gFirstNoteColumn : at + c.advance);
        }
    }
}

TEST_F(RealtimeEntryTest, KeysWithinTheWindowReleasedTogetherMakeOneChord) {
    Play({{0, 60, +1}, {30, 64, +1}, {60, 67, +1}, {700, 64, -1}, {700, 60, -1}, {710, 67, -1}});
    const int c = gFirstNoteColumn;
    EXPECT_EQ(Degree(c, kJianpuLine), 1);
    ASSERT_NE(Item(c, kJianpuLine, 17), nullptr);
    ASSERT_NE(Item(c, kJianpuLine, 11), nullptr);
    EXPECT_EQ(Item(c, kJianpuLine, 17)->pitch, 4);   // E: degree 3
    EXPECT_EQ(Item(c, kJianpuLine, 11)->pitch, 16);  // G: degree 5
    for (int slot : {23, 17, 11}) EXPECT_EQ(Item(c, kJianpuLine, slot)->duration, 12);
    EXPECT_EQ(Cursor().column, c + 4) << "one advance for the chord";
    EXPECT_FALSE(JianpuRealtimeChord().open);
}

TEST_F(RealtimeEntryTest, APressAfterTheWindowFinishesTheChordEvenWhileHeld) {
    gSettingsFloats[kSettingTempo] = 72;  // window 125 ms
    ResetRealtimeEntry();
    At(kJianpuLine);
    Play({{0, 60, +1}, {200, 62, +1}});
    const int c = gFirstNoteColumn;
    EXPECT_EQ(Item(c, kJianpuLine, 23)->duration, 48) << "held 200 ms at tempo 72: a sixteenth";
    EXPECT_EQ(Cursor().column, c + 1);
    EXPECT_EQ(Degree(c + 1, kJianpuLine), 2);
    Play({{300, 60, -1}});  // the earlier key's release finds no record
    EXPECT_TRUE(JianpuRealtimeChord().open);
    EXPECT_EQ(JianpuRealtimeChord().held, 1);
    Play({{900, 62, -1}});
    EXPECT_EQ(Item(c + 1, kJianpuLine, 23)->duration, 12);
    EXPECT_EQ(Cursor().column, c + 1 + 4);
}

TEST_F(RealtimeEntryTest, TheSixthHeldKeyIsIgnoredUntilOneIsReleased) {
    At(kStaffLine);
    Play({{0, 60, +1}, {5, 62, +1}, {10, 64, +1}, {15, 65, +1}, {20, 67, +1}, {25, 69, +1}});
    EXPECT_EQ(StaffRealtimeChord().count, 5);
    EXPECT_EQ(Item(gFirstNoteColumn, kStaffLine, StaffSlot(69)), nullptr);
    Play({{30, 60, -1}, {35, 69, +1}});
    EXPECT_EQ(StaffRealtimeChord().count, 6);
    EXPECT_NE(Item(gFirstNoteColumn, kStaffLine, StaffSlot(69)), nullptr);
}

TEST_F(RealtimeEntryTest, StepInputMannerFixesTheValue) {
    RealtimeEntryHooks hooks;
    hooks.stepInputValue = [] { return 8; };
    SetRealtimeEntryHooks(hooks);
    Play({{0, 60, +1}, {4000, 60, -1}});
    EXPECT_EQ(Item(gFirstNoteColumn, kJianpuLine, 23)->duration, 24);
    EXPECT_EQ(Cursor().column, gFirstNoteColumn + 2);
    hooks.stepInputValue = [] { return 5; };  // not a value: a quarter
    SetRealtimeEntryHooks(hooks);
    Play({{5000, 62, +1}, {9000, 62, -1}});
    EXPECT_EQ(Item(gFirstNoteColumn + 2, kJianpuLine, 23)->duration, 12);
    SetRealtimeEntryHooks({});
}

TEST_F(RealtimeEntryTest, OverABarlineStaffSkipsTwoColumnsNumberedOne) {
    struct Case { int line; int skip; int slot; };
    for (const Case& c : {Case{kJianpuLine, 1, kSlotMiddle}, Case{kStaffLine, 2, StaffSlot(60)}}) {
        Bar(gFirstNoteColumn + 5, c.line);
        At(c.line, gFirstNoteColumn + 5);
        Play({{0, 60, +1}, {700, 60, -1}});
        EXPECT_NE(Item(gFirstNoteColumn + 5 + c.skip, c.line, c.slot), nullptr) << c.line;
        EXPECT_EQ(Cursor().column, gFirstNoteColumn + 5 + c.skip + 4) << c.line;
    }
}

// Every column of a row has one width, and a staff head fills most of it: a note with an
// accidental typed a column after a note, a rest or a repeat start whose dots stand on its right
// takes the column after, leaving the one at the cursor empty for its sign, and the cursor goes
// on from the note. A note without a sign, and a sign with an empty column or a plain barline
// before it, stay where the cursor is.
TEST_F(RealtimeEntryTest, AStaffSignTypedAColumnAfterANoteLeavesThatColumnEmpty) {
    const SixteenthSteps sixteenths;
    const int c0 = gFirstNoteColumn;
    struct Case {
        const char* name;
        int ahead;                      // what stands in the column before the cursor
        std::vector<int> keys;          // typed from the cursor at c0 + 1
        std::vector<int> columns;       // where each lands, from c0
    };
    constexpr int kNothing = 0, kNote = 1, kRest = 2;
    const Case cases[] = {
        {"a chromatic run, a natural restated after a sharp", kNote, {61, 62, 63, 64, 65, 66, 65}, {2, 3, 5, 6, 7, 9, 11}},
        {"after a rest", kRest, {61, 62}, {2, 3}},
        {"after a repeat start", kCodeRepeatStart, {63, 64}, {2, 3}},
        {"after a repeat end that starts the next", kCodeRepeatEndStart, {61}, {2}},
        {"after a plain barline", kCodeBarline, {61, 63}, {1, 3}},
        {"after an empty column", kNothing, {61, 62}, {1, 2}},
    };
    uint32_t time = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MixedScore();
        ResetRealtimeEntry();
        if (k.ahead == kNote || k.ahead == kRest) {
            At(kStaffLine, c0);
            Play({{time, k.ahead == kNote ? 60 : 1, +1}, {time + 100, k.ahead == kNote ? 60 : 1, -1}});
            if (k.ahead == kRest) SetItemAttr(c0, kStaffLine, StaffSlot(1), kAttrPitch, kStaffKindRest);
            time += 1000;
        } else if (k.ahead != kNothing) {
            Bar(c0, kStaffLine, k.ahead);
        }
        At(kStaffLine, c0 + 1);
        for (size_t i = 0; i < k.keys.size(); ++i) {
            Play({{time, k.keys[i], +1}, {time + 100, k.keys[i], -1}});
            time += 1000;
            const int column = c0 + k.columns[i];
            EXPECT_NE(Item(column, kStaffLine, StaffSlot(k.keys[i])), nullptr) << "key " << k.keys[i] << " at " << column;
            EXPECT_EQ(Cursor().column, column + 1) << "after key " << k.keys[i];
        }
        for (int c = c0 + 1; c < c0 + k.columns.back(); ++c) {
            if (std::find(k.columns.begin(), k.columns.end(), c - c0) == k.columns.end()) {
                EXPECT_FALSE(CellHasNote(c, kStaffLine)) << "the column for a sign at " << c;
            }
        }
    }
}

// A key played with the cursor beside a note dotted by hand keeps the dot its room: the note
// moves on as far as the dot wants (on a staff row a column for the dot and one for the flag it
// stands right of; on a numbered row one, two before a signed digit), and the cursor goes on from
// it. With room enough, the note stays at the cursor.
TEST_F(RealtimeEntryTest, AKeyPlayedBesideADottedNoteLeavesTheDotItsRoom) {
    const SixteenthSteps sixteenths;
    const int c0 = gFirstNoteColumn;
    struct Case {
        const char* name;
        int line, cursor, key, column;  // cursor and column counted from the dotted note's
    };
    const Case cases[] = {
        {"staff, two columns after a dotted sixteenth with a flag", kStaffLine, 2, 67, 3},
        {"staff, three columns after it", kStaffLine, 3, 67, 3},
        {"numbered, a column after a dotted digit", kJianpuLine, 1, 62, 2},
        {"numbered, a signed digit two columns after it", kJianpuLine, 2, 61, 3},
        {"numbered, a plain digit two columns after it", kJianpuLine, 2, 62, 2},
    };
    uint32_t time = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MixedScore();
        ResetRealtimeEntry();
        At(k.line, c0);
        Play({{time, 60, +1}, {time + 100, 60, -1}});
        time += 1000;
        const int slot = k.line == kStaffLine ? StaffSlot(60) : kSlotMiddle;
        ASSERT_NE(Item(c0, k.line, slot), nullptr);
        SetItemAttr(c0, k.line, slot, kAttrDots, 1);
        At(k.line, c0 + k.cursor);
        Play({{time, k.key, +1}, {time + 100, k.key, -1}});
        time += 1000;
        const int keySlot = k.line == kStaffLine ? StaffSlot(k.key) : kSlotMiddle;
        EXPECT_NE(Item(c0 + k.column, k.line, keySlot), nullptr) << "the note at " << k.column;
        for (int c = c0 + 1; c < c0 + k.column; ++c) {
            EXPECT_FALSE(CellHasNote(c, k.line)) << c;
        }
        EXPECT_EQ(Cursor().column, c0 + k.column + 1);
    }
}

TEST_F(RealtimeEntryTest, AKeyOutsideTheScaleIsTheFlatOfTheDegreeAbove) {
    Play({{0, 61, +1}, {700, 61, -1}});
    const ScoreItem* note = Item(gFirstNoteColumn, kJianpuLine, 23);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->pitch, 2);
    EXPECT_EQ(note->accidental, -1);
    EXPECT_EQ(note->code, kCodeJianpuNote);
}

TEST_F(RealtimeEntryTest, NumberedKeysPastThreeOctavesAreFoldedInWithAStatusNote) {
    struct Case { int key; int octave; bool told; };
    const Case cases[] = {{12, 7, true}, {120, 13, true}, {100, 13, false}, {30, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ResetRealtimeEntry();
        At(kJianpuLine);
        Window().StatusBar1.Panels[1].clear();
        Play({{0, c.key, +1}, {700, c.key, -1}});
        const ScoreItem* note = Item(gFirstNoteColumn, kJianpuLine, 23);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->octave, c.octave);
        EXPECT_EQ(Window().StatusBar1.Panels[1] == gMsgMidiOctaveLimited, c.told);
    }
}

TEST_F(RealtimeEntryTest, StaffKeysOutsideTheStaffGoUnderOctaveMarks) {
    // Above: an octave lower under 135; below: an octave higher under 137, two slots above.
    int below = -1;
    for (int k = 0; k < 127 && below < 0; ++k)
        if (StaffSlot(k) == kNoStaffPosition && StaffSlot(k + 12) != kNoStaffPosition &&
            StaffSlot(k + 12) - 2 >= kSlotStaffTop)
            below = k;
    ASSERT_GE(below, 0);
    struct Case { int key; int shifted; int mark; };
    const Case cases[] = {{120, 108, kCodeOctaveUpOne}, {below, below + 12, kCodeOctaveDownOne}};
    int column = gFirstNoteColumn;
    for (const Case& c : cases) {
        At(kStaffLine, column);
        Play({{0, c.key, +1}, {700, c.key, -1}});
        const int slot = StaffSlot(c.shifted);
        ASSERT_NE(Item(column, kStaffLine, slot), nullptr) << c.key;
        EXPECT_EQ(GetItemAttr(column, kStaffLine, slot - 2, kAttrCode), c.mark) << c.key;
        column += 4;
    }
}

TEST_F(RealtimeEntryTest, GivenTimeKeyOneIsARest) {
    gUseGivenNoteTime = 1;
    Play({{0, 1, +1}, {700, 1, -1}});
    gUseGivenNoteTime = 0;
    EXPECT_EQ(Degree(gFirstNoteColumn, kJianpuLine), 128);
}

TEST_F(RealtimeEntryTest, TheCursorsLineChoosesTheTwinInAMixedScore) {
    At(kStaffLine);
    Play({{0, 64, +1}, {700, 64, -1}});
    const ScoreItem* staff = Item(gFirstNoteColumn, kStaffLine, StaffSlot(64));
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->code, kCodeStaffNote);
    At(kJianpuLine);
    Play({{1000, 64, +1}, {1700, 64, -1}});
    EXPECT_EQ(Degree(gFirstNoteColumn, kJianpuLine), 4);
    EXPECT_FALSE(StaffRealtimeChord().open);
    EXPECT_FALSE(JianpuRealtimeChord().open);
}

TEST_F(RealtimeEntryTest, ATempoOfZeroCountsAs120) {
    gSettingsFloats[kSettingTempo] = 0;
    ResetRealtimeEntry();
    EXPECT_EQ(RealtimeEntryTempo(), 120);
    EXPECT_FLOAT_EQ(RealtimeSecondsPerBeat(), 0.5f);
}

TEST_F(RealtimeEntryTest, AReleaseWithNoChordOpenWritesNothing) {
    const Snapshot before = TakeSnapshot(3);
    Play({{0, 60, -1}});
    EXPECT_EQ(TakeSnapshot(3), before);
    EXPECT_EQ(Cursor().column, gFirstNoteColumn);
}

// ---- From the input thread -----------------------------------------------------------------

class MidiInputEntryTest : public RealtimeEntryTest {
protected:
    void SetUp() override {
        RealtimeEntryTest::SetUp();
        RealtimeEntryHooks hooks;
        hooks.readCursor = [this] {
            writerThreads.push_back(std::this_thread::get_id());
            return DefaultRealtimeCursor();
        };
        SetRealtimeEntryHooks(hooks);
    }
    void TearDown() override {
        StopMidiKeyboardEntry();
        SetRealtimeEntryHooks({});
    }
    ScopedScriptedMidiInput input;
    ScopedUiPoster ui;
    ScopedRecordingMidiOut out;
    std::vector<std::thread::id> writerThreads;
};

TEST_F(MidiInputEntryTest, EventsReachTheScoreOnlyAsQueuedCallsOnTheUiThread) {
    ASSERT_TRUE(StartMidiKeyboardEntry());
    EXPECT_TRUE(input.input.IsOpen());
    input.input.Play({{1000, 0x90, 60, 90}, {1030, 0x90, 64, 90}, {1700, 0x80, 60, 0},
                      {1700, 0x90, 64, 0}});
    EXPECT_EQ(Degree(gFirstNoteColumn, kJianpuLine), 0) << "nothing written by the input thread";
    EXPECT_TRUE(writerThreads.empty());
    EXPECT_EQ(ui.poster.RunPosted(), 4);
    EXPECT_EQ(Degree(gFirstNoteColumn, kJianpuLine), 1);
    EXPECT_EQ(Item(gFirstNoteColumn, kJianpuLine, 17)->pitch, 4);
    EXPECT_EQ(Item(gFirstNoteColumn, kJianpuLine, 23)->duration, 12) << "held 700 ms by the stamps";
    EXPECT_EQ(Cursor().column, gFirstNoteColumn + 4);
    ASSERT_FALSE(writerThreads.empty());
    for (auto id : writerThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MidiInputEntryTest, ChannelMessagesAreEchoedAndSystemMessagesDropped) {
    ASSERT_TRUE(StartMidiKeyboardEntry());
    const Snapshot before = TakeSnapshot(3);
    input.input.Play({{0, 0xB0, 7, 100}, {1, 0xC0, 5, 0}, {2, 0xE0, 0, 64}, {3, 0xF8, 0, 0},
                      {4, 0xFE, 0, 0}, {5, 0x91, 62, 80}});
    ui.poster.RunPosted();
    const auto& sent = out.backend->messages;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0xB0, 7, 100}));
    EXPECT_EQ(sent[1].bytes, (std::vector<uint8_t>{0xC0, 5}));
    EXPECT_EQ(sent[2].bytes, (std::vector<uint8_t>{0xE0, 0, 64}));
    EXPECT_EQ(sent[3].bytes, (std::vector<uint8_t>{0x91, 62, 80}));
    Snapshot after = TakeSnapshot(3);
    EXPECT_NE(after, before) << "only the note is written";
    EXPECT_EQ(Degree(gFirstNoteColumn, kJianpuLine), 2);
}

TEST_F(MidiInputEntryTest, NoDeviceTellsTheUserAndStaysOff) {
    input.input.inputs.clear();
    EXPECT_FALSE(StartMidiKeyboardEntry());
    EXPECT_FALSE(MidiKeyboardEntryActive());
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgNoMidiInputDevice);
    input.input.inputs = {u"Scripted keyboard:Port 0"};
    input.input.openResult = kMidiInFailed;
    EXPECT_FALSE(StartMidiKeyboardEntry());
    EXPECT_EQ(boxes.boxes.shown.size(), 2u);
    EXPECT_FALSE(input.input.IsOpen());
}

TEST_F(MidiInputEntryTest, TheRememberedNameIsOpenedAndStoppingClosesIt) {
    input.input.inputs = {u"A:0", u"B:0"};
    ASSERT_TRUE(SaveMidiPortIni({0, u"B:0"}));
    ASSERT_TRUE(StartMidiKeyboardEntry());
    EXPECT_EQ(input.input.OpenName(), u"B:0");
    input.input.Play({{0, 0x90, 60, 90}});
    StopMidiKeyboardEntry();
    EXPECT_FALSE(input.input.IsOpen());
    EXPECT_EQ(ui.poster.RunPosted(), 1);
    EXPECT_EQ(Degree(gFirstNoteColumn, kJianpuLine), 0) << "an event posted before the stop does nothing";
}

// Eighths the user beamed on a staff row, then a key played after them in step entry: a note, or
// with given times the rest key. The measure check regroups the measure (in 4/4 the beam stays,
// in 6/8 a third eighth joins it) and undo gives every cell back exactly, the beam included.
TEST_F(RealtimeEntryTest, AKeyPlayedAfterBeamedEighthsRegroupsThemAndUndoGivesTheBeamBack) {
    struct Case {
        const char* name;
        int numerator, denominator, key;
        bool givenTime;
        std::array<int, 3> marks;  // the two eighths and the played note after the key
    };
    const Case cases[] = {
        {"a note in 4/4", 4, 4, 65, false, {kGroupMarkFirst, kGroupMarkLast, kGroupMarkNone}},
        {"the rest key in 4/4", 4, 4, 1, true, {kGroupMarkFirst, kGroupMarkLast, kGroupMarkNone}},
        {"a note in 6/8", 6, 8, 65, false, {kGroupMarkFirst, kGroupMarkMiddle, kGroupMarkLast}},
    };
    RealtimeEntryHooks hooks;
    hooks.stepInputValue = [] { return 8; };
    SetRealtimeEntryHooks(hooks);
    const int c0 = gFirstNoteColumn;
    uint32_t time = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MixedScore();
        SetStartState(k.numerator, k.denominator, 60);
        Bar(c0 + 12, kStaffLine);
        ResetRealtimeEntry();
        StaffNote(c0, kStaffLine, 20, 24);
        StaffNote(c0 + 2, kStaffLine, 21, 24);
        SetItemAttr(c0, kStaffLine, 20, kAttrGroup, kGroupMarkFirst);
        SetItemAttr(c0 + 2, kStaffLine, 21, kAttrGroup, kGroupMarkLast);
        SetItemAttr(c0, kStaffLine, 20, kAttrStem, kStemDown);
        SetItemAttr(c0 + 2, kStaffLine, 21, kAttrStem, kStemDown);
        ResetUndoRings();
        const Snapshot before = TakeSnapshot(3);
        // Step entry writes into the step of the edit before it.
        BeginUndoStep();
        At(kStaffLine, c0 + 4);
        gUseGivenNoteTime = k.givenTime ? 1 : 0;
        Play({{time, k.key, +1}, {time + 100, k.key, -1}});
        gUseGivenNoteTime = 0;
        time += 1000;
        ASSERT_TRUE(CellHasNote(c0 + 4, kStaffLine));
        EXPECT_EQ(GetItemAttr(c0, kStaffLine, 20, kAttrGroup), k.marks[0]);
        EXPECT_EQ(GetItemAttr(c0 + 2, kStaffLine, 21, kAttrGroup), k.marks[1]);
        const int32_t played = gCellGrid(c0 + 4, kStaffLine).itemCount;
        for (int32_t n = 1; n <= played; ++n) {
            if (CellItem(c0 + 4, kStaffLine, n)->code == kCodeStaffNote) {
                EXPECT_EQ(CellItem(c0 + 4, kStaffLine, n)->group, k.marks[2]);
            }
        }
        const Snapshot after = TakeSnapshot(3);
        UndoStep();
        EXPECT_EQ(TakeSnapshot(3), before) << "undone";
        RedoStep();
        EXPECT_EQ(TakeSnapshot(3), after) << "redone";
    }
    SetRealtimeEntryHooks({});
}

}  // namespace
}  // namespace notarion
