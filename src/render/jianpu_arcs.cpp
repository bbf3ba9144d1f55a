#include "render/jianpu_arcs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "render/arc_hints.h"
#include "render/arc_paint.h"
#include "render/jianpu_notes.h"
#include "base/numeric.h"
#include "base/text.h"
#include "layout/chord_tones.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "texts/ui_fonts.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

namespace {

constexpr int32_t kHintCircleRadius = 60;
constexpr int32_t kHintShiftX = 60, kHintShiftY = 100;
constexpr float kSmallHintPoints = 9;
constexpr int32_t kSlurRaise = 30;    // twips between a slur and its notes
constexpr int32_t kPlusCode = u'+';   // the tuplet number is centred by the width of "+"
constexpr int32_t kInvalidMarkColour = 4;  // palette red

enum class Tail { kTuplet, kSlur, kOld, kTie };

float ArcPen() { return static_cast<float>(gLineWidths[10]); }

// Digit 9 lowers the arc by one line unit; the others raise it by that many.
int32_t HeightSteps(int32_t digit) { return digit == 9 ? -1 : digit; }

void DrawHint(const JianpuArcEnd& e, std::u16string_view letter, bool circle,
              bool setSize = true) {
    if (gDrawingToPrint != 0 || gPic0 == nullptr || !ArcHintsShown()) return;
    const ScopedHintColour aid;
    SetTargetCurrentX(e.x - kHintShiftX);
    SetTargetCurrentY(e.y - kHintShiftY);
    SetTargetFontName(gDefaultFontName);
    if (setSize) {
        const bool large = letter == kTupletHeadHint || letter == kTupletTailHint ||
                           letter == kTieHeadHint || letter == kTieTailHint;
        SetTargetFontSize(large ? gZoomedExtraFont.size * gFontZoom : kSmallHintPoints);
    }
    PrintOnTarget(letter);
    if (circle) DrawCircle(e.x, e.y, kHintCircleRadius);
}

void SetHead(ArcEndRecord& r, const JianpuArcEnd& e, int32_t state = 1) {
    r.column = e.column;
    r.slot = e.slot;
    r.line = e.line;
    r.state = state;
}

float Paint(double shift, float& head, double headSlot, float& tail, double tailSlot,
            int32_t shownLine, int32_t kind, float& clearance, int32_t flag) {
    return PaintArc(shift, head, headSlot, tail, tailSlot, shownLine, shownLine, kind, clearance, 0,
                    0, 0, 0, flag, ArcPen());
}

bool IsTupletNoteCode(int32_t code) {
    return code == kCodeJianpuNote || code == -2 || code == -3 || code == -5 || code == -6 ||
           code == kCodeStaffNote || code == 20;
}

int32_t Slot23Code(int32_t column, int32_t line) {
    if (!CellInGrid(column, line)) return 0;
    const int32_t n = LocateItemBySlot(column, line, kSlotMiddle);
    return n == 0 ? 0 : GetItemCode(column, line, n, 100);
}

// True when the numbered note at slot 23 of the cell carries a tuplet head mark in one of its
// three mark places.
bool HoldsTupletHeadMark(int32_t column, int32_t line) {
    const std::u16string text = GetItemText(column, line, kSlotMiddle, kAttrText);
    for (size_t start = 0; start + 3 <= text.size() && start <= 14; start += 7)
        if (std::u16string_view(text).substr(start, 3) == u"~ST") return true;
    return false;
}

int32_t CountTupletNotes(const ArcEndRecord& head, const JianpuArcEnd& tail) {
    const int32_t start = head.state == 2 ? gFirstColumn : head.column;
    int32_t count = 0;
    for (int32_t c = start; c <= tail.column; ++c)
        if (IsTupletNoteCode(Slot23Code(c, tail.line))) ++count;
    const int32_t voices = std::max(gVoiceCount, 1);
    if (tail.line / voices != 0 && head.column == gFirstNoteColumn - 1) {
        // A bracket carried from the previous system: add the notes back to its head anchor.
        const int32_t kept = count;
        const int32_t previous = tail.line - voices;
        bool found = false;
        for (int32_t c = gEndColumn; c >= gFirstColumn; --c) {
            const int32_t code = Slot23Code(c, previous);
            if (code == kCodeTupletStart) {
                found = true;
                break;
            }
            if (IsTupletNoteCode(code)) ++count;
            if (IsTupletNoteCode(code) && HoldsTupletHeadMark(c, previous)) {
                // A head mark on a note: that note is the bracket's first.
                found = true;
                break;
            }
        }
        if (!found) count = kept;
    }
    return count;
}

// ---- tuplet brackets that run on to the next row ----

// True when the numbered note at slot 23 of the cell carries a tuplet tail mark.
bool HoldsTupletTailMark(int32_t column, int32_t line) {
    const std::u16string text = GetItemText(column, line, kSlotMiddle, kAttrText);
    for (size_t start = 0; start + 3 <= text.size() && start <= 14; start += 7)
        if (std::u16string_view(text).substr(start, 3) == u"~SW") return true;
    return false;
}

// The column of the tail of a tuplet bracket left open at the end of `line`, on the next row of
// its voice; 0 when that row opens another bracket first or holds no tail.
int32_t TupletTailOnNextRow(int32_t line) {
    const int32_t next = line + std::max(gVoiceCount, 1);
    for (int32_t c = gFirstNoteColumn; c < gEndColumn && CellInGrid(c, next); ++c) {
        const int32_t code = Slot23Code(c, next);
        if (code == kCodeTupletEnd || (code == kCodeJianpuNote && HoldsTupletTailMark(c, next))) return c;
        if (code == kCodeTupletStart || (code == kCodeJianpuNote && HoldsTupletHeadMark(c, next))) return 0;
    }
    return 0;
}

bool HoldsChord(int32_t line, int32_t from, int32_t to) {
    for (int32_t c = std::max(from, gFirstNoteColumn); c <= to; ++c)
        if (CellInGrid(c, line) && IsJianpuChordCell(c, line) == 1) return true;
    return false;
}

int32_t TupletNotesIn(int32_t line, int32_t from, int32_t to) {
    int32_t count = 0;
    for (int32_t c = from; c <= to; ++c)
        if (IsTupletNoteCode(Slot23Code(c, line))) ++count;
    return count;
}

// The left and right edges, the top and the bottom of an arc's ink (its pen's middle), and points
// along it, twips.
struct ArcInk {
    double left = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();
    std::vector<std::pair<double, double>> points;
    // The top of the ink between x0 and x1 (its ends where nothing of it lies there).
    double TopWithin(double x0, double x1) const {
        double t = std::numeric_limits<double>::infinity();
        for (const auto& [x, y] : points)
            if (x >= x0 && x <= x1) t = std::min(t, y);
        return std::isfinite(t) ? t : top;
    }
};

ArcInk InkOfArc(double shift, float hc, double hs, float tc, double ts, int32_t shownLine, int32_t kind, int32_t flag) {
    const ArcFrame frame = ArcFrameForRow(shownLine, shownLine);
    const ArcGeometry g = ComputeArcGeometry(
        {.shift = shift, .headColumn = hc, .headSlot = hs, .tailColumn = tc, .tailSlot = ts, .kind = kind, .directionFlag = flag},
        frame);
    ArcInk ink;
    const auto add = [&](double x, double y) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
        ink.points.emplace_back(x, y);
    };
    for (const ArcPiece& p : g.pieces) {
        if (p.type == ArcPiece::kLine) {
            add(p.x1, p.y1);
            add(p.x2, p.y2);
        } else if (p.type == ArcPiece::kEllipseArc) {
            constexpr int kSteps = 64;
            for (int i = 0; i <= kSteps; ++i) {
                const double a = p.a1 + (p.a2 - p.a1) * i / kSteps;
                add(p.cx + p.rx * std::cos(a), p.cy - p.ry * std::sin(a));
            }
        } else {
            for (const auto& point : p.points) add(point.first * frame.twipsPerPixel, point.second * frame.twipsPerPixel);
        }
    }
    return ink;
}

