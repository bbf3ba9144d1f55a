#include "render/staff_arcs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "render/arc_hints.h"
#include "render/arc_paint.h"
#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "texts/ui_fonts.h"
#include "model/line_tables.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/staff_tie_shape.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/staff_frame.h"

namespace notarion {

namespace {

constexpr int32_t kHintCircleRadius = 60;
constexpr int32_t kPlusCode = 43;   // '+': width of the tuplet number
constexpr int32_t kDigitCode = 34;  // '"': height of the tuplet number's line
constexpr float kTieInset = 0.2f;   // columns between a tie segment and its notes
constexpr float kRowStartInset = 0.9f;  // columns before the first note where an arc comes in
constexpr double kRowEndFullRiseColumns = 3.0;  // a slur's piece to the row's end this long rises in full

float ArcPen() { return static_cast<float>(gLineWidths[14]); }

bool IsStaffTieStop(int32_t code) {
    return code == kCodeStaffNote || code == kCodeJianpuNote || code == kCodeSlurStart ||
           code == kCodeSlurEnd;
}

bool IsCountedNote(int32_t code) {
    return code == kCodeStaffNote || code == kCodeJianpuNote || code == 20 || code == -5 ||
           code == -2 || code == -3 || code == -6;
}

// The hint of an arc end: a small circle and the letter with the id, on the screen only.
void DrawHint(int32_t column, int32_t slot, int32_t line, int32_t shownRow, char16_t letter,
              int32_t id) {
    if (gDrawingToPrint != 0 || !ArcHintsShown()) return;
    const ScopedHintColour aid;
    const int32_t x = ColumnToX(column, line);
    const int32_t y = LineSlotToY(slot, shownRow);
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(gZoomedExtraFont.size * gFontZoom);
    DrawCircle(x, y, kHintCircleRadius);
    SetTargetCurrentX(x);
    SetTargetCurrentY(y);
    PrintOnTarget(std::u16string(1, letter) + NumberText(id));
}

float Paint(float& head, double headSlot, float& tail, double tailSlot, int32_t headRow,
            int32_t row, int32_t kind, double a1, double r1, double a2, double r2, int32_t flag,
            double maxRise = 0, const ArcAvoidance* avoid = nullptr) {
    float clearance = 0;
    return PaintArc(0, head, headSlot, tail, tailSlot, headRow, row, kind, clearance, a1, r1, a2,
                    r2, flag, ArcPen(), maxRise, avoid);
}

// Half a staff head's width, in twips.
double HeadHalfWidth() { return kStaffHeadHalfWidthSlots * gLineUnit; }

// What a staff curve from column `from` to column `to` keeps clear of: the heads and stems of
// the notes of `line` (shown on `shownRow`) in the columns between them, its ends' own columns
// left out. Added to `avoid`, whose limit is the band of the row: the curve rises (falls, under
// its notes) no further than the row's ink reaches.
void AddNotesBetween(ArcAvoidance& avoid, int32_t line, int32_t shownRow, float from, float to) {
    const double noteLine = LineSlotToY(0, kSlotMiddle, shownRow);
    const double half = HeadHalfWidth();
    const int32_t first = static_cast<int32_t>(std::floor(std::min(from, to))) + 1;
    const int32_t last = static_cast<int32_t>(std::ceil(std::max(from, to))) - 1;
    for (int32_t c = std::max(first, gFirstNoteColumn); c <= std::min(last, gEndColumn - 1); ++c) {
        const StaffColumnNotes n = StaffNotesOfColumn(c, line);
        if (!n.any) continue;
        const double x = ColumnToXReal(c, line);
        avoid.obstacles.push_back({x - half, noteLine + n.top, x + half, noteLine + n.bottom});
    }
}

// The notes between a curve's ends on the row being drawn, and that row's band as its limit.
ArcAvoidance NotesBetween(int32_t line, int32_t shownRow, float from, float to, bool below) {
    ArcAvoidance avoid;
    avoid.clearance = kStaffArcClearanceSlots * gLineUnit;
    AddNotesBetween(avoid, line, shownRow, from, to);
    avoid.limit = below ? ShownInkBottom(shownRow) : ShownInkTop(shownRow);
    return avoid;
}

// The same for a curve from one row of a system to another: the notes of both between its ends,
// within both rows' bands.
ArcAvoidance NotesBetweenRows(int32_t headLine, int32_t headRow, int32_t line, int32_t shownRow,
                              float from, float to, bool below) {
    ArcAvoidance avoid = NotesBetween(line, shownRow, from, to, below);
    AddNotesBetween(avoid, headLine, headRow, from, to);
    avoid.limit = below ? std::max(ShownInkBottom(headRow), *avoid.limit)
                        : std::min(ShownInkTop(headRow), *avoid.limit);
    return avoid;
}

// Whether a slur with the shape numbers is drawn under its notes.
bool SlurBelow(double a1, double r1, double a2, double r2) {
    const CurveSides sides = StaffCurveSides(a1, r1, a2, r2);
    return sides.below && !sides.above;
}

// Where a slur's end on the note at (column, slot) of `line` stands: at the note, or, where the
// note's stem points to the slur's side, past the stem's end by the clearance, over the stem.
struct SlurEnd {
    float column;
    double slot;
};
SlurEnd SlurEndAt(int32_t column, int32_t slot, int32_t line, bool below) {
    const StaffColumnNotes n = StaffNotesOfColumn(column, line);
    const double u = gLineUnit;
    const double width = ColumnWidth(line);
    if (!n.any || u <= 0 || width <= 0) return {static_cast<float>(column), static_cast<double>(slot)};
    const double clear = kStaffArcClearanceSlots * u;
    const auto stemShift = static_cast<float>(HeadHalfWidth() / width);
    if (!below && n.stemUp) return {column + stemShift, kSlotMiddle + (n.top - clear) / u};
    if (below && n.stemDown) return {column - stemShift, kSlotMiddle + (n.bottom + clear) / u};
    return {static_cast<float>(column), static_cast<double>(slot)};
}

// True when an item with a text on one of the lines from `first` to `last` is one that `found`
// asks for; the lines are searched from the last back.
template <class Found>
bool AnyArcMarkerOnLines(int32_t first, int32_t last, const Found& found) {
    for (int32_t l = std::min(last, gCellGrid.LastLine()); l >= first; --l) {
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
            if (!CellInGrid(c, l)) continue;
            const int32_t count = std::as_const(gCellGrid)(c, l).itemCount;
            for (int32_t n = 1; n <= count; ++n) {
                const ScoreItem* item = ReadCellItem(c, l, n);
                if (item != nullptr && !item->text.empty() && found(item->text)) return true;
            }
        }
    }
    return false;
}

// True when a head marker with the id stands on a line before `line`, that is on an earlier
// row or page than the tail.
bool HeadStandsBefore(int32_t id, int32_t line) {
    return AnyArcMarkerOnLines(0, line - 1, [id](const ScoreItemText& text) {
        for (std::u16string_view kind : {kSlurHeadKind, kTieHeadKind, kTupletHeadKind}) {
            ArcMarkerFields f;
            if (ParseArcMarker(text, kind, f) && f.id == id) return true;
        }
        return false;
    });
}

// The most a slur rises over the line between its ends, in twips.
double SlurMaxRise() { return kStaffSlurMaxRiseSlots * gLineUnit; }

// The piece of a slur that comes in from the row before, to its end at (column, slot): from
// before the row's first note, above its end (below it for a slur under its notes).
void DrawRowStartPart(int32_t column, int32_t slot, int32_t line, int32_t shownRow, bool below) {
    const SlurEnd end = SlurEndAt(column, slot, line, below);
    float head = gFirstNoteColumnReal - kRowStartInset;
    float tail = end.column;
    const double side = below ? -1 : 1;
    const ArcAvoidance avoid = NotesBetween(line, shownRow, head, static_cast<float>(column), below);
    Paint(head, end.slot - side * kStaffSlurRowStartRiseSlots, tail, end.slot, shownRow, shownRow, kArcShaped,
          side * kRowStartPartA1, kRowStartPartR1, side * kRowStartPartA2, kRowStartPartR2, 0, SlurMaxRise(),
          &avoid);
}

// The column, fractional, where the staff of `line` ends on the right (at its last barline, which
// may stand right of its column): the piece of an arc that runs on to the next row ends there,
// as the staff lines do, and never left of its head.
float StaffEndColumn(int32_t line, float headColumn) {
    const float base = ColumnToXReal(gEndColumn - 1, line);
    const float step = ColumnToXReal(gEndColumn, line) - base;
    const float end = step > 0 ? static_cast<float>(gEndColumn - 1) + (StaffLinesRightX(line) - base) / step
                               : static_cast<float>(gEndColumn - 1);
    return std::max(end, headColumn);
}

// The line of the system that holds a line: the systems' voices stand on consecutive lines.
int32_t SystemOfArcLine(int32_t line) { return line / std::max(gVoiceCount, 1); }

// One piece of a tie from column `from` at slot `fromY` of shown row `fromRow` to column `to` at
// slot `toY` of the row being drawn, up or down, clear of the notes of the row between its ends
// (and of the first row's, where it comes from another row of the system).
void PaintTiePiece(float from, double fromY, int32_t fromRow, float to, double toY, bool up, int32_t shownRow) {
    const double a1 = up ? 6 : -6, a2 = up ? 0.23 : -0.23;
    const int32_t line = ShownToLine(shownRow);
    const ArcAvoidance avoid = fromRow == shownRow
                                   ? NotesBetween(line, shownRow, from, to, !up)
                                   : NotesBetweenRows(ShownToLine(fromRow), fromRow, line, shownRow, from, to, !up);
    Paint(from, fromY, to, toY, fromRow, shownRow, kArcShaped, a1, 0.4, a2, 0.4, 0,
          kStaffTieMaxRiseSlots * gLineUnit, &avoid);
}

// One piece of a tie from column `from` to column `to` at slot `y` of the row, up or down.
void PaintTiePiece(float from, float to, double y, bool up, int32_t shownRow) {
    PaintTiePiece(from, y, shownRow, to, y, up, shownRow);
}

// Columns between a tie's end and the note it leaves rightwards (`after`) or comes to from the
// left: past the note's stem where the stem stands on that side of the head and points to the
// tie's side (up on the right of the note a tie over its notes leaves, down on the left of the
// note a tie under its notes comes to), else kTieInset.
float TieInset(int32_t column, int32_t line, bool up, bool after) {
    const StaffColumnNotes n = StaffNotesOfColumn(column, line);
    const double width = ColumnWidth(line);
    if (!(after ? up && n.stemUp : !up && n.stemDown) || width <= 0) return kTieInset;
    const double past = HeadHalfWidth() + kStaffArcClearanceSlots * gLineUnit / 2;
    return std::max(kTieInset, static_cast<float>(past / width));
}

double TieY(int32_t slot, bool up) { return up ? slot - kStaffTieLiftSlots : slot + kStaffTieLiftSlots; }

// The pieces of a tie on the line between the notes on `slot` from column `right` leftwards to
// column `left` (a note at each, or the row's edge for a tie coming in or running on): one
// piece between each two notes it holds. Returns the column of the leftmost note it reached.
int32_t DrawTieChain(int32_t right, int32_t left, int32_t slot, int32_t line, bool up, int32_t shownRow) {
    const double y = TieY(slot, up);
    int32_t x = right;
    for (int32_t k = right - 1; k >= left; --k) {
        if (!IsStaffTieStop(GetItemCode(k, line, slot, 2))) continue;
        PaintTiePiece(k + TieInset(k, line, up, true), x - TieInset(x, line, up, false), y, up, shownRow);
        x = k;
    }
    return x;
}

// A tie whose head stands on an earlier row: from the row start over the notes it holds on its
// slot to the tail, the first piece coming in from before the row's first note.
void DrawTieFromRowStart(int32_t column, int32_t slot, int32_t line, bool up, int32_t shownRow) {
    const int32_t first = DrawTieChain(column, gFirstNoteColumn, slot, line, up, shownRow);
    PaintTiePiece(gFirstNoteColumnReal - kRowStartInset, first - TieInset(first, line, up, false), TieY(slot, up),
                  up, shownRow);
}

// True when a line of the system of `line` holds the tail of the arc with the id, a tie's tail
// for a tie, a slur's or a tuplet's for the others: an arc between two voices of one system is
// one curve from voice to voice; one whose tail stands in a later system runs on to its row's end
// as any other arc.
bool TailInSystem(int32_t id, int32_t line, bool tie) {
    const int32_t first = SystemOfArcLine(line) * std::max(gVoiceCount, 1);
    return AnyArcMarkerOnLines(first, first + std::max(gVoiceCount, 1) - 1, [id, tie](const ScoreItemText& text) {
        ArcMarkerFields f;
        if (tie) return ParseArcMarker(text, kTieTailKind, f) && f.id == id;
        for (std::u16string_view kind : {kSlurTailKind, kTupletTailKind})
            if (ParseArcMarker(text, kind, f) && f.id == id) return true;
        return false;
    });
}

// A tie whose tail stands on a later row: from the head over the notes it holds on its slot to
// the row end, the last piece running on to the staff's end.
void DrawTieToRowEnd(const PendingArc& head, int32_t shownRow) {
    const bool up = head.tie == PendingArc::kTieUp;
    int32_t x = head.column;
    for (int32_t k = head.column + 1; k < gEndColumn; ++k) {
        if (!IsStaffTieStop(GetItemCode(k, head.line, head.slot, 2))) continue;
        PaintTiePiece(x + TieInset(x, head.line, up, true), k - TieInset(k, head.line, up, false), TieY(head.slot, up),
                      up, shownRow);
        x = k;
    }
    const float from = x + TieInset(x, head.line, up, true);
    PaintTiePiece(from, StaffEndColumn(head.line, from), TieY(head.slot, up), up, shownRow);
}

}  // namespace

