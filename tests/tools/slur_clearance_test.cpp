// Slurs and ties on staff rows keep clear of the heads and stems of the notes they span, drawn on
// the screen at zoom 1 and 2 and on the printed page: a slur under a falling line, a slur over a
// whole row of stem-up quarters, slurs above and below split at a row's end (both pieces), ties
// over a note of another pitch between their ends, and slurs between two voices of one system
// drawn left to right and right to left.
// Each curve stays within its row's band, and a slur under its notes stays under them on both
// sides of a row's end. Slurs made as a user makes them, with the slur tool and the curve dialog:
// one set under a falling line with "曲線向下" has both ends under their notes (an end clicked
// over a note's stem too); ones from a voice's sixteenth to the next voice's ♯C of an imported
// four-voice piece (answered 是 at "请选择弧线的类型"), and ones drawn right to left from a voice's
// note back to the next voice's, clear the notes, signs and beams of both voices. A tie leaving a
// dotted note never touches a dot, and a tie never runs into the sign of the note it comes to. A
// slur over a pair of beamed eighths of a four-part score stands clear of the heads it joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "../support/midi_file_bytes.h"
#include "../support/played_pieces.h"
#include "arc_scores.h"
#include "arcs/arc_entry_view.h"
#include "arcs/bezier_dialog.h"
#include "drawn_scores.h"
#include "ink_boxes.h"
#include "input/button_dispatch.h"
#include "input/page_click.h"
#include "input/tool_category.h"
#include "layout/row_ink.h"
#include "layout/staff_tie_shape.h"
#include "midi/midi_import.h"
#include "pages.h"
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

// Two staff voices, four systems: a slur from the upper voice's note to the lower voice's note ten
// columns on, over the lower voice's stem-up notes in every column between, and one under the
// upper voice's stem-down notes from the upper voice to the lower; then the same two drawn right
// to left, the upper voice's note ten columns after the lower voice's. The other voice rests
// between the ends.
TEST(SlurClearance, ASlurBetweenTwoVoicesClearsTheNotesBetweenItsEnds) {
    constexpr int32_t kSystems = 4;
    NewScore({kVoiceStaff, kVoiceStaff}, kSystems);
    SetOpeningMeter(4, 4, 96);
    const int32_t n = gFirstNoteColumn;
    for (int32_t system = 0; system < kSystems; ++system) {
        const bool rightToLeft = system >= 2, below = system % 2 == 1;
        const int32_t upper = 2 * system, lower = upper + 1;
        const int32_t head = rightToLeft ? n + 12 : n + 2, tail = rightToLeft ? n + 2 : n + 12;
        const int32_t first = std::min(head, tail), last = std::max(head, tail);
        // The voice whose notes stand between the ends: the lower under a slur over them, the
        // upper over one under them; the other has notes only outside them, and its own end.
        for (const int32_t line : {upper, lower}) {
            const int32_t slot = line == upper ? kD5 : kG4;
            const bool between = (line == lower) != below;
            StaffHead(line);
            for (int32_t c = n; c < gEndColumn - 1; ++c) {
                if (between ? c > first && c < last : (c < first || c > last) && (c - n) % 2 == 0)
                    Note(kVoiceStaff, c, line, slot);
            }
            Barline(gEndColumn - 1, line, system == kSystems - 1 ? kCodeFinalBarline : kCodeBarline);
        }
        Note(kVoiceStaff, head, upper, kD5);
        Note(kVoiceStaff, tail, lower, kG4);
        Arc(false, 7 + system, head, upper, kD5, tail, lower, kG4, below ? kBelow : kAbove);
        SetItemAttr(head, upper, kD5, kAttrFlags, 1);
        SetItemAttr(tail, lower, kG4, kAttrFlags, 1);
    }
    const fs::path score = WrittenFilesFolder("slur_clearance") / "two_voice_slurs.mjp";
    ASSERT_TRUE(WriteOpenScore(score));
    int curves = 0;
    DrawEverywhere(score, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool screen) {
        CheckCurves(where, marks, screen, &curves);
    });
    EXPECT_GE(curves, 3 * kSystems);
}

// ---- slurs and ties as a user makes them ----

