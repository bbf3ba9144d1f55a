#include "render/staff_beams.h"

#include "render/staff_notes.h"
#include "staff_fixture.h"

namespace notarion {
namespace {

class StaffBeamsTest : public StaffFixture {
protected:
    // A group of notes in consecutive columns from column 5 on line 0, the last one grouped
    // last; returns the item number of the last note.
    int32_t Group(const std::vector<int32_t>& positions, const std::vector<int32_t>& durations,
                  int32_t stem = kStemUp, int32_t layer = kLayerOrdinary, int32_t first = 5) {
        // The durations are read at the same index as the positions, so they must be at least as
        // many. Without positions no note is made and 0 is returned.
        int32_t item = 0;
        for (size_t i = 0; i < positions.size(); ++i) {
            // The first note is tested before the last, so a group of one note would get only the
            // first mark and have no end to draw from.
            const int32_t mark = i == 0 ? kGroupMarkFirst
                                 : i + 1 == positions.size() ? kGroupMarkLast : kGroupMarkMiddle;
            item = Note(first + static_cast<int32_t>(i), 0,
                        {.slot = positions[i], .duration = durations[i], .stem = stem, .layer = layer,
                         .group = mark});
        }
        return item;
    }
    // The column and the item number must both belong to the group's last note, because the group
    // is searched backwards from there.
    void DrawGroupEndingAt(int32_t column, int32_t item, int32_t layer = kLayerOrdinary) {
        DrawBeamGroup(0, column, item, 0, layer, LayerScale(layer));
    }
    // Beams and stems are told apart by pen width alone: at the default score size beams are 3
    // wide and stems 1. The order of drawing is kept.
    std::vector<Line> LinesOfWidth(int width) const {
        std::vector<Line> out;
        for (const Line& l : Lines(screen)) {
            if (l.width == width) out.push_back(l);
        }
        return out;
    }
    // Takes coordinates in the units of the beam table, so expected lines can be built directly
    // from its entries. The end points are not reordered; pass them in the direction of drawing.
    static Line Seg(double x1, int32_t y1, double x2, int32_t y2, int width = 3) {
        return {Px(x1), Px(y1), Px(x2), Px(y2), width};
    }
};

TEST_F(StaffBeamsTest, SpacingOfTheBeamLevels) {
    // For scale 1 the larger units agree with 1.3 times the unit: 35 gives 45.5, rounded to 46,
    // and 60 gives 78. A unit of 34 would give only 44.2 and gets 45 instead. Small units drop to
    // 25, and at the small note scale that change falls between 13 and 14.
    struct Case {
        int32_t unit;
        float scale;
        int32_t spacing;
    } cases[] = {{20, 1, 45}, {15, 1, 25}, {35, 1, 46}, {10, 1, 25}, {60, 1, 78}, {34, 1, 45},
                 {20, kSmallNoteScale, 45}, {60, kSmallNoteScale, 108}, {13, kSmallNoteScale, 25}, {14, kSmallNoteScale, 45}};
    for (const Case& c : cases) EXPECT_EQ(BeamSpacing(c.unit, c.scale), c.spacing) << c.unit << " " << c.scale;
}

TEST_F(StaffBeamsTest, ExtraBeamsByDuration) {
    // A larger number is a shorter note: 24 is an eighth, and each doubling adds a beam to the
    // primary one. Quarters and longer notes also give 0, so a count of 0 does not show that a
    // note can be beamed.
    for (auto [duration, count] : std::vector<std::pair<int32_t, int32_t>>{
             {24, 0}, {48, 1}, {96, 2}, {192, 3}, {12, 0}, {4, 0}, {0, 0}}) {
        EXPECT_EQ(ExtraBeamCount(duration), count) << duration;
    }
}

TEST_F(StaffBeamsTest, BeamLineFit) {
    // The fitted position is slope * column + intercept, with columns counted from the line's
    // start, not the group's. For {20, 24} with stems up the line passes through 20 at column 5,
    // so the intercept is 20 - 0.8 * 5 = 16. With stems down it passes through 24 at column 6,
    // giving 24 - 4.8 = 19.2. Smaller positions lie higher, and no note reaches past the line on
    // the beam's side.
    struct Case {
        std::vector<int32_t> positions;
        int32_t stem;
        int32_t horizontal;
        double slope, intercept;
    } cases[] = {
        {{20, 24}, kStemUp, 0, 0.8, 16},      // slope 4 clamped, through the higher note
        {{20, 24}, kStemDown, 0, 0.8, 19.2},  // through the lower note
        {{24, 20}, kStemUp, 0, -0.8, 24.8},
        {{24, 20}, kStemDown, 0, -0.8, 28},
        {{20, 20}, kStemUp, 0, 0, 20},
        {{20, 24}, kStemUp, 1, 0, 20},        // level at the higher note
        {{20, 24}, kStemDown, 1, 0, 24},      // level at the lower note
        {{24, 20}, kStemUp, 1, 0, 20},
        {{24, 20}, kStemDown, 1, 0, 24},
        {{22, 18, 22}, kStemUp, 0, 0.8, 13.2},  // two candidates as flat: the later one
        {{22, 24, 22}, kStemUp, 0, 0, 22},
        {{22, 24, 22}, kStemDown, 0, -0.8, 28.8},
    };
    for (const Case& c : cases) {
        // Notes in one column add up to a chord, so those of the previous case must go before the
        // same columns are filled again.
        ClearLineCells(0);
        gLineStyleHorizontal = c.horizontal;
        std::vector<int32_t> durations(c.positions.size(), kDurationEighth);
        const int32_t item = Group(c.positions, durations, c.stem);
        // Collecting comes first: FitBeamLine receives only stem and layer and takes the notes
        // from the table filled here. Groups start at column 5, so the last of n notes is in
        // column 4 + n.
        ASSERT_EQ(CollectBeamGroup(0, 4 + static_cast<int32_t>(c.positions.size()), item, 0), 0);
        ASSERT_EQ(FitBeamLine(c.stem, kLayerOrdinary), 0);
        EXPECT_NEAR(gBeamSlope, c.slope, 1e-9) << ::testing::PrintToString(c.positions) << " stem " << c.stem;
        EXPECT_NEAR(gBeamIntercept, c.intercept, 1e-9) << ::testing::PrintToString(c.positions);
    }
}

TEST_F(StaffBeamsTest, TwoEighthsStemsUpDrawOneBeamSixLineUnitsAboveTheClampedLine) {
    const int32_t item = Group({20, 24}, {kDurationEighth, kDurationEighth});
    DrawGroupEndingAt(6, item);
    // The line runs through position 20 at column 5 and 20.8 at column 6; stems at the heads'
    // right edges (the 20-point head is 180 twips wide here).
    const double x5 = X(5) + 90, x6 = X(6) + 90;
    const int32_t y5 = RoundToLong(Y(20) - 360), y6 = RoundToLong(Y(20.8) - 360);
    EXPECT_EQ(LinesOfWidth(3), (std::vector<Line>{Seg(x5, y5, x6, y6)}));
    EXPECT_EQ(LinesOfWidth(1), (std::vector<Line>{Seg(x5, Y(20), x5, y5, 1), Seg(x6, Y(24), x6, y6, 1)}));
    EXPECT_EQ(screen.LivePenCount(), 1);  // the layer keeps one pen
}

TEST_F(StaffBeamsTest, BeamsAndFractionalBeamsByDurations) {
    // Segments expected, per entry: 'B' full beam to the next note at a level, 'R' fractional
    // to the right, 'L' fractional to the left.
    struct Segment {
        // Counted back from the last note, as in the beam table: 0 is the last note, -1 the one
        // before.
        int32_t entry;
        char kind;
        // Level 0 is the primary beam; the extra beams of shorter notes start at 1.
        int32_t level;
    };
    // Stubs covered by a full beam are listed too, because they are really drawn. In {96, 48, 24}
    // the first note has two extra beams and the second has one. They share a full beam at level
    // 1, the first still draws right stubs at levels 1 and 2, and the second a left stub at level
    // 1.
    struct Case {
        std::vector<int32_t> durations;
        std::vector<Segment> segments;
    } cases[] = {
        {{24, 24}, {{-1, 'B', 0}}},
        {{48, 48}, {{-1, 'B', 0}, {-1, 'B', 1}, {0, 'L', 1}}},  // the left stub lies on the beam
        {{24, 48, 24}, {{-2, 'B', 0}, {-1, 'B', 0}, {-1, 'R', 1}}},
        {{24, 48, 48}, {{-2, 'B', 0}, {-1, 'B', 0}, {-1, 'B', 1}, {0, 'L', 1}}},
        {{48, 48, 24}, {{-2, 'B', 0}, {-2, 'B', 1}, {-1, 'B', 0}}},
        {{48, 24, 48}, {{-2, 'B', 0}, {-2, 'R', 1}, {-1, 'B', 0}, {0, 'L', 1}}},
        {{96, 48, 24}, {{-2, 'B', 0}, {-2, 'B', 1}, {-2, 'R', 1}, {-2, 'R', 2}, {-1, 'B', 0}, {-1, 'L', 1}}},
        {{24, 96}, {{-1, 'B', 0}, {0, 'L', 1}, {0, 'L', 2}}},
        {{192, 192}, {{-1, 'B', 0}, {-1, 'B', 1}, {-1, 'B', 2}, {-1, 'B', 3},
                      {0, 'L', 1}, {0, 'L', 2}, {0, 'L', 3}}},
        {{48, 24}, {{-1, 'B', 0}, {-1, 'R', 1}}},
        {{24, 12, 24}, {{-2, 'B', 0}}},  // a quarter inside the group ends the drawing there
    };
    for (const Case& c : cases) {
        ClearLineCells(0);
        screen.ClearCalls();
        const std::vector<int32_t> positions(c.durations.size(), 20);
        const int32_t item = Group(positions, c.durations);
        DrawGroupEndingAt(4 + static_cast<int32_t>(c.durations.size()), item);
        std::vector<Line> expected;
        for (const Segment& s : c.segments) {
            // The end points come from the table that the drawing has just filled, so this test
            // proves which segments are drawn, not where they lie. The positions are checked by
            // the other tests.
            const BeamEntry& e = BeamTableEntry(s.entry);
            const int32_t j = s.level;
            if (s.kind == 'B') {
                const BeamEntry& n = BeamTableEntry(s.entry + 1);
                expected.push_back(Seg(e.lineX[j], e.lineY[j], n.lineX[j], n.lineY[j]));
            } else if (s.kind == 'R') {
                expected.push_back(Seg(e.lineX[j], e.lineY[j], e.rightX[j], e.rightY[j]));
            } else {
                expected.push_back(Seg(e.lineX[j], e.lineY[j], e.leftX[j], e.leftY[j]));
            }
        }
        // Sorting makes the order of drawing irrelevant but keeps duplicates, so a segment drawn
        // twice would still fail.
        std::sort(expected.begin(), expected.end());
        auto drawn = LinesOfWidth(3);
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, expected) << ::testing::PrintToString(c.durations);
    }
}

TEST_F(StaffBeamsTest, LevelsStackTowardTheNotesAndFractionalsReachSevenTenthsOfAColumn) {
    const int32_t item = Group({20, 20, 20}, {kDurationEighth, kDurationSixteenth, kDurationEighth});
    DrawGroupEndingAt(7, item);
    // The table holds both the left and the right fractional end of a note, whichever of them is
    // drawn.
    const BeamEntry& middle = BeamTableEntry(-1);
    EXPECT_EQ(middle.lineY[0], RoundToLong(Y(20) - 360));
    // 78 is BeamSpacing for a line unit of 60 at scale 1.
    EXPECT_EQ(middle.lineY[1] - middle.lineY[0], 78);  // stems up: the next level lies lower
    EXPECT_DOUBLE_EQ(middle.rightX[1] - middle.lineX[1], 0.7 * 180);
    EXPECT_DOUBLE_EQ(middle.lineX[1] - middle.leftX[1], 0.7 * 180);
}

TEST_F(StaffBeamsTest, EachOffsetStepMovesTheWholeBeamBySixLineUnits) {
    for (int32_t layer : {kLayerOrdinary, kLayerSmall}) {
        ClearLineCells(0);
        int32_t item = Group({22, 22}, {kDurationEighth, kDurationEighth}, kStemUp, layer);
        DrawGroupEndingAt(6, item, layer);
        // Copied by value, since the second drawing overwrites the table.
        const int32_t before[2] = {BeamTableEntry(-1).lineY[0], BeamTableEntry(0).lineY[0]};
        // The offset is set on the last note only, yet both entries must move.
        SetItemAttr(6, 0, item, ByNumber(kAttrBeamOffset), -1);  // one step up
        DrawGroupEndingAt(6, item, layer);
        // One step is 6 line units of 60, so 360 at scale 1 and less for small notes. The
        // tolerance of 0.5 below allows for the rounding of lineY.
        const double step = 6 * 60 * LayerScale(layer);
        EXPECT_NEAR(BeamTableEntry(-1).lineY[0], before[0] - step, 0.5) << layer;
        EXPECT_NEAR(BeamTableEntry(0).lineY[0], before[1] - step, 0.5) << layer;
    }
}

TEST_F(StaffBeamsTest, StemChangesSidesAndReachesTheOuterLevelWhenTheBeamPassesTheNote) {
    const int32_t item = Group({26, 26}, {kDurationSixteenth, kDurationSixteenth}, kStemDown);
    // Stems down put the beam 360 below the notes; two steps of 360 up bring it to 360 above them.
    // The second level stays 78 above the primary one, which is now the side away from the notes,
    // so the stem has to pass the primary beam to reach it.
    SetItemAttr(6, 0, item, ByNumber(kAttrBeamOffset), -2);  // beam moved above the notes
    DrawGroupEndingAt(6, item);
    const BeamEntry& e = BeamTableEntry(0);
    const int32_t beamY = RoundToLong(Y(26) - 360);
    EXPECT_EQ(e.lineY[0], beamY);
    EXPECT_DOUBLE_EQ(e.stemX, X(6) + 90);          // on the right of the head, as stems up
    EXPECT_EQ(e.stemEndY[0], beamY - 78);          // up to the sixteenth's second beam
    EXPECT_EQ(e.lineY[1], beamY - 78);

    // Without the offset the beam lies below and the stem ends on the primary beam.
    SetItemAttr(6, 0, item, ByNumber(kAttrBeamOffset), 0);
    DrawGroupEndingAt(6, item);
    EXPECT_DOUBLE_EQ(BeamTableEntry(0).stemX, X(6) - 90);
    EXPECT_EQ(BeamTableEntry(0).stemEndY[0], RoundToLong(Y(26) + 360));
}

TEST_F(StaffBeamsTest, LowerPartBeamsBelowWithStemsOnTheLeft) {
    // The notes ask for stems up, but the lower layer overrides this.
    const int32_t item = Group({20, 20}, {kDurationEighth, kDurationEighth}, kStemUp, kLayerLower);
    DrawGroupEndingAt(6, item, kLayerLower);
    EXPECT_EQ(BeamTableEntry(0).lineY[0], RoundToLong(Y(20) + 360));
    EXPECT_DOUBLE_EQ(BeamTableEntry(0).stemX, X(6) - 90);
}

TEST_F(StaffBeamsTest, GroupContinuedFromThePreviousLineStartsAtTheLineHeadWithoutAStem) {
    // The carry slot at the line head stands in for the part of the group on the previous line. It
    // supplies the entry before column 3, so no note here needs the first mark.
    SetItemAttr(gFirstColumn, 0, kSlotGroupCarry, kAttrCode, kCodeStaffNote);
    SetItemAttr(gFirstColumn, 0, kSlotGroupCarry, kAttrDuration, kDurationEighth);
    Note(3, 0, {.slot = 20, .duration = kDurationEighth, .group = kGroupMarkMiddle});
    const int32_t item = Note(4, 0, {.slot = 20, .duration = kDurationEighth, .group = kGroupMarkLast});
    DrawGroupEndingAt(4, item);
    EXPECT_EQ(gBeamFirstEntry, -2);
    EXPECT_EQ(BeamTableEntry(-2).column, gFirstColumn);
    // One beam runs from the line head to column 3 and one from there to column 4.
    EXPECT_EQ(LinesOfWidth(3).size(), 2u);
    EXPECT_EQ(LinesOfWidth(1).size(), 2u);  // stems of columns 3 and 4 only
}

TEST_F(StaffBeamsTest, NoGroupWithoutItsFirstNoteWithinTwentyFiveColumns) {
    // The limit is inclusive: from column 31 the first note is 26 columns back and is not found,
    // from column 30 it is 25 back and is. A failed search leaves gBeamFirstEntry at 0 and draws
    // nothing.
    Note(5, 0, {.slot = 20, .duration = kDurationEighth, .group = kGroupMarkFirst});
    const int32_t item = Note(31, 0, {.slot = 20, .duration = kDurationEighth, .group = kGroupMarkLast});
    DrawGroupEndingAt(31, item);
    EXPECT_EQ(gBeamFirstEntry, 0);
    EXPECT_TRUE(Lines(screen).empty());
    const int32_t near = Note(30, 0, {.slot = 20, .duration = kDurationEighth, .group = kGroupMarkLast});
    DrawGroupEndingAt(30, near);
    EXPECT_EQ(gBeamFirstEntry, -1);
}

TEST_F(StaffBeamsTest, ChordColumnsDrawEveryStemAndOneBeam) {
    Note(5, 0, {.slot = 18, .duration = kDurationEighth, .group = kGroupMarkFirst});
    Note(5, 0, {.slot = 22, .duration = kDurationEighth, .group = kGroupMarkFirst});
    const int32_t item = Note(6, 0, {.slot = 20, .duration = kDurationEighth, .group = kGroupMarkLast});
    DrawGroupEndingAt(6, item);
    // Each chord note has its own entry, so column 5 takes -2 and -1. The two share a column and
    // get no beam between them, but each has its stem.
    EXPECT_EQ(gBeamFirstEntry, -2);
    EXPECT_EQ(LinesOfWidth(3).size(), 1u);
    EXPECT_EQ(LinesOfWidth(1).size(), 3u);
}

TEST_F(StaffBeamsTest, SeaBlueBeamsAndBeamWidthBySizeChoice) {
    gLineColourScheme = 1;
    gScoreSizeChoice = 1;
    const int32_t item = Group({20, 20}, {kDurationEighth, kDurationEighth});
    DrawGroupEndingAt(6, item);
    const auto lines = Lines(screen);
    // Without any line the colour loop below would pass without checking anything.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(LinesOfWidth(2).size(), 1u);  // without the extra pixel of size 0
    for (const auto& call : Matching(screen, "line")) EXPECT_NE(call.find("c0,0,255"), std::string::npos) << call;
    // The pen colour and the screen's foreground colour must be back at their defaults after a
    // coloured drawing.
    EXPECT_EQ(gPenColour, 0);
    EXPECT_EQ(screen.ForeColour(), Colour{});
}

TEST_F(StaffBeamsTest, StemOffsetsAreMeasuredAgainOnlyWhenTheMetricsChange) {
    const int32_t item = Group({20, 20}, {kDurationEighth, kDurationEighth});
    DrawGroupEndingAt(6, item);
    // The head is 0.6 * 20 = 12 pixels of 15 twips wide, and half of its 180 twips is 90.
    EXPECT_DOUBLE_EQ(gStemOffsetUp, 90);
    EXPECT_DOUBLE_EQ(gStemOffsetDown, -90);
    // Drawing clears the flag once it has measured, so later drawings reuse the offsets until the
    // flag is set again.
    EXPECT_EQ(gRendererMetricsReady, 0);
    screen.advancePerPoint = 0.9;  // a wider head: 18 pixels
    DrawGroupEndingAt(6, item);
    // The old offset still holds although the head is now wider, because nothing has announced new
    // metrics.
    EXPECT_DOUBLE_EQ(gStemOffsetUp, 90);
    gRendererMetricsReady = 1;
    DrawGroupEndingAt(6, item);
    // 0.9 * 20 = 18 pixels are 270 twips, half of which is 135.
    EXPECT_DOUBLE_EQ(gStemOffsetUp, 135);
    screen.advancePerPoint = 0.6;
    ResetStemOffsets();
    DrawGroupEndingAt(6, item, kLayerOrdinary);
    EXPECT_DOUBLE_EQ(gStemOffsetUp, 90);
    // Small notes: the head's width less one pixel, halved.
    DrawBeamGroup(0, 6, item, 0, kLayerSmall, kSmallNoteScale);
    EXPECT_NEAR(gStemOffsetUp, (0.6 * 13 - 1) / 2 * 15, 1e-3);
}

TEST_F(StaffBeamsTest, DrawingTheGroupLeavesTheScoreAlone) {
    // Uneven positions and a sixteenth between eighths take the drawing through the line fit, full
    // beams and a fractional beam.
    const int32_t item = Group({20, 24, 18}, {kDurationEighth, kDurationSixteenth, kDurationEighth});
    const auto before = gItemLists;
    DrawGroupEndingAt(7, item);
    EXPECT_EQ(gItemLists, before);
}

}  // namespace
}  // namespace notarion
