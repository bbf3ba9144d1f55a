#pragma once
// Shown lines, line heights, systems and pages: which score lines are drawn and in what order,
// how the shown lines of a system form its group, how high every shown line is, and where each
// page begins. Also the removal of one voice from the score.
#include <cstdint>

namespace notarion {

// Rebuilds gShownLineToLine and gLineToShownLine for the lines 0 to the last score line + 18,
// and the group fields (groupCount, groupIndex, groupMark) of every shown line.
void BuildShownLineList();
// The same, but only when something it reads may have changed since the list was last built:
// a line record, the shown-line tables, the voice count, the last score line or gShowAllLines.
// The page redraw calls this for every page.
void RefreshShownLineList();

// Gives every shown line its height (gZoom x spacing offset + the standard line height; the room
// a row's ink takes past its band is added by the page mapping, not stored), then paginates. Flag 1 (the score reader after opening a file) lets the pagination warn about
// systems split over two pages.
void ComputeLineHeights(int32_t flag);
// After an edit that may have added lines past `lastLineBefore` (the score's last line before
// it): when the score now reaches further, the new lines get shown rows, heights and pages
// (BuildShownLineList, then ComputeLineHeights(0)), so that every note and barline written there
// is on a page and in the play order. True when it laid the score out again.
bool LayOutAddedLines(int32_t lastLineBefore);

// Fills the page table, the page fields of the shown lines, gLastPageIndex and the page scroll
// bar's maximum. A line begins a new page when its test slot (29 on staff lines, 23 on numbered
// lines) falls below the paper height less the bottom margin, or, for a row whose ink reaches
// past its standard band (row_ink.h), when the bottom of that ink does.
void PaginateLines(int32_t flag);
// The pages the last PaginateLines began inside a system (a page that does not hold whole
// voices); with flag 1 it tells the user their number by ShowSplitSystemPages.
int32_t SplitSystemPageCount();
// Tells the user, in an OK box, that `count` pages do not hold whole voices; nothing when 0.
void ShowSplitSystemPages(int32_t count);

// Removes the voice of `line` (line mod gVoiceCount): moves the later lines and voices down,
// shortens the score, clears the lines it vacates and drops the undo history. Does nothing
// when the score has only one voice.
void RemoveVoice(int32_t line);

}  // namespace notarion
