/*
 * Checks the growing tables that are indexed by line or page: their first and last indexes, growth
 * on access past the end, and the erasing of line records. The tables are globals, so what one
 * test writes is still there for the next.
 */
#include "model/line_tables.h"

#include <gtest/gtest.h>

namespace notarion {
namespace {

TEST(LineTables, IndexedByLineFromMinusOne) {
    EXPECT_EQ(gLineLayouts.FirstIndex(), -1);
    EXPECT_GE(gLineLayouts.LastIndex(), 2000);
    EXPECT_GE(gShownLineToLine.LastIndex(), 1999);
    EXPECT_GE(gPageTable.LastIndex(), 2000);
    // Line tables start at index -1, while the page table starts later and refuses -1. An index
    // below the start throws and does not grow the table.
    EXPECT_EQ(gShownLineToLine[-1], -1);
    EXPECT_THROW(gLineToShownLine[-2], std::out_of_range);
    EXPECT_THROW(gPageTable[-1], std::out_of_range);
}

TEST(LineTables, GrowPastTheDesignLimitsKeepingContentAndReferences) {
    LineLayout& first = gLineLayouts[0];
    first.text = u"声部文本";
    first.kind = kLineCounterMelody;
    // Access through a table that is not const grows it up to the index used; the new records in
    // between start at their defaults.
    gLineLayouts[5000].spacingOffset = -600;
    EXPECT_GE(gLineLayouts.LastIndex(), 5000);
    EXPECT_EQ(first.text, u"声部文本");  // the reference taken before growing still holds
    EXPECT_EQ(gLineLayouts[0].kind, kLineCounterMelody);
    EXPECT_EQ(gLineLayouts[4999].spacingOffset, 0);

    gPageTable[2500].freeText = u"页";
    EXPECT_EQ(gPageTable[2500].freeText, u"页");

    EnsureLineTables(3000);
    EXPECT_GE(gShownLineToLine.LastIndex(), 3000 + kShownLinesBeyondLast);
    EXPECT_GE(gLineToShownLine.LastIndex(), 3000 + kShownLinesBeyondLast);
    EXPECT_GE(gLineLayouts.LastIndex(), 3000 + kShownLinesBeyondLast + 1);

    // The const reference selects the reading operator, which gives 0 past the end.
    const auto& readOnly = gLineToShownLine;
    EXPECT_EQ(readOnly[readOnly.LastIndex() + 10], 0);  // reading past the end grows nothing
}

TEST(LineTables, NewScoreErasesTheLineRecords) {
    // Index -1 is filled as well, since a loop from 0 would leave that record uncleared.
    gLineLayouts[-1].customised = 1;
    gLineLayouts[12] = LineLayout{kLineText, 100, 900, 2, 1, 1.0f, kGroupPianoBrace, 1, 1,
                                  u"钢琴", 3, 4};
    ClearLineLayouts();
    for (int32_t line : {-1, 12}) {
        const LineLayout& r = gLineLayouts[line];
        EXPECT_EQ(r.kind, 0);
        EXPECT_EQ(r.spacingOffset, 0);
        EXPECT_EQ(r.height, 0);
        EXPECT_EQ(r.groupType, 0);
        EXPECT_EQ(r.customised, 0);
        EXPECT_TRUE(r.text.empty());
        EXPECT_EQ(r.page, 0);
    }
}

}  // namespace
}  // namespace notarion
