/*
 * Draws the lines under a group of short numbered notes, called with the group's last note or with
 * the last column of a row that the group runs past. It searches leftwards for the group's start,
 * collecting marked notes on the way, then goes through them left to right. Each pair of
 * neighbours gets as many parallel segments as both durations share. Pen and foreground colour are
 * globals, so once they are set, every way out passes through the restoring helper.
 */
#include "render/jianpu_group_lines.h"

#include <utility>
#include <vector>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "model/page_layout.h"
#include "platform/screen.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

// Only the value 1 has an effect here: lines are drawn in sea blue and the colour is then put back
// to palette entry 0.
int32_t gLineColourScheme = 0;

namespace {

// Columns to the left of the last note that the search for the first note looks at.
constexpr int32_t kMaxGroupReach = 25;

struct Entry {
    int32_t column;
    int32_t item;
};

// The grid test comes first, so a column outside the grid counts as empty and its cell is never
// indexed.
bool HasItems(int32_t column, int32_t line) {
    return CellInGrid(column, line) && std::as_const(gCellGrid)(column, line).listNumber != 0 &&
           std::as_const(gCellGrid)(column, line).itemCount > 0;
}

// Outside the grid the result is 0, which the caller takes as no item.
int32_t ItemInSlot(int32_t column, int32_t line, int32_t slot) {
    return CellInGrid(column, line) ? LocateItemBySlot(column, line, slot) : 0;
}

int32_t AttrOfItem(int32_t column, int32_t line, int32_t item, int32_t attribute) {
    return CellInGrid(column, line) ? GetItemAttr(column, line, item, ByNumber(attribute)) : 0;
}

void RestoreAfter() {
    if (gLineColourScheme == 1) {
        if (gPic0 != nullptr) gPic0->SetForeColour(PaletteColour(0));
        gPenColour = 0;
    }
    if (gDrawingToPrint == 1 && gTargetIsPrinter != 0) SetPrinterBackgroundTransparent();
}

}  // namespace

// Distance below the middle of the slot, growing by one step per level: level 3 lies at l1 + 2 *
// step. Levels outside 1 to 4 give 0.
double JianpuGroupLineDepth(int32_t level) {
    const double l1 = 0.9 * gDigitHalfHeight;
    const double step = 0.75 * gLineUnit * gJianpuBeamGapFactor;
    if (level < 1 || level > 4) return 0.0;
    return l1 + (level - 1) * step;
}

// The shorter note's extra lines stop where the longer one has none, so the smaller count wins: a
// thirty-second beside a sixteenth gives 2, in either order. Any other first duration gives 1, so
// the caller must rule out notes without lines beforehand.
int32_t SharedGroupLineCount(int32_t d, int32_t e) {
    switch (d) {
        case kDurationSixteenth:
            return e >= kDurationSixteenth ? 2 : 1;
        case kDurationThirtySecond:
            if (e >= kDurationThirtySecond) return 3;
            return e == kDurationSixteenth ? 2 : 1;
        case kDurationSixtyFourth:
            if (e >= kDurationSixtyFourth) return 4;
            if (e == kDurationThirtySecond) return 3;
            return e == kDurationSixteenth ? 2 : 1;
        default:
            return 1;
    }
}

void DrawJianpuGroupLines(int32_t line, int32_t column, int32_t itemNumber, int32_t shownRow) {
    if (!CellInGrid(column, line)) return;
    const double z = gZoom;
    const double t = gScreenTwipsPerPixel;
    const int32_t xs = RoundToLong(z * 2 * t);
    int32_t xe = RoundToLong(z * t);
    // A dot after the last note lengthens every segment of the group.
    if (column < gEndColumn && HasItems(column + 1, line)) {
        const int32_t slot = GetItemSlot(column, line, itemNumber);
        if (GetItemCode(column + 1, line, slot, kAttrCode) == kCodeDot) xe = RoundToLong(z * 10 * t);
    }
    const double y23 = LineSlotToY(0, kSlotMiddle, shownRow);

    if (gLineColourScheme == 1) {
        if (gPic0 != nullptr) gPic0->SetForeColour(PaletteColour(kSeaBlue));
        gPenColour = kSeaBlue;
    }
    SelectPen(static_cast<float>(gLineWidths[12]));

    // entries.back() is entry 0 (the last note); earlier entries lie further left.
    std::vector<Entry> leftward;
    const int32_t last = ItemInSlot(column, line, kSlotMiddle);
    const int32_t lastMark = AttrOfItem(column, line, last, kAttrGroup);
    if (last != 0 && lastMark >= kGroupMarkFirst && lastMark <= kGroupMarkLast) {
        leftward.push_back({column, last});
    } else if (column == gEndColumn) {
        // At the row's end the given item closes the piece even without a group mark, so a group
        // that continues on the next row still gets its lines here.
        leftward.push_back({column, itemNumber});
    }
    bool found = false;
    for (int32_t c = column - 1; c >= column - kMaxGroupReach && c >= gFirstColumn; --c) {
        // Empty columns are skipped, but the first column is always examined because a carried
        // group may begin there.
        if (!HasItems(c, line) && c != gFirstColumn) continue;
        const int32_t k = ItemInSlot(c, line, kSlotMiddle);
        const int32_t mark = AttrOfItem(c, line, k, kAttrGroup);
        if (mark == kGroupMarkLast && AttrOfItem(c, line, k, kAttrCode) == kCodeJianpuNote) {
            RestoreAfter();  // the last note of an earlier group: this one has no start
            return;
        }
        // A carry item in the first column counts as the start, whatever its group mark.
        if (c == gFirstColumn && CellInGrid(c, line) && GetItemSlot(c, line, k) == kSlotGroupCarry) {
            leftward.push_back({c, k});
            found = true;
            break;
        }
        if (mark == kGroupMarkFirst) {
            leftward.push_back({c, k});
            found = true;
            break;
        }
        if (mark == kGroupMarkMiddle) leftward.push_back({c, k});
    }
    // A segment needs two ends, so a start found alone draws nothing.
    if (!found || leftward.size() < 2) {
        RestoreAfter();
        return;
    }

    // From the first note rightwards.
    const std::vector<Entry> entries(leftward.rbegin(), leftward.rend());
    for (size_t m = 0; m < entries.size(); ++m) {
        const int32_t cm = entries[m].column;
        const int32_t d = CellInGrid(cm, line) ? GetItemAttr(cm, line, kSlotMiddle, kAttrDuration) : 0;
        const int32_t code = ItemCodeAtSlot(cm, line, kSlotMiddle);
        // This ends the whole group rather than skipping one note: segments already drawn to the
        // left stay, and none follow to the right.
        if (d < kDurationEighth || code == kCodeNone) break;
        if (m + 1 == entries.size()) break;
        const Entry& next = entries[m + 1];
        if (next.column == cm) continue;
        const int32_t e = AttrOfItem(next.column, line, next.item, kAttrDuration);
        const float x1 = static_cast<float>(ColumnToXReal(cm, line) + xs);
        const float x2 = static_cast<float>(ColumnToXReal(next.column, line) + xe);
        const int32_t levels = SharedGroupLineCount(d, e);
        for (int32_t j = 1; j <= levels; ++j) {
            const int32_t y = RoundToLong(y23 + JianpuGroupLineDepth(j));
            DrawLine(x1, y, x2, y);
        }
    }
    RestoreAfter();
}

}  // namespace notarion
