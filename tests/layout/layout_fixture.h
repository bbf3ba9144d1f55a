#pragma once
// A small score with a simple page: every zoomed length that pagination reads is set directly,
// so that the shown line at position r of a page has its middle (slot 23) at 500 + 1000 r and
// a page holds ten numbered lines (limit 10000) or nine staff lines (slot 29 lies 600 lower).
#include "layout/key_change.h"
#include "model/barline_commands.h"
#include "layout/key_names.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "render/key_draw.h"
#include "render/render_device.h"
#include "support/simple_page.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::testing {

class LayoutTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        testworld::UseSimplePage();
        ClearLineLayouts();
        ClearMeasureStates();
        MakeScore(1, 9);
    }

    // A score of `voices` voices and lines 0 to lastLine, all numbered notation.
    void MakeScore(int voices, int lastLine) {
        ScoreBuilder().Voices(voices).LastLine(lastLine).Notation(kVoiceJianpu).Build();
        CreateUndoRings();
        ResetUndoRings();
    }
    static void Hide(int line) { gLineLayouts[line].kind = kLineHidden; }
};

}  // namespace notarion::testing
