#pragma once
// The row spacing of a score made by an import, set so that every page holds whole systems.
//
// The pages break between lines wherever a line's foot passes the page's foot (systems.h), so a
// system of several staves may begin at the foot of one page and end on the next. An import
// knows its systems as it writes them and gives the first line of such a system the spacing
// offset (a line record's `spacingOffset`, saved with the score) that moves it to the next page.
// The general pagination is not changed: a score whose lines the user spaces is paginated and
// warned about as before.
#include <cstdint>

namespace notarion {

// Gives the first line of every system that would not stand whole on one page, or whose foot or
// start would come within a quarter of the standard line spacing of a page's foot, as much
// spacing offset as takes it to the next page, and paginates again. The pages are made both as
// the first page's heading stands now and as they are before a heading is measured (a score just
// opened), so that neither way begins a page inside a system; the quarter spacing keeps the pages
// so at another zoom and in print. A system taller than a page stays where it begins. Answers
// the number of offsets it set or grew (0: the pages held whole systems already).
int32_t KeepSystemsOnWholePages();
// True when KeepSystemsOnWholePages pages the score (systems of more than one line, a zoom): it
// gives the lines their heights and makes the pages itself, so that a caller need not do so first.
bool KeepsSystemsOnWholePages();

}  // namespace notarion
