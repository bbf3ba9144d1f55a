#include "layout/length_marks.h"

#include <algorithm>
#include <cmath>

#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"

namespace notarion {

namespace {

// The columns the long notes of one row need past its last column.
double RowDashRoom(int32_t line, double spacing) {
    const int32_t last = gEndColumn - 1;
    const bool barline = ItemCodeAtSlot(last, line, kSlotBarline) != 0;
    // Only a note within three dash spacings of the row's end can reach past it.
    const auto reach = static_cast<int32_t>(std::ceil(3 * spacing));
    double room = 0;
    for (int32_t c = std::max(gFirstNoteColumn, last - reach); c <= last; ++c) {
        if (ItemCodeAtSlot(c, line, kSlotMiddle) != kCodeJianpuNote) continue;
        const int32_t dashes = JianpuDashCount(GetItemAttr(c, line, kSlotMiddle, kAttrDuration));
        if (dashes == 0) continue;
        room = std::max(room, c + dashes * spacing + (barline ? 1 : 0) - last);
    }
    return room;
}

}  // namespace

double JianpuDashRoomOfSystem(int32_t line) {
    if (gVoiceCount <= 0 || !CellInGrid(gEndColumn - 1, line)) return 0;
    const double spacing = JianpuDashSpacing();
    const int32_t first = line / gVoiceCount * gVoiceCount;
    double room = 0;
    for (int32_t l = first; l < first + gVoiceCount && CellInGrid(gEndColumn - 1, l); ++l)
        room = std::max(room, RowDashRoom(l, spacing));
    // A hundredth of a column spares the rounding of a spacing given in fifths.
    return room > 0.01 ? room : 0;
}

}  // namespace notarion