// `enter` run on the score in `from` opened as the program opens it (its pages laid out, so that
// the clicks land where the user sees the notes), and the score then written into `to`.
void EnterOnOpenScore(const fs::path& from, const fs::path& to, const std::function<void()>& enter) {
    bool entered = false;
    const PagesResult r = DrawScorePages(from.string(), 1.0f, ScreenPage, [&](int, QtImageDevice&) {
        enter();
        entered = true;
        ScopedMessageBoxes boxes;
        EXPECT_TRUE(WriteScoreFile(U16(to), 0, ScoreLastLine(), false));
        return false;
    });
    ASSERT_TRUE(entered) << r.message;
}

// The slur tool's two clicks, from (column, line, slot) to (column2, line2, slot2).
void SlurByClicks(int32_t column, int32_t line, int32_t slot, int32_t column2, int32_t line2, int32_t slot2) {
    PressButton(kToolSlur);
    ClickCell(column, line, slot);
    ClickCell(column2, line2, slot2);
}

// The ends of a line drawn as "line x1,y1-x2,y2" (a beam), and the pen's width.
struct DrawnLine {
    QPointF a, b;
    double width = 0;
};
bool ParseLine(const InkMark& m, DrawnLine& line) {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (std::sscanf(m.what.c_str(), "line %d,%d-%d,%d", &x1, &y1, &x2, &y2) != 4) return false;
    line = {QPointF(x1, y1), QPointF(x2, y2), m.box.width() - std::abs(x2 - x1)};
    return true;
}

// True where a point of the curve comes within the pen's half width of the line (a beam), less
// half a pixel.
bool CurveMeetsLine(const InkMark& arc, const DrawnLine& line) {
    const QPointF ab = line.b - line.a;
    const double length2 = QPointF::dotProduct(ab, ab);
    for (const QPointF& q : arc.curve) {
        const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(q - line.a, ab) / length2, 0.0, 1.0) : 0.0;
        const QPointF d = q - (line.a + ab * t);
        if (std::hypot(d.x(), d.y()) < line.width / 2 - 0.5) return true;
    }
    return false;
}

// Whether a head or stem is the note a curve's end stands at: within a head's width of the end
// across, and the end no further from it than two heads' heights (a slur's end stands past its
// head or its stem's end).
bool AtAnEnd(const InkMark& arc, const InkMark& m, double headWidth, double headHeight) {
    for (const QPointF& end : {arc.curve.front(), arc.curve.back()}) {
        const double across = std::abs(m.box.center().x() - end.x());
        const double along = std::max({0.0, m.box.top() - end.y(), end.y() - m.box.bottom()});
        if (across <= headWidth + 1 && along <= 2 * headHeight) return true;
    }
    return false;
}

// Every slur or tie curve of the page that `wanted` picks, against the heads, stems, signs and
// beams (of any row) between its ends: none runs through one, its own notes' heads and stems
// aside. Returns the curves checked.
int CheckClearOfNotes(const std::string& where, const std::vector<InkMark>& drawn,
                      const std::function<bool(const InkMark&)>& wanted) {
    const std::vector<InkMark> marks = WithStems(drawn);
    double headWidth = 0, headHeight = 0;
    for (const InkMark& m : marks) {
        if (m.kind != MarkKind::kHead) continue;
        headWidth = std::max(headWidth, m.box.width());
        headHeight = std::max(headHeight, m.box.height());
    }
    int curves = 0;
    for (const InkMark& arc : marks) {
        if (arc.kind != MarkKind::kArc || arc.curve.size() < 2 || arc.row < 0 || !wanted(arc)) continue;
        ++curves;
        const double left = std::min(arc.curve.front().x(), arc.curve.back().x());
        const double right = std::max(arc.curve.front().x(), arc.curve.back().x());
        for (const InkMark& m : marks) {
            if (m.box.right() <= left || m.box.left() >= right) continue;
            bool meets = false;
            if (m.kind == MarkKind::kSlopedLine) {
                DrawnLine line;
                meets = ParseLine(m, line) && CurveMeetsLine(arc, line);
            } else if (m.kind == MarkKind::kAccidental) {
                meets = CurveEnters(arc, m.box);
            } else if (m.kind == MarkKind::kHead || m.kind == MarkKind::kStem) {
                meets = !AtAnEnd(arc, m, headWidth, headHeight) && CurveEnters(arc, m.box);
            }
            EXPECT_FALSE(meets) << where << " row " << arc.row << ": the curve at " << Box(arc) << " runs through the "
                                << MarkKindName(m.kind) << " at " << Box(m) << " of row " << m.row;
        }
    }
    return curves;
}

