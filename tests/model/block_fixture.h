#pragma once
// Small scores for the block editor, the measure check and the barline commands: notes,
// barlines and a whole-grid snapshot to compare before and after an undo, on the world's
// empty clip buffer, undo rings and block state.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/app_services.h"
#include "input/input_services.h"
#include "model/cell_ops.h"
#include "model/edit_copy.h"
#include "model/undo.h"
#include "model_fixture.h"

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