void StaffArcState::Push(int32_t column, int32_t slot, int32_t line, int32_t id, int32_t tie, bool below) {
    pending.insert(pending.begin(), PendingArc{column, slot, line, 1, id, tie, below});
}

int32_t StaffArcState::Find(int32_t id) const {
    for (int32_t i = static_cast<int32_t>(pending.size()) - 1; i >= 0; --i)
        if (pending[static_cast<size_t>(i)].id == id) return i;
    return -1;
}

void StaffArcState::Remove(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(pending.size())) return;
    pending.erase(pending.begin() + index);
}

int32_t CountNotesInSpan(int32_t firstColumn, int32_t lastColumn, int32_t line) {
    int32_t n = 0;
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        const int32_t count = std::as_const(gCellGrid)(c, line).itemCount;
        for (int32_t i = 1; i <= count; ++i) {
            if (IsCountedNote(GetItemCode(c, line, i, 100))) {
                ++n;
                break;
            }
        }
    }
    return n;
}

void DrawStaffArcMarks(StaffArcState& state, int32_t column, int32_t itemNumber, int32_t line) {
    const std::u16string text = GetItemText(column, line, itemNumber, kItemByNumber);
    const int32_t row = LineToShown(line);
    const int32_t slot = GetItemSlot(column, line, itemNumber);
    ArcMarkerFields f;
    for (std::u16string_view kind : kArcKindsInReadOrder) {
        if (!ParseArcMarker(text, kind, f)) continue;
        const bool head = kind == kSlurHeadKind || kind == kTieHeadKind || kind == kTupletHeadKind;
        if (head) {
            const int32_t tie = kind != kTieHeadKind         ? PendingArc::kNoTie
                                : StaffTieGoesUp(f.direction, slot) ? PendingArc::kTieUp
                                                                    : PendingArc::kTieDown;
            DrawStaffArcHint(state, column, slot, line, f.id, row, tie,
                             kind == kSlurHeadKind && SlurBelow(f.a1, f.r1, f.a2, f.r2));
        } else {
            DrawStaffArcToTail(state, column, slot, line, f.id, row, kind, f);
        }
    }
}

