#include "model/staff_chord.h"

#include <algorithm>
#include <numeric>
#include <utility>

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

namespace {

// How far a sign's ink reaches above and below its note's staff position, in half positions: a
// sharp and a natural two positions each way, a flat (and a double flat) two and a half above
// and one below its bowl, a double sharp one each way.
struct SignReach {
    int32_t above = 4, below = 4;
};
SignReach ReachOfSign(int32_t accidental) {
    switch (accidental) {
        case -1:
        case -2: return {5, 2};
        case 2: return {2, 2};
        default: return {4, 4};
    }
}

// The white two signs of one column keep between them, in half positions: one staff position.
constexpr int32_t kSignWhite = 2;

}  // namespace

std::vector<int32_t> ChordSignColumns(const std::vector<ChordSign>& signs) {
    std::vector<size_t> order(signs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return signs[a].slot < signs[b].slot; });
    std::vector<int32_t> columns(signs.size(), 0);
    // The lowest sign placed so far in each column: the next sign down need only clear it.
    std::vector<size_t> lowest;
    for (const size_t i : order) {
        const SignReach here = ReachOfSign(signs[i].accidental);
        size_t k = 0;
        for (; k < lowest.size(); ++k) {
            const ChordSign& above = signs[lowest[k]];
            if (2 * (signs[i].slot - above.slot) >= ReachOfSign(above.accidental).below + here.above + kSignWhite) break;
        }
        if (k == lowest.size()) lowest.push_back(i);
        else lowest[k] = i;
        columns[i] = static_cast<int32_t>(k);
    }
    return columns;
}

int32_t SignColumnsOfCell(int32_t column, int32_t line) {
    if (!CellInGrid(column, line) || CellItems(column, line) == nullptr) return 0;
    std::vector<ChordSign> signs;
    for (int32_t i = 1, count = std::as_const(gCellGrid)(column, line).itemCount; i <= count; ++i) {
        const ScoreItem* item = CellItem(column, line, i);
        if (item == nullptr || item->code != kCodeStaffNote || item->pitch == kStaffKindRest) continue;
        // The accidentals that draw a sign: sharp, double sharp, natural, flat, double flat.
        if (item->accidental == 0 || item->accidental < -2 || item->accidental > 3) continue;
        signs.push_back({item->slot, item->accidental});
    }
    const std::vector<int32_t> columns = ChordSignColumns(signs);
    return columns.empty() ? 0 : *std::max_element(columns.begin(), columns.end()) + 1;
}

HeadsBesideStem ChordHeadsBesideStem(int32_t column, int32_t line) {
    HeadsBesideStem sides;
    if (!CellInGrid(column, line) || CellItems(column, line) == nullptr) return sides;
    const int32_t count = std::as_const(gCellGrid)(column, line).itemCount;
    const auto stemOf = [](const ScoreItem& note) {
        return note.group != kGroupMarkNone ? note.stem : LayerStemDirection(note.layer, note.stem);
    };
    for (int32_t i = 1; i <= count; ++i) {
        const ScoreItem* item = CellItem(column, line, i);
        if (item == nullptr || item->code != kCodeStaffNote || item->pitch == kStaffKindRest ||
            item->layer == kLayerSmall)
            continue;
        for (int32_t j = 1; j <= count; ++j) {
            const ScoreItem* other = CellItem(column, line, j);
            if (other == nullptr || other->code != kCodeStaffNote || other->layer != item->layer) continue;
            if (other->slot == item->slot - 1 && stemOf(*other) == kStemDown) sides.left = true;
            if (other->slot == item->slot + 1 && stemOf(*other) == kStemUp) sides.right = true;
        }
    }
    return sides;
}

}  // namespace notarion