// A tuplet's number over the middle of one piece of its bracket, a pixel clear above the piece's
// ink (the piece of a bracket split by a row's end is too short to carry the number on it).
void DrawTupletNumberAbove(const ArcInk& ink, int32_t count) {
    if (!std::isfinite(ink.top)) return;
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(gZoomedJianpuNoteFont.size * gFontZoom / 10 * 8);
    const double tpp = gScreenTwipsPerPixel;
    const double w = gPic0 ? GetGlyphPixelWidth(gPic0, kPlusCode) : 0.0;
    const double white = tpp * gZoom + std::max(1.0f, ArcPen()) * tpp / 2;
    const double middle = (ink.left + ink.right) / 2;
    const double top = ink.TopWithin(middle - w / 2 * tpp - white, middle + w / 2 * tpp + white);
    const int32_t x = RoundToLong(middle - w / 2 * tpp);
    const int32_t y = RoundToLong(top - white - MeasureCharHeight(kPlusCode));
    PrintStringAt(x, y, NumberText(count));
}

// How much higher (twips) an arc drawn with `shift` from (hc, hs) to (tc, ts) on the row must
// stand for its ink to pass a pixel above the accidentals raised over the digits of its notes
// and above the high octave dots (up to three) of the notes at `slot`, a chord tone's standing
// further apart than a single note's, and, `overChords`, above the chord tones stacked over them
// with their octave dots (0 when nothing stands there or the arc already clears it). Its ends are its lowest
// ink, so the highest mark among the notes it spans is measured against them.
double LiftOverRaisedAccidentals(double shift, float hc, double hs, float tc, double ts, int32_t shownLine,
                                 int32_t kind, int32_t flag, int32_t slot, bool overChords) {
    const int32_t line = ShownToLine(shownLine);
    double top = 0;
    const int32_t first = std::max<int32_t>(gFirstNoteColumn, static_cast<int32_t>(std::floor(hc)));
    for (int32_t c = first; c <= static_cast<int32_t>(std::ceil(tc)); ++c) {
        top = std::max(top, JianpuRaisedAccidentalTop(c, line, slot));
        top = std::max(top, JianpuHighDotsTop(c, line, slot));
        if (overChords) top = std::max(top, JianpuChordTopAbove(c, line, slot));
    }
    if (top <= 0) return 0;
    const double lowest = InkOfArc(shift, hc, hs, tc, ts, shownLine, kind, flag).bottom;
    if (!std::isfinite(lowest)) return 0;
    const ArcFrame frame = ArcFrameForRow(shownLine, shownLine);
    const double pixel = frame.twipsPerPixel * gZoom;
    const double inkBottom = lowest + std::max(1.0f, ArcPen()) * frame.twipsPerPixel / 2.0;
    return std::max(0.0, inkBottom + pixel - (frame.y(slot) - top));
}

