#pragma once
// Small scores for the block editor, the measure check and the barline commands: notes,
// barlines and a whole-grid snapshot to compare before and after an undo, on the world's
// empty clip buffer, undo rings and block state.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/view_state.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/undo.h"
#include "model_fixture.h"
#include "platform/screen.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

class BlockTest : public ScoreTest {
protected:
    // A fresh score; the editing state starts again as the world's.
    void Make(int voices, int lastLine) {
        MakeScore(voices, lastLine);
        testworld::ResetEditing();
    }
    // Every item of every cell of lines 0 to `lastLine` that lie in the grid.
    static Snapshot Take(int lastLine) { return TakeSnapshot(lastLine); }
};

}  // namespace notarion
