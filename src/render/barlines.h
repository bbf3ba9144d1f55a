#pragma once
// Barlines and repeat signs: every barline-like mark of slot 45 (plain, repeat, double and final
// bars, "FINE", "D.S.", "D.C.", the segno and the line-start marker) drawn for one row of the
// page. Rows of one bracket group draw one line through the gaps between them: the row that
// closes a run of rows draws from the top of the run's first row to its own bottom, and a group
// that runs over a page break is drawn open at the break. Also places the measure numbers.
#include <array>
#include <cstddef>
#include <cstdint>

namespace notarion {

// ---- Extent tables -------------------------------------------------------------------------
// Ends of the barline per column (0 to 300) and page row (0 to 128), in twips. Reads outside
// the table give 0 and writes there are dropped: rows and columns beyond it are drawn on their
// own, never joined.
inline constexpr int32_t kBarTableColumns = 301;
inline constexpr int32_t kBarTablePageRows = 129;

class BarExtentTable {
public:
    int32_t Get(int32_t column, int32_t pageRow) const;
    void Set(int32_t column, int32_t pageRow, int32_t value);
    // Only the rows written since the last clear are cleared: a page writes a few of them.
    void Clear();
    static bool Contains(int32_t column, int32_t pageRow) {
        return column >= 0 && column < kBarTableColumns && pageRow >= 0 && pageRow < kBarTablePageRows;
    }

private:
    std::array<int32_t, static_cast<std::size_t>(kBarTableColumns) * kBarTablePageRows> values_{};
    // The rows written since the last clear lie in [firstWritten_, lastWritten_].
    int32_t firstWritten_ = 0;
    int32_t lastWritten_ = kBarTablePageRows - 1;
};

extern BarExtentTable gBarTopY;     // top of the barline of a run that starts at the row
extern BarExtentTable gBarBottomY;  // bottom of the barline of the row
extern BarExtentTable gBarOwnTopY;  // the top without the page-continuation rule (segno on print)

// ---- Run state -----------------------------------------------------------------------------
// A remembered line (the line of the previous call; -1 stands for line 0) and one run counter
// per bracket group 0 to 3. The working set is loaded from one of two banks at every call and
// stored back at its end: the grouped bank serves the line-start marker always and every code
// while gGroupBarlinesApart is 1; the plain bank serves the other codes while it is 0.
inline constexpr int kBracketGroups = 4;
using RunCounters = std::array<int32_t, kBracketGroups>;
extern int32_t gBarRunLine;
extern RunCounters gBarRunCounts;
extern int32_t gRepeatDrawCarry;  // grouped bank's line (the row-view toggle sets it to -1)
extern RunCounters gGroupedRunCounts;
extern int32_t gPlainRunLine;
extern RunCounters gPlainRunCounts;

// 1 while the system frame has its system lines drawn: every voice then counts as group 1 and
// the groups forced on single lines are ignored.
extern int32_t gSystemFramePass;

// The mode of the system frame's calls.
inline constexpr int32_t kBarlineModeSystemFrame = 3;

// ---- Operations ----------------------------------------------------------------------------

// Every run counter (working set and both banks) and both extent tables back to 0. The page
// redraw calls it once before it draws anything.
void ResetRepeatSignState();

// Bracket group 0 to 3 of the row at a shown index; 0 for the place before the first row.
int32_t GetDisplayedRowKind(int32_t shownIndex);

// Draws the slot-45 mark of `code` at (column, line) for the row at `shownIndex`. itemNumber
// is the item's number in the cell's list (the drawing needs only the code); measureCheckFlag
// is 1 when the play-order compiler found the measure before the barline incomplete. mode is 3
// for the system frame, else 0.
void DrawBarlineAndRepeats(int32_t mode, int32_t column, int32_t itemNumber, int32_t line,
                           int32_t shownIndex, int32_t code, int32_t measureCheckFlag);

// What the barline-like mark in `column` draws right of the column's x on `line`'s row, on the
// current target, where the repeat sign's place among the notes beside it puts it (twips):
// where its strokes end, where its ink ends (the dots of a repeat start), and for a sign with
// dots on its right how far above the row's middle the upper dot's ink begins. All 0 for a
// column without such a mark.
struct BarlineRightInk {
    double strokes = 0;
    double right = 0;
    double dotsTop = 0;
    bool dots = false;
};
BarlineRightInk BarlineInkRightOf(int32_t column, int32_t line);

// The last column of `line`'s row: the final barline's in the score's last system, the column
// before the row's end column in any other.
int32_t RowLastColumn(int32_t line);
// How far right of its column's x the plain, double or final barline in the last column of
// `line`'s row is drawn, on the current target (twips): off the flags and augmentation dots of
// the notes of the column before it, a column at most; 0 where it stands at the row's edge.
// The staff lines of the row end there.
double RowEndBarlineShiftOf(int32_t line);
// Half the drawn width of an augmentation dot on the current target (twips), a pixel more.
double AugmentationDotHalf();

// How far (twips, 0 or less) augmentation dot `which` of the `dots` of a note in `column` of
// `line` moves left of `centre`, where its drawer puts it, when a plain or double barline stands
// in the column right after the note inside the row and the note's last dot (centred at
// `lastCentre`) would not keep a pixel of white from it: the dots then stand side by side, a
// pixel apart, a pixel of white after the note's head or digit (a staff note's under a flag that
// points up, level with its head), leaving the barline the room up to the next note. Where they
// still reach the barline, the barline moves off them. The row's last barline keeps its own rule
// (RowEndBarlineShiftOf). `headShift` (twips): how far right of the column's x a head of the
// staff chord stands (ChordHeadShift), which its dots keep clear of too.
double DotShiftBeforeInnerBarline(int32_t column, int32_t line, bool staffNote, int32_t which, int32_t dots,
                                  double centre, double lastCentre, double headShift = 0.0);

// What the barline drawer knows about the row when it closes a run; the line-start marker's
// brackets and braces are drawn from it.
struct BarlineRun {
    int32_t mode = 0;
    int32_t column = 0;
    int32_t line = 0;
    int32_t shownIndex = 0;  // s
    int32_t pageRow = 0;     // r: 0 for the first row of the page
    int32_t pageRows = 0;    // n: rows on the page
    int32_t group = 0;       // g
    int32_t groupBefore = 0; // gp: of the row before (skipping a counter-melody row)
    int32_t groupAfter = 0;  // gn: of the row after (skipping a counter-melody row)
    int32_t systemsBefore = 0;  // dp
    int32_t systemsAfter = 0;   // dn
    int32_t plainRunCounter = 0;  // counter 0
    int32_t topRow = 0;      // page row whose top the run's line starts at
};

// Upward effects of the barline drawer and the system frame. The program installs the
// playback's (playback/barline_effects.h); without them nothing is applied or shown.
class BarlinePlayback {
public:
    virtual ~BarlinePlayback() = default;
    // The drum flag of the voice in the record in force for the measure becomes the voice's
    // percussion flag (called while the measure's record has no changes of its own).
    virtual void CopyDrumFlag(int32_t measure, int32_t voice) = 0;
    // Applies the barline measure's settings to the playing state without program changes;
    // not 0 when something changed.
    virtual int32_t ApplyMeasureState(int32_t column, int32_t slot, int32_t line, int32_t mode) = 0;
    // Refreshes the play markers of the system just framed, while playback shows them.
    virtual void RefreshPlayMarkers() = 0;
};
BarlinePlayback& CurrentBarlinePlayback();
void SetBarlinePlayback(BarlinePlayback* playback);  // nullptr restores the default

// Flipped by the voice settings dialog's check box Check5 ("显示连谱线"). 0 draws the system
// line of a system of more than one weighted line; 1 leaves it out (unless every line is shown).
extern int32_t gShowSystemLine;

}  // namespace notarion