// Staff positions under the staff and over it (treble clef).
constexpr int32_t kOverTheStaff = 18;

// A one-voice score of four systems: the falling line G G F F | E E D on each of the first three,
// a slur set under it with the slur tool, the curve dialog's "曲線向下" chosen before it closes:
// from G's head to D's head, from G's head to a click over D's stem above the staff, and from a
// click over G's stem to D's head. Each slur is written under its notes, and at 100 %, 200 % and
// in print both its ends stand under their notes and the curve runs through no head, stem or sign
// between them.
TEST(SlurClearance, ASlurSetUnderItsNotesWithCurveDownHasBothEndsUnderThemAndClearsWhatItPasses) {
    NewScore({kVoiceStaff}, 4);
    SetOpeningMeter(4, 4, 96);
    const int32_t n = gFirstNoteColumn;
    const int32_t falling[] = {kG4, kG4, kF4, kF4, 0, kE4, kE4, kD4};
    for (int32_t line = 0; line < 4; ++line) {
        StaffHead(line);
        Barline(gEndColumn - 1, line, line == 3 ? kCodeFinalBarline : kCodeBarline);
        if (line == 3) continue;
        for (int32_t k = 0, c = n; k < 8; ++k, c += 2) {
            if (falling[k] == 0) Barline(c, line);
            else Note(kVoiceStaff, c, line, falling[k]);
        }
    }
    const int32_t last = n + 14;  // the D
    const fs::path typed = WrittenFilesFolder("slur_clearance") / "falling_lines.mjp";
    ASSERT_TRUE(WriteOpenScore(typed));
    const fs::path slurred = WrittenFilesFolder("slur_clearance") / "falling_lines_slurred.mjp";
    struct Clicks {
        int32_t headSlot, tailSlot;
    };
    const Clicks clicks[] = {{kG4, kD4}, {kG4, kOverTheStaff}, {kOverTheStaff, kD4}};
    EnterOnOpenScore(typed, slurred, [&] {
        ScopedArcEntryView view;
        view.view.script = [](BezierDialogModel& dialog) { dialog.CurveDown(); };
        ScopedMessageBoxes boxes;
        for (int32_t line = 0; line < 3; ++line) {
            SlurByClicks(n, line, clicks[line].headSlot, last, line, clicks[line].tailSlot);
            ArcMarkerFields f;
            const int32_t tail = FindItemBySlot(last, line, clicks[line].tailSlot);
            ASSERT_TRUE(tail > 0 && ParseArcMarker(GetItemText(last, line, tail, ByNumber(kAttrText)), kSlurTailKind, f))
                << "line " << line << ": the slur's tail is written";
            EXPECT_TRUE(StaffCurveSides(f.a1, f.r1, f.a2, f.r2).below) << "line " << line << ": written under its notes";
        }
        EXPECT_EQ(view.view.dialogs.size(), 3u);
    });

    int curves = 0;
    DrawEverywhere(slurred, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool) {
        curves += CheckClearOfNotes(where, marks, [](const InkMark&) { return true; });
        for (const InkMark& arc : marks) {
            if (arc.kind != MarkKind::kArc || arc.curve.size() < 2 || arc.row < 0) continue;
            // Both ends under the notes they stand at: under the lowest head of their column.
            for (const QPointF& end : {arc.curve.front(), arc.curve.back()}) {
                const InkMark* head = HeadNear(marks, arc.row, end.x());
                ASSERT_NE(head, nullptr);
                EXPECT_GE(end.y(), head->box.bottom()) << where << " row " << arc.row << ": the end of the slur at "
                                                       << Box(arc) << " stands over its note's head at " << Box(*head);
            }
        }
    });
    EXPECT_EQ(curves, 3 * (2 * 2 + 1)) << "three slurs, each drawn twice on the screen at two zooms and once in print";
}

// A tone of a played file: its start and length in ticks of 480 a quarter, and its key.
struct Tone {
    int start, length, key;
};