// ---- ties of chord tones ----

// The nearest chord slot over `slot` that holds a numbered note in cell (column, line), or 0 when
// the tone at `slot` is the top of its chord (or no chord tone at all).
int32_t ChordToneAbove(int32_t column, int32_t line, int32_t slot) {
    if (!IsChordSlot(slot) || !CellInGrid(column, line)) return 0;
    int32_t above = 0;
    for (int32_t s : kChordSlots)
        if (s < slot && ItemCodeAtSlot(column, line, s) == kCodeJianpuNote) above = above == 0 ? s : std::max(above, s);
    return above;
}

// The y (twips) a chord tone's digit is drawn at: its slot's, higher by the gaps grown under it.
double ChordToneY(int32_t column, int32_t line, int32_t slot, int32_t shownLine) {
    return LineSlotToY(slot, shownLine) - ChordToneLift(column, line, slot);
}

// A tie of a chord tone that has another tone over it, at its head or its tail, stands in the gap
// between the two digits, above its own digit as a single note's tie does, flatter: its ink
// keeps a pixel of white from the digit under it and from the digit over it, and its ends stand
// beside the octave dots that hang in the gap (they stand over the middles of the digits), a
// pixel clear of them. `head`/`tail` are the ends' columns; a carried end (the tie comes from
// the row before, or runs on to the next row) is drawn as half the arc, from the row's edge.
// False, drawing nothing, when neither end has a tone over its own: a single note's tie, and
// the top tone's of a chord, keep their place over the octave dots.
bool DrawChordToneTie(int32_t headColumn, bool headCarried, int32_t tailColumn, bool tailCarried, int32_t slot,
                      int32_t line, int32_t shownLine) {
    const int32_t headAbove = headCarried ? 0 : ChordToneAbove(headColumn, line, slot);
    const int32_t tailAbove = tailCarried ? 0 : ChordToneAbove(tailColumn, line, slot);
    if (headAbove == 0 && tailAbove == 0) return false;
    const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    const double pixel = tpp * gZoom;
    const double pen = std::max(1.0f, ArcPen()) * tpp;
    const double white = pixel + pen / 2;
    // The ends: beside the octave dots, which stand over the middle of each digit.
    const double dotHalf =
        MeasureCharWidthInFont(kBaseMusicFace, gZoomedJianpuNoteFont.size * gFontZoom, kGlyphOctaveDot) / 2.0;
    const double inset = std::min<double>(dotHalf, gDigitWidth / 4.0) + white;
    double yEnd = std::numeric_limits<double>::infinity();  // the ends' y: over the higher digit
    double yTop = -std::numeric_limits<double>::infinity();  // the highest ink: under the lower digit over them
    double xl = 0, xr = 0;
    const auto end = [&](int32_t column, int32_t above) {
        const double y = ChordToneY(column, line, slot, shownLine);
        yEnd = std::min(yEnd, y - gDigitHalfHeight - white);
        if (above != 0) yTop = std::max(yTop, ChordToneY(column, line, above, shownLine) + gDigitHalfHeight + white);
    };
    if (!headCarried) {
        end(headColumn, headAbove);
        xl = ColumnToX(headColumn, line) + inset;
    }
    if (!tailCarried) {
        end(tailColumn, tailAbove);
        xr = ColumnToX(tailColumn, line) - inset;
    }
    // A carried end stands at the row's edge: the head half a column before the first note
    // column, the tail at the row's end.
    if (headCarried) xl = ColumnToXReal(gFirstNoteColumn - 0.5, line);
    if (tailCarried) xr = ColumnToXReal(static_cast<double>(tailColumn), line);
    if (xr - xl < pixel) return true;
    // Half the tie's length: a carried tie draws the half from its end to its top.
    const double halfWidth = headCarried || tailCarried ? xr - xl : (xr - xl) / 2.0;
    // Flatter than a single note's tie: no higher than a third of its length, two pixels at
    // least, and within the room the digits leave.
    const double height = std::max(std::min(yEnd - yTop, halfWidth * 2 / 3.0), 2 * pixel);
    // An arc of an ellipse from 45 to 135 degrees: its ends at yEnd, its top `height` above them.
    const double rx = halfWidth / std::cos(kArcQuarterAngle);
    const double ry = height / (1 - std::sin(kArcQuarterAngle));
    const double cx = headCarried ? xr - halfWidth : tailCarried ? xl + halfWidth : (xl + xr) / 2.0;
    const double cy = yEnd + ry * std::sin(kArcQuarterAngle);
    ArcGeometry g;
    g.pieces.push_back(EllipseArcPiece(cx, cy, rx, ry, tailCarried ? kArcHalfAngle : kArcQuarterAngle,
                                       headCarried ? kArcHalfAngle : kArcThreeQuarterAngle));
    DrawArcPieces(g, ArcPen());
    return true;
}

