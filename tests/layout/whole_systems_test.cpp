#include "layout/whole_systems.h"

#include <string>

#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout_fixture.h"

namespace notarion::testing {
namespace {

using WholeSystemsTest = LayoutTest;

// The y of the slot a numbered line's page break is told by, on the simple page: 500 + 1000 r for
// the line at row r of its page.
double FootOfRow(int row) { return 500.0 + 1000.0 * row; }

// Systems of two numbered lines on the simple page (ten rows a page): the page's foot stands a
// quarter of the line spacing or less below the fifth system's foot, or further. A system whose
// foot comes that close to the page's foot goes to the next page, so that a page holds whole
// systems at another zoom and in print, where the rows round to other lengths; one further up
// stays. Every page then ends with its last system a quarter spacing clear of its foot.
TEST_F(WholeSystemsTest, ASystemWithinAQuarterSpacingOfThePagesFootGoesToTheNextPage) {
    struct Case {
        double clear;           // from the fifth system's foot down to the page's foot
        int firstPageLastLine;  // after the pass
    };
    const double quarter = gZoomedLineSpacing / 4.0;
    const Case cases[] = {{quarter / 2, 7}, {quarter - 10, 7}, {quarter + 10, 9}, {2 * quarter, 9}};
    const int32_t paper = gZoomedPaperHeight;
    for (const Case& c : cases) {
        SCOPED_TRACE("clear " + std::to_string(c.clear));
        MakeScore(2, 29);
        ClearLineLayouts();
        gZoomedPaperHeight = static_cast<int32_t>(FootOfRow(9) + c.clear + gZoomedMarginBottom);
        BuildShownLineList();
        ComputeLineHeights(0);
        ASSERT_EQ(gShownLineToLine[gPageTable[0].lastLine], 9) << "five systems on the first page as laid out";
        const int32_t set = KeepSystemsOnWholePages();
        EXPECT_EQ(set > 0, c.firstPageLastLine != 9);
        ComputeLineHeights(0);
        EXPECT_EQ(gShownLineToLine[gPageTable[0].lastLine], c.firstPageLastLine);
        const double limit = gZoomedPaperHeight - gZoomedMarginBottom;
        for (int32_t p = 0; p < gLastPageIndex; ++p) {
            const PageRecord& page = gPageTable[p];
            gCurrentPage = p;
            gPageFirstLine = page.firstLine;
            EXPECT_EQ((gShownLineToLine[page.lastLine] + 1) % 2, 0) << "page " << p + 1 << " ends inside a system";
            EXPECT_LE(LineSlotToY(1, kSlotMiddle, page.lastLine), limit - quarter)
                << "page " << p + 1 << ": its last system's foot";
        }
        gCurrentPage = 0;
        gPageFirstLine = 0;
    }
    gZoomedPaperHeight = paper;
}

}  // namespace
}  // namespace notarion::testing
