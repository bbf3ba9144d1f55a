#pragma once
#include "app/main_window.h"
#include "app/options.h"
#include "files/new_score.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/midi_out.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

// A new score in the test world, MIDI going to a recording output and the score window's
// effects recorded.
class PlaybackTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        MakeScore(1, 0);
    }

    // `voices` voices, `lastLine` the score's last line, the default columns 2 to 57, and an
    // empty cell-data pool for the compiler.
    void MakeScore(int voices, int lastLine) {
        ScoreBuilder().Voices(voices).LastLine(lastLine).Build();
        ResetCellDataPool(lastLine + 32);
    }

    ScopedRecordingMidiOut midi;
};

}  // namespace notarion