// Steps 2 to 6 of every tail: the arc from the remembered head to this tail.
void DrawTail(JianpuArcState& s, ArcEndRecord& head, ArcEndRecord& tailRecord, const JianpuArcEnd& e,
              Tail kind, int32_t digit) {
    tailRecord.column = e.column;
    tailRecord.slot = e.slot;
    float hc = static_cast<float>(head.column);
    double hs = head.slot;
    float tc = static_cast<float>(e.column);
    double ts = e.slot;

    int32_t count = 0;
    if (kind == Tail::kTuplet) {
        count = CountTupletNotes(head, e);
        const bool valid = GetItemText(e.column, e.line, e.slot, kAttrText) == u"357尾" ||
                           (count >= 2 && count <= 7);
        if (!valid) {
            // Not drawn and not removed: a warning mark on the screen shows where it stands.
            if (gDrawingToPrint == 0 && gPic0 != nullptr) {
                const int32_t saved = gPic0->ForeColour().ToRgbLong();
                gPic0->SetForeColour(PaletteColour(kInvalidMarkColour));
                SetTargetFontName(gDefaultFontName);
                SetTargetFontSize(gZoomedJianpuNoteFont.size * gFontZoom / 10 * 8);
                PrintStringAt(ColumnToX(hc + (tc - hc) / 2, 0, e.line), e.y - 3 * RoundToLong(gLineUnit),
                              kInvalidTupletMark);
                gPic0->SetForeColour(Colour::FromRgbLong(saved));
            }
            head = ArcEndRecord{};
            return;
        }
    }

    if (hc <= gFirstNoteColumn && hs == kSlotStaffTop) {
        hs = ts;
        hc = hc - (tc - hc);
    }
    const int32_t line = ShownToLine(e.shownLine);
    if (kind == Tail::kTie && digit == 0 &&
        DrawChordToneTie(head.column, head.column < gFirstNoteColumn, e.column, false, e.slot, line, e.shownLine)) {
        head = ArcEndRecord{};
        return;
    }
    // A chord tone over a grown gap stands higher than its slot: an arc joins its ends where
    // they are drawn (a fraction of a slot higher).
    if (gLineUnit > 0) {
        if (hs == head.slot) hs -= ChordToneLift(head.column, line, head.slot) / gLineUnit;
        ts -= ChordToneLift(e.column, line, e.slot) / gLineUnit;
    }
    const double off = LowestOctaveDotOffset(RoundToLong(hc), RoundToLong(tc), e.slot, line);
    double shift = off;
    if (kind == Tail::kTuplet || kind == Tail::kTie) shift = off - gLineUnit * HeightSteps(digit);
    if (kind == Tail::kSlur) shift = off - kSlurRaise - gLineUnit * HeightSteps(digit);
    float clearance = 0;
    const int32_t arcKind = kind == Tail::kTie ? kArcNumberedTie : gArcStyle;
    const int32_t flag = kind == Tail::kTuplet ? -1 : 0;
    // A tuplet's bracket and a slur span whole chords; a tie joins one tone to the same tone.
    const bool overChords = kind == Tail::kTuplet || kind == Tail::kSlur;
    shift -= LiftOverRaisedAccidentals(shift, hc, hs, tc, ts, e.shownLine, arcKind, flag, e.slot, overChords);
    // The piece of a bracket over chords carried from the row before: the number stands over
    // it, clear of it, unless it was drawn over the longer piece on that row.
    const bool carriedOverChords = kind == Tail::kTuplet && head.column < gFirstNoteColumn && s.tupletSplitOverChords;
    const ArcInk piece = carriedOverChords ? InkOfArc(shift, hc, hs, tc, ts, e.shownLine, arcKind, flag) : ArcInk{};
    const float R = Paint(shift, hc, hs, tc, ts, e.shownLine, arcKind, clearance, flag);
    if (carriedOverChords) {
        if (!s.tupletNumberDrawn) DrawTupletNumberAbove(piece, count);
    } else if (kind == Tail::kTuplet) {
        SetTargetFontName(gDefaultFontName);
        SetTargetFontSize(gZoomedJianpuNoteFont.size * gFontZoom / 10 * 8);
        const double tpp = gScreenTwipsPerPixel;
        const double w = gPic0 ? GetGlyphPixelWidth(gPic0, kPlusCode) : 0.0;
        const int32_t x = RoundToLong(ColumnToX(hc + (tc - hc) / 2, 0, line) - w / 2 * tpp);
        const int32_t y = RoundToLong(LineSlotToY(hs - clearance - R, e.shownLine) - tpp + shift -
                                      MeasureCharHeight(kPlusCode) / 2);
        PrintStringAt(x, y, NumberText(count));
    }
    if (kind == Tail::kTuplet) s.tupletSplitOverChords = s.tupletNumberDrawn = false;
    head = ArcEndRecord{};
}