// A format 1 file of `tracks` (one voice each, on channels 0, 1, …) in the meter, 120 quarters a
// minute.
std::string PlayedFile(const std::vector<std::vector<Tone>>& tracks, int beats) {
    constexpr int kDivision = 480;
    std::string tempo = std::string("\0\xFF\x51\x03\x07\xA1\x20\0\xFF\x58\x04", 11);
    tempo += {static_cast<char>(beats), 0x02, 0x18, 0x08};
    std::string file = midi_bytes::Format1Header(static_cast<int>(tracks.size()) + 1, kDivision);
    file += midi_bytes::Chunk("MTrk", tempo + std::string("\0\xFF\x2F\0", 4));
    for (size_t v = 0; v < tracks.size(); ++v) {
        std::vector<std::tuple<int, int, int>> events;  // tick, on (1) or off (0), key
        for (const Tone& t : tracks[v]) {
            events.emplace_back(t.start, 1, t.key);
            events.emplace_back(t.start + t.length, 0, t.key);
        }
        std::sort(events.begin(), events.end());
        std::string track;
        int now = 0;
        const char channel = static_cast<char>(v);
        for (const auto& [tick, on, key] : events) {
            midi_bytes::AppendVlq(track, static_cast<uint32_t>(tick - now));
            now = tick;
            track += {static_cast<char>((on ? 0x90 : 0x80) | channel), static_cast<char>(key),
                      static_cast<char>(on ? 80 : 0)};
        }
        track += std::string("\0\xFF\x2F\0", 4);
        file += midi_bytes::Chunk("MTrk", track);
    }
    return file;
}

// `bytes` written to `name`.mid in `out`, imported with "调入MIDI" into a new staff score and
// saved as `name`.mus: that file, or an empty path, the failure noted, where either failed.
fs::path ImportedStaffScore(const fs::path& out, const std::string& name, const std::string& bytes) {
    const fs::path midi = out / (name + ".mid");
    {
        std::ofstream file(midi, std::ios::binary);
        file << bytes;
    }
    NewScore({kVoiceStaff}, 1);
    {
        ScopedMessageBoxes boxes;
        if (!ImportMidiFile(U16(midi))) {
            ADD_FAILURE() << "the import of " << midi;
            return {};
        }
    }
    const fs::path score = out / (name + ".mus");
    if (!WriteOpenScore(score)) {
        ADD_FAILURE() << "the save of " << score;
        return {};
    }
    return score;
}

// Four voices in 4/4, a staff each. In each measure one voice runs four sixteenths (a beamed group)
// and then plays a signed quarter, while the voice under it plays a ♯C at that quarter's time; the
// other voices hold long notes. The voice that runs goes down from measure to measure. In the
// first three measures a run rises by steps and falls to a D♯ under its last note; in the later
// ones it falls from a leap, so that its first note's stem reaches past a stem's own length to
// the beams, and goes on to a G♯.
std::string FourVoicesWithRunsOverSharpCs() {
    const int steps[4][5] = {{76, 77, 79, 81, 75}, {64, 65, 67, 69, 63}, {52, 53, 55, 57, 51}, {40, 41, 43, 45, 39}};
    const int leaps[4][5] = {{84, 77, 76, 74, 80}, {72, 65, 64, 62, 68}, {60, 53, 52, 50, 56}, {48, 41, 40, 38, 44}};
    const int sharpC[4] = {73, 61, 49, 37};
    const int held[4] = {72, 60, 48, 36};
    std::vector<std::vector<Tone>> voices(4);
    for (int m = 0; m < 9; ++m) {
        const int at = m * 1920;
        const int run = m % 3;
        const auto& keys = m < 3 ? steps : leaps;
        for (int v = 0; v < 4; ++v) {
            std::vector<Tone>& tones = voices[static_cast<size_t>(v)];
            if (v == run) {
                for (int k = 0; k < 4; ++k) tones.push_back({at + k * 120, 120, keys[v][k]});
                tones.push_back({at + 480, 480, keys[v][4]});
                tones.push_back({at + 960, 960, keys[v][3]});
            } else if (v == run + 1) {
                tones.push_back({at, 480, held[v] + 4});
                tones.push_back({at + 480, 480, sharpC[v]});
                tones.push_back({at + 960, 960, held[v] + 2});
            } else {
                tones.push_back({at, 1920, held[v] + (v == 0 ? 7 : 0)});
            }
        }
    }
    return PlayedFile(voices, 4);
}

