#pragma once
// Drawing values and procedures that other subsystems set, read or call. Procedures the drawing
// has not installed yet are replaceable hooks with a minimal default.
#include <cstdint>
#include <string_view>

#include "layout/line_tables.h"
#include "render/render_device.h"

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

// Font zoom of the score style (1.0, 0.9 or 0.8); every text and glyph size is multiplied by it.
extern float gFontZoom;

// Clears the current drawing target and redraws the current page when the fourth argument is 0
// (only the fourth argument is read).
extern void (*RedrawPage)(int32_t& a, int32_t& b, int32_t& c, int32_t& d);

// Kinds of voice in the score, set at each redraw: 1 numbered voices only, 5 staff voices only,
// 10 both.
extern int32_t gScoreNotationMix;
// 1 while every drawing call goes to the print target, 0 while drawing goes to the page picture.
extern int32_t gDrawingToPrint;
// Raised when something is drawn below the print page's bottom margin; the redraw clears it
// at its start and tells the user at its end.
extern int32_t gBottomMarginOverflow;

}  // namespace notarion

namespace notarion {

// Measure-number display options of the measure-number style dialog.
extern int16_t gBarNumberStyle;     // 1: measure numbers are shown
extern int32_t gBarNumberInterval;  // 0 every measure .. 6 every seventh, 7 first of each row
extern int32_t gBarNumberBoxOff;    // 0: the number is framed


// Width in twips of a text on the current target in its current font.
float TargetTextWidth(std::u16string_view text);
// Width in twips of a text in the main window's own font (the window installs its measure).
extern float (*MainWindowTextWidth)(std::u16string_view text);
// An unfilled rectangle in the target's current drawing colour.
void DrawTargetBox(float x1, float y1, float x2, float y2);
// Transparent text background on the printer.
void SetPrinterBackgroundTransparent();
// Redraws the current page through the redraw hook (position 0: the whole page).
void RedrawCurrentPage(int32_t position);

}  // namespace notarion

namespace notarion {

// The staff step of the drawing target (gLineUnit) in whole twips, set at the start of every
// redraw.
extern int32_t gLineUnitInt;
// The note column width (gZoomedNoteSpacingX) in whole twips, set with gLineUnitInt.
extern int32_t gColumnWidthInt;
// Raised by the redraw when it takes new metrics: the staff beams then measure their stem
// offsets anew and lower it.
extern int32_t gRendererMetricsReady;
// Per score line (from -1): the key code in force for numbered-notation pitches of the line.
// Entry 0 is read by auditioning and MIDI-keyboard entry; the play-order compiler and the
// key-change tool write it.
extern GrowableTable<int32_t, -1> gLineClefOffset;

// The head of a staff line: its key signature (clefs 0, 1, 2, 4 and 5) from x plus the fixed
// head part, then its clef glyph from x; nothing for a voice without staff lines. y is the y of
// staff position 25 of the line. The time signature is drawn with the page.
void DrawStaffClefKeyTime(int32_t line, int32_t x, int32_t y);
// 1 while the barline drawing shows its error marks.
extern int32_t gErrorCheckOn;
// 1 after the block editor changed or marked cells: the next redraw rebuilds every lyric text
// from the cells and clears it.
extern int32_t gGridRebuildPending;

}  // namespace notarion

#include <string>

namespace notarion {

// Page drawing services called after a score changes as a whole.
int32_t BuildGlyphCache(int32_t flag);
// Every staff voice whose staff line count is 0 gets 5.
void DefaultStaffClefCodes();

extern int32_t gRepeatDrawStep;
extern int32_t gArcStyle;  // 2 Bezier arcs, 0 circle segments
extern std::u16string gTimbreMarkTexts[40];
extern int32_t gScoreHeaderFlag;
extern int32_t gLyricsOff;
extern int32_t gShowTimbre;

}  // namespace notarion
