#include "model/staff_chord.h"

#include "model/element_codes.h"
#include "model/score_store.h"

namespace notarion {

StaffChord FindStaffChord(int32_t column, int32_t line, int32_t layer) {
    StaffChord chord;
    if (!CellInGrid(column, line) || CellItems(column, line) == nullptr) return chord;
    const int32_t count = gCellGrid(column, line).itemCount;
    for (int32_t i = 1; i <= count; ++i) {
        const ScoreItem* item = CellItem(column, line, i);
        if (item == nullptr || item->code != kCodeStaffNote) continue;
        if (item->layer != layer && item->layer != kLayerShared) continue;
        if (chord.firstItem == 0) chord.firstItem = i;
        chord.lastItem = i;
        ++chord.count;
        if (item->pitch != kStaffKindRest) {
            if (chord.firstNote == 0) chord.firstNote = i;
            chord.lastNote = i;
        }
    }
    return chord;
}

int32_t LayerStemDirection(int32_t layer, int32_t ownDirection) {
    if (layer == kLayerLower) return kStemDown;
    if (layer == kLayerUpper || layer == kLayerSmall) return kStemUp;
    return ownDirection;
}

int32_t SetChordStemDirections(int32_t column, int32_t line, int32_t layer) {
    const StaffChord chord = FindStaffChord(column, line, layer);
    if (chord.count == 0) return 0;
    // Distances above and below the middle line, the middle line counting as above.
    int32_t above = 0, below = 0;
    for (int32_t i = chord.firstItem; i <= chord.lastItem; ++i) {
        const ScoreItem* item = CellItem(column, line, i);
        if (item == nullptr || item->code != kCodeStaffNote || item->pitch == kStaffKindRest) continue;
        if (item->layer != layer && item->layer != kLayerShared) continue;
        if (item->slot <= kSlotMiddle) above += kSlotMiddle + 1 - item->slot;
        else below += item->slot - kSlotMiddle;
    }
    const int32_t rule = below < above ? kStemDown : kStemUp;
    for (int32_t i = chord.firstItem; i <= chord.lastItem; ++i) {
        const ScoreItem* item = CellItem(column, line, i);
        if (item == nullptr || item->code != kCodeStaffNote) continue;
        if (item->layer != layer && item->layer != kLayerShared) continue;
        if (item->group != kGroupMarkNone) continue;
        SetItemAttr(column, line, i, ByNumber(kAttrStem), LayerStemDirection(layer, rule));
    }
    return chord.count;
}

}  // namespace notarion
