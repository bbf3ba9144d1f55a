/*
 * Checks the lines that join the numbered notes of a group: how many a neighbouring pair shares,
 * where they run, and when nothing is drawn. DrawGroup writes marked notes into a row and calls
 * the painter once, on the last note, from which it looks left for the first. The tests then read
 * back what the recording device received. Segments condenses those calls to a column and a line
 * count per pair, so the table of duration sequences needs no coordinates.
 */
#include "render/jianpu_group_lines.h"

#include "painter_fixture.h"

namespace notarion {
namespace {

class GroupLinesTest : public PainterFixture {
protected:
    // Writes the notes of one group from `firstColumn`, marks first, middle .. last, and draws
    // the group as the note painter does after its last note.
    void DrawGroup(int32_t firstColumn, const std::vector<int32_t>& durations, int32_t line = 0) {
        for (size_t i = 0; i < durations.size(); ++i) {
            // The first index is tested before the last, so a single note would be marked first.
            // Three durations from column 10 give first at 10, middle at 11 and last at 12.
            const int32_t mark = i == 0 ? kGroupMarkFirst
                                 : i + 1 == durations.size() ? kGroupMarkLast
                                                             : kGroupMarkMiddle;
            Note(firstColumn + static_cast<int32_t>(i), line, durations[i], mark);
        }
        const int32_t last = firstColumn + static_cast<int32_t>(durations.size()) - 1;
        DrawJianpuGroupLines(line, last, 1, gLineToShownLine[line]);
    }
    int Depth(int level) const {
        return Px(RoundToLong(LineSlotToY(0, kSlotMiddle, 0) + JianpuGroupLineDepth(level)));
    }
    // Lines of each segment as (first column, levels).
    std::vector<std::pair<int, int>> Segments() const {
        // Relies on the lines of one segment being drawn in succession, since only a start equal
        // to the latest segment's raises its count. For 48, 48, 24 two lines start at column 10
        // and one at column 11, giving {10, 2}, {11, 1}. A start that fits no column from 0 to 60
        // is left out.
        std::vector<std::pair<int, int>> out;
        for (const auto& l : Lines(screen)) {
            if (!out.empty() && l.x1 == Px(ColumnToXReal(out.back().first, 0) + 30)) {
                ++out.back().second;
                continue;
            }
            for (int c = 0; c <= 60; ++c) {
                if (Px(ColumnToXReal(c, 0) + 30) == l.x1) {
                    out.push_back({c, 1});
                    break;
                }
            }
        }
        return out;
    }
};

TEST_F(GroupLinesTest, SharedLinesFollowTheShorterNeighbour) {
    struct Case {
        int32_t d, e, lines;
    };
    // The note with fewer lines decides: 24 has one, 48 two, 96 three and 192 four, so 96 beside
    // 48 shares two. A 12 still yields one here; stopping at it is up to the drawing.
    const Case cases[] = {{24, 24, 1},  {24, 48, 1},  {48, 24, 1},   {48, 48, 2},   {48, 96, 2},
                          {96, 24, 1},  {96, 48, 2},  {96, 96, 3},   {96, 192, 3},  {192, 48, 2},
                          {192, 96, 3}, {192, 192, 4}, {192, 24, 1}, {12, 48, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(SharedGroupLineCount(c.d, c.e), c.lines) << c.d << " " << c.e;
    }
}

TEST_F(GroupLinesTest, LevelsOfDurationSequences) {
    struct Case {
        std::vector<int32_t> durations;
        std::vector<std::pair<int, int>> segments;  // (column of the left note, lines)
    };
    const Case cases[] = {
        {{48, 48, 24}, {{10, 2}, {11, 1}}},
        {{24, 48, 48}, {{10, 1}, {11, 2}}},
        {{24, 24}, {{10, 1}}},
        {{96, 96, 48, 24}, {{10, 3}, {11, 2}, {12, 1}}},
        {{192, 192}, {{10, 4}}},
        // A quarter stops the drawing: the segments before it stay, none after it.
        {{48, 48, 12, 24}, {{10, 2}, {11, 1}}},
        {{12, 24}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.durations));
        // A new score empties the cells. Without it the four-note case would leave notes in
        // columns 12 and 13, right of the shorter group that follows.
        MakeScore(1, 9);
        screen.ClearCalls();
        DrawGroup(10, c.durations);
        EXPECT_EQ(Segments(), c.segments);
    }
}

TEST_F(GroupLinesTest, SegmentsRunFromNoteToNoteAtTheirLevels) {
    DrawGroup(10, {48, 48, 24});
    const auto lines = Lines(screen);
    ASSERT_EQ(lines.size(), 3u);
    const int xs = Px(ColumnToXReal(10, 0) + 30), xe = Px(ColumnToXReal(11, 0) + 15);
    EXPECT_EQ(lines[0].x1, xs);
    EXPECT_EQ(lines[0].x2, xe);
    EXPECT_EQ(lines[0].y1, Depth(1));
    EXPECT_EQ(lines[1].y1, Depth(2));
    EXPECT_EQ(lines[0].y1, lines[0].y2);
    EXPECT_EQ(lines[2].x1, Px(ColumnToXReal(11, 0) + 30));
    EXPECT_EQ(lines[2].x2, Px(ColumnToXReal(12, 0) + 15));
    // Levels start again at 1 for each pair: 48 and 24 share one line, so the second segment has
    // nothing at depth 2.
    EXPECT_EQ(lines[2].y1, Depth(1));
    EXPECT_EQ(lines[0].width, 2);
    EXPECT_EQ(lines[0].colour, "0,0,0");
    // Level distances: 0.9 digit half-heights, then 0.75 slot steps each.
    EXPECT_DOUBLE_EQ(JianpuGroupLineDepth(1), 90.0);
    EXPECT_DOUBLE_EQ(JianpuGroupLineDepth(4), 90.0 + 2.25 * gLineUnit);
}

TEST_F(GroupLinesTest, ADotAfterTheLastNoteLengthensEverySegment) {
    // The notes fill columns 10 to 12, so 13 is the column right after the group. The dot moves
    // the line ends from 15 to 150 twips past the right note's column.
    SetItemAttr(13, 0, kSlotMiddle, kAttrCode, kCodeDot);
    DrawGroup(10, {24, 24, 24});
    const auto lines = Lines(screen);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].x2, Px(ColumnToXReal(11, 0) + 150));
    EXPECT_EQ(lines[1].x2, Px(ColumnToXReal(12, 0) + 150));
}

