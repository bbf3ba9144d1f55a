// The MIDI-keyboard toggle opens the chosen input, and notes played on it are written at the
// input cursor on the user-interface thread.
#include "app/midi_input_wiring.h"

#include "app/main_window.h"
#include "app/option_commands.h"
#include "input/input_cursor.h"
#include "input/tool_state.h"
#include "layout/systems.h"
#include "midi/midi_input_entry.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/score_store.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/midi_input.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

constexpr int32_t kMidiInputButton = 4;

class MidiInputWiringTest : public AppWorldTest {
protected:
    void SetUp() override {
        AppWorldTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        gSettingsFloats[kSettingTempo] = 60;
        gCursorColumn = gFirstNoteColumn;
        gCursorLine = gLineToShownLine[0];
    }
    void TearDown() override {
        if (gKeyEntryMode == 1) HandlePlaybackButtons(kMidiInputButton);
        ui.poster.RunPosted();
    }
    ScopedScriptedMidiInput input;
    ScopedUiPoster ui;
    ScopedRecordingMidiOut out;
};

TEST_F(MidiInputWiringTest, TheToggleOpensTheInputAndNotesAreWrittenAtTheCursor) {
    HandlePlaybackButtons(kMidiInputButton);
    ASSERT_EQ(gKeyEntryMode, 1);
    EXPECT_TRUE(input.input.IsOpen());
    ui.poster.RunPosted();
    const int32_t start = gCursorColumn;  // where switching the mode on left the cursor
    const size_t sentBefore = out.backend->messages.size();
    input.input.Play({{0, 0x90, 62, 90}, {700, 0x80, 62, 0}});
    ui.poster.RunPosted();
    EXPECT_EQ(Degree(start, 0), 2);
    EXPECT_EQ(gCursorColumn, start + 4);
    EXPECT_EQ(out.backend->messages.size(), sentBefore + 2) << "both keys echoed";
    HandlePlaybackButtons(kMidiInputButton);
    EXPECT_EQ(gKeyEntryMode, 0);
    EXPECT_FALSE(input.input.IsOpen()) << "leaving MIDI entry closes the input";
}

TEST_F(MidiInputWiringTest, EntryPastTheNoteAreaMovesTheCursorToTheNextSystem) {
    HandlePlaybackButtons(kMidiInputButton);
    ui.poster.RunPosted();
    gCursorColumn = gEndColumn - 1;
    gCursorLine = gLineToShownLine[0];
    input.input.Play({{0, 0x90, 60, 90}, {700, 0x80, 60, 0}});
    ui.poster.RunPosted();
    EXPECT_EQ(Degree(gEndColumn - 1, 0), 1);
    EXPECT_EQ(gCursorColumn, gFirstNoteColumn);
    EXPECT_EQ(gShownLineToLine[gCursorLine], 1) << "the voice's line of the next system";
}

TEST_F(MidiInputWiringTest, EntryPastThePageTurnsToTheNextPage) {
    ScoreBuilder().Voices(1).LastLine(80).Notation(kVoiceJianpu).Build();
    BuildShownLineList();
    ComputeLineHeights(0);
    ASSERT_GE(gLastPageIndex, 1);
    HandlePlaybackButtons(kMidiInputButton);
    ui.poster.RunPosted();
    const int32_t lastRow = gPageTable[0].lastLine;
    gPageFirstLine = 0;
    gCursorColumn = gEndColumn - 1;
    gCursorLine = lastRow;
    input.input.Play({{0, 0x90, 60, 90}, {700, 0x80, 60, 0}});
    ui.poster.RunPosted();
    EXPECT_EQ(gCursorLine, lastRow + 1);
    EXPECT_EQ(gPageFirstLine, lastRow + 1) << "the cursor's row opens the page shown";
    EXPECT_EQ(VScroll1.Value, 1);
}

TEST_F(MidiInputWiringTest, EntryPastTheLastLineGrowsTheScoreAndThePageScrollBar) {
    // A score that just fills its first page.
    ScoreBuilder().Voices(1).LastLine(80).Notation(kVoiceJianpu).Build();
    BuildShownLineList();
    ComputeLineHeights(0);
    const int32_t last = gShownLineToLine[gPageTable[0].lastLine];
    ScoreBuilder().Voices(1).LastLine(last).Notation(kVoiceJianpu).Build();
    BuildShownLineList();
    ComputeLineHeights(0);
    ASSERT_EQ(gLastPageIndex, 0);
    HandlePlaybackButtons(kMidiInputButton);
    ui.poster.RunPosted();
    gPageFirstLine = 0;
    gCursorColumn = gEndColumn - 1;
    gCursorLine = gLineToShownLine[last];
    input.input.Play({{0, 0x90, 60, 90}, {700, 0x80, 60, 0}});
    ui.poster.RunPosted();
    EXPECT_GT(ScoreLastLine(), last);
    EXPECT_EQ(gShownLineToLine[gCursorLine], last + 1);
    EXPECT_GE(gLastPageIndex, 1);
    EXPECT_EQ(VScroll1.Max, gLastPageIndex) << "the scroll bar reaches the new page";
    EXPECT_EQ(VScroll1.Value, gLineLayouts[last + 1].page);
    EXPECT_EQ(gPageFirstLine, gCursorLine);
}

