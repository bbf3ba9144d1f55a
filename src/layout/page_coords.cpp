#include "layout/page_coords.h"
#include "base/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "layout/length_marks.h"
#include "layout/row_ink.h"
#include "layout/view_state.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "platform/screen.h"
#include "texts/language.h"

namespace notarion {

namespace {

constexpr int32_t kKeySignatureAttr = 5;   // its key signature
constexpr int32_t kMiddleSlot = 23;
constexpr double kAboveFirstBand = 600;    // reach of the page's first band above its top

bool IsStaffOrMixedScore() { return gScoreNotationMix == 5 || gScoreNotationMix == 10; }
bool InFirstSystem(int32_t line) { return line < gVoiceCount; }

// How far the first system's line head moves right: the indent times the notes per row.
double FirstSystemShift(int32_t line) {
    if (!InFirstSystem(line)) return 0;
    return static_cast<double>(gEndColumn - gFirstNoteColumn) * gFirstLineIndent;
}

// Width of one column as the mapping steps it: the first system's columns are narrower by the
// indent.
double ColumnStep(int32_t line, double width) {
    return InFirstSystem(line) ? width - gFirstLineIndent : width;
}

// Column width of ColumnToX, ColumnToXReal and XToColumn.
double DrawingColumnWidth(int32_t line) {
    if (gFixedColumnWidth != 0) return gDefaultNoteSpacingX;
    return ColumnWidth(line);
}

// The x of column `column` (whole or fractional) of a line; `headColumn` selects the line-head
// rule of staff and mixed scores, whose head column starts at the left margin.
// `head` is the line's head width (LineHeadWidth), where the caller has it already.
double ColumnXAtWithHead(double column, bool headColumn, int32_t line, double width, double head) {
    const double left = static_cast<double>(gZoomedMarginLeft) + gPageShiftX +
                        FirstSystemShift(line);
    if (headColumn && IsStaffOrMixedScore()) return left;
    return left + head + ColumnStep(line, width) * (column - gFirstColumn);
}

double ColumnXAt(double column, bool headColumn, int32_t line, double width) {
    if (headColumn && IsStaffOrMixedScore()) return ColumnXAtWithHead(column, headColumn, line, width, 0.0);
    return ColumnXAtWithHead(column, headColumn, line, width, LineHeadWidth(line));
}

// Height of the line shown at a shown index.
double ShownHeight(int32_t shownIndex) {
    const auto& shown = gShownLineToLine;
    const auto& layouts = gLineLayouts;
    return layouts[shown[shownIndex]].height;
}

// Zoomed twips the first page's first row stands lower so that its ink keeps clear of the heading
// over it, found by the last pagination (HeadingClearance).
double gHeadingDrop = 0;

// `twips` rounded up to whole screen pixels. A row's drop keeps its slots where a standard row
// has them within a pixel, so that the marks placed a few pixels from a digit (a chord tone's
// octave dots) keep the same white to it in every row.
double WholePixels(double twips) {
    const double pixel = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    return std::ceil(twips / pixel - 1e-9) * pixel;
}

// Zoomed twips the row shown at i stands lower in its band than a standard row (its ink's
// reach past the standard band above, and on the first page's first row the room below the
// heading), and the twips its band reaches further below. Whole screen pixels, so that the line
// tops stay whole numbers and a dropped row's marks fall on the pixels a standard row's do.
double LiveDropInBand(int32_t i) {
    const int32_t line = std::as_const(gShownLineToLine)[i];
    double drop = WholePixels(LineBandGrowthAbove(line));
    if (i == gPageFirstLine && gCurrentPage == 0) drop += gHeadingDrop;
    return drop;
}
double GrowthBelow(int32_t i) { return WholePixels(LineBandGrowthBelow(std::as_const(gShownLineToLine)[i])); }

// Top of the current page's first line. The vertical page shift is zoomed here, for drawing
// and for clicks alike.
int32_t PageTop() {
    const bool noTopMargin = gPageOptions[13] == 1 && gCurrentPage > 0;
    return RoundToLong(static_cast<double>(gZoom) * gPageShiftY +
                       (noTopMargin ? 0 : gZoomedMarginTop) + gZoomedScoreTop);
}

// From the top of shown line i to the top of the next: half its own height (the page's first
// line counts as a standard line) and half the next line's height, and between them the room
// its ink takes past its standard band above and below.
// `height` and `nextHeight` are the heights of line i and the next (ShownHeight), `below` the
// growth of its band below (GrowthBelow).
double StepToNextTop(int32_t i, double drop, double height, double nextHeight, double below) {
    const double own = i == gPageFirstLine ? gZoomedLineSpacing : height;
    return static_cast<double>(RoundToLong(own / 2)) + drop + below + nextHeight / 2;
}
double StepToNextTop(int32_t i, double drop) {
    return StepToNextTop(i, drop, ShownHeight(i), ShownHeight(i + 1), GrowthBelow(i));
}


// The kept line tops of the current page (see LineTopsScope).
struct LineTopTable {
    int32_t depth = 0;       // live LineTopsScope objects
    bool valid = false;
    int32_t first = 0;       // gPageFirstLine the table was built for
    int32_t pageTop = 0;     // PageTop() it was built from
    int32_t spacing = 0;     // gZoomedLineSpacing it was built with
    // Shown index first + k: its top, its drop in its band (LiveDropInBand), its height
    // (ShownHeight) and its band's growth below (GrowthBelow).
    struct Row {
        int32_t top = 0;
        double drop = 0;
        double height = 0;
        double below = 0;
    };
    std::vector<Row> rows;
};

// Shown index i of the current page with the top `top`: its drop, height and growth below, its
// band found with one look at its ink.
LineTopTable::Row RowAt(int32_t i, int32_t top) {
    const InkReach growth = LineBandGrowth(std::as_const(gShownLineToLine)[i]);
    double drop = WholePixels(growth.above);
    if (i == gPageFirstLine && gCurrentPage == 0) drop += gHeadingDrop;
    return {top, drop, ShownHeight(i), WholePixels(growth.below)};
}
// At namespace scope, so that reaching it costs no check of its first use: the layout asks for
// it at every y placed.
LineTopTable gLineTops;
inline LineTopTable& LineTops() { return gLineTops; }

// Brings the kept table up to date for the current page; false outside a LineTopsScope.
bool TableCurrent() {
    LineTopTable& t = LineTops();
    if (t.depth == 0) return false;
    const int32_t pageTop = PageTop();
    if (!t.valid || t.first != gPageFirstLine || t.pageTop != pageTop ||
        t.spacing != gZoomedLineSpacing) {
        t.valid = true;
        t.first = gPageFirstLine;
        t.pageTop = pageTop;
        t.spacing = gZoomedLineSpacing;
        t.rows.assign(1, RowAt(t.first, pageTop));
    }
    return true;
}

// Fills the kept table down to shown index `shownIndex`.
void ReachInTable(int32_t shownIndex) {
    LineTopTable& t = LineTops();
    const size_t want = static_cast<size_t>(shownIndex - t.first);
    while (t.rows.size() <= want) {
        const int32_t i = t.first + static_cast<int32_t>(t.rows.size()) - 1;
        const LineTopTable::Row& row = t.rows.back();
        const double next = ShownHeight(i + 1);
        const int32_t top = RoundToLong(row.top + StepToNextTop(i, row.drop, row.height, next, row.below));
        t.rows.push_back(RowAt(i + 1, top));
    }
}

// Top of shown index `shownIndex` (not above the page's first line).
int32_t ShownLineTop(int32_t shownIndex) {
    if (!TableCurrent()) {
        double top = PageTop();
        for (int32_t i = gPageFirstLine; i < shownIndex; ++i) top = RoundToLong(top + StepToNextTop(i, LiveDropInBand(i)));
        return static_cast<int32_t>(top);
    }
    LineTopTable& t = LineTops();
    if (shownIndex <= t.first) return t.rows.front().top;
    ReachInTable(shownIndex);
    return t.rows[static_cast<size_t>(shownIndex - t.first)].top;
}

// The drop in its band of shown index `shownIndex` (see LiveDropInBand).
double DropInBand(int32_t shownIndex) {
    if (shownIndex < gPageFirstLine || !TableCurrent()) return LiveDropInBand(shownIndex);
    ReachInTable(shownIndex);
    return LineTops().rows[static_cast<size_t>(shownIndex - LineTops().first)].drop;
}

}  // namespace

double FirstRowHeadingDrop() {
    const int32_t keptFirst = gPageFirstLine, keptPage = gCurrentPage;
    const double keptDrop = gHeadingDrop;
    gPageFirstLine = 0;
    gCurrentPage = 0;
    gHeadingDrop = 0;
    InvalidateLineTops();
    const double middle = PageTop() + gZoomedLineSpacing / 2.0;
    const double drop = WholePixels(HeadingClearance(std::as_const(gShownLineToLine)[0], middle));
    gHeadingDrop = keptDrop;
    InvalidateLineTops();
    gPageFirstLine = keptFirst;
    gCurrentPage = keptPage;
    return drop;
}

void UpdateHeadingDrop() {
    gHeadingDrop = FirstRowHeadingDrop();
    InvalidateLineTops();
}

double HeadingDrop() { return gHeadingDrop; }

double ShownRowDrop(int32_t shownIndex) { return DropInBand(shownIndex); }

double ShownInkBottom(int32_t shownIndex) {
    return LineSlotToY(1, kMiddleSlot, shownIndex) + LineInkReachBelow(std::as_const(gShownLineToLine)[shownIndex]);
}

double ShownInkTop(int32_t shownIndex) {
    return LineSlotToY(1, kMiddleSlot, shownIndex) - LineInkReachAbove(std::as_const(gShownLineToLine)[shownIndex]);
}

bool ShownRowHasTallInk(int32_t shownIndex) {
    const InkReach growth = LineBandGrowth(std::as_const(gShownLineToLine)[shownIndex]);
    return growth.above > 0 || growth.below > 0;
}

namespace {

// The key signature width of each system reached while a LineTopsScope lives: the head width
// asks for it at every note placed, and the page does not change its clefs and keys while it is
// drawn. Forgotten when the outermost scope begins.
struct KeyAccidentalMemo {
    uint64_t grid = 0;       // the grid's generation it was filled for
    int32_t voices = 0;
    int32_t showAll = 0;
    std::vector<int32_t> bySystem;  // -1: not asked yet
};
KeyAccidentalMemo gKeyAccidentals;
inline KeyAccidentalMemo& KeyAccidentals() { return gKeyAccidentals; }

int32_t CountKeyAccidentalsInSystem(int32_t line) {
    const int32_t first = FirstLineOfSystem(line);
    const int32_t last = gVoiceCount * (line / gVoiceCount + 1) - 1;
    const auto& layouts = gLineLayouts;
    int32_t most = 0;
    for (int32_t k = std::max(first, layouts.FirstIndex()); k <= last; ++k) {
        if (gShowAllLines == 0 && layouts[k].kind != kLineNormal) continue;
        if (!CellInGrid(gFirstColumn, k)) continue;
        most = std::max(most, std::abs(GetItemAttr(gFirstColumn, k, kSlotClefKey, kKeySignatureAttr)));
    }
    return most;
}

}  // namespace

LineTopsScope::LineTopsScope() {
    if (LineTops().depth++ == 0) {
        LineTops().valid = false;
        KeyAccidentals().bySystem.clear();
    }
}
LineTopsScope::~LineTopsScope() { --LineTops().depth; }
void InvalidateLineTops() { LineTops().valid = false; }
void InvalidateLineTopsFrom(int32_t shownIndex) {
    LineTopTable& t = LineTops();
    // The top of a line is found from the height of the line itself (the step to it takes half
    // of it): the tops before it stay, and the drops and heights beside them.
    if (!t.valid || shownIndex <= t.first) {
        t.valid = false;
        return;
    }
    const auto keep = static_cast<size_t>(shownIndex - t.first);
    if (t.rows.size() > keep) t.rows.resize(keep);
}

// ---- Horizontal ------------------------------------------------------------------------------

int32_t MaxKeyAccidentalsInSystem(int32_t line) {
    if (LineTops().depth == 0 || line < 0 || gVoiceCount <= 0) return CountKeyAccidentalsInSystem(line);
    KeyAccidentalMemo& memo = KeyAccidentals();
    if (memo.grid != gCellGrid.Generation() || memo.voices != gVoiceCount || memo.showAll != gShowAllLines) {
        memo.bySystem.clear();
        memo.grid = gCellGrid.Generation();
        memo.voices = gVoiceCount;
        memo.showAll = gShowAllLines;
    }
    const auto system = static_cast<size_t>(line / gVoiceCount);
    if (memo.bySystem.size() <= system) memo.bySystem.resize(system + 1, -1);
    int32_t& kept = memo.bySystem[system];
    if (kept < 0) kept = CountKeyAccidentalsInSystem(line);
    return kept;
}

int32_t ClefWidth() { return gClefWidth; }

StaffHeadMarks gStaffHeadMarks;

double StaffKeyLeft() {
    const double measured = gStaffHeadMarks.clefRight > 0 ? gStaffHeadMarks.clefRight + kStaffHeadGap : 0.0;
    return std::max(static_cast<double>(gHeadExtraWidth), measured);
}

double StaffKeyStep() { return std::max(90.0, gStaffHeadMarks.accidentalStep); }

namespace {

// StaffMeterLeft for a system whose key signatures have at most `n` signs.
double StaffMeterLeftFor(int32_t n) {
    const double fixed = gHeadExtraWidth + 90.0 * n;  // where the fixed widths put the meter
    // The first sign's left edge stands half a sign right of the key's left (key_draw.cpp); two
    // gaps after the last sign, whose outline reaches a little beyond its advance.
    const double lastSignRight = StaffKeyLeft() + StaffKeyStep() * (n - 1) + 1.5 * gStaffHeadMarks.signWidth;
    const double measured = n > 0 ? lastSignRight + 2 * kStaffHeadGap : StaffKeyLeft();
    if (gStaffHeadMarks.signWidth <= 0) return fixed;  // not measured yet
    return std::max(fixed, measured);
}

}  // namespace

double StaffMeterLeft(int32_t line) { return StaffMeterLeftFor(MaxKeyAccidentalsInSystem(line)); }

double LineHeadWidth(int32_t line) {
    const int32_t n = MaxKeyAccidentalsInSystem(line);
    const double fixed = ClefWidth() + 90.0 * n + gHeadExtraWidth;
    if (gStaffHeadMarks.meterWidth <= 0 || !IsStaffOrMixedScore()) return static_cast<double>(gZoom) * fixed;
    // The measured head: the meter after the key signature, and a gap before the first column.
    // The first note's accidental stands left of its column: two gaps before the first column.
    const double measured = StaffMeterLeftFor(n) + gStaffHeadMarks.meterWidth + 2 * kStaffHeadGap;
    return static_cast<double>(gZoom) * std::max(fixed, measured);
}

namespace {
int32_t FullRowColumnWidthWithHead(double head) {
    return RoundToLong((gZoomedTypeAreaWidth - head) / (gEndColumn - gFirstColumn));
}
int32_t FullRowColumnWidth(int32_t line) { return FullRowColumnWidthWithHead(LineHeadWidth(line)); }

// ColumnWidth of a line whose head width `head` the caller has.
int32_t ColumnWidthWithHead(int32_t line, double head) {
    const int32_t full = FullRowColumnWidthWithHead(head);
    const double room = JianpuDashRoomOfSystem(line);
    if (room <= 0) return full;
    // A system holding a long note whose dashes would pass the row's end lays out its columns
    // narrower, so that the column `room` columns past its last one stands where the last column
    // of a full row does (the first system's columns step by their width less its indent, see
    // ColumnStep); rounded down, so that no dash stands past it.
    const double indent = InFirstSystem(line) ? gFirstLineIndent : 0.0;
    const double span = gEndColumn - 1 - gFirstColumn;
    return static_cast<int32_t>(Int(indent + (full - indent) * span / (span + room)));
}
}  // namespace

int32_t ColumnWidth(int32_t line) { return ColumnWidthWithHead(line, LineHeadWidth(line)); }

float RowEdgeX(int32_t line) {
    const double width = gFixedColumnWidth != 0 ? gDefaultNoteSpacingX : FullRowColumnWidth(line);
    return static_cast<float>(ColumnXAt(gEndColumn - 1, false, line, width));
}

int32_t FirstLineColumnWidth() { return ColumnWidth(0); }

int32_t ColumnToX(double fractionalColumn, int32_t column, int32_t line) {
    const double used = fractionalColumn != 0 ? fractionalColumn : column;
    // The head width is worked out once for the column's width and its x.
    const double head = LineHeadWidth(line);
    const double width = gFixedColumnWidth != 0 ? gDefaultNoteSpacingX : ColumnWidthWithHead(line, head);
    return RoundToLong(ColumnXAtWithHead(used, column == gFirstColumn, line, width, head));
}

float ColumnToXReal(double fractionalColumn, int32_t line) {
    const double head = LineHeadWidth(line);
    const double width = gFixedColumnWidth != 0 ? gDefaultNoteSpacingX : ColumnWidthWithHead(line, head);
    return static_cast<float>(ColumnXAtWithHead(fractionalColumn, fractionalColumn == gFirstColumn, line, width, head));
}

double ColumnToXExact(double fractionalColumn, int32_t line) {
    double width = ColumnWidth(line);
    if (IsStaffOrMixedScore() && gFixedColumnWidth != 0) width = gSavedNoteSpacingX;
    return ColumnXAt(fractionalColumn, fractionalColumn == gFirstColumn, line, width);
}

int32_t XToColumn(double x, int32_t line) {
    const double step = ColumnStep(line, DrawingColumnWidth(line));
    if (step <= 0) return gFirstColumn;  // no room for columns: everything is the line head
    // The head column of a staff or mixed score is drawn at the left margin.
    if (IsStaffOrMixedScore()) {
        const double head = ColumnXAt(gFirstColumn, true, line, 0);
        if (x >= head - step / 2 && x < head + step / 2) return gFirstColumn;
    }
    const double offset = x - ColumnXAt(gFirstColumn, false, line, 0);
    // Each column owns the half column on either side of its x, also left of the line head.
    const double column = gFirstColumn + std::floor((offset + step / 2) / step);
    return static_cast<int32_t>(std::max<double>(column, gFirstColumn - 2));
}

// ---- Vertical --------------------------------------------------------------------------------

namespace {
// The slot at the top of a line of the page (PageLineSlotOffset): `r` places below the page's
// first line, of height `height` and dropped in its band by `drop`.
double SlotOffsetOf(int32_t r, double height, double drop) {
    const bool standardFirst = r == 0 && (gDrawingToPrint != 1 || gPrintBodyDrawn == 0);
    const double unit = gLineUnit;
    const double h = standardFirst ? gZoomedLineSpacing : height;
    return (unit * kMiddleSlot - h / 2 - drop) / unit;
}
}  // namespace

int32_t LineSlotToY(int32_t suppressFlag, double slot, int32_t shownIndex) {
    double top = 0;
    double offset = 0;
    if (shownIndex >= gPageFirstLine && TableCurrent()) {
        // The line's top, height and drop, kept side by side.
        ReachInTable(shownIndex);
        const LineTopTable& t = LineTops();
        const LineTopTable::Row& row = t.rows[static_cast<size_t>(shownIndex - t.first)];
        top = row.top;
        offset = SlotOffsetOf(shownIndex - gPageFirstLine, row.height, row.drop);
    } else {
        top = ShownLineTop(shownIndex);
        offset = PageLineSlotOffset(shownIndex - gPageFirstLine);
    }
    const int32_t y = RoundToLong(top + static_cast<double>(gLineUnit) * (slot - offset));
    if (gDrawingToPrint == 1 && y > gPrintPageHeight - 400 && suppressFlag == 0 &&
        slot != kSlotBarline) {
        gBottomMarginOverflow = 1;
    }
    return y;
}

double PageLineSlotOffset(int32_t r) {
    const int32_t i = gPageFirstLine + r;
    if (r >= 0 && TableCurrent()) {
        // The line's height and drop as the kept table has them beside its top.
        ReachInTable(i);
        const LineTopTable& t = LineTops();
        const auto k = static_cast<size_t>(i - t.first);
        return SlotOffsetOf(r, t.rows[k].height, t.rows[k].drop);
    }
    return SlotOffsetOf(r, ShownHeight(i), DropInBand(i));
}

double LineSlotOffset(int32_t shownIndex) {
    if (gDrawingToPrint == 1 || shownIndex < gPageFirstLine) return 0;
    const double height =
        shownIndex == gPageFirstLine ? gZoomedLineSpacing : ShownHeight(shownIndex);
    const double unit = gLineUnit;
    return (unit * kMiddleSlot - height / 2 - DropInBand(shownIndex)) / unit;
}

std::optional<int32_t> YToShownLine(int32_t first, double y) {
    std::optional<int32_t> found;
    // The bands are walked with the same rounded line tops that LineSlotToY draws with, so a
    // drawn point always falls into its own line's band.
    double top = PageTop();
    const int32_t end = first + CurrentPageLineCount();
    for (int32_t i = first; i < end; ++i) {
        const double bottom = RoundToLong(top + StepToNextTop(i, DropInBand(i)));
        if (top <= y && y < bottom) {
            found = i;
            break;
        }
        top = bottom;
    }
    // With the combined input method a point on a later page, below its lines, goes to the
    // page's first line.
    if (gSlideInputMode == 0 && gClickOnlyInput == 0 && (!found || *found == 0) &&
        gPageFirstLine != 0 && y > 500 && y > gZoomedMarginTop - 400) {
        found = gPageFirstLine;
    }
    return found;
}

double YToSlot(int32_t first, double y) {
    double slot = 0;
    double top = PageTop();
    const int32_t end = first + CurrentPageLineCount();
    for (int32_t i = first; i < end; ++i) {
        const double bottom = RoundToLong(top + StepToNextTop(i, DropInBand(i)));
        if (y < bottom && (y >= top || (i == first && y > top - kAboveFirstBand))) {
            // The inverse of LineSlotToY: the slot offset of the line plus the distance from
            // its top in line units.
            slot = PageLineSlotOffset(i - gPageFirstLine) + (y - top) / gLineUnit;
            break;
        }
        top = bottom;
    }
    return std::clamp(slot, -3.0, 44.0);
}

double YToSlotInLine(int32_t shownIndex, double y) {
    return kMiddleSlot + (y - LineSlotToY(0, kMiddleSlot, shownIndex)) / gLineUnit;
}

void FindNeighbourLineSlots(int32_t shownIndex, int32_t slot) {
    gProbeAboveValid = 0;
    gProbeBelowValid = 0;
    const int32_t y = LineSlotToY(0, slot, shownIndex);
    auto probe = [y](int32_t line, int32_t& outSlot, int16_t& outValid, int32_t& outLine) {
        outSlot = RoundToLong(YToSlotInLine(line, y));
        if (IsSlotInRange(outSlot) && outSlot != kSlotBarline) outValid = -1;
        outLine = line;
    };
    if (shownIndex - 1 >= gPageFirstLine) {
        probe(shownIndex - 1, gProbeAboveSlot, gProbeAboveValid, gProbeAboveLine);
    }
    // The line below may be the first line of the next page.
    if (shownIndex + 1 <= gPageFirstLine + CurrentPageLineCount()) {
        probe(shownIndex + 1, gProbeBelowSlot, gProbeBelowValid, gProbeBelowLine);
    }
}

bool IsSlotInRange(double slot) { return slot >= -3 && slot <= 46; }

double KeyTextTopY() {
    return 195.0 * gZoom + gZoomedKeyTop + gZoomedMarginTop;
}

int32_t CurrentPageLineCount() {
    const auto& pages = gPageTable;
    return pages[gCurrentPage].lineCount;
}

// ---- Helpers ---------------------------------------------------------------------------------

std::u16string FileTitleFromPath(const std::u16string& path) {
    if (path.empty()) return gLanguage == 0 ? u"新曲(存盘取名)" : u"新曲(存盤取名)";
    // The title is text shown and stored with the score: bytes of the name that are not UTF-8
    // show as U+FFFD.
    const std::u16string shown = PathForDisplay(path);
    const size_t slash = shown.find_last_of(u"/\\");
    const std::u16string name = slash == std::u16string::npos ? shown : shown.substr(slash + 1);
    const size_t dot = name.find(u'.');
    // A name without "." (or starting with one) is its own title.
    if (dot == std::u16string::npos || dot == 0) return name;
    return name.substr(0, dot);
}

bool IsTrueFlag(double value) { return value == -1; }

}  // namespace notarion
