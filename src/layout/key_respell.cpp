#include "layout/key_respell.h"

#include <cmath>

#include "base/numeric.h"
#include "model/page_layout.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"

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
    const int32_t last = ScoreLastLine();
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