TEST_F(MidiInputWiringTest, TheStepInputMannerWritesTheChosenNoteValue) {
    // A key held 700 ms at tempo 60 is a quarter; the chosen value overrides it (4 for values
    // the manner does not take).
    struct Case { int32_t chosen; int32_t code; int32_t advance; };
    const Case cases[] = {{8, 24, 2}, {2, 6, 8}, {16, 48, 1}, {5, 12, 4}};
    HandlePlaybackButtons(kMidiInputButton);
    ui.poster.RunPosted();
    gStepInputMode = 1;
    uint32_t t = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        gMidiEntryDuration = c.chosen;
        const int32_t column = gCursorColumn;
        input.input.Play({{t, 0x90, 62, 90}, {t + 700, 0x80, 62, 0}});
        t += 2000;
        ui.poster.RunPosted();
        const int32_t n = LocateItemBySlot(column, 0, 23);
        ASSERT_NE(n, 0);
        EXPECT_EQ(CellItem(column, 0, n)->duration, c.code);
        EXPECT_EQ(gCursorColumn, column + c.advance);
    }
}

// A note played in step entry beside a dotted note whose dot the row has no room to keep clear
// follows the rule of the keyboard and the mouse: into the empty column right after the dotted
// note, its dot's column, it is not written (the page would hide the dot that the file and the
// sound keep); further off it stands against the dot; either way the status bar says why. Where
// the row has room the note moves off the dot and nothing is said.
TEST_F(MidiInputWiringTest, AStepEntryNoteBesideADotInAFullRowFollowsTheClicksRule) {
    constexpr int32_t kDotted = 6, kStaffSlot = 22;
    struct Case {
        const char* name;
        bool staff;
        int32_t dottedDuration;  // a quarter, or a sixteenth whose flag points up
        int32_t at;              // the cursor's column
        int32_t spare;           // empty columns left before the row's last barline
        int32_t written;         // where the played note stands; -1 nowhere
        const std::u16string* told;
    };
    const Case cases[] = {
        {"numbered, into the dot's column", false, 12, kDotted + 1, 0, -1, &gMsgNoteOnDot},
        {"numbered, the row with room: the note moves off the dot", false, 12, kDotted + 1, 1, kDotted + 2, nullptr},
        {"staff, into the dot's column", true, 12, kDotted + 1, 0, -1, &gMsgNoteOnDot},
        {"staff, two columns after a dotted sixteenth's flag", true, 48, kDotted + 2, 0, kDotted + 2,
         &gMsgNoteBesideDot},
    };
    uint32_t t = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScoreBuilder().Voices(1).LastLine(3).Notation(k.staff ? kVoiceStaff : kVoiceJianpu).Build();
        if (k.staff) StaffHead(0, 0, 0);
        const auto note = [&](int32_t column, int32_t duration) {
            if (k.staff) StaffNote(column, 0, kStaffSlot, duration);
            else Note(column, 0, 1, duration);
        };
        note(kDotted, k.dottedDuration);
        SetItemAttr(kDotted, 0, k.staff ? kStaffSlot : kSlotMiddle, kAttrDots, 1);
        if (k.staff) SetItemAttr(kDotted, 0, kStaffSlot, kAttrStem, kStemUp);
        for (int32_t column = k.at + 1; column < gEndColumn - 1 - k.spare; ++column) note(column, 12);
        Bar(gEndColumn - 1, 0);
        HandlePlaybackButtons(kMidiInputButton);
        ui.poster.RunPosted();
        gStepInputMode = 1;
        gMidiEntryDuration = 4;
        gCursorColumn = k.at;
        gCursorLine = gLineToShownLine[0];
        const Snapshot before = TakeSnapshot(3);
        StatusBar1.Panels[1].clear();
        input.input.Play({{t, 0x90, 64, 90}, {t + 700, 0x80, 64, 0}});
        t += 2000;
        ui.poster.RunPosted();
        EXPECT_FALSE(CellHasNote(kDotted + 1, 0)) << "the dot's column stays empty";
        if (k.written < 0) EXPECT_EQ(TakeSnapshot(3), before) << "nothing written";
        else EXPECT_TRUE(CellHasNote(k.written, 0)) << "written at " << k.written;
        EXPECT_FALSE(CellHasNote(gEndColumn, 0)) << "nothing past the row's end";
        // The measure check's word about the long measure may stand there where no dot is in the way.
        if (k.told != nullptr) EXPECT_EQ(StatusBar1.Panels[1], *k.told);
        else EXPECT_TRUE(StatusBar1.Panels[1] != gMsgNoteOnDot && StatusBar1.Panels[1] != gMsgNoteBesideDot);
        HandlePlaybackButtons(kMidiInputButton);
        ui.poster.RunPosted();
    }
}

TEST_F(MidiInputWiringTest, WithoutAnInputTheUserIsToldAndTheModeGoesBackOff) {
    input.input.inputs.clear();
    HandlePlaybackButtons(kMidiInputButton);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgNoMidiInputDevice);
    ui.poster.RunPosted();
    EXPECT_EQ(gKeyEntryMode, 0);
    EXPECT_FALSE(MidiKeyboardEntryActive());
}

}  // namespace
}  // namespace notarion
