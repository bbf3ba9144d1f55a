#include "input/page_click.h"

#include <optional>

#include "base/numeric.h"
#include "input/arc_click.h"
#include "input/audition.h"
#include "input/click_handlers.h"
#include "input/click_undo.h"
#include "input/input_services.h"
#include "input/note_entry.h"
#include "input/small_dialogs.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "layout/chord_tones.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "render/page_redraw.h"

namespace notarion {

namespace {

constexpr int32_t kGraceClickSlot = 20;
constexpr int32_t kLowestClickSlot = -3;
constexpr int32_t kHighestClickSlot = 46;

void RunHandler(int32_t& column, int32_t& line, int32_t& slot) {
    const int32_t tool = gCurrentTool;
    switch (CategoryOfTool(tool)) {
        case kCategoryTextSpecial: TextAndSpecialByTool(column, line, slot, tool); break;
        case kCategoryJianpuNote: EnterJianpuNoteIfJianpuLine(column, line, slot); break;
        case kCategoryStaffNote: EnterStaffNoteIfStaffLine(column, line, slot); break;
        case kCategorySymbol: PlaceSymbolByTool(column, line, slot, tool); break;
        case kCategoryArc: ArcClickByTool(column, line, slot, tool); break;
        case kCategoryBlock: BlockCommandByTool(column, line, slot, tool); break;
        case kCategoryBarline: PlaceBarlineByTool(column, line, slot, tool); break;
        case kCategoryUserSymbol: PlaceUserSymbol(column, line, slot, tool); break;
        default: break;
    }
}

}  // namespace

bool DispatchPageClick(int32_t& column, int32_t& line, int32_t& slot) {
    gCursorColumn = column;
    gCursorLine = YToShownLine(gPageFirstLine, gClickY).value_or(gCursorLine);
    InputServices& services = CurrentInputServices();
    if (services.KeyboardSessionBusy()) {
        // The click only marks where the waiting keyboard performance goes.
        services.ShowKeyboardPerformance();
        gCursorSaveStale = 1;
        return false;
    }
    RememberClickedCell(column, line);
    RunHandler(column, line, slot);
    RenumberMeasures();
    return true;
}

void HandlePageClick(int32_t& x, int32_t& y) {
    if (gInputLocked == 1) return;
    SendAuditionNoteOff();
    // A point on no line of the page edits nothing (there is no line to edit).
    const std::optional<int32_t> shown = YToShownLine(gPageFirstLine, y);
    if (!shown) return;
    const int32_t line = ShownToLine(*shown);
    const int32_t column = XToColumn(x, line);
    // A chord tone drawn over a grown gap is found where it is drawn.
    const int32_t slot = RoundToLong(DrawnChordSlot(column, line, YToSlot(gPageFirstLine, y)));
    if (y > CurrentInputServices().PagePictureHeight() - kPageBottomDeadBand) return;
    ClickCell(column, line, slot);
}

bool ClickCell(int32_t column, int32_t line, int32_t slot) {
    if (gInputLocked == 1) return false;
    if (column > gEndColumn - 1 || column < gFirstColumn) return false;
    if (slot > kHighestClickSlot || slot < kLowestClickSlot) return false;
    bool changed = false;
    const int32_t lastLineBefore = ScoreLastLine();
    {
        ClickUndoScope click(line);
        if (gInsertModeOn == 1) BlockCommandByTool(column, line, slot, gCurrentTool);
        const bool refused = gInputLocked == 1 || CurrentInputServices().KeyEntryMode() ||
                             ((gSlideInputMode != 0 || gClickOnlyInput != 0) && slot == 0);
        if (!refused) {
            if (gLastButton == kToolGrace) slot = kGraceClickSlot;
            if (!DispatchPageClick(column, line, slot)) return false;
        }
        changed = click.Finish();
        if (refused && !changed) return false;
    }
    if (changed) MarkScoreModified();
    // An insert or paste that ran past the last system grew the score: its new systems are laid
    // out on pages before the page is drawn, or what moved there would be on no page.
    LayOutAddedLines(lastLineBefore);
    RedrawCurrentPage(0);
    return changed;
}

void ResetPageClick() { ForgetClickedCell(); }

}  // namespace notarion
