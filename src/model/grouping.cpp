#include "model/grouping.h"

#include <vector>

#include "model/edit_state.h"
#include "model/measure_check.h"
#include "model/score_store.h"

namespace notarion {

namespace {

// A note of an eighth or shorter can be grouped.
constexpr int32_t kLongestGroupedDuration = 24;

bool Qualifies(const ScoreItem& item, int32_t code, int32_t layer) {
    if (item.code != code || item.duration < kLongestGroupedDuration) return false;
    return layer < 0 || item.layer == layer;
}

// Marks the qualifying notes of the range column by column: 1 first, 2 middle, 3 last.
void GroupRange(int32_t code, int32_t layer) {
    const int32_t line = gRangeStartLine;
    std::vector<int32_t> columns;
    for (int32_t c = gRangeStartColumn; c <= gRangeEndColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        for (int32_t n = 1; n <= gCellGrid(c, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(c, line, n);
            if (item && Qualifies(*item, code, layer)) {
                columns.push_back(c);
                break;
            }
        }
    }
    if (columns.size() < 2) return;
    for (size_t k = 0; k < columns.size(); ++k) {
        const int32_t mark = k == 0 ? 1 : (k + 1 == columns.size() ? 3 : 2);
        const int32_t c = columns[k];
        for (int32_t n = 1; n <= gCellGrid(c, line).itemCount; ++n) {
            ScoreItem* item = CellItem(c, line, n);
            if (item && Qualifies(*item, code, layer)) item->group = static_cast<uint8_t>(mark);
        }
    }
}

}  // namespace

void ClearMeasureGrouping(int32_t column, int32_t line, int32_t slot) {
    const int32_t first = FindMeasureStartColumn(column, line, slot);
    const int32_t last = FindMeasureEndColumn(column, line, slot);
    for (int32_t c = first; c <= last; ++c) {
        for (int32_t n = 1; n <= gCellGrid(c, line).itemCount; ++n) {
            ScoreItem* item = CellItem(c, line, n);
            if (item && (item->code == 5 || item->code == -1)) item->group = 0;
        }
    }
}

void GroupSelectedStaffNotes(int32_t layer) { GroupRange(5, layer); }

void GroupSelectedJianpuNotes() { GroupRange(-1, -1); }

}  // namespace notarion