// A staff note of the line in the column that `is` picks: its slot, -1 where none.
int32_t NoteIn(int32_t column, int32_t line, const std::function<bool(const ScoreItem&)>& is) {
    for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item != nullptr && item->code == kCodeStaffNote && item->pitch != kStaffKindRest && is(*item))
            return item->slot;
    }
    return -1;
}

bool Sixteenth(const ScoreItem& i) { return i.duration == kDurationSixteenth; }
bool Signed(const ScoreItem& i) { return i.accidental != 0; }
bool Free(const ScoreItem& i) { return i.text.empty(); }
bool AnyNote(const ScoreItem&) { return true; }

// The slurs of FourVoicesWithRunsOverSharpCs: from each run to the ♯C under its signed quarter,
// from the run's first note where it leaps from it, else from its last. Counts the slurs entered
// and those from a leap.
void SlursFromRunsToSharpCs(int& slurs, int& leaps) {
    for (int32_t line = 0; line + 1 <= ScoreLastLine(); ++line) {
        if (line % gVoiceCount == gVoiceCount - 1) continue;
        for (int32_t c = gFirstNoteColumn; c < gEndColumn - 1; ++c) {
            const int32_t head = NoteIn(c, line, Sixteenth);
            if (head < 0 || (c > gFirstNoteColumn && NoteIn(c - 1, line, Sixteenth) >= 0)) continue;
            // The run from c, and the signed quarter after it.
            std::vector<int32_t> run = {c};
            for (int32_t k = c + 1; k < gEndColumn - 1 && run.size() < 5; ++k)
                if (NoteIn(k, line, AnyNote) >= 0) run.push_back(k);
            if (run.size() < 5 || NoteIn(run[4], line, Signed) < 0) continue;
            const int32_t tail = NoteIn(run[4], line + 1, Signed);
            if (tail < 0) continue;
            const bool leap = std::abs(NoteIn(run[1], line, AnyNote) - head) >= 3;
            const int32_t from = leap ? c : run[3];
            SlurByClicks(from, line, NoteIn(from, line, AnyNote), run[4], line + 1, tail);
            ++slurs;
            leaps += leap ? 1 : 0;
        }
    }
}

// The slurs of FourVoicesWithRunsOverSharpCs drawn right to left: from each run's signed quarter
// back to the next voice's note in the run's first column, over the run's beamed sixteenths and
// with the ♯C under the head. Clicked from the head to the tail, and (every second run) from the
// tail, the later voice's note, to the head.
void SlursBackFromSignedQuartersToRuns(int& slurs, int&) {
    for (int32_t line = 0; line + 1 <= ScoreLastLine(); ++line) {
        if (line % gVoiceCount == gVoiceCount - 1) continue;
        for (int32_t c = gFirstNoteColumn; c < gEndColumn - 1; ++c) {
            if (NoteIn(c, line, Sixteenth) < 0 || (c > gFirstNoteColumn && NoteIn(c - 1, line, Sixteenth) >= 0)) continue;
            std::vector<int32_t> run = {c};
            for (int32_t k = c + 1; k < gEndColumn - 1 && run.size() < 5; ++k)
                if (NoteIn(k, line, AnyNote) >= 0) run.push_back(k);
            if (run.size() < 5 || NoteIn(run[4], line, Signed) < 0) continue;
            const int32_t tail = NoteIn(c, line + 1, AnyNote);
            if (tail < 0) continue;
            const int32_t head = NoteIn(run[4], line, Signed);
            if (slurs % 2 == 0) SlurByClicks(run[4], line, head, c, line + 1, tail);
            else SlurByClicks(c, line + 1, tail, run[4], line, head);
            ++slurs;
        }
    }
}

// The slurs of a played piece: from a sixteenth of a voice to the first signed note of the next
// voice within six columns after it, up to twenty of them.
void SlursFromSixteenthsToSignedNotes(int& slurs, int&) {
    for (int32_t line = 0; line + 1 <= ScoreLastLine() && slurs < 20; ++line) {
        if (line % gVoiceCount == gVoiceCount - 1) continue;
        for (int32_t c = gFirstNoteColumn; c < gEndColumn - 1 && slurs < 20; ++c) {
            const int32_t head = NoteIn(c, line, [](const ScoreItem& i) { return Sixteenth(i) && Free(i); });
            if (head < 0) continue;
            for (int32_t c2 = c + 1; c2 < std::min(c + 6, gEndColumn - 1); ++c2) {
                const int32_t tail = NoteIn(c2, line + 1, [](const ScoreItem& i) { return Signed(i) && Free(i); });
                if (tail < 0) continue;
                SlurByClicks(c, line, head, c2, line + 1, tail);
                ++slurs;
                c = c2;
                break;
            }
        }
    }
}