void DrawStaffArcHint(StaffArcState& state, int32_t column, int32_t slot, int32_t line, int32_t id,
                      int32_t shownRow, int32_t tie, bool below) {
    DrawHint(column, slot, line, shownRow, u't', id);
    state.Push(column, slot, line, id, tie, below);
}

void DrawStaffArcToTail(StaffArcState& state, int32_t column, int32_t slot, int32_t line,
                        int32_t id, int32_t shownRow, std::u16string_view kind,
                        const ArcMarkerFields& m) {
    DrawHint(column, slot, line, shownRow, u'w', id);
    const bool tie = kind == kTieTailKind;
    const bool up = StaffTieGoesUp(m.direction, slot);
    const bool below = SlurBelow(m.a1, m.r1, m.a2, m.r2);
    // The part of an arc from the row start: a tie's over the notes it holds on its way.
    const auto fromRowStart = [&] {
        if (tie) {
            DrawTieFromRowStart(column, slot, line, up, shownRow);
        } else {
            DrawRowStartPart(column, slot, line, shownRow, below);
        }
    };
    const int32_t i = state.Find(id);
    if (i == -1) {
        // The head stands on an earlier page: the part of the arc on this page comes from the
        // row start. A tail without any head stays without arc.
        if (HeadStandsBefore(id, line)) fromRowStart();
        return;
    }
    const PendingArc entry = state.pending[static_cast<size_t>(i)];
    float hc = static_cast<float>(entry.column);
    int32_t hs = entry.slot;
    const int32_t hl = entry.line;
    float c = static_cast<float>(column);
    const int32_t s = slot;

    if (hl != line) {
        const bool twoVoices = GetBit(GetItemAttr(column, line, slot, kAttrFlags), 0) == 1;
        if (twoVoices && tie && SystemOfArcLine(hl) == SystemOfArcLine(line)) {
            // A tie between two voices of one system: one piece of a tie's shape from the head's
            // row to the tail's, each end at the tie's height beside its note.
            PaintTiePiece(hc + TieInset(entry.column, hl, up, true), TieY(hs, up), LineToShown(hl),
                          c - TieInset(column, line, up, false), TieY(s, up), up,
                          shownRow);
        } else if (twoVoices && !tie && SystemOfArcLine(hl) == SystemOfArcLine(line)) {
            // An arc between two voices of one system: one curve from row to row, clear of the
            // notes of both between its ends.
            const SlurEnd from = SlurEndAt(entry.column, hs, hl, below), to = SlurEndAt(column, s, line, below);
            hc = from.column;
            c = to.column;
            const ArcAvoidance avoid = NotesBetweenRows(hl, LineToShown(hl), line, shownRow,
                                                        static_cast<float>(entry.column),
                                                        static_cast<float>(column), below);
            Paint(hc, from.slot, c, to.slot, LineToShown(hl), shownRow, kArcShaped, m.a1, m.r1, m.a2, m.r2,
                  0, SlurMaxRise(), &avoid);
        } else {
            fromRowStart();
        }
        return;
    }

    const bool continuation = hc <= gFirstNoteColumn && hs == kSlotStaffTop;
    if (kind == kSlurTailKind) {
        double headSlot = hs, tailSlot = s;
        const ArcAvoidance avoid = NotesBetween(line, shownRow, hc, c, below);
        if (continuation) {
            headSlot = s;
            hc = hc - (c - hc);
        } else {
            // Each end over its note's stem where the stem points to the slur's side.
            const SlurEnd from = SlurEndAt(entry.column, hs, line, below), to = SlurEndAt(column, s, line, below);
            hc = from.column;
            headSlot = from.slot;
            c = to.column;
            tailSlot = to.slot;
        }
        Paint(hc, headSlot, c, tailSlot, shownRow, shownRow, kArcShaped, m.a1, m.r1, m.a2, m.r2, 0, SlurMaxRise(),
              &avoid);
    } else if (tie) {
        // A chain of short curves between the notes on the tail's slot, leftwards to the head.
        DrawTieChain(column, entry.column, s, line, up, shownRow);
    } else if (kind == kTupletTailKind) {
        if (continuation) {
            hs = s;
            hc = hc - (c - hc);
        }
        const float h = Paint(hc, hs, c, s, shownRow, shownRow, kArcSpan, m.a1, m.r1, m.a2, m.r2,
                              -1);
        SetTargetFontName(gDefaultFontName);
        SetTargetFontSize(gZoomedExtraFont.size * gFontZoom / 10 * 11);
        const int32_t n = CountNotesInSpan(static_cast<int32_t>(hc), column, line);
        const double w = gPic0 ? GetGlyphPixelWidth(gPic0, kPlusCode) : 0.0;
        SetTargetCurrentX(RoundToLong(ColumnToXReal(hc + (c - hc) / 2, line) -
                                      w * gScreenTwipsPerPixel / 2));
        SetTargetCurrentY(RoundToLong(LineSlotToY(hs - 1 - h, shownRow) -
                                      MeasureCharHeight(kDigitCode) / 2));
        PrintOnTarget(NumberText(n));
    }
    state.Remove(i);
}

