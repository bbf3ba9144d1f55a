#include "layout/length_marks.h"

#include <algorithm>
#include <cmath>
#include <vector>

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

// The room of the system whose first line is `first`, read from its rows.
double ReadDashRoom(int32_t first, double spacing) {
    double room = 0;
    for (int32_t l = first; l < first + gVoiceCount && CellInGrid(gEndColumn - 1, l); ++l)
        room = std::max(room, RowDashRoom(l, spacing));
    // A hundredth of a column spares the rounding of a spacing given in fifths.
    return room > 0.01 ? room : 0;
}

// The room of each system as last read, asked for at every column's x of every item drawn: a
// system is read again only once a cell of one of its lines was written since (the grid lists
// the lines written for this reader), and every system once what every system's room is read
// with besides its cells changed (the voice count, the row's columns, the dash spacing, the
// grid's lines).
struct DashRooms {
    int32_t voices = 0;
    int32_t firstNoteColumn = 0;
    int32_t endColumn = 0;
    double spacing = 0;
    std::vector<double> bySystem;  // kUnread where not read since its lines were last written
    std::vector<int> written;      // the grid's list, taken
};
constexpr double kUnread = -1;
DashRooms gDashRooms;

}  // namespace

double JianpuDashRoomOfSystem(int32_t line) {
    if (gVoiceCount <= 0 || !CellInGrid(gEndColumn - 1, line)) return 0;
    const double spacing = JianpuDashSpacing();
    const int32_t first = line / gVoiceCount * gVoiceCount;
    if (line < 0) return ReadDashRoom(first, spacing);  // the lines over the score are not kept
    DashRooms& kept = gDashRooms;
    const bool listed = gCellGrid.TakeTouchedLines(kept.written, kDashRoomReader);
    if (!listed || kept.voices != gVoiceCount || kept.firstNoteColumn != gFirstNoteColumn ||
        kept.endColumn != gEndColumn || kept.spacing != spacing) {
        // Every system is read again when it is asked for, and its lines' marks taken then.
        kept.bySystem.assign(kept.bySystem.size(), kUnread);
        kept.voices = gVoiceCount;
        kept.firstNoteColumn = gFirstNoteColumn;
        kept.endColumn = gEndColumn;
        kept.spacing = spacing;
    } else {
        for (const int l : kept.written) {
            const auto s = static_cast<size_t>(l / gVoiceCount);
            if (l >= 0 && s < kept.bySystem.size()) kept.bySystem[s] = kUnread;
        }
    }
    const auto system = static_cast<size_t>(line / gVoiceCount);
    if (kept.bySystem.size() <= system) kept.bySystem.resize(system + 1, kUnread);
    double& room = kept.bySystem[system];
    if (room == kUnread) {
        // The marks are taken before the lines are read, so that the next write lists its line.
        for (int32_t l = first; l < first + gVoiceCount; ++l) gCellGrid.TakeTouched(l, kDashRoomReader);
        room = ReadDashRoom(first, spacing);
    }
    return room;
}

}  // namespace notarion