// Four-voice pieces in 4/4 imported with "调入MIDI" into staff rows: FourVoicesWithRunsOverSharpCs,
// and a played piece of runs in four voices. With the slur tool, slurs from a voice's sixteenth to
// the next voice's ♯C (or signed note), and slurs drawn right to left from a run's signed quarter
// back to the next voice's note under the run's start, answered 是 at "请选择弧线的类型" where asked
// (one curve from voice to voice): at 100 %, 200 % and in print each runs through no head, stem,
// sign or beam of either voice, the signed quarter of its own first voice beside the ♯C among them.
TEST(SlurClearance, ASlurFromAVoicesSixteenthToTheNextVoicesSharpClearsTheNotesSignsAndBeamsOfBoth) {
    struct Piece {
        const char* name;
        std::string midi;
        void (*slurs)(int& slurs, int& leaps);
        int least, leastLeaps;
    };
    const Piece pieces[] = {
        {"four_voices_runs", FourVoicesWithRunsOverSharpCs(), &SlursFromRunsToSharpCs, 6, 3},
        {"four_voices_played", played::PlayedPieceFile(played::kFourVoicesOfRunsInFourFour), &SlursFromSixteenthsToSignedNotes, 15, 0},
        {"four_voices_runs_back", FourVoicesWithRunsOverSharpCs(), &SlursBackFromSignedQuartersToRuns, 6, 0},
    };
    const fs::path out = WrittenFilesFolder("slur_clearance");
    for (const Piece& piece : pieces) {
        SCOPED_TRACE(piece.name);
        const fs::path imported = ImportedStaffScore(out, piece.name, piece.midi);
        ASSERT_FALSE(imported.empty());
        ASSERT_EQ(gVoiceCount, 4);
        const fs::path slurred = out / (std::string(piece.name) + "_slurred.mus");
        int slurs = 0, leaps = 0;
        EnterOnOpenScore(imported, slurred, [&] {
            ScopedMessageBoxes boxes;
            boxes.boxes.defaultAnswer = kAnswerYes;
            piece.slurs(slurs, leaps);
        });
        ASSERT_GE(slurs, piece.least) << "slurs from a voice to the next";
        EXPECT_GE(leaps, piece.leastLeaps) << "slurs from the first notes of leaping runs";
        int curves = 0;
        DrawEverywhere(slurred, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool) {
            // The curves from one row to another: their ends stand on two rows.
            curves += CheckClearOfNotes(where, marks, [&](const InkMark& arc) {
                return std::abs(arc.curve.front().y() - arc.curve.back().y()) > arc.box.height() / 2 &&
                       arc.box.height() > 4 * 8;
            });
        });
        EXPECT_GE(curves, slurs * 5) << "every slur drawn twice on the screen at two zooms and once in print";
    }
}

// Four voices in 4/4, a staff each: the first and the third play eighths in beamed pairs between
// quarters, the first over the middle line (its stems down), the third under it (its stems up),
// each pair of every second measure ending on a tone with a sign; the other two hold half notes.
std::string FourVoicesWithEighthPairs() {
    std::vector<std::vector<Tone>> voices(4);
    const int pairs[2][3] = {{72, 74, 76}, {57, 59, 60}};
    for (int m = 0; m < 6; ++m) {
        const int at = m * 1920;
        for (int k = 0; k < 2; ++k) {
            std::vector<Tone>& run = voices[static_cast<size_t>(2 * k)];
            const int* keys = pairs[k];
            const int shift = m % 2;  // the pair on the first and the third beat, or the second and the fourth
            for (int beat = 0; beat < 4; ++beat) {
                const int b = at + beat * 480;
                if (beat % 2 == shift) {
                    // In every second measure the pair ends on a tone that carries a sign.
                    const int sign = m % 2 == 1 ? (k == 0 ? 1 : -1) : 0;
                    run.push_back({b, 240, keys[0]});
                    run.push_back({b + 240, 240, keys[1] + sign});
                } else {
                    run.push_back({b, 480, keys[2]});
                }
            }
            voices[static_cast<size_t>(2 * k + 1)].push_back({at, 960, 64 - 12 * k});
            voices[static_cast<size_t>(2 * k + 1)].push_back({at + 960, 960, 62 - 12 * k});
        }
    }
    return PlayedFile(voices, 4);
}