void DrawOpenArcsToRowEnd(StaffArcState& state, int32_t shownRow) {
    const int32_t rowLine = ShownToLine(shownRow);
    for (int32_t i = static_cast<int32_t>(state.pending.size()) - 1; i >= 0; --i) {
        PendingArc& e = state.pending[static_cast<size_t>(i)];
        if (e.id == 0 || e.open != 1 || e.line != rowLine) continue;
        // An arc between two voices of one system is one curve from voice to voice.
        const bool twoVoices = GetBit(GetItemAttr(e.column, e.line, e.slot, kAttrFlags), 0) == 1;
        if (twoVoices && TailInSystem(e.id, e.line, e.tie != PendingArc::kNoTie)) continue;
        e.open = 0;
        if (e.tie != PendingArc::kNoTie) {
            DrawTieToRowEnd(e, shownRow);
            continue;
        }
        // The piece rises to its end at the staff's end (falls, under its notes); a short one,
        // from the row's last notes, rises less, at the slope of a piece of kRowEndFullRiseColumns.
        // It keeps clear of the notes it passes on its way.
        const SlurEnd from = SlurEndAt(e.column, e.slot, e.line, e.below);
        float head = from.column;
        float tail = StaffEndColumn(e.line, head);
        const double side = e.below ? -1 : 1;
        const double rise = kStaffSlurRowEndRiseSlots * std::min(1.0, (tail - head) / kRowEndFullRiseColumns);
        const ArcAvoidance avoid = NotesBetween(e.line, shownRow, static_cast<float>(e.column), tail, e.below);
        Paint(head, from.slot, tail, from.slot - side * rise, shownRow, shownRow, kArcShaped,
              side * kRowEndPartA1, kRowEndPartR1, side * kRowEndPartA2, kRowEndPartR2, 0, SlurMaxRise(), &avoid);
    }
}

void DrawOpenArcsAfterLastColumn(StaffArcState& state, int32_t column, int32_t shownRow) {
    if (column + 1 == gEndColumn) DrawOpenArcsToRowEnd(state, shownRow);
}

}  // namespace notarion
