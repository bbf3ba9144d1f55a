/*
 * Applies the drop of a dragged item or row to the score. An item is copied to its new cell first
 * and cleared from the old one afterwards, with the cells recorded for undo before they change. A
 * row drag is a pair of calls: BeginRowDrag stores the start point and DragRowTo turns the
 * vertical distance into spacing. Both drops end by marking the score modified and redrawing the
 * page.
 */
#include "input/drag.h"

#include "base/numeric.h"
#include "input/input_window.h"
#include "input/page_mouse.h"
#include "layout/chord_tones.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/undo.h"

namespace notarion {

int32_t gRowDragStart[2] = {};
int32_t gRowDragIndex = 0;

namespace {
constexpr int32_t kDragBarlineSlot = 45;
constexpr int32_t kJianpuNoteCode = -1;
}  // namespace

void DragNoteTo(double x, double y) {
    const int32_t line = ScoreLineAtY(y);
    if (line < 0) return;
    const int32_t column = XToColumn(x, line);
    int32_t slot = RoundToLong(DrawnChordSlot(column, line, YToSlot(gPageFirstLine, y)));
    const int32_t fromColumn = gDragSourceColumn, fromSlot = gDragSourceSlot,
                  fromLine = gDragSourceLine;
    const bool numberedNote = GetItemAttr(fromColumn, fromLine, fromSlot, 2) == kJianpuNoteCode;
    if (!IsStaffVoiceRow(line) && numberedNote) slot = SnapToNoteSlot(slot);
    // Returns before the undo step opens, so a drop on the same place leaves nothing to undo.
    if (column == fromColumn && slot == fromSlot && line == fromLine) return;
    // A barline keeps its slot whatever the drop height; the height only picks the line, and with
    // it the system.
    if (fromSlot == kDragBarlineSlot) slot = kDragBarlineSlot;
    if (!CellInGrid(column, line) || !CellInGrid(fromColumn, fromLine)) return;
    BeginUndoStep();
    if (slot == kDragBarlineSlot) {
        // The one grabbed barline is the source for every line of the target system.
        for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
            RecordCellForUndo(column, l);
            CopyItemByType(column, kDragBarlineSlot, l, fromColumn, fromSlot, fromLine);
        }
    } else {
        RecordCellForUndo(column, line);
        CopyItemByType(column, slot, line, fromColumn, fromSlot, fromLine);
        // A numbered note has a companion item one slot number lower, which must travel with it.
        if (numberedNote) CopyItemByType(column, slot - 1, line, fromColumn, fromSlot - 1, fromLine);
    }
    RecordCellForUndo(fromColumn, fromLine);
    if (fromSlot == kDragBarlineSlot) {
        for (int32_t l = FirstLineOfSystem(fromLine); l <= LastLineOfSystem(fromLine); ++l) {
            RecordCellForUndo(fromColumn, l);
            ResetSlotItem(fromColumn, l, kDragBarlineSlot);
        }
    } else {
        ResetSlotItem(fromColumn, fromLine, fromSlot);
        // Asks the destination for the code because the source slot has just been reset.
        if (GetItemAttr(column, line, slot, 2) == kJianpuNoteCode)
            ResetSlotItem(fromColumn, fromLine, fromSlot - 1);
    }
    MarkScoreModified();
    CurrentInputWindow().RedrawPage(false);
}

void DragRowTo(double x, double y) {
    if (gRowDragStart[0] == 0) return;
    if (RoundToLong(x) == gRowDragStart[0] && RoundToLong(y) == gRowDragStart[1]) return;
    LineLayout& layout = gLineLayouts[gRowDragIndex];
    // The distance adds to the earlier offset: a start at y 500, a drop at 530 and an offset of 20
    // give 50.
    layout.spacingOffset = RoundToLong(y - gRowDragStart[1] + layout.spacingOffset);
    layout.customised = 1;
    MarkScoreModified();
    // Line heights depend on the new offset and must be computed before the redraw.
    ComputeLineHeights(0);
    CurrentInputWindow().RedrawPage(false);
    // An x of 0 means no drag, so further drops do nothing until BeginRowDrag is called.
    gRowDragStart[0] = 0;
}

void BeginRowDrag(int32_t line, double x, double y) {
    gRowDragIndex = line;
    gRowDragStart[0] = RoundToLong(x);
    gRowDragStart[1] = RoundToLong(y);
}

void ResetDrag() {
    gRowDragStart[0] = gRowDragStart[1] = 0;
    gRowDragIndex = 0;
}

}  // namespace notarion
