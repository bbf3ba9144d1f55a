#pragma once
// How far the ink of a score line reaches above and below its note line (slot 23), told from
// what its cells hold: numbered digits of every chord tone with their octave dots and
// underlines, staff heads with their ledger lines and stems, accidentals, arcs and tuplet
// numbers over the notes, staff ties and slurs as high as a tie rises and a slur reaches
// (staff_tie_shape.h),
// marks, texts and the lyric verses under the row.
//
// A shown row owns a standard band, half the standard line spacing above and below its note
// line. Where its ink reaches further, the row's band grows by as much on that side (the page
// mapping places the rows apart by it and the pagination counts it); nothing of it is stored.
// The reach of each line is kept until a cell of the line is written, the grid is made anew or
// the line changes notation; RowInkVersion tells when a reach that was asked for again changed.
#include <cstdint>
#include <vector>

namespace notarion {

// How far ink reaches from a line's note line, in zoomed twips at the current zoom: up to its top
// and down to its bottom. Nothing drawn gives 0 both ways.
struct InkReach {
    double above = 0;
    double below = 0;
};

// The ink of one cell of a line: its notes, signs, marks, texts and barline (not the row's staff,
// not its lyrics).
InkReach CellInkReach(int32_t column, int32_t line);
// The heads and stems (with their signs) of the staff notes in one column of a staff line, as far
// as they reach above and below the note line (zoomed twips, negative above), and the ways their
// stems point: what a slur or tie over the column keeps clear of. `any` is false where the column
// holds no staff note.
struct StaffColumnNotes {
    bool any = false;
    double top = 0;
    double bottom = 0;
    bool stemUp = false;
    bool stemDown = false;
};
StaffColumnNotes StaffNotesOfColumn(int32_t column, int32_t line);
// The ink of the whole line without its lyrics and barlines, kept per line (see above).
InkReach LineNoteInkReach(int32_t line);
// The highest verse of lyrics the line holds (1 to 10), 0 for none.
int32_t LineLyricVerses(int32_t line);

// Zoomed twips from the note line up to the top of the line's ink (its barlines left out), and
// down to its bottom (the lyrics and the barlines' feet included), at the current zoom.
double LineInkReachAbove(int32_t line);
double LineInkReachBelow(int32_t line);
// Zoomed twips the line's ink reaches past its standard band above and below; 0 within it. Its
// barlines do not count: the rows stand where their notes and lyrics put them.
double LineBandGrowthAbove(int32_t line);
double LineBandGrowthBelow(int32_t line);
// Both, above and below, found with one look at the line.
InkReach LineBandGrowth(int32_t line);
// Zoomed twips the line's lyrics stand lower than their own place so that they keep clear of
// the line's notes (low octave dots and low chord tones under the note line); 0 mostly.
double LyricsDrop(int32_t line);

// Zoomed twips an ending's bracket and its number stand higher than the slot of its mark, so that
// they keep clear above the notes under the bracket (a tall chord, its octave dots, an arc over
// it); 0 where the notes stay below them. `column` is a column of the ending on the line (its
// start or end mark's); the bracket spans its start mark to its end mark, or the row's edge where
// it comes from the row before or runs on to the next. The row's ink counts the bracket so raised.
double EndingLift(int32_t line, int32_t column, double slot);

// Zoomed twips a numbered key change's text ("1=D", written at `slot` of `column` inside a row or
// at a row's first note) stands higher than the top its slot gives it, so that its ink keeps a
// pixel of white above the notes (their octave dots and signs) and the barlines of the columns
// under it; 0 where they stay below it. The row's ink counts the text so raised.
double KeyChangeLift(int32_t line, int32_t column, int32_t slot);

// Changes whenever a line's reach or verse count, read again after a write, differs from what it
// was, whenever every line's reach is read anew (the zoom, the fonts, the grid made anew) and
// whenever a value the bands are found with besides the lines (the line spacing, the lyrics' place
// and face) differs at a RefreshRowInk: what a row's band is found from changed since the version
// was last seen only if the version changed (or the lines asked for are others).
uint64_t RowInkVersion();
// Reads the reach of every line 0..lastLine again where it was written since: a change shows in
// RowInkVersion. It reads the lines the grid lists as written since the last refresh, and every
// line only when the lyrics, the staff voices or the reach's own inputs changed: a refresh after
// an edit or none costs the same however long the score.
void RefreshRowInk(int32_t lastLine);

// ---- The heading over the first page's first row ----------------------------------------

// A part of the first page's heading (title, lyricist, composer, tempo), in twips at zoom 1:
// its left and right from the paper's left edge and its bottom below the top margin (the vertical
// page shift left out). The renderer measures them before it draws a page.
struct HeadingBox {
    double left = 0, right = 0, bottom = 0;
    bool operator==(const HeadingBox&) const = default;
};
// Hands the heading's parts to the layout; true when they differ from those it had (the first
// page's first row may then stand elsewhere: the caller paginates again).
bool SetHeadingBoxes(std::vector<HeadingBox> boxes);
const std::vector<HeadingBox>& HeadingBoxes();
// Zoomed twips the first page's first row stands lower, besides its own growth, so that its ink
// keeps a gap below every part of the heading over it. `standardMiddle` is the y its note line
// would have without either.
double HeadingClearance(int32_t line, double standardMiddle);

// ---- Rows placed by their ink (the page mapping and the pagination) -------------------------
// Each shown row's band grows above and below by its growth: the row's note line stands lower
// in its band by its growth above, and the next row's band begins lower by its growth below.
// The first page's first row also stands lower where its ink would meet the heading.

// Finds the first page's first row's room below the heading, for the mapping to use from then
// on; the pagination calls it.
void UpdateHeadingDrop();
// That room, in zoomed twips (0 where nothing of the heading meets the row's ink).
double HeadingDrop();
// The room the first row needs below the heading as the rows and the heading stand now.
double FirstRowHeadingDrop();
// How much lower than a standard row's the note line of shown line `shownIndex` of the current
// page stands in its band: its growth above, with that room on the first page's first row.
double ShownRowDrop(int32_t shownIndex);
// The y of the top and bottom of the ink of shown line `shownIndex` on the current page.
double ShownInkTop(int32_t shownIndex);
double ShownInkBottom(int32_t shownIndex);
// True when the ink of shown line `shownIndex` reaches past its standard band.
bool ShownRowHasTallInk(int32_t shownIndex);
// True when a row's band or the first row's room below the heading is other than when the pages
// were last made (a tall chord written or taken away, the heading changed): the caller
// paginates again before it draws. Rows whose ink stays within their bands never ask for it.
bool RowBandsMovedSincePagination();
// A new document: its pages are made without regard to the rows of the one before.
void ForgetPaginatedRowBands();

}  // namespace notarion