// A wedge: two straight segments meeting at the head (opening) or at the tail (closing).
void DrawWedge(ArcEndRecord& head, ArcEndRecord& tailRecord, const JianpuArcEnd& e, bool opening) {
    if (head.column == 0) return;
    tailRecord.column = e.column;
    tailRecord.slot = e.slot;
    double hs = head.slot;
    if (head.column <= gFirstColumn) hs = e.slot;
    float clearance = 0;
    float hc = static_cast<float>(head.column), tc = static_cast<float>(e.column);
    Paint(0, hc, hs, tc, e.slot, e.shownLine, kArcWedgeLine, clearance, 0);
    hc = static_cast<float>(head.column);
    tc = static_cast<float>(e.column);
    if (opening) {
        Paint(0, hc, hs, tc, 2 * hs - e.slot, e.shownLine, kArcWedgeLine, clearance, 0);
    } else {
        Paint(0, hc, 2 * e.slot - hs, tc, e.slot, e.shownLine, kArcWedgeLine, clearance, 0);
    }
    head = ArcEndRecord{};
}

}  // namespace

ArcEndRecord& JianpuArcState::TieHead(int32_t slot) {
    return tieHeads[static_cast<size_t>(std::clamp(slot, kFirstTieSlot, kLastTieSlot) - kFirstTieSlot)];
}
ArcEndRecord& JianpuArcState::TieTail(int32_t slot) {
    return tieTails[static_cast<size_t>(std::clamp(slot, kFirstTieSlot, kLastTieSlot) - kFirstTieSlot)];
}

void DrawTupletHeadMark(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kTupletHeadHint, false);
    SetHead(s.tupletHead, e);
    s.tupletSplitOverChords = s.tupletNumberDrawn = false;
}

void DrawSlurHeadMark(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kSlurHeadHint, false);
    SetHead(s.slurHead, e);
}

void DrawOldArcHeadMark(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kOtherHeadHint, false);
    SetHead(s.oldHead, e);
}

void DrawTieHeadMark(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kTieHeadHint, true);
    const std::u16string text = GetItemText(e.column, e.line, e.slot, kAttrText);
    const bool marked = text.size() >= 10 && text.substr(7, 3) == u"~AT";
    ArcEndRecord& r = s.TieHead(e.slot);
    SetHead(r, e, marked ? 1 : 2);
    r.digit = static_cast<uint8_t>(std::clamp(e.digit, 0, 9));
}

void DrawTupletTail(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kTupletTailHint, false);
    if (s.tupletHead.column == 0) return;
    DrawTail(s, s.tupletHead, s.tupletTail, e, Tail::kTuplet, e.digit);
}

