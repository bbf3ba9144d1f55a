#include "render/staff_arcs.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <deque>
#include <optional>
#include <tuple>

#include "render/arc_hints.h"
#include "render/barlines.h"
#include "render/glyph_cache.h"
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
#include "model/cell_predicates.h"
#include "model/staff_chord.h"
#include "render/item_draw.h"
#include "render/jianpu_notes.h"
#include "render/render_measure.h"
#include "render/staff_beams.h"
#include "render/staff_frame.h"
#include "render/staff_notes.h"

namespace notarion {

namespace {

constexpr int32_t kHintCircleRadius = 60;
constexpr int32_t kPlusCode = 43;   // '+': width of the tuplet number
constexpr int32_t kDigitCode = 34;  // '"': height of the tuplet number's line
constexpr float kTieInset = 0.2f;   // columns between a tie segment and its notes
constexpr float kRowStartInset = 0.9f;  // columns before the first note where an arc comes in
constexpr double kRowEndFullRiseColumns = 3.0;  // a slur's piece to the row's end this long rises in full
constexpr double kFlatterHandles = 0.25;  // a slur between two voices flattened, against its own handles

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

// Half the height of a staff sign's ink over and under its note's middle, in slots, as the row's
// ink reckons them.
constexpr double kSignSlotsAbove = 3, kSignSlotsBelow = 2;

// The beam groups met while the ink of one curve's columns is gathered: each is fitted once.
struct BeamGroupsSeen {
    struct Seen {
        int32_t line, layer;
        BeamGroupShape group;
    };
    std::deque<Seen> groups;  // kept in place as more come
    // The group of `layer` on `line` whose stems hold `column`, found anew where none seen does;
    // `fresh` tells which.
    const BeamGroupShape* Find(int32_t column, int32_t line, int32_t item, int32_t layer, int32_t shownRow,
                               bool* fresh) {
        *fresh = false;
        for (const Seen& seen : groups) {
            if (seen.line != line || seen.layer != layer) continue;
            for (const BeamedStem& st : seen.group.stems)
                if (st.column == column) return &seen.group;
        }
        BeamGroupShape g = BeamGroupOfNote(column, line, item, shownRow);
        if (g.stems.empty()) return nullptr;
        groups.push_back({line, layer, std::move(g)});
        *fresh = true;
        return &groups.back().group;
    }
};

// The ink of the sign drawn before the head of the staff note item `n` of (column, line), where its
// drawer puts it, page twips on shown row `shownRow`; none where the note draws no sign.
std::optional<ArcObstacle> SignOf(int32_t column, int32_t line, int32_t n, const ScoreItem& item, int32_t shownRow) {
    const int32_t sign = AccidentalGlyph(StaffAccidentalToDraw(column, line, item.slot));
    if (sign == 0) return std::nullopt;
    const double u = gLineUnit;
    const double x = ColumnToXReal(column, line) - StaffAccidentalBack(column, line, n, sign);
    const double half = AccidentalHalfWidth(sign) + gZoom * gScreenTwipsPerPixel;
    const double y = LineSlotToY(0, item.slot, shownRow);
    return ArcObstacle{x - half, y - kSignSlotsAbove * u, x + half, y + kSignSlotsBelow * u};
}

// The ink of the staff notes of one column of a line, page twips on shown row `shownRow`: the box
// of their heads and stems (a beamed note's stem from its head to its group's beams, the way the
// group's drawing turns it; an unbeamed one's up or down as its layer and its own direction say),
// the heads' own reach, and the ways the stems point. `any` is false where the column holds no
// staff note or rest. The signs before the heads go to `signs` where asked for, and each beam
// group first met here to `newGroups`.
struct ColumnInk {
    bool any = false;
    ArcObstacle box;
    double headsTop = 0, headsBottom = 0;
    bool stemUp = false, stemDown = false;
};

ColumnInk InkOfColumn(int32_t column, int32_t line, int32_t shownRow, BeamGroupsSeen& seen,
                      std::vector<ArcObstacle>* signs = nullptr, std::vector<const BeamGroupShape*>* newGroups = nullptr) {
    ColumnInk ink;
    const int32_t count = CellInGrid(column, line) && IsStaffVoiceRow(line) ? ReadItemCount(column, line) : 0;
    const double u = gLineUnit;
    double top = 0, bottom = 0;
    const auto add = [&](double t, double b) {
        top = ink.any ? std::min(top, t) : t;
        bottom = ink.any ? std::max(bottom, b) : b;
        ink.any = true;
    };
    for (int32_t n = 1; n <= count; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (item == nullptr || item->code != kCodeStaffNote || item->slot < kSlotStaffTop || item->slot > kSlotStaffBottom)
            continue;
        const double y = LineSlotToY(0, item->slot, shownRow);
        const double headHalf = kStaffHeadHalfHeightSlots * u * (item->layer == kLayerSmall ? kSmallNoteScale : 1.0);
        ink.headsTop = ink.any ? std::min(ink.headsTop, y - headHalf) : y - headHalf;
        ink.headsBottom = ink.any ? std::max(ink.headsBottom, y + headHalf) : y + headHalf;
        add(y - headHalf, y + headHalf);
        if (item->pitch == kStaffKindRest) continue;
        if (signs != nullptr)
            if (const std::optional<ArcObstacle> sign = SignOf(column, line, n, *item, shownRow)) signs->push_back(*sign);
        if (item->duration == kDurationWhole) continue;
        // A beamed note's stem reaches from its head to the beams of its group.
        if (item->group != kGroupMarkNone && item->duration >= kDurationEighth) {
            bool fresh = false;
            if (const BeamGroupShape* group = seen.Find(column, line, n, item->layer, shownRow, &fresh)) {
                if (fresh && newGroups != nullptr) newGroups->push_back(group);
                const double beamHalf = group->thickness / 2;
                for (const BeamedStem& st : group->stems) {
                    if (st.column != column) continue;
                    add(std::min({y, st.outerY - beamHalf, st.innerY - beamHalf}),
                        std::max({y, st.outerY + beamHalf, st.innerY + beamHalf}));
                    (st.outerY < y ? ink.stemUp : ink.stemDown) = true;
                }
                continue;
            }
        }
        const bool up = item->layer == kLayerShared || LayerStemDirection(item->layer, item->stem) == kStemUp;
        const bool down = item->layer == kLayerShared || LayerStemDirection(item->layer, item->stem) == kStemDown;
        if (up) add(y - kStaffStemSlots * u, y);
        if (down) add(y, y + kStaffStemSlots * u);
        ink.stemUp = ink.stemUp || up;
        ink.stemDown = ink.stemDown || down;
    }
    if (!ink.any) return ink;
    const double x = ColumnToXReal(column, line);
    const double half = HeadHalfWidth();
    ink.box = {x - half, top, x + half, bottom};
    return ink;
}

// The beams of a group between each two of its stems, as boxes from stem to stem over the beams'
// heights there, where they lie between the columns `first` and `last` (the curve's ends).
void AddBeamsBetween(ArcAvoidance& avoid, const BeamGroupShape& group, int32_t line, double first, double last) {
    const double half = HeadHalfWidth(), beamHalf = group.thickness / 2;
    for (size_t i = 0; i + 1 < group.stems.size(); ++i) {
        const BeamedStem& a = group.stems[i];
        const BeamedStem& b = group.stems[i + 1];
        if (b.column < first || a.column > last) continue;
        // The stems stand at the heads' edges: right of the heads for stems up, left for down.
        const double shift = group.below ? -half : half;
        const double xa = ColumnToXReal(a.column, line) + shift, xb = ColumnToXReal(b.column, line) + shift;
        avoid.obstacles.push_back({xa, std::min({a.outerY, b.outerY, a.innerY, b.innerY}) - beamHalf, xb,
                                   std::max({a.outerY, b.outerY, a.innerY, b.innerY}) + beamHalf});
    }
}

// What a staff curve keeps clear of on `line` (shown on `shownRow`) in the columns from `first`
// to `last`: the heads and stems of the notes there with the signs before them, and the beams
// of their groups (those not in `seen` yet) between the columns `left` and `right` (the curve's
// ends). Added to `avoid`.
void AddNotesInColumns(ArcAvoidance& avoid, BeamGroupsSeen& seen, int32_t line, int32_t shownRow, int32_t first,
                       int32_t last, double left, double right) {
    std::vector<const BeamGroupShape*> groups;
    for (int32_t c = std::max(first, gFirstNoteColumn); c <= std::min(last, gEndColumn - 1); ++c) {
        const ColumnInk ink = InkOfColumn(c, line, shownRow, seen, &avoid.obstacles, &groups);
        if (ink.any) avoid.obstacles.push_back(ink.box);
    }
    for (const BeamGroupShape* g : groups) AddBeamsBetween(avoid, *g, line, left, right);
}

// What a staff curve from column `from` to column `to` keeps clear of: the ink of the notes of
// `line` (shown on `shownRow`) in the columns between them, its ends' own columns left out.
void AddNotesBetween(ArcAvoidance& avoid, int32_t line, int32_t shownRow, float from, float to) {
    const int32_t first = static_cast<int32_t>(std::floor(std::min(from, to))) + 1;
    const int32_t last = static_cast<int32_t>(std::ceil(std::max(from, to))) - 1;
    BeamGroupsSeen seen;
    AddNotesInColumns(avoid, seen, line, shownRow, first, last, std::min(from, to), std::max(from, to));
}

// The notes between a curve's ends on the row being drawn, and that row's band as its limit: the
// curve rises (falls, under its notes) no further than the row's ink reaches.
ArcAvoidance NotesBetween(int32_t line, int32_t shownRow, float from, float to, bool below) {
    ArcAvoidance avoid;
    avoid.clearance = kStaffArcClearanceSlots * gLineUnit;
    AddNotesBetween(avoid, line, shownRow, from, to);
    avoid.limit = below ? ShownInkBottom(shownRow) : ShownInkTop(shownRow);
    return avoid;
}

// The same for a curve from a note at column `from` of one row of a system to a note at column
// `to` of another, within both rows' bands: on each row the notes of every column it spans but
// its own end's (a note of the other voice in an end's column stands in its way as any other).
ArcAvoidance NotesBetweenRows(int32_t headLine, int32_t headRow, int32_t line, int32_t shownRow, float from, float to,
                              bool below, BeamGroupsSeen& seen) {
    ArcAvoidance avoid;
    avoid.clearance = kStaffArcClearanceSlots * gLineUnit;
    const int32_t head = static_cast<int32_t>(std::lround(from)), tail = static_cast<int32_t>(std::lround(to));
    const int32_t first = std::min(head, tail), last = std::max(head, tail);
    // The tail's row without the tail's column, the head's row without the head's.
    AddNotesInColumns(avoid, seen, line, shownRow, tail == first ? first + 1 : first, tail == last ? last - 1 : last,
                      first, last);
    AddNotesInColumns(avoid, seen, headLine, headRow, head == first ? first + 1 : first,
                      head == last ? last - 1 : last, first, last);
    avoid.limit = below ? std::max(ShownInkBottom(headRow), ShownInkBottom(shownRow))
                        : std::min(ShownInkTop(headRow), ShownInkTop(shownRow));
    return avoid;
}

// Whether a slur with the shape numbers is drawn under its notes.
bool SlurBelow(double a1, double r1, double a2, double r2) {
    const CurveSides sides = StaffCurveSides(a1, r1, a2, r2);
    return sides.below && !sides.above;
}

// Where a slur's end on the note at (column, slot) of `line` stands, on its side of the note (under
// it for a slur under its notes): where the note's stem points to the slur's side, past the stem's
// end (or its beams) by the clearance, over the stem; else past the heads by kStaffSlurHeadGapSlots,
// unless its own slot stands further out (an end put there by hand). An end in a column without
// notes stands at its slot. The signs of its notes are added to `signs` where it is given.
struct SlurEnd {
    float column;
    double slot;
};
SlurEnd SlurEndAt(int32_t column, int32_t slot, int32_t line, bool below, BeamGroupsSeen& seen,
                  std::vector<ArcObstacle>* signs = nullptr) {
    const ColumnInk ink = InkOfColumn(column, line, LineToShown(line), seen, signs);
    const double u = gLineUnit;
    const double width = ColumnWidth(line);
    if (!ink.any || u <= 0 || width <= 0) return {static_cast<float>(column), static_cast<double>(slot)};
    const double clear = kStaffArcClearanceSlots * u;
    const double noteLine = LineSlotToY(0, kSlotMiddle, LineToShown(line));
    const auto slotOf = [&](double y) { return kSlotMiddle + (y - noteLine) / u; };
    const auto stemShift = static_cast<float>(HeadHalfWidth() / width);
    if (!below && ink.stemUp) return {column + stemShift, slotOf(ink.box.top - clear)};
    if (below && ink.stemDown) return {column - stemShift, slotOf(ink.box.bottom + clear)};
    const double gap = kStaffSlurHeadGapSlots * u;
    if (below) return {static_cast<float>(column), std::max<double>(slot, slotOf(ink.headsBottom + gap))};
    return {static_cast<float>(column), std::min<double>(slot, slotOf(ink.headsTop - gap))};
}
SlurEnd SlurEndAt(int32_t column, int32_t slot, int32_t line, bool below) {
    BeamGroupsSeen seen;
    return SlurEndAt(column, slot, line, below, seen);
}

// What a slur from the note at (headColumn, headSlot) of `headLine` to the note at (column, slot)
// of `line` of the same system keeps clear of: the notes of both rows between its ends, and the
// signs and beams of its own two notes; and the course it takes where its own (its ends `from`
// and `to` on its side of their notes, `below` or over them) crosses them: its ends facing each
// other (under the note of the upper row and over the note of the lower, past the stems and beams
// there), the curve flatter, as a slur from staff to staff runs between them.
ArcAvoidance TwoVoiceSlurAvoidance(int32_t headColumn, int32_t headSlot, int32_t headLine, int32_t column,
                                   int32_t slot, int32_t line, int32_t shownRow, bool below, SlurEnd from, SlurEnd to) {
    const int32_t headRow = LineToShown(headLine);
    BeamGroupsSeen seen;
    ArcAvoidance avoid = NotesBetweenRows(headLine, headRow, line, shownRow, static_cast<float>(headColumn),
                                          static_cast<float>(column), below, seen);
    const int32_t first = std::min(headColumn, column), last = std::max(headColumn, column);
    for (const auto& [c, l, row] : {std::tuple{headColumn, headLine, headRow}, std::tuple{column, line, shownRow}}) {
        std::vector<const BeamGroupShape*> groups;
        InkOfColumn(c, l, row, seen, &avoid.obstacles, &groups);
        for (const BeamGroupShape* g : groups) AddBeamsBetween(avoid, *g, l, first, last);
    }
    const bool headAbove = headRow < shownRow;  // the head's row stands over the tail's
    if (headAbove != below) from = SlurEndAt(headColumn, headSlot, headLine, headAbove, seen);
    if (headAbove == below) to = SlurEndAt(column, slot, line, !headAbove, seen);
    avoid.otherCourse = ArcAvoidance::Course{from.column, from.slot, to.column, to.slot, kFlatterHandles};
    return avoid;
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
    BeamGroupsSeen seen;
    const ArcAvoidance avoid = fromRow == shownRow
                                   ? NotesBetween(line, shownRow, from, to, !up)
                                   : NotesBetweenRows(ShownToLine(fromRow), fromRow, line, shownRow, from, to, !up, seen);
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

// What a tie keeps between itself and a dot or sign at its ends: a quarter of a staff space.
double TieGap() { return kStaffArcClearanceSlots * gLineUnit / 2; }

// The band, top and bottom, a tie on `slot` of shown row `shownRow` takes over its ends: from its
// end to as high as it rises (as low, down), widened by TieGap on both sides.
std::pair<double, double> TieBand(int32_t slot, bool up, int32_t shownRow) {
    const double u = gLineUnit, gap = TieGap();
    const double y = LineSlotToY(0, TieY(slot, up), shownRow);
    return up ? std::pair{y - kStaffTieMaxRiseSlots * u - gap, y + gap}
              : std::pair{y - gap, y + kStaffTieMaxRiseSlots * u + gap};
}

// The column where a tie on `slot`, up or down, leaves the note in `column` rightwards: past its
// stem where that points to the tie's side (TieInset), and past the augmentation dots of the
// column's notes where one stands in the tie's way (the dot of a note on a line in the space
// above, under a tie over it; a chord tone's dot over the tie of the tone under it), by a quarter
// of a staff space, so that no dot touches the tie. It stays kTieInset short of `before`, the
// column of the tie's other end.
float TieStart(int32_t column, int32_t line, int32_t slot, bool up, float before) {
    float start = column + TieInset(column, line, up, true);
    const double width = ColumnWidth(line);
    const int32_t count = CellInGrid(column, line) ? ReadItemCount(column, line) : 0;
    if (width <= 0 || count == 0) return start;
    const int32_t shownRow = LineToShown(line);
    const double gap = TieGap();
    const auto [bandTop, bandBottom] = TieBand(slot, up, shownRow);
    const double half = AugmentationDotHalf();
    const double x = ColumnToXReal(column, line);
    for (int32_t n = 1; n <= count; ++n) {
        const StaffNoteDots dots = StaffNoteDotsOf(column, line, n);
        if (dots.count == 0) continue;
        const double dotY = LineSlotToY(0, dots.slot, shownRow);
        if (dotY + half < bandTop || dotY - half > bandBottom) continue;
        start = std::max(start, column + static_cast<float>((dots.lastX + half + gap - x) / width));
    }
    return std::max(static_cast<float>(column) + kTieInset, std::min(start, before - kTieInset));
}

// The column where a tie on `slot`, up or down, comes to the note in `column` from the left: before
// its stem where that stands on the left and points to the tie's side (TieInset), and before the
// signs of the column's notes where one stands in the tie's way (a note tied into that shows its
// sign again, a chord tone's sign beside the tie), by a quarter of a staff space, so that the tie
// never runs into a sign. It stays kTieInset past `after`, the column of the tie's other end.
float TieEnd(int32_t column, int32_t line, int32_t slot, bool up, float after) {
    float end = column - TieInset(column, line, up, false);
    const double width = ColumnWidth(line);
    const int32_t count = CellInGrid(column, line) && IsStaffVoiceRow(line) ? ReadItemCount(column, line) : 0;
    if (width <= 0 || count == 0) return end;
    const int32_t shownRow = LineToShown(line);
    const double gap = TieGap();
    const auto [bandTop, bandBottom] = TieBand(slot, up, shownRow);
    const double x = ColumnToXReal(column, line);
    for (int32_t n = 1; n <= count; ++n) {
        const ScoreItem* item = ReadCellItem(column, line, n);
        if (item == nullptr || item->code != kCodeStaffNote || item->pitch == kStaffKindRest) continue;
        const std::optional<ArcObstacle> sign = SignOf(column, line, n, *item, shownRow);
        if (!sign || sign->bottom < bandTop || sign->top > bandBottom) continue;
        end = std::min(end, column - static_cast<float>((x - sign->left + gap) / width));
    }
    return std::max(end, std::min(after + kTieInset, static_cast<float>(column) - kTieInset));
}

// The pieces of a tie on the line between the notes on `slot` from column `right` leftwards to
// column `left` (a note at each, or the row's edge for a tie coming in or running on): one
// piece between each two notes it holds. Returns the column of the leftmost note it reached.
int32_t DrawTieChain(int32_t right, int32_t left, int32_t slot, int32_t line, bool up, int32_t shownRow) {
    const double y = TieY(slot, up);
    int32_t x = right;
    for (int32_t k = right - 1; k >= left; --k) {
        if (!IsStaffTieStop(GetItemCode(k, line, slot, 2))) continue;
        const float start = TieStart(k, line, slot, up, static_cast<float>(x));
        PaintTiePiece(start, TieEnd(x, line, slot, up, start), y, up, shownRow);
        x = k;
    }
    return x;
}

// A tie whose head stands on an earlier row: from the row start over the notes it holds on its
// slot to the tail, the first piece coming in from before the row's first note.
void DrawTieFromRowStart(int32_t column, int32_t slot, int32_t line, bool up, int32_t shownRow) {
    const int32_t first = DrawTieChain(column, gFirstNoteColumn, slot, line, up, shownRow);
    const float from = gFirstNoteColumnReal - kRowStartInset;
    PaintTiePiece(from, TieEnd(first, line, slot, up, from), TieY(slot, up), up, shownRow);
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
        const float start = TieStart(x, head.line, head.slot, up, static_cast<float>(k));
        PaintTiePiece(start, TieEnd(k, head.line, head.slot, up, start), TieY(head.slot, up), up, shownRow);
        x = k;
    }
    const float from = TieStart(x, head.line, head.slot, up, StaffEndColumn(head.line, static_cast<float>(x)));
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
            const float start = TieStart(entry.column, hl, hs, up, static_cast<float>(column));
            PaintTiePiece(start, TieY(hs, up), LineToShown(hl), TieEnd(column, line, s, up, start), TieY(s, up), up,
                          shownRow);
        } else if (twoVoices && !tie && SystemOfArcLine(hl) == SystemOfArcLine(line)) {
            // An arc between two voices of one system: one curve from row to row, clear of the
            // notes, signs and beams of both between its ends; from staff to staff between them
            // where its own course would cross them.
            const SlurEnd from = SlurEndAt(entry.column, hs, hl, below), to = SlurEndAt(column, s, line, below);
            hc = from.column;
            c = to.column;
            const ArcAvoidance avoid =
                TwoVoiceSlurAvoidance(entry.column, hs, hl, column, s, line, shownRow, below, from, to);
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
        // The signs before its end note stand between its ends as well: they join what it keeps
        // clear of as its end is placed.
        ArcAvoidance avoid = NotesBetween(line, shownRow, hc, c, below);
        if (continuation) {
            BeamGroupsSeen seen;
            InkOfColumn(column, line, shownRow, seen, &avoid.obstacles);
            headSlot = s;
            hc = hc - (c - hc);
        } else {
            // Each end on its note's side: past its head, or over its stem where the stem points
            // to the slur's side. Two ends in one beam group fit its beams once.
            BeamGroupsSeen seen;
            const SlurEnd from = SlurEndAt(entry.column, hs, line, below, seen),
                          to = SlurEndAt(column, s, line, below, seen, &avoid.obstacles);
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
