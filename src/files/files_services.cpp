// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "files/files_services.h"

#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "input/input_services.h"
#include "layout/layout_params.h"
#include "model/measure_check.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "render/render_services.h"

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

void ClearMeasureGrouping(int32_t column, int32_t slot, int32_t line) {
    const int32_t first = FindMeasureStartColumn(column, slot, line);
    const int32_t last = FindMeasureEndColumn(column, slot, line);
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

namespace notarion {

namespace {

constexpr int32_t kMajorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int32_t kRestFlag = 128;

// Degree 0..6 of a degree flag 1, 2, 4, ... 64; -1 for anything else.
int32_t DegreeOfFlag(int32_t flag) {
    for (int32_t d = 0; d < 7; ++d) {
        if (flag == (1 << d)) return d;
    }
    return -1;
}

int32_t OctavesOfCode(int32_t code) {
    if (code >= 11 && code <= 13) return code - 10;
    if (code >= 7 && code <= 9) return code - 10;
    return 0;
}

int32_t CodeOfOctaves(int32_t octaves) {
    if (octaves >= 1 && octaves <= 3) return 10 + octaves;
    if (octaves <= -1 && octaves >= -3) return 10 + octaves;
    return 0;
}

// Degree 0..6 of a semitone above the tonic, or -1 outside the major scale.
int32_t DegreeOfStep(int32_t step) {
    for (int32_t d = 0; d < 7; ++d) {
        if (kMajorSteps[d] == step) return d;
    }
    return -1;
}

}  // namespace

void RespellNotesInKeyDefault(int32_t oldKey, int32_t newKey) {
    ResetUndoRings();
    const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
    for (int32_t line = 0; line <= last; ++line) {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            const int32_t count = gCellGrid(column, line).itemCount;
            for (int32_t n = 1; n <= count; ++n) {
                ScoreItem* item = CellItem(column, line, n);
                if (item == nullptr || item->code != -1 || item->pitch == kRestFlag) continue;
                const int32_t degree = DegreeOfFlag(item->pitch);
                if (degree < 0) continue;
                int32_t pitch = 60 + oldKey + kMajorSteps[degree] + 12 * OctavesOfCode(item->octave);
                if (item->accidental != 3) pitch += item->accidental;
                const int32_t fromTonic = pitch - 60 - newKey;
                const int32_t octaves = static_cast<int32_t>(std::floor(fromTonic / 12.0));
                const int32_t step = fromTonic - 12 * octaves;
                int32_t newDegree = DegreeOfStep(step);
                item->accidental = 0;
                if (newDegree < 0) {  // outside the scale: the flat of the degree above
                    newDegree = DegreeOfStep(step + 1);
                    item->accidental = -1;
                }
                item->pitch = static_cast<int16_t>(1 << newDegree);
                item->octave = static_cast<uint8_t>(CodeOfOctaves(octaves));
            }
        }
    }
    RedrawCurrentPage(0);
}

void (*RespellNotesInKey)(int32_t, int32_t) = &RespellNotesInKeyDefault;

}  // namespace notarion