// The piece imported with "调入MIDI" into staff rows, a slur over each pair of eighths of the first
// and the third voice made with the slur tool: at 100 %, 200 % and in print each stands over its
// pair (under it for the third voice's) clear of every head, its own notes' heads among them, so
// that none lies hidden in the heads it joins, and of the sign of its end note.
TEST(SlurClearance, ASlurOverAPairOfBeamedEighthsOfAFourPartScoreStandsClearOfItsHeads) {
    const fs::path out = WrittenFilesFolder("slur_clearance");
    const fs::path imported = ImportedStaffScore(out, "four_voices_eighth_pairs", FourVoicesWithEighthPairs());
    ASSERT_FALSE(imported.empty());
    ASSERT_EQ(gVoiceCount, 4);
    const fs::path slurred = out / "four_voices_eighth_pairs_slurred.mus";
    int slurs = 0;
    const auto eighth = [](const ScoreItem& i) { return i.duration == kDurationEighth; };
    EnterOnOpenScore(imported, slurred, [&] {
        ScopedMessageBoxes boxes;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line) {
            if (line % gVoiceCount != 0 && line % gVoiceCount != 2) continue;
            int32_t first = -1;
            for (int32_t c = gFirstNoteColumn; c < gEndColumn - 1; ++c) {
                if (NoteIn(c, line, AnyNote) < 0) continue;
                if (NoteIn(c, line, eighth) < 0) {
                    first = -1;
                } else if (first < 0) {
                    first = c;
                } else {
                    SlurByClicks(first, line, NoteIn(first, line, AnyNote), c, line, NoteIn(c, line, AnyNote));
                    ++slurs;
                    first = -1;
                }
            }
        }
    });
    ASSERT_GE(slurs, 2 * 12) << "a slur over each pair";
    int curves = 0, signs = 0;
    DrawEverywhere(slurred, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool) {
        for (const InkMark& arc : marks) {
            if (arc.kind != MarkKind::kArc || arc.curve.size() < 2) continue;
            ++curves;
            for (const InkMark& head : marks) {
                if (head.kind != MarkKind::kHead) continue;
                EXPECT_FALSE(CurveEnters(arc, head.box))
                    << where << " row " << arc.row << ": the slur at " << Box(arc) << " runs into the head at "
                    << Box(head);
            }
            // Nor into a sign between its ends, its end note's own among them.
            const double left = std::min(arc.curve.front().x(), arc.curve.back().x());
            const double right = std::max(arc.curve.front().x(), arc.curve.back().x());
            for (const InkMark& sign : marks) {
                if (sign.kind != MarkKind::kAccidental || sign.row != arc.row) continue;
                if (sign.box.right() <= left || sign.box.left() >= right) continue;
                ++signs;
                EXPECT_FALSE(CurveEnters(arc, sign.box))
                    << where << " row " << arc.row << ": the slur at " << Box(arc) << " runs into the sign at "
                    << Box(sign);
            }
        }
    });
    EXPECT_GE(curves, 3 * slurs) << "every slur drawn twice on the screen at two zooms and once in print";
    EXPECT_GT(signs, 0) << "signs between slurs' ends checked";
}

// A played piece in 2/4 whose dotted quarters are tied over the barline to a quarter: single notes
// on the lines over the middle line (their dots in the space above, under the tie over them) and
// in a space, and chords: a high tone over a low one (the stem up, the high tone's tie over it
// past the stem), and two tones a third or a fourth apart under the middle line, both tied under
// them (the lower tone's dot under the upper tone's tie).
std::string DottedNotesTiedOver() {
    std::vector<Tone> tones;
    const std::vector<std::vector<int>> dotted = {{74}, {77}, {72}, {74, 60}, {77, 60}, {69, 65}, {67, 63}, {71, 67}};
    for (size_t m = 0; m < dotted.size(); ++m) {
        const int at = static_cast<int>(m) * 1920;
        tones.push_back({at, 240, 62});
        for (int key : dotted[m]) tones.push_back({at + 240, 720 + 480, key});
        tones.push_back({at + 1440, 480, 69});
    }
    return PlayedFile({tones}, 2);
}

