// A score with a style applied plays its drum voices on the drum channel.
#include <gtest/gtest.h>

#include "keyboard/style_apply.h"
#include "keyboard/style_window.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/undo.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class StylePlaybackTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ResetPlayCommands();
    }
    // Work still queued for the UI thread runs before the base class takes the world down.
    void TearDown() override {
        ResetPlayCommands();
        ui.poster.RunPosted();
        WorldTest::TearDown();
    }
    ScopedRecordingMidiOut midi;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
};

TEST_F(StylePlaybackTest, ATwoMeasureStyledScoreStrikesTheDrumChannel) {
    ScoreBuilder().Voices(2).LastLine(1).Build();
    for (int i = 0; i < 8; ++i) gShownLineToLine[i] = i;
    gPageFirstLine = 0;
    SetAudibleStart(120);
    CreateUndoRings();
    // Two measures of four quarter notes: the pattern fills each from its start.
    Bar(8, 0);
    Bar(8, 1);
    PercussionStyle style;
    style.metre = u"4/4";
    style.lastColumn = 3;
    // Layer 0 strikes in all four columns, layer 1 only in columns 0 and 2.
    for (int k = 0; k < 4; ++k) {
        style.Cell(k, 23, 0) = {1, 12, 100, 0, 0, 0, 0};
        if (k % 2 == 0) style.Cell(k, 23, 1) = {2, 12, 100, 0, 0, 0, 0};
    }
    PercussionStyleWindowModel w;
    w.StyleTable = {style};
    w.Command2_Click();
    // Four columns in each of two measures give eight notes; without them the playback counts
    // below would mean nothing.
    ASSERT_EQ(Degrees(0).size(), 8u);

    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    SendProgramChanges(1);
    PrepareFreshRun();
    // Drops what was sent during preparation, so that only messages of the run itself are counted.
    midi.backend->messages.clear();
    CycleResult result = CycleResult::Going;
    // Each pass runs one cycle and moves the test clock on by one step. The limit of 20000 passes
    // ends the test even if playback never finishes.
    for (int ms = 0; ms < 20000 && result == CycleResult::Going; ++ms) {
        double due = 0;
        result = RunPlaybackCycle(due);
        clock.clock.Advance(1);
    }
    int drumOns = 0, otherOns = 0;
    // A note-on is three bytes with 0x9 in the high half of the status byte; velocity 0 means
    // note-off and is not counted. The low half is the channel counted from 0, so 9 is MIDI
    // channel 10, the percussion channel.
    for (const auto& m : midi.backend->messages) {
        if (m.bytes.size() != 3 || (m.bytes[0] & 0xF0) != 0x90 || m.bytes[2] == 0) continue;
        ((m.bytes[0] & 0x0F) == 9 ? drumOns : otherOns)++;
    }
    EXPECT_EQ(drumOns, 12) << "eight upper notes and four lower ones";
    EXPECT_EQ(otherOns, 0);
}

}  // namespace
}  // namespace notarion
