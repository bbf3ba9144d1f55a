// Slurs and ties on staff rows keep clear of the heads and stems of the notes they span, drawn on
// the screen at zoom 1 and 2 and on the printed page: a slur under a falling line, a slur over a
// whole row of stem-up quarters, slurs above and below split at a row's end (both pieces), ties
// over a note of another pitch between their ends, and a slur between two voices of one system.
// Each curve stays within its row's band, and a slur under its notes stays under them on both
// sides of a row's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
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

namespace notarion::slur_clearance {
namespace {

namespace fs = std::filesystem;
using namespace arc_scores;

// Staff positions (treble clef): G4 down to D4, and notes over the staff.
constexpr int32_t kG4 = 25, kF4 = 26, kE4 = 27, kD4 = 28, kD5 = 20, kC5 = 22;
// Shapes of a slur above and below its notes.
constexpr double kAbove = 1, kBelow = -1;

// The arc's marker pair: head at (hc, hl, hs), tail at (tc, tl, ts).
void Arc(bool tie, int32_t id, int32_t hc, int32_t hl, int32_t hs, int32_t tc, int32_t tl, int32_t ts, double side,
         std::u16string direction = u"U") {
    const double r = 0.38;
    SetItemAttr(hc, hl, hs, kAttrText,
                BuildArcMarker(tie ? kTieHeadKind : kSlurHeadKind, id, direction, side * 5.95, r, side * 0.33, r));
    SetItemAttr(tc, tl, ts, kAttrText,
                BuildArcMarker(tie ? kTieTailKind : kSlurTailKind, id, direction, side * 5.95, r, side * 0.33, r));
}

// Quarter notes on `slot` in every second column of the row, barlines at columns 20
// and 38 and at the row's end.
void QuarterRow(int32_t line, int32_t slot, bool last) {
    StaffHead(line);
    for (int32_t c = gFirstNoteColumn; c < gEndColumn - 1; ++c) {
        if (c == 20 || c == 38) Barline(c, line);
        else if ((c - gFirstNoteColumn) % 2 == 0) Note(kVoiceStaff, c, line, slot);
    }
    Barline(gEndColumn - 1, line, last ? kCodeFinalBarline : kCodeBarline);
}

// A point of the curve inside the box, shrunk by half a pixel each way (the pen's own width
// aside), a mark a pixel wide (a stem on the screen) to its middle half pixel.
bool CurveEnters(const InkMark& arc, const QRectF& box) {
    const double dx = std::min(0.5, box.width() / 4), dy = std::min(0.5, box.height() / 4);
    const QRectF inner = box.adjusted(dx, dy, -dx, -dy);
    for (size_t i = 0; i + 1 < arc.curve.size(); ++i) {
        const QPointF a = arc.curve[i], b = arc.curve[i + 1];
        const int steps = std::max(1, static_cast<int>(std::hypot(b.x() - a.x(), b.y() - a.y()) * 4));
        for (int k = 0; k <= steps; ++k) {
            if (inner.contains(a + (b - a) * (static_cast<double>(k) / steps))) return true;
        }
    }
    return false;
}

// Every curve of the page against the heads and stems between its ends (a head or stem its end
// stands at is its own note's): none runs through one. On the screen each stays within its row's
// band (both rows' for a curve between two).
void CheckCurves(const std::string& where, const std::vector<InkMark>& drawn, bool screen, int* curves) {
    const std::vector<InkMark> marks = WithStems(drawn);
    for (const InkMark& arc : marks) {
        if (arc.kind != MarkKind::kArc || arc.curve.size() < 2 || arc.row < 0) continue;
        ++*curves;
        const QPointF first = arc.curve.front(), last = arc.curve.back();
        const double left = std::min(first.x(), last.x()), right = std::max(first.x(), last.x());
        const std::string what = where + " row " + std::to_string(arc.row) + ": the curve at " + Box(arc);
        for (const InkMark& m : marks) {
            if (m.kind != MarkKind::kHead && m.kind != MarkKind::kStem) continue;
            if (m.box.right() <= left || m.box.left() >= right) continue;
            const QRectF near = m.box.adjusted(-1, -1, 1, 1);
            if (near.contains(first) || near.contains(last)) continue;  // its own end's note
            EXPECT_FALSE(CurveEnters(arc, m.box)) << what << " runs through the " << MarkKindName(m.kind) << " at "
                                                  << Box(m) << " of row " << m.row;
        }
        if (!screen) continue;
        // The bands of its row and of the row its other end stands in.
        double top = ShownInkTop(arc.row) / 15.0, bottom = ShownInkBottom(arc.row) / 15.0;
        for (int row = 0; row < 64; ++row) {
            const double t = ShownInkTop(row) / 15.0, b = ShownInkBottom(row) / 15.0;
            for (const QPointF& end : {first, last}) {
                if (end.y() >= t && end.y() <= b) {
                    top = std::min(top, t);
                    bottom = std::max(bottom, b);
                }
            }
        }
        EXPECT_TRUE(arc.box.top() >= top - 1 && arc.box.bottom() <= bottom + 1)
            << what << " leaves its row's band " << top << ".." << bottom;
    }
}

// The head drawn at a note's place on a row: the head mark nearest the column's x there.
const InkMark* HeadNear(const std::vector<InkMark>& marks, int row, double x) {
    const InkMark* best = nullptr;
    for (const InkMark& m : marks) {
        if (m.row != row || m.kind != MarkKind::kHead) continue;
        if (best == nullptr || std::abs(m.box.center().x() - x) < std::abs(best->box.center().x() - x)) best = &m;
    }
    return best;
}

// One voice: a falling line G G F F | E E D with a slur under it; a row of stem-up quarters with
// a slur over all of it; slurs over and under stemmed quarters split at a row's end; a tie up
// over a higher note between its ends and a tie down over a lower one with its stem up.
TEST(SlurClearance, AStaffSlurOrTieClearsTheHeadsAndStemsOfTheNotesItSpans) {
    constexpr int kSystems = 10;
    NewScore({kVoiceStaff}, kSystems);
    SetOpeningMeter(4, 4, 96);
    const int32_t n = gFirstNoteColumn;
    // Line 0: the falling line, every second column, a barline after the fourth note. Lines 7 to 9:
    // the same with its notes further apart in the first measure than in the second.
    const int32_t falling[] = {kG4, kG4, kF4, kF4, 0, kE4, kE4, kD4};
    for (const auto& [line, first, second] : {std::tuple{0, 1, 1}, std::tuple{7, 2, 2}, std::tuple{8, 6, 3},
                                              std::tuple{9, 6, 2}}) {
        StaffHead(line);
        int32_t c = n;
        for (int32_t k = 0; k < 8; ++k) {
            if (falling[k] == 0) Barline(c, line);
            else Note(kVoiceStaff, c, line, falling[k]);
            c += k < 4 ? first : second;
        }
        Barline(gEndColumn - 1, line, line == kSystems - 1 ? kCodeFinalBarline : kCodeBarline);
        Arc(false, 10 + line, n, line, kG4, c - second, line, kD4, kBelow);
    }
    // Line 1: a slur over the whole row of stem-up quarters.
    QuarterRow(1, kG4, false);
    const int32_t lastNote = n + (gEndColumn - 2 - n) / 2 * 2;
    Arc(false, 2, n, 1, kG4, lastNote, 1, kG4, kAbove);
    // Lines 2-3: a slur over stem-up quarters from six columns before the row's end to the next
    // row's third note; lines 4-5: one under stem-down quarters.
    QuarterRow(2, kG4, false);
    QuarterRow(3, kG4, false);
    const int32_t split = lastNote - 6;
    Arc(false, 3, split, 2, kG4, n + 4, 3, kG4, kAbove);
    QuarterRow(4, kD5, false);
    QuarterRow(5, kD5, false);
    Arc(false, 4, split, 4, kD5, n + 4, 5, kD5, kBelow);
    // Line 6: a tie up (S) on G from n to n + 6 over a C5 between; a tie down (X) on D5 from n + 10
    // to n + 16 over a G4 with its stem up between.
    StaffHead(6);
    Note(kVoiceStaff, n, 6, kG4);
    Note(kVoiceStaff, n + 3, 6, kC5);
    Note(kVoiceStaff, n + 6, 6, kG4);
    Arc(true, 5, n, 6, kG4, n + 6, 6, kG4, kAbove, u"S");
    Note(kVoiceStaff, n + 10, 6, kD5);
    Note(kVoiceStaff, n + 13, 6, kG4);
    Note(kVoiceStaff, n + 16, 6, kD5);
    Arc(true, 6, n + 10, 6, kD5, n + 16, 6, kD5, kBelow, u"X");
    Barline(gEndColumn - 1, 6);
    const fs::path score = WrittenFilesFolder("slur_clearance") / "slurs_over_notes.mjp";
    ASSERT_TRUE(WriteOpenScore(score));

    int curves = 0;
    DrawEverywhere(score, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool screen) {
        CheckCurves(where, marks, screen, &curves);
        // The slur under its notes split at a row's end stays under them on both rows: no piece
        // reaches over the heads it leaves from or comes to.
        for (const InkMark& arc : marks) {
            if (arc.kind != MarkKind::kArc || arc.curve.empty() || arc.row < 0) continue;
            const int32_t line = ShownToLine(arc.row);
            if (line != 4 && line != 5) continue;
            const QPointF end = line == 4 ? arc.curve.front() : arc.curve.back();
            const InkMark* head = HeadNear(marks, arc.row, end.x());
            ASSERT_NE(head, nullptr);
            EXPECT_GE(arc.box.top(), head->box.top() - 1)
                << where << " line " << line << ": the piece of the slur under its notes at " << Box(arc)
                << " runs up over its note at " << Box(*head);
        }
    });
    EXPECT_GE(curves, 3 * 12) << "every slur and tie (twelve curves) is drawn on the screen twice and in print";
}

// Two staff voices, two systems: a slur from the upper voice's note to the lower voice's note ten
// columns on, over the lower voice's stem-up notes in every column between, and one under the
// upper voice's stem-down notes from the upper voice to the lower. The other voice rests between
// the ends.
TEST(SlurClearance, ASlurBetweenTwoVoicesClearsTheNotesBetweenItsEnds) {
    NewScore({kVoiceStaff, kVoiceStaff}, 2);
    SetOpeningMeter(4, 4, 96);
    const int32_t n = gFirstNoteColumn;
    const int32_t head = n + 2, tail = n + 12;
    // The voice whose notes stand between the ends: the lower in the first system, the upper in
    // the second; the other has notes only outside them, and its own end.
    for (int32_t line = 0; line < 4; ++line) {
        const int32_t slot = line % 2 == 0 ? kD5 : kG4;
        const bool between = (line == 1) || (line == 2);
        StaffHead(line);
        for (int32_t c = n; c < gEndColumn - 1; ++c) {
            if (between ? c > head && c < tail : (c < head || c > tail) && (c - n) % 2 == 0)
                Note(kVoiceStaff, c, line, slot);
        }
        Barline(gEndColumn - 1, line, line >= 2 ? kCodeFinalBarline : kCodeBarline);
    }
    Note(kVoiceStaff, head, 0, kD5);
    Note(kVoiceStaff, tail, 1, kG4);
    Note(kVoiceStaff, head, 2, kD5);
    Note(kVoiceStaff, tail, 3, kG4);
    Arc(false, 7, head, 0, kD5, tail, 1, kG4, kAbove);
    Arc(false, 8, head, 2, kD5, tail, 3, kG4, kBelow);
    for (const auto& [column, line, slot] : {std::tuple{head, 0, kD5}, std::tuple{tail, 1, kG4},
                                             std::tuple{head, 2, kD5}, std::tuple{tail, 3, kG4}})
        SetItemAttr(column, line, slot, kAttrFlags, 1);
    const fs::path score = WrittenFilesFolder("slur_clearance") / "two_voice_slurs.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    int curves = 0;
    DrawEverywhere(score, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool screen) {
        CheckCurves(where, marks, screen, &curves);
    });
    EXPECT_GE(curves, 3 * 2);
}

}  // namespace
}  // namespace notarion::slur_clearance
