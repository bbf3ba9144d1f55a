#pragma once
#include <gtest/gtest.h>

#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/screen.h"

namespace notarion {

// A fresh score grid with the default columns (2 to 57), `voices` voices and `lastLine` as the
// score's last line; the window the score talks to is a recording double.
class ScoreTest : public ::testing::Test {
protected:
    void MakeScore(int voices, int lastLine) {
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gEndColumn = 57;
        gVoiceCount = voices;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        AllocateCellGrid(lastLine + 32);
    }
    void SetUp() override { MakeScore(1, 15); }
    static int32_t ItemCount(int column, int line) { return gCellGrid(column, line).itemCount; }
    RecordingScoreWindow& Window() { return window_.window; }

private:
    ScopedScoreWindow window_;
};

}  // namespace notarion
