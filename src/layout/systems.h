#pragma once
// Shown lines, line heights, systems and pages: which score lines are drawn and in what order,
// how the shown lines of a system form its group, how high every shown line is, and where each
// page begins. Also the removal of one voice from the score.
#include <cstdint>
#include <optional>
#include <vector>

#include "layout/page_coords.h"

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

// The heights ComputeLineHeights gives, without the pagination: every shown line's, and the
// standard height of the line after the last.
void SetAllLineHeights();
// Gives score line `line` the height ComputeLineHeights gives it, from its spacing offset.
void SetLineHeight(int32_t line);

// Fills the page table, the page fields of the shown lines, gLastPageIndex and the page scroll
// bar's maximum. A line begins a new page when its test slot (29 on staff lines, 23 on numbered
// lines) falls below the paper height less the bottom margin, or, for a row whose ink reaches
// past its standard band (row_ink.h), when the bottom of that ink does.
void PaginateLines(int32_t flag);
// Makes the pages of PaginateLines one at a time, for a caller that looks at each page once it
// is made and may then change the heights of lines on it or after it and have the pages made
// again from it (KeepSystemsOnWholePages): the pages before it, which such a change does not
// move, are not made again. The rows' ink and the first row's room below the heading are read
// when it is made; line heights move neither. gCurrentPage and gPageFirstLine are the caller's
// between the calls and are put back as they were when it ends.
class PageBreaker {
public:
    PageBreaker();
    ~PageBreaker();
    PageBreaker(const PageBreaker&) = delete;
    PageBreaker& operator=(const PageBreaker&) = delete;

    // Makes the next page: the number of the page it finished (the page record then holds its
    // lines; after the last page gLastPageIndex is set too), or -1 when every page is made.
    int32_t MakePage();
    // True once the last page is made.
    bool Done() const { return done_; }
    // Makes the pages again from page `page`, one made already, on; the pages before it stay.
    void RestartAt(int32_t page);
    // Makes the pages again from shown line `shownIndex` of page `page` on, where the line was
    // placed or tested last (a line of the page, or the line that opened the next page): the
    // lines of the page before it stay where they are, as their heights and the heights of the
    // lines above them do. The caller forgets the kept line tops from that line on
    // (InvalidateLineTopsFrom).
    void RestartAt(int32_t page, int32_t shownIndex);
    // What PaginateLines does once every page is made: keeps the split count and the row bands,
    // and with flag 1 tells the user of split pages.
    void Finish(int32_t flag);

private:
    // Puts shown line i on the page being filled.
    void Place(int32_t i, bool tall);

    std::optional<LineTopsScope> tops_;
    int32_t keptFirstLine_ = 0, keptPage_ = 0;
    int32_t lastShown_ = 0;
    int32_t limit_ = 0;
    int32_t next_ = 0;       // the next shown line to place
    int32_t page_ = 0;       // the page being filled
    int32_t indexInPage_ = 0;
    int32_t splits_ = 0;     // pages begun inside a system so far
    std::vector<int32_t> splitsAt_;  // splits_ once page p had begun
    // The first shown line of page p from which its rows stand lower (lowered_ below), kNotLowered
    // where none does.
    std::vector<int32_t> loweredFrom_;
    // True while a row of the page being filled stands lower than on a page of standard rows: a
    // row whose ink reaches past its standard band, the rows after it, and the first page's rows
    // under a heading that lowers the first row.
    bool lowered_ = false;
    bool done_ = false;
};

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
