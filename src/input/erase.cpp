/*
 * Removes what a click points at, searching outward from the exact slot. EraseAtClick deals with
 * barlines and voltas first, then tries the clicked item, the dots and accidentals of the
 * neighbouring columns, and finally the adjoining lines. Items found on the clicked line or a
 * neighbour go through DeleteJianpuNoteParts, which takes dependent grace notes along and restores
 * the chord rules. ClearItemAtClick is separate and strips a note only of its text.
 */
#include "input/erase.h"

#include "input/note_entry.h"
#include "input/tool_state.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// A click at this slot or below beside a barline leaves the barline.
constexpr int32_t kLowestBarlineEraseSlot = 34;

bool HasCode(int32_t column, int32_t line, int32_t slot) { return ItemCodeAtSlot(column, line, slot) != 0; }

// Records the cell before resetting the slot. One click may call this several times; inside a
// click's undo scope these steps join into one.
void RemoveSlot(int32_t column, int32_t line, int32_t slot) {
    BeginUndoStep();
    RecordCellForUndo(column, line);
    ResetSlotItem(column, line, slot);
}

void RemoveThroughSystem(int32_t column, int32_t line, int32_t slot) {
    BeginUndoStep();
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        // A line of the system may have no such cell; it is skipped and the others are still
        // cleared.
        if (!CellInGrid(column, l)) continue;
        RecordCellForUndo(column, l);
        ResetSlotItem(column, l, slot);
    }
}

}  // namespace

void DeleteJianpuNoteParts(int32_t column, int32_t line, int32_t slot) {
    if (!CellInGrid(column, line)) return;
    const int32_t code = GetItemCode(column, line, slot, kAttrCode);
    // The hint does not stop the erase: the grace note is removed further down.
    if (code == kCodeJianpuNote && slot == kGraceSlots[0]) ShowMessage(gMsgGraceNoteEraseHint);
    if (code == kCodeJianpuNote && slot == kSlotMiddle) {
        const int32_t anchor = GetItemCode(column, line, kSlotGraceAnchor, kAttrCode);
        // Grace notes belong to the main note in the middle slot. Without an anchor of either
        // kind, nothing but the clicked slot is removed.
        if (anchor == kCodeGraceAfter || anchor == kCodeGraceBefore) {
            RemoveSlot(column, line, kSlotGraceAnchor);
            for (int32_t grace : kGraceSlots)
                if (GetItemCode(column, line, grace, kAttrCode) == kCodeJianpuNote)
                    RemoveSlot(column, line, grace);
        }
    }
    RemoveSlot(column, line, slot);
    // Numbered lines settle the chord around the middle slot, other lines around the slot just
    // emptied.
    NormalizeChordColumn(column, line, IsJianpuFamilyLine(line) ? kSlotMiddle : slot);
}

int32_t EraseAtClick(int32_t column, int32_t line, int32_t slot) {
    if (HasCode(column, line, kSlotBarline)) {
        const bool besideNothing =
            !HasCode(column, line, slot - 1) && !HasCode(column, line, slot) && !HasCode(column, line, slot + 1);
        // With slots 32 to 34 empty, a click at slot 33 removes the barline from the system, while
        // one at 34 or higher leaves it.
        if (besideNothing && slot < kLowestBarlineEraseSlot) {
            RemoveThroughSystem(column, line, kSlotBarline);
        } else {
            // Items close to the click win over the barline, and all three slots are cleared, not
            // just the first one filled.
            for (int32_t s : {slot, slot - 1, slot + 1})
                if (HasCode(column, line, s)) RemoveSlot(column, line, s);
        }
    }
    const int32_t volta = ItemCodeAtSlot(column, line, kSlotMarkAbove);
    if ((volta == kCodeVoltaStart || volta == kCodeVoltaEnd) && slot == kSlotMarkAbove)
        RemoveThroughSystem(column, line, kSlotMarkAbove);
    if (gClefAddManual == 1) return 1;
    if (HasCode(column, line, slot)) {
        DeleteJianpuNoteParts(column, line, slot);
        // Removing an item can change the length of the measure, so it is checked again unless the
        // flag turns that off.
        if (gNoRecomputeAfterDot != 1) CheckMeasureOfLine(column, line, slot);
    } else if (HasCode(column - 1, line, slot) && GetItemAttr(column - 1, line, slot, kAttrDots) != 0) {
        SetItemAttr(column - 1, line, slot, kAttrDots, 0);
    } else if (HasCode(column + 1, line, slot) && GetItemAttr(column + 1, line, slot, kAttrAccidental) != 0) {
        SetItemAttr(column + 1, line, slot, kAttrAccidental, 0);
    } else {
        // Leaves its answer in the probe globals. A valid slot on the line above settles the
        // matter: even if it is empty, the line below is not tried.
        FindNeighbourLineSlots(gLineToShownLine[line], slot);
        if (gProbeAboveValid != 0) {
            if (HasCode(column, line - 1, gProbeAboveSlot)) DeleteJianpuNoteParts(column, line - 1, gProbeAboveSlot);
        } else if (gProbeBelowValid != 0) {
            if (HasCode(column, line + 1, gProbeBelowSlot)) DeleteJianpuNoteParts(column, line + 1, gProbeBelowSlot);
        }
    }
    return 1;
}

int32_t ClearItemAtClick(int32_t column, int32_t line, int32_t slot) {
    if (!CellInGrid(column, line) || LocateItemBySlot(column, line, slot) == 0) return -1;
    RecordCellForUndo(column, line);
    // A note keeps its code and loses only its text; for other items a code of 0 is the removal.
    if (IsNoteCode(GetItemCode(column, line, slot, kAttrCode))) SetItemAttr(column, line, slot, kAttrText, std::u16string_view());
    else SetItemAttr(column, line, slot, kAttrCode, 0);
    return -1;
}

}  // namespace notarion
