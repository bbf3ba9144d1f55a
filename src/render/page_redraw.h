#pragma once
// The page redraw: the one routine that paints the current page of the score on the current
// drawing target (the page picture, the print preview or the printer), in whole or, for the
// real-time entry of chords, only three columns of every shown line. Headings, free text, block
// boxes and system frames first, then for every shown line its lyrics, its label and every item
// of every cell, then the page number and the status bar.
#include <cstdint>
#include <string_view>

#include "render/page_redraw_port.h"

namespace notarion {

// ---- State the redraw writes and reads -------------------------------------------------------
// 1 after every redraw: the input cursor saves its background anew.
extern int32_t gCursorSaveStale;
// 1 while the pagination measures pages: the headings are then not drawn.
extern int32_t gPageCalcBusy;

// Redraws the current page. Only the fourth argument is read: 0 clears the page and draws all
// of it; a column p > 0 draws the columns p - 1, p and p + 1 of every shown line over what is
// there. On the screen the page is the one the page scroll bar shows; while printing
// (gDrawingToPrint 1) gCurrentPage and gPageFirstLine are the ones the print code set.
//
// Drawing changes nothing that a save, an undo or a later command sees, except the line-start
// marker (code 252 in slot 45 of column gFirstColumn - 1, which is not saved), the measure-check
// flags the play-order compiler keeps, and the clef offsets of gLineClefOffset. A failure inside
// one step skips that step and is reported once per redraw.
void RedrawPage(int32_t& a, int32_t& b, int32_t& c, int32_t& p);

// What every redraw measures first, on the current target: the digit metrics, the widths of a
// staff row's head, the column width, the staff step and whether the score's voices mix the two
// notations. The print loop calls it before it draws a page's headings ahead of the redraw, so
// that they stand where the redraw's own would.
void MeasurePageMetrics();

}  // namespace notarion