void DrawSlurTail(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kSlurTailHint, false);
    if (s.slurHead.column == 0) return;
    DrawTail(s, s.slurHead, s.slurTail, e, Tail::kSlur, e.digit);
}

void DrawOldArcTail(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kOtherTailHint, false);
    if (s.oldHead.column == 0) return;
    DrawTail(s, s.oldHead, s.oldTail, e, Tail::kOld, 0);
}

void DrawTieTail(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kTieTailHint, false);
    ArcEndRecord& head = s.TieHead(e.slot);
    if (head.column == 0) {
        head = ArcEndRecord{};
        return;
    }
    DrawTail(s, head, s.TieTail(e.slot), e, Tail::kTie, head.digit);
}

void DrawVoltaHead(JianpuArcState& s, const JianpuArcEnd& e) {
    SetTargetFontName(gDefaultFontName);
    // Over a tall chord the bracket and its number stand higher (the row's band makes room).
    const int32_t x = e.x + 30, y = RoundToLong(e.y - 40 - EndingLift(e.line, e.column, e.slot));
    if (gDrawingToPrint == 0 && ArcHintsShown()) {
        const ScopedHintColour aid;
        SetTargetFontSize(kSmallHintPoints);
        PrintStringAt(x, y, kVoltaHeadHint);
    }
    SetTargetFontSize(gZoomedExtraFont.size * gFontZoom / 10 * 8);
    PrintStringAt(x, y, GetItemText(e.column, e.line, e.slot, kAttrText));
    SetTargetFontName(kBaseMusicFace);
    SetHead(s.voltaHead, e);
}

namespace {

// The column of the barline that closes an ending whose tail mark stands at `column`: the first
// barline at or right of it on the row, when no note stands between them (the tail marks the
// ending's last note, and the ending runs to its measure's barline); else the column itself.
// The bracket's end hook then stands on the barline, as an ending is read, instead of a column
// short of it.
int32_t VoltaEndColumn(int32_t column, int32_t line) {
    for (int32_t c = column; c < gEndColumn && CellInGrid(c, line); ++c) {
        if (c > column && CellHasNote(c, line)) break;
        const int32_t n = LocateItemBySlot(c, line, kSlotBarline);
        const int32_t code = n == 0 ? 0 : GetItemCode(c, line, n, 100);
        if (code == kCodeBarline || code == kCodeRepeatStart || code == kCodeRepeatEnd ||
            code == kCodeDoubleBarline || code == kCodeRepeatEndStart || code == kCodePlainRepeatLines ||
            code == kCodeFinalBarline)
            return c;
    }
    return column;
}

}  // namespace

void DrawVoltaTail(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kVoltaTailHint, false);
    if (s.voltaHead.column == 0) return;
    s.voltaTail.column = e.column;
    s.voltaTail.slot = e.slot;
    double hs = s.voltaHead.slot;
    if (s.voltaHead.column <= gFirstColumn) hs = e.slot;
    float hc = static_cast<float>(s.voltaHead.column), tc = static_cast<float>(VoltaEndColumn(e.column, e.line));
    float clearance = 0;
    Paint(-EndingLift(e.line, e.column, e.slot), hc, hs, tc, e.slot, e.shownLine, kArcVoltaClosed, clearance, 0);
    s.voltaHead = ArcEndRecord{};
}

void DrawSpanArcHeadA(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kOtherHeadHint, true);
    SetHead(s.wedgeAHead, e);
}

void DrawSpanArcTailA(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kOtherTailHint, true);
    DrawWedge(s.wedgeAHead, s.wedgeATail, e, true);
}

void DrawSpanArcHeadB(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kOtherHeadHint, true);
    SetHead(s.wedgeBHead, e);
}

void DrawSpanArcTailB(JianpuArcState& s, const JianpuArcEnd& e) {
    DrawHint(e, kOtherTailHint, true, false);
    DrawWedge(s.wedgeBHead, s.wedgeBTail, e, false);
}

int32_t ArcEndTwips(int32_t twips) {
    constexpr int32_t kFarTwips = std::numeric_limits<int32_t>::max() / 2;
    return std::clamp(twips, -kFarTwips, kFarTwips);
}

