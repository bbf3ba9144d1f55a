#include "model/grouping.h"

#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/measure_check.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// Numbered notes longer than a quarter (codes below 12) end a numbered group; staff notes of a
// quarter or longer (codes below 24) end a beamed one.
constexpr int32_t kShortestUngroupedJianpu = 12;
constexpr int32_t kShortestUngroupedStaff = 24;

bool IsJianpuAt(int32_t column, int32_t line) {
    return GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote;
}

// The mark of the k-th of n grouped notes (k from 1).
int32_t MarkOf(int32_t k, int32_t n) {
    if (k == 1) return kGroupMarkFirst;
    return k == n ? kGroupMarkLast : kGroupMarkMiddle;
}

bool IsLayerStaffNote(const ScoreItem* item, int32_t layer) {
    return item != nullptr && item->code == kCodeStaffNote && item->layer == layer;
}

}  // namespace

void ClearMeasureGrouping(int32_t column, int32_t line, int32_t slot) {
    const int32_t first = FindMeasureStartColumn(column, line, slot);
    const int32_t last = FindMeasureEndColumn(column, line, slot);
    for (int32_t c = first; c <= last; ++c) {
        if (!CellInGrid(c, line)) continue;
        const int32_t count = ReadItemCount(c, line);
        for (int32_t n = 1; n <= count; ++n) {
            // Read first: only a cell whose mark changes is handed out for writing.
            const ScoreItem* read = ReadCellItem(c, line, n);
            if (read == nullptr || read->group == 0) continue;
            if (read->code != kCodeStaffNote && read->code != kCodeJianpuNote) continue;
            CellItem(c, line, n)->group = 0;
        }
    }
}

void GroupSelectedJianpuNotes() {
    if (gRangeStartLine != gRangeEndLine) return;
    const int32_t line = gRangeStartLine;
    int32_t count = 0;
    for (int32_t c = gRangeStartColumn; c <= gRangeEndColumn; ++c)
        if (CellInGrid(c, line) && IsJianpuAt(c, line)) ++count;
    if (count < 2) return;
    int32_t k = 0;
    int32_t lastColumn = -1;
    bool cutShort = false;
    for (int32_t c = gRangeStartColumn; c <= gRangeEndColumn; ++c) {
        if (!CellInGrid(c, line) || !IsJianpuAt(c, line)) continue;
        if (GetItemAttr(c, line, kSlotMiddle, kAttrDuration) < kShortestUngroupedJianpu) {
            cutShort = true;
            break;
        }
        ++k;
        SetItemAttr(c, line, kSlotMiddle, kAttrGroup, MarkOf(k, count));
        lastColumn = c;
    }
    // A group that a long note cuts short still ends on its last note; a lone note is no group.
    if (cutShort && lastColumn >= 0)
        SetItemAttr(lastColumn, line, kSlotMiddle, kAttrGroup, k >= 2 ? kGroupMarkLast : kGroupMarkNone);
}

void GroupSelectedStaffNotes(int32_t layer) {
    if (gRangeStartLine != gRangeEndLine) return;
    const int32_t line = gRangeStartLine;
    // Weigh the range by the first note of the layer in each column.
    int32_t weightAbove = 0, weightBelow = 0, n = 0;
    for (int32_t c = gRangeStartColumn; c <= gRangeEndColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        const int32_t count = ReadItemCount(c, line);
        for (int32_t i = 1; i <= count; ++i) {
            const ScoreItem* item = ReadCellItem(c, line, i);
            if (!IsLayerStaffNote(item, layer)) continue;
            if (item->slot < kSlotMiddle + 1) weightAbove += kSlotMiddle + 1 - item->slot;
            else weightBelow += item->slot - kSlotMiddle;
            ++n;
            break;
        }
    }
    if (n <= 1) return;
    const int32_t rangeColumns = gRangeEndColumn - gRangeStartColumn + 1;
    int32_t k = 0;
    for (int32_t c = gRangeStartColumn; c <= gRangeEndColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        bool counted = false;
        for (int32_t i = 1; i <= gCellGrid(c, line).itemCount; ++i) {
            const ScoreItem* item = CellItem(c, line, i);
            if (!IsLayerStaffNote(item, layer)) continue;
            if (item->pitch == kStaffKindRest) {
                ShowMessage(gMsgManualGroupFailed);
                // The message tells the user to press undo.
                if (UndoStepOpen()) KeepOpenUndoStep(c, line);
                return;
            }
            if (item->duration < kShortestUngroupedStaff) return;
            if (UndoStepOpen()) RecordCellForUndo(c, line);
            if (!counted) {
                ++k;
                counted = true;
            }
            const int32_t mark = MarkOf(k, n);
            if (layer == kLayerSmall) {
                if (rangeColumns < 2 * n) {
                    SetAttrOnChord(c, line, i, ByNumber(kAttrStem), kStemUp);
                    SetAttrOnChord(c, line, i, ByNumber(kAttrGroup), mark);
                }
            } else {
                SetAttrOnChord(c, line, i, ByNumber(kAttrStem),
                               weightAbove > weightBelow ? kStemDown : kStemUp);
                SetAttrOnChord(c, line, i, ByNumber(kAttrGroup), mark);
            }
            if (layer != kLayerOrdinary) SetAttrOnChord(c, line, i, ByNumber(kAttrStem), kStemUp);
        }
    }
}

}  // namespace notarion
