#pragma once
// A score grid in the test world with the default columns (2 to 57), `voices` voices and
// `lastLine` as the score's last line.
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/screen.h"
#include "support/world_fixture.h"

namespace notarion {

class ScoreTest : public WorldTest {
protected:
    void MakeScore(int voices, int lastLine) { ScoreBuilder().Voices(voices).LastLine(lastLine).Build(); }
    void SetUp() override {
        WorldTest::SetUp();
        MakeScore(1, 15);
    }
    static int32_t ItemCount(int column, int line) { return gCellGrid(column, line).itemCount; }
};

}  // namespace notarion