void DrawJianpuAnchor(JianpuArcState& s, int32_t column, int32_t itemNumber, int32_t line,
                      int32_t shownLine) {
    JianpuArcEnd e;
    e.column = column;
    e.slot = GetItemSlot(column, line, itemNumber);
    e.line = line;
    e.shownLine = shownLine;
    e.x = ArcEndTwips(ColumnToX(column, line));
    e.y = ArcEndTwips(LineSlotToY(e.slot, shownLine));
    switch (GetItemCode(column, line, itemNumber, 100)) {
        case kCodeTupletStart: DrawTupletHeadMark(s, e); break;
        case kCodeTupletEnd: DrawTupletTail(s, e); break;
        case kCodeSlurStart: DrawSlurHeadMark(s, e); break;
        case kCodeSlurEnd: DrawSlurTail(s, e); break;
        case kCodeOldArcStart: DrawOldArcHeadMark(s, e); break;
        case kCodeOldArcEnd: DrawOldArcTail(s, e); break;
        case kCodeTieStart: DrawTieHeadMark(s, e); break;
        case kCodeTieEnd: DrawTieTail(s, e); break;
        case kCodeVoltaStart: DrawVoltaHead(s, e); break;
        case kCodeVoltaEnd: DrawVoltaTail(s, e); break;
        case kCodeHairpinLeftStart: DrawSpanArcHeadA(s, e); break;
        case kCodeHairpinLeftEnd: DrawSpanArcTailA(s, e); break;
        case kCodeHairpinRightStart: DrawSpanArcHeadB(s, e); break;
        case kCodeHairpinRightEnd: DrawSpanArcTailB(s, e); break;
        default: break;
    }
}

void DispatchJianpuMarks(JianpuArcState& s, std::u16string_view marks, const JianpuArcEnd& note) {
    if (marks.empty()) return;
    for (size_t k = 0; k < 3; ++k) {
        const size_t start = 7 * k;
        if (start >= marks.size()) break;
        const std::u16string_view tag = marks.substr(start, 3);
        JianpuArcEnd e = note;
        const size_t digitAt = start + 6;
        e.digit = digitAt < marks.size() ? static_cast<int32_t>(Val(marks.substr(digitAt, 1))) : 0;
        if (tag == u"~ST") DrawTupletHeadMark(s, e);
        else if (tag == u"~SW") DrawTupletTail(s, e);
        else if (tag == u"~YT") DrawSlurHeadMark(s, e);
        else if (tag == u"弧线头") DrawOldArcHeadMark(s, e);
        else if (tag == u"~YW") DrawSlurTail(s, e);
        else if (tag == u"弧线尾") DrawOldArcTail(s, e);
        else if (tag == u"~AT") DrawTieHeadMark(s, e);
        else if (tag == u"~AW") DrawTieTail(s, e);
    }
}

void ChainJianpuTie(JianpuArcState& s, const JianpuArcEnd& note) {
    ArcEndRecord& head = s.TieHead(note.slot);
    if (head.state != 1) return;
    if (GetItemText(head.column, head.line, head.slot, kAttrText) == u"延音尾") return;
    if (GetItemCode(head.column, head.line, head.slot, 2) == 0) return;
    const uint8_t digit = head.digit;
    JianpuArcEnd e = note;
    e.digit = digit;
    DrawTieTail(s, e);
    ArcEndRecord& again = s.TieHead(note.slot);
    SetHead(again, note, 1);
    again.digit = digit;
}

namespace {

// At the end of a numbered row: a tuplet bracket opened on this row and not closed on it is drawn
// as its left half up to the row end and carried to the next row of its voice, where its tail
// draws the right half with the number of all its notes. A bracket carried to this row whose tail
// never came is forgotten here.
void DrawOpenTupletToRowEnd(JianpuArcState& s, int32_t column, int32_t shownLine) {
    ArcEndRecord& head = s.tupletHead;
    if (head.column == 0) return;
    const int32_t line = ShownToLine(shownLine);
    if (head.column == gFirstNoteColumn - 1) {
        if (line >= head.line + std::max(gVoiceCount, 1)) head = ArcEndRecord{};
        return;
    }
    if (head.line != line) return;
    s.tupletTail.column = column;
    s.tupletTail.slot = head.slot;
    float hc = static_cast<float>(head.column);
    // The piece runs from the head to the row's end: a head in the row's last column still has
    // its half arc over its own note.
    float tc = static_cast<float>(std::max(2 * column - head.column, head.column + 1));
    double shift = LowestOctaveDotOffset(head.column, column, head.slot, line);
    shift -= LiftOverRaisedAccidentals(shift, hc, head.slot, tc, head.slot, shownLine, kArcShaped, -1, head.slot, true);
    // Over chords, the number stands over the longer of the bracket's two pieces: here when the
    // piece to the row's end is at least as long as the one on the next row.
    const int32_t tail = TupletTailOnNextRow(line);
    const int32_t next = line + std::max(gVoiceCount, 1);
    s.tupletSplitOverChords = tail != 0 && (HoldsChord(line, head.column, column) || HoldsChord(next, gFirstNoteColumn, tail));
    s.tupletNumberDrawn = false;
    const ArcInk piece = s.tupletSplitOverChords ? InkOfArc(shift, hc, head.slot, tc, head.slot, shownLine, kArcShaped, -1) : ArcInk{};
    float clearance = 0;
    Paint(shift, hc, head.slot, tc, head.slot, shownLine, kArcShaped, clearance, -1);
    if (s.tupletSplitOverChords && column - head.column >= tail - gFirstNoteColumn + 0.5) {
        const int32_t count = TupletNotesIn(line, head.column, gEndColumn) + TupletNotesIn(next, gFirstNoteColumn, tail);
        if (count >= 2 && count <= 7) {
            // The piece runs from the head to the row's end, its top there: the number stands
            // over the part of it left of the row's end.
            ArcInk part = piece;
            part.right = std::min(part.right, static_cast<double>(ColumnToX(column, line)));
            DrawTupletNumberAbove(part, count);
            s.tupletNumberDrawn = true;
        }
    }
}

}  // namespace

