#pragma once
// One page click, one undo step. The step holds every cell the click changed: the clicked
// cell, the cells its handler records, and the cells it changes without recording them (the
// group marks of the measure, the neighbours an erase touches), which are compared with their
// state before the click. A click that changes nothing leaves no step, unless it told the user
// to press undo (KeepOpenUndoStep), and leaves the modified flag alone.
#include <cstdint>
#include <optional>
#include <vector>

#include "model/undo.h"

namespace notarion {

class ClickUndoScope {
public:
    // Opens the step of a click on `line`: every step the handlers open joins it.
    explicit ClickUndoScope(int32_t line);
    ~ClickUndoScope();
    ClickUndoScope(const ClickUndoScope&) = delete;
    ClickUndoScope& operator=(const ClickUndoScope&) = delete;
    // Closes the step: adds the unrecorded changes, or takes the whole step back when nothing
    // changed; a click whose command dropped the undo history leaves the rings empty. True when
    // the click changed the score.
    bool Finish();

private:
    UndoCheckpoint checkpoint_;
    std::optional<ScopedUndoStep> step_;
    std::vector<UndoCellSnapshot> before_;
    int32_t openIndex_ = 0;
    uint64_t ringsGeneration_ = 0;
    float lastLineBefore_ = 0;
    bool finished_ = false;
};

// The clicked cell as the dispatch found it, for a chord tone that is already there.
void RememberClickedCell(int32_t column, int32_t line);
// Puts the clicked cell back as it was before the click, outside the undo rings. False when
// (column, line) is not the cell of the click being handled.
bool RestoreClickedCell(int32_t column, int32_t line);
void ForgetClickedCell();

}  // namespace notarion
