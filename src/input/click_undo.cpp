#include "input/click_undo.h"

#include <algorithm>

#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {

namespace {

std::optional<UndoCellSnapshot> gClickedCell;

}  // namespace

ClickUndoScope::ClickUndoScope(int32_t line) {
    step_.emplace();
    openIndex_ = gUndoIndex;
    ringsGeneration_ = UndoRingsGeneration();
    lastLineBefore_ = gSettingsFloats[kSettingLastLine];
    if (gCellGrid.Empty()) return;
    // The click's system and the lines next to it: the erase reaches one line up or down.
    const int32_t first = std::max(0, FirstLineOfSystem(line) - 1);
    const int32_t last = std::min(gCellGrid.LastLine(), LastLineOfSystem(line) + 1);
    for (int32_t l = first; l <= last; ++l)
        for (int32_t c = gCellGrid.FirstColumn(); c <= gCellGrid.LastColumn(); ++c)
            before_.push_back(TakeCellSnapshot(c, l));
}

ClickUndoScope::~ClickUndoScope() {
    if (!finished_) Finish();
    ForgetClickedCell();
}

bool ClickUndoScope::Finish() {
    if (finished_) return false;
    finished_ = true;
    if (UndoRingsGeneration() != ringsGeneration_) {
        // The command dropped the undo history on purpose (a key change that respells the whole
        // score): recording the click's cells now would make a step that gives back only part of
        // what the command changed.
        step_.reset();
        return true;
    }
    bool changed = OpenUndoStepChangedScore(lastLineBefore_);
    for (UndoCellSnapshot& snapshot : before_) {
        if (CellMatchesSnapshot(snapshot)) continue;
        changed = true;
        RecordCellSnapshotForUndo(std::move(snapshot));
    }
    // A handler that joined the previous step into this one (the second click of an arc) and
    // then took everything back leaves a joined step that changes nothing: it goes as well.
    const bool joined = gUndoIndex != openIndex_;
    // A click that told the user to press undo keeps its step, so that undo takes back the
    // click and not the edit before it.
    const bool kept = OpenUndoStepKept();
    step_.reset();
    if (!changed && !kept) {
        checkpoint_.Discard();
        if (joined) WithdrawUndoStep(gUndoIndex);
    }
    return changed;
}

void RememberClickedCell(int32_t column, int32_t line) {
    gClickedCell = CellInGrid(column, line) ? std::optional(TakeCellSnapshot(column, line)) : std::nullopt;
}

bool RestoreClickedCell(int32_t column, int32_t line) {
    if (!gClickedCell || gClickedCell->column != column || gClickedCell->line != line) return false;
    RestoreCellSnapshot(*gClickedCell);
    return true;
}

void ForgetClickedCell() { gClickedCell.reset(); }

}  // namespace notarion
