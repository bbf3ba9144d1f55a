// Slurs and ties that run over a row's end, drawn on the screen at zoom 1 and 2 and on the
// printed page. The piece on the first row ends at or before the staff's end (where the staff
// lines and the row's last barline end), on staff rows and numbered rows alike, whether the head
// stands in the row's last note column or further back, whether the row's last barline moved
// right off a flag or not. A slur between two voices whose second note stands in a later system
// (the next system on the same page, or the first of the next page) is drawn as two pieces, to
// the first row's end and in from the start of the second note's row, each inside its own row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arc_scores.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "layout/row_ink.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "pages.h"

namespace notarion::split_arcs {
namespace {

namespace fs = std::filesystem;
using namespace arc_scores;

// A row of quarter notes on `slot` in every second column up to the row's last note column,
// barlines at columns 20 and 38 and at the row's end (the final barline on the last system).
void FillRow(int32_t type, int32_t line, int32_t slot, bool lastSystem) {
    if (type == kVoiceStaff) StaffHead(line);
    for (int32_t c = gFirstNoteColumn; c < gEndColumn - 1; ++c) {
        if (c == 20 || c == 38) Barline(c, line);
        else if ((c - gFirstNoteColumn) % 2 == 0) Note(type, c, line, slot);
    }
    Note(type, gEndColumn - 2, line, slot);
    Barline(gEndColumn - 1, line, lastSystem ? kCodeFinalBarline : kCodeBarline);
}

// A slur or tie over a row's end: its head `back` columns before the row's last barline, on a
// staff position (numbered: slot 23), in the given shape; its tail on the next row's third note.
struct SplitArc {
    const char* what;
    bool tie;
    int32_t back;           // the head stands in column gEndColumn - 1 - back
    int32_t slot;           // the head's and tail's staff position
    double a1 = 0, a2 = 0;  // the marker's angles (slurs: over the staff positive)
    int32_t lastDuration = kDurationQuarter;  // the note in the row's last note column
};

// One voice of `type`, two systems for each arc (rows of FillRow), the arc from the first system
// of its pair to the second.
fs::path WriteSplitArcs(int32_t type, const std::vector<SplitArc>& arcs, const std::string& name) {
    NewScore({type}, static_cast<int>(2 * arcs.size()));
    SetOpeningMeter(4, 4, 96);
    for (size_t k = 0; k < arcs.size(); ++k) {
        const SplitArc& a = arcs[k];
        const int32_t first = static_cast<int32_t>(2 * k), second = first + 1;
        const int32_t head = gEndColumn - 1 - a.back;
        for (int32_t line : {first, second}) {
            FillRow(type, line, a.slot, line + 1 == static_cast<int32_t>(2 * arcs.size()));
            Note(type, gEndColumn - 2, line, a.slot, line == first ? a.lastDuration : kDurationQuarter);
        }
        Note(type, head, first, a.slot);
        const int32_t tail = gFirstNoteColumn + 4;
        Note(type, tail, second, a.slot);
        const int32_t id = 10 + static_cast<int32_t>(k);
        if (type == kVoiceStaff) {
            std::u16string direction = u"U";
            const double r = a.tie ? 0.0 : 0.38;
            SetItemAttr(head, first, a.slot, kAttrText,
                        BuildArcMarker(a.tie ? kTieHeadKind : kSlurHeadKind, id, direction, a.a1, r, a.a2, r));
            SetItemAttr(tail, second, a.slot, kAttrText,
                        BuildArcMarker(a.tie ? kTieTailKind : kSlurTailKind, id, direction, a.a1, r, a.a2, r));
        } else {
            SetItemAttr(head, first, a.slot, kAttrText, SetJianpuArcMark(u"", a.tie ? kTieHeadName : kSlurHeadName, 1, 0));
            SetItemAttr(tail, second, a.slot, kAttrText, SetJianpuArcMark(u"", a.tie ? kTieTailName : kSlurTailName, 1, 0));
        }
    }
    const fs::path file = WrittenFilesFolder("split_arcs") / name;
    EXPECT_TRUE(WriteOpenScore(file));
    return file;
}

// On every page: each arc ends at or before its row's staff end and, on a staff row, begins at
// or after its staff's start; the first row of each pair holds a piece of its arc.
void CheckSplitArcs(int32_t type, const fs::path& score, const std::vector<SplitArc>& arcs) {
    DrawEverywhere(score, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool) {
        std::map<int, int> arcsOnRow;
        for (const InkMark& m : marks) {
            if (m.kind != MarkKind::kArc || m.row < 0) continue;
            ++arcsOnRow[m.row];
            const int32_t line = ShownToLine(m.row);
            const std::string what = where + " " + arcs[static_cast<size_t>(line / 2)].what + ", line " +
                                     std::to_string(line) + ": the piece at " + Box(m);
            EXPECT_LE(m.box.right(), StaffRight(marks, m.row)) << what << " runs past the staff's end";
            if (type == kVoiceStaff) {
                EXPECT_GE(m.box.left(), StaffLeft(marks, m.row)) << what << " starts before the staff";
            }
        }
        for (int row = 0; row < 64; ++row) {
            bool drawn = false;
            for (const InkMark& m : marks) drawn = drawn || (m.row == row && m.kind != MarkKind::kGuide);
            if (!drawn) continue;
            const int32_t line = ShownToLine(row);
            if (line % 2 == 0) {
                EXPECT_GE(arcsOnRow[row], 1) << where << " " << arcs[static_cast<size_t>(line / 2)].what
                                             << ": a piece on the first row";
            }
        }
    });
}

TEST(SplitArcs, AStaffSlurOrTieOverARowEndEndsItsFirstPieceAtTheStaffsEnd) {
    const std::vector<SplitArc> arcs = {
        {"a slur over the staff from the last note", false, 1, 20, 5.95, 0.33},
        {"a slur over the staff from six columns back", false, 6, 20, 5.95, 0.33},
        {"a slur under the staff from the last note", false, 1, 27, -5.95, -0.33},
        {"a slur after a flagged last note", false, 4, 26, 5.95, 0.33, kDurationSixteenth},
        {"a tie from the last note", true, 1, 24},
        {"a tie held over the last note", true, 5, 24},
    };
    CheckSplitArcs(kVoiceStaff, WriteSplitArcs(kVoiceStaff, arcs, "staff_split_arcs.mjp"), arcs);
}

TEST(SplitArcs, ANumberedSlurOrTieOverARowEndEndsItsFirstPieceAtTheRowsLastBarline) {
    const std::vector<SplitArc> arcs = {
        {"a slur from the last note", false, 1, kSlotMiddle},
        {"a slur from six columns back", false, 6, kSlotMiddle},
        {"a tie from the last note", true, 1, kSlotMiddle},
        {"a tie from four columns back", true, 4, kSlotMiddle},
    };
    CheckSplitArcs(kVoiceJianpu, WriteSplitArcs(kVoiceJianpu, arcs, "numbered_split_arcs.mjp"), arcs);
}

// Two staff voices, systems enough for two pages. From each system to the next a slur joins the
// two voices: from the upper voice's note near the row's end to the lower voice's third note on
// the next system, or from the lower to the upper. Each is drawn as a piece to the first row's
// end and a piece in from the second row's start, inside those rows, however many rows or a
// page's end stand between its notes.
TEST(SplitArcs, ASlurBetweenTwoVoicesOfTwoSystemsIsDrawnAsTwoPiecesInTheirRows) {
    constexpr int kSystems = 9;
    NewScore({kVoiceStaff, kVoiceStaff}, kSystems);
    SetOpeningMeter(4, 4, 96);
    const int32_t lines = 2 * kSystems;
    for (int32_t line = 0; line < lines; ++line) FillRow(kVoiceStaff, line, line % 2 == 0 ? 20 : 26, line + 2 >= lines);
    // The lines holding a slur's first note and its second.
    std::vector<std::pair<int32_t, int32_t>> ends;
    for (int32_t s = 0; s + 1 < kSystems; ++s) {
        const int32_t from = 2 * s + s % 2, to = 2 * (s + 1) + 1 - s % 2;
        const int32_t head = gEndColumn - 6, tail = gFirstNoteColumn + 4;
        Note(kVoiceStaff, head, from, from % 2 == 0 ? 20 : 26);
        Note(kVoiceStaff, tail, to, to % 2 == 0 ? 20 : 26);
        std::u16string direction = u"U";
        const int32_t id = 100 + s;
        SetItemAttr(head, from, from % 2 == 0 ? 20 : 26, kAttrText, BuildArcMarker(kSlurHeadKind, id, direction, 5.95, 0.38, 0.33, 0.38));
        SetItemAttr(tail, to, to % 2 == 0 ? 20 : 26, kAttrText, BuildArcMarker(kSlurTailKind, id, direction, 5.95, 0.38, 0.33, 0.38));
        SetItemAttr(head, from, from % 2 == 0 ? 20 : 26, kAttrFlags, 1);
        SetItemAttr(tail, to, to % 2 == 0 ? 20 : 26, kAttrFlags, 1);
        ends.emplace_back(from, to);
    }
    const fs::path score = WrittenFilesFolder("split_arcs") / "two_voice_slurs.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    std::map<int32_t, int> piecesOnLine;  // over the pages of one drawing
    const int pages = DrawEverywhere(score, [&](const std::string& where, int page, const std::vector<InkMark>& marks,
                                                bool screen) {
        if (page == 1) piecesOnLine.clear();
        for (const InkMark& m : marks) {
            if (m.kind != MarkKind::kArc || m.row < 0) continue;
            const int32_t line = ShownToLine(m.row);
            ++piecesOnLine[line];
            const std::string what = where + " line " + std::to_string(line) + ": the piece at " + Box(m);
            EXPECT_LE(m.box.right(), StaffRight(marks, m.row)) << what << " runs past the staff's end";
            EXPECT_GE(m.box.left(), StaffLeft(marks, m.row)) << what << " starts before the staff";
            if (screen) {
                // The band the layout gives the row's ink (zoomed twips, 15 to a pixel).
                const double top = ShownInkTop(m.row) / 15.0, bottom = ShownInkBottom(m.row) / 15.0;
                EXPECT_TRUE(m.box.top() >= top - 1 && m.box.bottom() <= bottom + 1)
                    << what << " leaves its row's band " << top << ".." << bottom;
            }
            // No other row's staff lines under it.
            for (const InkMark& o : marks) {
                if (o.row < 0 || o.row == m.row || o.kind != MarkKind::kStaffLine) continue;
                EXPECT_FALSE(o.box.top() >= m.box.top() && o.box.bottom() <= m.box.bottom() &&
                             o.box.left() < m.box.right() && m.box.left() < o.box.right())
                    << what << " crosses the staff of line " << ShownToLine(o.row);
            }
        }
    });
    EXPECT_GE(pages, 2) << "the slurs run over a page's end too";
    // After the last drawing (the printed pages), every first and second note's row holds a piece.
    for (const auto& [from, to] : ends) {
        EXPECT_GE(piecesOnLine[from], 1) << "printed: the piece to the end of line " << from;
        EXPECT_GE(piecesOnLine[to], 1) << "printed: the piece into line " << to;
    }
}

}  // namespace
}  // namespace notarion::split_arcs
