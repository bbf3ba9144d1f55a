#pragma once
// Small scores for the block editor, the measure check and the barline commands: notes,
// barlines and a whole-grid snapshot to compare before and after an undo.
#include <algorithm>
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
    void SetUp() override {
        ScoreTest::SetUp();
        Reset();
    }
    void Make(int voices, int lastLine) {
        MakeScore(voices, lastLine);
        Reset();
    }
    static void Reset() {
        InitClipBuffer();
        gSettingsFloats[kSettingUndoFloor] = 0;
        ResetUndoRings();
        gInsertDeleteCount = 1;
        gCurrentTool = 0;
        gMoveMode = 0;
        gBlockCellCount = 0;
        gBlockCopyKind = 0;
        gBlockMarked = 0;
        gToolSubState = 0;
        gLyricDeleteArmed = 0;
        gLyricInsertArmed = 0;
        gLyricTexts.Clear();
    }
    // A numbered-notation note whose degree (attribute 3) identifies it.
    static void Note(int column, int line, int degree, int duration = 12) {
        SetItemAttr(column, line, 23, 2, -1);
        SetItemAttr(column, line, 23, 3, degree);
        SetItemAttr(column, line, 23, 6, duration);
    }
    static void Bar(int column, int line, int code = 4) { SetItemAttr(column, line, 45, 2, code); }
    // Degree of the note at (column, line), 0 when the cell holds none.
    static int Degree(int column, int line) {
        if (gCellGrid(column, line).listNumber == 0) return 0;
        return GetItemCode(column, line, 23, 2) == -1 ? GetItemAttr(column, line, 23, 3) : 0;
    }
    static bool IsBar(int column, int line) {
        return gCellGrid(column, line).listNumber != 0 && GetItemCode(column, line, 45, 2) != 0;
    }
    // Degrees along a line: column -> degree for every cell with a note.
    static std::map<int, int> Degrees(int line) {
        std::map<int, int> out;
        for (int c = gFirstColumn; c <= gEndColumn; ++c)
            if (int d = Degree(c, line)) out[c] = d;
        return out;
    }
    // Every item of every cell of lines 0 to `lastLine` (lines beyond the grid hold none).
    using Snapshot = std::map<std::pair<int, int>, std::vector<ScoreItem>>;
    static Snapshot Take(int lastLine) {
        Snapshot s;
        for (int l = 0; l <= std::min(lastLine, gCellGrid.LastLine()); ++l)
            for (int c = gFirstColumn - 2; c <= gEndColumn + 2; ++c) {
                if (!CellInGrid(c, l) || gCellGrid(c, l).listNumber == 0 || gCellGrid(c, l).itemCount == 0) continue;
                auto& items = s[{c, l}];
                for (int n = 1; n <= gCellGrid(c, l).itemCount; ++n) items.push_back(*CellItem(c, l, n));
            }
        return s;
    }
};

}  // namespace notarion