TEST_F(GroupLinesTest, GroupsThatCannotBeClosedDrawNothing) {
    // The first note lies 26 columns to the left.
    Note(10, 0, 24, kGroupMarkFirst);
    // With every column between filled by a middle note, only the distance can make the painter
    // give up.
    for (int c = 11; c < 36; ++c) Note(c, 0, 24, kGroupMarkMiddle);
    Note(36, 0, 24, kGroupMarkLast);
    DrawJianpuGroupLines(0, 36, 1, 0);
    EXPECT_EQ(screen.Count("line"), 0);
    // The last note of an earlier group is met before a first note.
    MakeScore(1, 9);
    Note(5, 0, 24, kGroupMarkLast);
    Note(6, 0, 24, kGroupMarkMiddle);
    Note(7, 0, 24, kGroupMarkLast);
    DrawJianpuGroupLines(0, 7, 1, 0);
    EXPECT_EQ(screen.Count("line"), 0);
    // A lone last note.
    MakeScore(1, 9);
    Note(7, 0, 24, kGroupMarkLast);
    DrawJianpuGroupLines(0, 7, 1, 0);
    EXPECT_EQ(screen.Count("line"), 0);
    // Column 6 is empty in the new score, so looking left from column 7 must read the grid without
    // adding to it.
    EXPECT_EQ(gCellGrid(6, 0).listNumber, 0) << "drawing created a cell";
}

TEST_F(GroupLinesTest, SeaBlueLinesAndTheColourIsPutBack) {
    gLineColourScheme = 1;
    DrawGroup(10, {24, 24});
    const auto lines = Lines(screen);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, "0,0,255");
    EXPECT_EQ(gPenColour, 0);
    EXPECT_EQ(screen.ForeColour(), Colour{});
}

TEST_F(GroupLinesTest, PrinterGetsTransparentTextAfterward) {
    UsePrinter();
    DrawGroup(10, {24, 24});
    EXPECT_EQ(printer.Count("line"), 1);  // once, as on every target
    EXPECT_EQ(printer.Count("transparent 1"), 1);
    EXPECT_EQ(screen.Count("line"), 0);
}

}  // namespace
}  // namespace notarion
