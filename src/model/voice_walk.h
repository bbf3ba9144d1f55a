#pragma once
// The cells of one voice read as one long row: the rows of its lines one after the other, from
// a first column to the column before gEndColumn. A position is the system index times the row
// width plus the column's distance from the first column; the block editor and the barline tidy
// walk voices this way.
#include <cstdint>

#include "model/page_layout.h"
#include "model/score_store.h"

namespace notarion {

struct VoiceWalk {
    int32_t first = 0;  // first column of a row
    int32_t width = 0;  // columns of a row: gEndColumn - first
    int32_t voice = 0;

    VoiceWalk(int32_t walkedVoice, int32_t firstColumn)
        : first(firstColumn), width(gEndColumn - firstColumn), voice(walkedVoice) {}

    int64_t Position(int32_t column, int32_t line) const {
        return static_cast<int64_t>(line / gVoiceCount) * width + (column - first);
    }
    // Column and line of a position; a negative position gives a negative line.
    void Cell(int64_t position, int32_t& column, int32_t& line) const {
        int64_t system = position / width;
        if (position < 0 && position % width != 0) --system;
        column = static_cast<int32_t>(first + (position - system * width));
        line = static_cast<int32_t>(voice + gVoiceCount * system);
    }
};

}  // namespace notarion
