/*
 * Defines the line, shown-line and page tables with their start sizes, and the shared page state.
 * EnsureLineTables makes room for longer scores; the small readers look up one entry without
 * raising a table's version.
 */
#include "model/line_tables.h"

namespace notarion {

GrowableTable<LineLayout, -1> gLineLayouts(kInitialLastLine);
GrowableTable<int32_t, -1> gShownLineToLine = [] {
    GrowableTable<int32_t, -1> table(kInitialLastShownIndex);
    table[-1] = -1;
    return table;
}();
GrowableTable<int32_t, -1> gLineToShownLine(kInitialLastShownIndex);
GrowableTable<PageRecord, 0> gPageTable(kInitialLastPage);

int32_t gCurrentPage = 0;
int32_t gPageFirstLine = 0;
int32_t gLastPageIndex = 0;
int32_t gShowAllLines = 0;

std::array<int32_t, kPageOptionCount> gPageOptions = {};

int32_t gPageShiftX = 0;
int32_t gPageShiftY = 0;
int32_t gFirstLineIndent = 0;
int32_t gPrintPageHeight = 0;
int32_t gPrintBodyDrawn = 0;

void ClearLineLayouts() { gLineLayouts.Clear(); }

void EnsureLineTables(int32_t lastLine) {
    const int32_t last = lastLine + kShownLinesBeyondLast;
    // A last line of 2000 needs shown entries to 2018 and line records to 2019; a shorter score
    // never shrinks a table.
    gLineLayouts.EnsureLast(last + 1);
    gShownLineToLine.EnsureLast(last);
    gLineToShownLine.EnsureLast(last);
}

int32_t PageOfLine(int32_t line) { return LineRecord(line).page; }
int32_t LineOfShownIndex(int32_t shownIndex) { return ShownToLine(shownIndex); }

}  // namespace notarion
