#include "render/staff_arcs.h"

#include <algorithm>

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
            double maxRise = 0) {
    float clearance = 0;
    return PaintArc(0, head, headSlot, tail, tailSlot, headRow, row, kind, clearance, a1, r1, a2,
                    r2, flag, ArcPen(), maxRise);
}

// True when an item with a text on one of the lines from `first` to `last` is one that `found`
// asks for; the lines are searched from the last back.
template <class Found>
bool AnyArcMarkerOnLines(int32_t first, int32_t last, const Found& found) {
    for (int32_t l = std::min(last, gCellGrid.LastLine()); l >= first; --l) {
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
            if (!CellInGrid(c, l)) continue;
            const int32_t count = gCellGrid(c, l).itemCount;
            for (int32_t n = 1; n <= count; ++n) {
                const ScoreItem* item = CellItem(c, l, n);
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

void DrawRowStartPart(int32_t column, int32_t slot, int32_t shownRow) {
    float head = gFirstNoteColumnReal - kRowStartInset;
    float tail = static_cast<float>(column);
    Paint(head, slot - kStaffSlurRowStartRiseSlots, tail, slot, shownRow, shownRow, kArcShaped,
          kRowStartPartA1, kRowStartPartR1, kRowStartPartA2, kRowStartPartR2, 0, SlurMaxRise());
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
// slot `toY` of the row being drawn, up or down.
void PaintTiePiece(float from, double fromY, int32_t fromRow, float to, double toY, bool up, int32_t shownRow) {
    const double a1 = up ? 6 : -6, a2 = up ? 0.23 : -0.23;
    Paint(from, fromY, to, toY, fromRow, shownRow, kArcShaped, a1, 0.4, a2, 0.4, 0,
          kStaffTieMaxRiseSlots * gLineUnit);
}

// One piece of a tie from column `from` to column `to` at slot `y` of the row, up or down.
void PaintTiePiece(float from, float to, double y, bool up, int32_t shownRow) {
    PaintTiePiece(from, y, shownRow, to, y, up, shownRow);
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
        PaintTiePiece(k + kTieInset, x - kTieInset, y, up, shownRow);
        x = k;
    }
    return x;
}

// A tie whose head stands on an earlier row: from the row start over the notes it holds on its
// slot to the tail, the first piece coming in from before the row's first note.
void DrawTieFromRowStart(int32_t column, int32_t slot, int32_t line, bool up, int32_t shownRow) {
    const int32_t first = DrawTieChain(column, gFirstNoteColumn, slot, line, up, shownRow);
    PaintTiePiece(gFirstNoteColumnReal - kRowStartInset, first - kTieInset, TieY(slot, up), up, shownRow);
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
        PaintTiePiece(x + kTieInset, k - kTieInset, TieY(head.slot, up), up, shownRow);
        x = k;
    }
    PaintTiePiece(x + kTieInset, StaffEndColumn(head.line, x + kTieInset), TieY(head.slot, up), up, shownRow);
}

}  // namespace

void StaffArcState::Push(int32_t column, int32_t slot, int32_t line, int32_t id, int32_t tie) {
    pending.insert(pending.begin(), PendingArc{column, slot, line, 1, id, tie});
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
        const int32_t count = gCellGrid(c, line).itemCount;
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
            DrawStaffArcHint(state, column, slot, line, f.id, row, tie);
        } else {
            DrawStaffArcToTail(state, column, slot, line, f.id, row, kind, f);
        }
    }
}

void DrawStaffArcHint(StaffArcState& state, int32_t column, int32_t slot, int32_t line, int32_t id,
                      int32_t shownRow, int32_t tie) {
    DrawHint(column, slot, line, shownRow, u't', id);
    state.Push(column, slot, line, id, tie);
}

void DrawStaffArcToTail(StaffArcState& state, int32_t column, int32_t slot, int32_t line,
                        int32_t id, int32_t shownRow, std::u16string_view kind,
                        const ArcMarkerFields& m) {
    DrawHint(column, slot, line, shownRow, u'w', id);
    const bool tie = kind == kTieTailKind;
    const bool up = StaffTieGoesUp(m.direction, slot);
    // The part of an arc from the row start: a tie's over the notes it holds on its way.
    const auto fromRowStart = [&] {
        if (tie) {
            DrawTieFromRowStart(column, slot, line, up, shownRow);
        } else {
            DrawRowStartPart(column, slot, shownRow);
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
            PaintTiePiece(hc + kTieInset, TieY(hs, up), LineToShown(hl), c - kTieInset, TieY(s, up), up,
                          shownRow);
        } else if (twoVoices && !tie && SystemOfArcLine(hl) == SystemOfArcLine(line)) {
            // An arc between two voices of one system: one curve from row to row.
            Paint(hc, hs, c, s, LineToShown(hl), shownRow, kArcShaped, m.a1, m.r1, m.a2, m.r2,
                  0, SlurMaxRise());
        } else {
            fromRowStart();
        }
        return;
    }

    const bool continuation = hc <= gFirstNoteColumn && hs == kSlotStaffTop;
    if (kind == kSlurTailKind) {
        if (continuation) {
            hs = s;
            hc = hc - (c - hc);
        }
        Paint(hc, hs, c, s, shownRow, shownRow, kArcShaped, m.a1, m.r1, m.a2, m.r2, 0, SlurMaxRise());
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
        float head = static_cast<float>(e.column);
        float tail = StaffEndColumn(e.line, head);
        // The piece rises to its end at the staff's end; a short one, from the row's last notes,
        // rises less, at the slope of a piece of kRowEndFullRiseColumns.
        const double rise = kStaffSlurRowEndRiseSlots * std::min(1.0, (tail - head) / kRowEndFullRiseColumns);
        Paint(head, e.slot, tail, e.slot - rise, shownRow, shownRow, kArcShaped,
              kRowEndPartA1, kRowEndPartR1, kRowEndPartA2, kRowEndPartR2, 0, SlurMaxRise());
    }
}

void DrawOpenArcsAfterLastColumn(StaffArcState& state, int32_t column, int32_t shownRow) {
    if (column + 1 == gEndColumn) DrawOpenArcsToRowEnd(state, shownRow);
}

}  // namespace notarion