void DrawOpenJianpuArcsToRowEnd(JianpuArcState& s, int32_t column, int32_t shownLine) {
    if (column == gFirstColumn) {
        s.voltaHead.column = gFirstColumn;
        s.voltaHead.slot = kSlotStaffTop;
        return;
    }
    if (column != gEndColumn - 1) return;
    float clearance = 0;
    for (int32_t slot = kSlotStaffTop; slot <= kSlotStaffBottom; ++slot) {
        ArcEndRecord& head = s.TieHead(slot);
        if (head.column != 0 && head.column != gFirstNoteColumn - 1) {
            s.TieTail(slot).column = column;
            s.TieTail(slot).slot = slot;
            if (head.digit == 0 && DrawChordToneTie(head.column, false, column, true, head.slot, head.line, shownLine)) {
                head = ArcEndRecord{};
                continue;
            }
            float hc = static_cast<float>(head.column);
            float tc = static_cast<float>(2 * column - head.column);
            // A chord's top tone: the tie passes above the tone's octave dots.
            const int32_t line = ShownToLine(shownLine);
            const double shift = IsJianpuChordCell(head.column, line) == 1
                                     ? -LiftOverRaisedAccidentals(0, hc, head.slot, tc, head.slot, shownLine, kArcShaped, 0,
                                                                  head.slot, false)
                                     : 0.0;
            Paint(shift, hc, head.slot, tc, head.slot, shownLine, kArcShaped, clearance, 0);
        }
        head = ArcEndRecord{};
    }
    if (s.voltaHead.column != 0 && s.voltaHead.column != gFirstColumn) {
        s.voltaTail.column = column;
        s.voltaTail.slot = s.voltaHead.slot;
        float hc = static_cast<float>(s.voltaHead.column), tc = static_cast<float>(column);
        const double lift = EndingLift(ShownToLine(shownLine), s.voltaHead.column, s.voltaHead.slot);
        Paint(-lift, hc, s.voltaHead.slot, tc, s.voltaHead.slot, shownLine, kArcVoltaOpen, clearance, 0);
    }
    s.voltaHead = ArcEndRecord{};
    if (s.slurHead.column != 0 && s.slurHead.column != gFirstNoteColumn - 1) {
        s.slurTail.column = column;
        s.slurTail.slot = s.slurHead.slot;
        float hc = static_cast<float>(s.slurHead.column);
        float tc = static_cast<float>(2 * column - s.slurHead.column);
        Paint(0, hc, s.slurHead.slot, tc, s.slurHead.slot, shownLine, kArcShaped, clearance, 0);
    }
    s.slurHead = ArcEndRecord{};
    DrawOpenTupletToRowEnd(s, column, shownLine);
}

void CarryOpenArcsToRowStart(JianpuArcState& s, int32_t column, int32_t shownLine) {
    if (column == gFirstColumn) {
        s.slurHead.column = gFirstNoteColumn - 1;
        s.slurHead.slot = kSlotStaffTop;
        for (int32_t slot = kSlotStaffTop; slot <= kSlotStaffBottom; ++slot) {
            s.TieHead(slot).column = gFirstNoteColumn - 1;
            s.TieHead(slot).slot = kSlotStaffTop;
        }
        s.voltaHead.column = gFirstColumn;
        s.voltaHead.slot = kSlotStaffTop;
        // A tuplet bracket left open at the end of this voice's previous row goes on from here.
        ArcEndRecord& tuplet = s.tupletHead;
        if (tuplet.column != 0 && tuplet.column != gFirstNoteColumn - 1 &&
            ShownToLine(shownLine) == tuplet.line + std::max(gVoiceCount, 1)) {
            tuplet.column = gFirstNoteColumn - 1;
            tuplet.slot = kSlotStaffTop;
        }
    }
}

}  // namespace notarion
