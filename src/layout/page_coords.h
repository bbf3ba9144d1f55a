#pragma once
// The mapping between grid positions (score line, note column, slot) and page coordinates, and
// its inverse for mouse points. Every element drawn on a page and every click on a page goes
// through it.
//
// Page coordinates are twips times gZoom from the top left corner of the drawing target (the
// page picture, or the print target while printing). Whole-number results are rounded half to
// even.
//
// Two kinds of line number meet here:
// - the horizontal mapping takes a score line (line l is voice l mod gVoiceCount of system
//   l div gVoiceCount; every line below gVoiceCount, negative ones included, belongs to the
//   first system, which is indented by gFirstLineIndent);
// - the vertical mapping takes a shown index (a position in gShownLineToLine) on the current
//   page gCurrentPage, whose first shown index is gPageFirstLine.
//
// The inverse mappings are exact inverses of the forward ones: a point produced by ColumnToX /
// LineSlotToY maps back to the same column, shown line and slot at every zoom, with or without
// a page shift, in the fixed-width view and under the line-head rule of staff scores.
#include <cstdint>
#include <optional>
#include <string>

namespace notarion {

// ---- Horizontal (score line) -------------------------------------------------------------

// Largest absolute key signature of the line heads of the line's system. While gShowAllLines
// is 0 only normal lines count (hidden and counter-melody lines do not).
int32_t MaxKeyAccidentalsInSystem(int32_t line);
// The clef part of the line head (gClefWidth).
int32_t ClefWidth();
// The marks at the head of a staff row as their faces draw them, in twips at zoom 1: the right
// edge of the widest clef (from the row's left edge), the step from one key-signature sign to
// the next, the width of the widest sign and the width of the widest meter. The renderer
// measures them at the start of every redraw; all zero until then, which leaves the fixed widths
// below.
struct StaffHeadMarks {
    double clefRight = 0.0;
    double accidentalStep = 0.0;
    double signWidth = 0.0;
    double meterWidth = 0.0;
};
extern StaffHeadMarks gStaffHeadMarks;
// Twips (times the zoom) between two marks of a staff row's head.
inline constexpr double kStaffHeadGap = 60.0;
// From the row's left edge, in twips at zoom 1: the first key-signature sign (gHeadExtraWidth,
// or further right where the clef reaches further), the step between the signs (90, or the
// measured step where the signs are wider) and the meter (after the line's system's widest key
// signature).
double StaffKeyLeft();
double StaffKeyStep();
double StaffMeterLeft(int32_t line);
// gZoom * (clef + 90 per key accidental + gHeadExtraWidth), not rounded; in a staff or mixed
// score at least wide enough to hold the clef, key signature and meter as measured, so that the
// first note stands after them.
double LineHeadWidth(int32_t line);
// Width of a note column of the line: (type area - line head) / (gEndColumn - gFirstColumn), the
// columns the long notes of its system need past the row's end added (JianpuDashRoomOfSystem).
int32_t ColumnWidth(int32_t line);
int32_t FirstLineColumnWidth();
// The x of a row's edge: where the last column of a row of full width stands, and with it the
// row's last barline, also in a system whose columns are narrower for the dashes of its long
// notes (JianpuDashRoomOfSystem).
float RowEdgeX(int32_t line);

// The x of a column of a score line. A fractional column other than 0 is used instead of the
// whole column; callers that have only a whole column use the two-argument form.
int32_t ColumnToX(double fractionalColumn, int32_t column, int32_t line);
inline int32_t ColumnToX(int32_t column, int32_t line) { return ColumnToX(0.0, column, line); }
// The same for a fractional column, not rounded (curves).
float ColumnToXReal(double fractionalColumn, int32_t line);
// The same, not rounded, for the staff beam geometry: outside staff and mixed scores the
// column width is always the line's own; in the fixed-width view of such scores it is the
// committed note distance gSavedNoteSpacingX.
double ColumnToXExact(double fractionalColumn, int32_t line);
// The column whose x is nearest to x: the inverse of ColumnToX. Never less than
// gFirstColumn - 2; no upper limit.
int32_t XToColumn(double x, int32_t line);

// The row handle beside each shown row of the page picture, in the picture's own twips: its
// left edge and its width, at every zoom. The screen's row labels keep clear of it.
inline constexpr int32_t kRowHandleLeft = 250;
inline constexpr int32_t kRowHandleWidth = 240;

// ---- Vertical (shown index on the current page) ------------------------------------------

// The y of a slot of shown line `shownIndex` of the current page. The slot may be fractional.
// While printing, a y below the print page's bottom margin raises gBottomMarginOverflow unless
// `suppressFlag` is non-zero or the slot is the barline slot 45.
int32_t LineSlotToY(int32_t suppressFlag, double slot, int32_t shownIndex);
inline int32_t LineSlotToY(double slot, int32_t shownIndex) {
    return LineSlotToY(0, slot, shownIndex);
}
// The slot that lies at the top of the shown line `r` places below gPageFirstLine.
double PageLineSlotOffset(int32_t r);
// The same offset for the screen only; 0 for a line above the page or while printing.
double LineSlotOffset(int32_t shownIndex);
// The shown line of the current page whose band holds y, or none. `first` is the page's first
// shown index (callers pass gPageFirstLine).
std::optional<int32_t> YToShownLine(int32_t first, double y);
// The slot under y in the band that holds it, -3 to 44 (0 when no band holds it); a point up
// to 600 twips above the page's first band still counts for its first line.
double YToSlot(int32_t first, double y);
// 23 + (y - y of slot 23 of the line) / gLineUnit; not rounded, not limited.
double YToSlotInLine(int32_t shownIndex, double y);
// The slots at the height of (shownIndex, slot) in the shown lines above and below, into the
// probe values gProbeAbove* / gProbeBelow*.
void FindNeighbourLineSlots(int32_t shownIndex, int32_t slot);
bool IsSlotInRange(double slot);  // -3 <= slot <= 46
// Top of the key text of numbered notation ("1=C"); no page shift.
double KeyTextTopY();
// Shown lines on the current page.
int32_t CurrentPageLineCount();

// While an object of this class lives, the vertical mapping keeps the top of every shown line
// of the current page it has reached in a table, so that a page redraw or a pagination costs
// one step per line instead of a walk from the page's first line at every call. The table is
// rebuilt when the page, its top or the standard line spacing changes, and whenever the shown
// lines or their heights are rebuilt (InvalidateLineTops). Without such an object every call
// walks from the page's first line, so code that changes heights by hand sees them at once.
class LineTopsScope {
public:
    LineTopsScope();
    ~LineTopsScope();
    LineTopsScope(const LineTopsScope&) = delete;
    LineTopsScope& operator=(const LineTopsScope&) = delete;
};
// Forgets the kept line tops: the shown lines or their heights changed.
void InvalidateLineTops();
// Forgets the kept line tops from shown index `shownIndex` on: only the height of that line or
// of lines after it changed, and the tops above it stand. The tops kept above it are those a
// walk from the page's first line finds.
void InvalidateLineTopsFrom(int32_t shownIndex);

// ---- Helpers -----------------------------------------------------------------------------

// The file name of a path without its extension (the text before its first "."); both "\"
// and "/" separate folders. An empty path gives the untitled text of the interface language.
std::u16string FileTitleFromPath(const std::u16string& path);
// True for the system's own true value -1, false for every other value.
bool IsTrueFlag(double value);

}  // namespace notarion