// The piece imported with "调入MIDI" into a staff row: no tie comes within a pixel of white of an
// augmentation dot, at 100 %, 200 % and in print (a pixel of the screen at 100 %).
TEST(SlurClearance, ATieLeavingADottedNoteNeverTouchesADot) {
    const fs::path out = WrittenFilesFolder("slur_clearance");
    const fs::path score = ImportedStaffScore(out, "dotted_ties", DottedNotesTiedOver());
    ASSERT_FALSE(score.empty());
    int ties = 0, dots = 0;
    DrawEverywhere(score, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool screen) {
        // White between the tie's line and the dot's ink: a pixel and the pen's half width on the
        // screen; a pixel of the screen (six of the printer's) in print.
        const double white = screen ? 1.5 : 15.0 / kPrinterTwipsPerPixel;
        for (const InkMark& dot : marks) {
            if (dot.kind != MarkKind::kDot || dot.what != "glyph 96") continue;
            ++dots;
            for (const InkMark& arc : marks) {
                if (arc.kind != MarkKind::kArc || arc.curve.size() < 2) continue;
                double gap = 1e9;
                for (const QPointF& q : arc.curve) {
                    const double dx = std::max({0.0, dot.box.left() - q.x(), q.x() - dot.box.right()});
                    const double dy = std::max({0.0, dot.box.top() - q.y(), q.y() - dot.box.bottom()});
                    gap = std::min(gap, std::hypot(dx, dy));
                }
                EXPECT_GE(gap, white) << where << ": the tie at " << Box(arc) << " touches the dot at " << Box(dot);
            }
        }
        for (const InkMark& arc : marks) ties += arc.kind == MarkKind::kArc ? 1 : 0;
    });
    EXPECT_GE(dots, 3 * 10) << "every dotted note's dot drawn";
    EXPECT_GE(ties, 3 * 10) << "every tie drawn";
}

// A played piece in 2/4 whose quarters on signed tones are tied over the barline to a quarter of
// the same tone, the sign written again on the note tied into: single notes and a chord of two
// signed tones.
std::string SignedNotesTiedOver() {
    std::vector<Tone> tones;
    // In C major: the plain tones around the tied ones keep the key.
    const std::vector<std::vector<int>> tied = {{66}, {73}, {61}, {68}, {78}, {66, 61}, {75}, {63}};
    const int plain[] = {60, 64, 67, 65, 62, 71, 69, 72};
    for (size_t m = 0; m < tied.size(); ++m) {
        const int at = static_cast<int>(m) * 1920;
        tones.push_back({at, 480, plain[m]});
        for (int key : tied[m]) tones.push_back({at + 480, 960, key});
        tones.push_back({at + 1440, 240, plain[(m + 3) % 8]});
        tones.push_back({at + 1680, 240, plain[(m + 5) % 8]});
    }
    return PlayedFile({tones}, 2);
}

// The piece imported with "调入MIDI" into a staff row: no tie runs into the sign of a note, the
// note it comes to among them, at 100 %, 200 % and in print.
TEST(SlurClearance, ATieIntoANoteWithItsOwnSignStopsBeforeTheSign) {
    const fs::path out = WrittenFilesFolder("slur_clearance");
    const fs::path score = ImportedStaffScore(out, "signed_ties", SignedNotesTiedOver());
    ASSERT_FALSE(score.empty());
    int ties = 0, signs = 0;
    DrawEverywhere(score, [&](const std::string& where, int, const std::vector<InkMark>& marks, bool) {
        for (const InkMark& sign : marks) {
            if (sign.kind != MarkKind::kAccidental) continue;
            ++signs;
            for (const InkMark& arc : marks) {
                if (arc.kind != MarkKind::kArc || arc.curve.size() < 2) continue;
                EXPECT_FALSE(CurveEnters(arc, sign.box))
                    << where << ": the tie at " << Box(arc) << " runs into the sign at " << Box(sign);
            }
        }
        for (const InkMark& arc : marks) ties += arc.kind == MarkKind::kArc ? 1 : 0;
    });
    EXPECT_GE(signs, 3 * 9) << "the signs of the notes tied into drawn";
    EXPECT_GE(ties, 3 * 9) << "every tie drawn";
}

}  // namespace
}  // namespace notarion::slur_clearance
