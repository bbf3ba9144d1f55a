/*
 * Pins the braces, square brackets and system lines that DrawPageBarlines draws at the start of
 * the rows. A test lays out a score with MakeScore, assigns its voices to groups, has the page
 * drawn, and reads the recorded screen calls back as glyphs and vertical lines. Groups must be set
 * before the draw, and a test that turns to a second page clears the recorded calls first so that
 * the two pages don't mix. Expected places are worked out in twips from the page layout and turned
 * into pixels with Px at the end.
 */
#include "render/brackets.h"

#include <gmock/gmock.h>

#include "page_fixture.h"

namespace notarion {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class BracketsTest : public PageFixture {
protected:
    // A written glyph of the base music face: pixel position and size.
    struct Glyph {
        int x, y;
        int code;
        double points;
    };
    // Keeps a call when all four fields parse; sscanf stops at the first mismatch, so lines and
    // text in another face give fewer than 4. The result keeps the drawing order, which the tests
    // rely on when they index it.
    std::vector<Glyph> Glyphs(const RecordingDevice& d) const {
        std::vector<Glyph> out;
        for (const auto& c : d.calls) {
            Glyph g{};
            if (std::sscanf(c.c_str(), "text %d,%d [%d] Duduvoz1 %lf", &g.x, &g.y, &g.code, &g.points) == 4)
                out.push_back(g);
        }
        return out;
    }
    static int SystemLineX(int line) { return Px(X(gFirstColumn, line) + 25 * gZoom); }
    // Height and width in twips of a glyph at a size, as the recording screen measures them
    // (a pixel is 15 twips).
    double GlyphHeight(double points) const { return points * screen.heightPerPoint * 15.0; }
    double GlyphWidth(double points) const { return points * screen.advancePerPoint * 15.0; }
};

TEST_F(BracketsTest, TwoRowPianoGroupHasAWholeBraceAndTheSystemLine) {
    MakeScore(2, 3);
    SetVoiceGroup(0, 3);
    SetVoiceGroup(1, 3);
    DrawPageBarlines();
    // Rows 2 and 3 (the second system): span from row 2's top line to row 3's bottom line.
    const double b0 = Y(2, 19), span = Y(3, 27) - b0;
    // The brace grows with the rows it spans: 1920 twips give 24 points, 2100 twips give 26.25.
    const double size = span / 1920 * 24;
    auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 4u);  // both systems
    const Glyph upper = glyphs[2], lower = glyphs[3];
    EXPECT_EQ(upper.code, kBraceUpperGlyph);
    EXPECT_EQ(lower.code, kBraceLowerGlyph);
    EXPECT_DOUBLE_EQ(upper.points, size);
    const double h = GlyphHeight(size);
    // The two glyphs are centred at one quarter and three quarters of the span; taking off half
    // the glyph height gives the top edge, where the text is placed.
    EXPECT_EQ(upper.y, Px(RoundToLong(b0 + span / 4 - h / 2)));
    EXPECT_EQ(lower.y, Px(RoundToLong(b0 + 3 * span / 4 - h / 2)));
    EXPECT_EQ(upper.x, Px(RoundToLong(X(gFirstColumn, 2) - 1.15 * GlyphWidth(size))));
    EXPECT_EQ(lower.x, upper.x);
    // No bracket line; the system line over both rows.
    for (const auto& l : Lines(screen)) EXPECT_EQ(l.pen.find("w3 "), std::string::npos) << l;
    EXPECT_THAT(VerticalLinesAt(screen, SystemLineX(0)),
                ElementsAre(Line{SystemLineX(0), 30, SystemLineX(0), 170, "w2 c0,0,0"},
                            Line{SystemLineX(0), 230, SystemLineX(0), 370, "w2 c0,0,0"}));
}

TEST_F(BracketsTest, PianoGroupSplitByAPageBreakDrawsTheHalves) {
    MakeScore(2, 5, kVoiceStaff, 3);  // page 0: lines 0 to 2; page 1: lines 3 to 5
    SetVoiceGroup(0, 3);
    SetVoiceGroup(1, 3);
    DrawPageBarlines();
    auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 3u);
    const Glyph upper = glyphs[2];
    EXPECT_EQ(upper.code, kBraceUpperGlyph);
    // With no lower row on this page, the size comes from the distance to the row above, and the
    // glyph is placed by fixed twips, not by fractions of its own size.
    EXPECT_DOUBLE_EQ(upper.points, (Y(2, 27) - Y(1, 19)) / 1920.0 * 24);
    EXPECT_EQ(upper.x, Px(X(gFirstColumn, 2) - 150));
    EXPECT_EQ(upper.y, Px(Y(2, 23) - 465));

    screen.ClearCalls();
    ShowPage(1);
    DrawPageBarlines();
    glyphs = Glyphs(screen);
    ASSERT_GE(glyphs.size(), 1u);
    const Glyph lower = glyphs[0];
    EXPECT_EQ(lower.code, kBraceLowerGlyph);
    EXPECT_DOUBLE_EQ(lower.points, 24);
    EXPECT_EQ(lower.x, Px(X(gFirstColumn, 3) - 150));
    EXPECT_EQ(lower.y, Px(Y(0, 23) - 965));
}

TEST_F(BracketsTest, ABraceOfNoHeightTellsTheUserAndIsDrawnAtOnePoint) {
    MakeScore(2, 3);
    SetVoiceGroup(0, 3);
    SetVoiceGroup(1, 3);
    gLineLayouts[3].spacingOffset = -2400;  // row 3 pulled above row 2
    ComputeLineHeights(0);
    // Makes sure the shifted layout really gives a span of zero or less, the condition under test.
    ASSERT_LE(Y(3, 27) - Y(2, 19), 0);
    DrawPageBarlines();
    // One message for the brace, though both of its glyphs fall back to one point.
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, u"括弧大小为0");
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::Ok);
    const auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 4u);
    EXPECT_DOUBLE_EQ(glyphs[2].points, 1);
    EXPECT_DOUBLE_EQ(glyphs[3].points, 1);
}

TEST_F(BracketsTest, SquareBracketOfThreeRows) {
    MakeScore(3, 2);
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 1);
    DrawPageBarlines();
    const double size = 18;  // 20 points of the ornament face, times 18 / 20
    const double w = GlyphWidth(size), h = GlyphHeight(size);
    const double firstX = X(gFirstColumn, 0);
    const auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[0].code, kBracketTopGlyph);
    EXPECT_EQ(glyphs[0].x, Px(RoundToLong(firstX - w / 2)));
    EXPECT_EQ(glyphs[0].y, Px(RoundToLong(Y(0, 19) - h / 2)));
    EXPECT_EQ(glyphs[1].code, kBracketBottomGlyph);
    EXPECT_EQ(glyphs[1].y, Px(RoundToLong(Y(2, 27) - h / 2)));
    const int lineX = Px(firstX - 0.3 * w);
    // One unbroken line over the three rows, with pen width 3 where the system line has 2.
    EXPECT_THAT(VerticalLinesAt(screen, lineX), ElementsAre(Line{lineX, 30, lineX, 270, "w3 c0,0,0"}));
    EXPECT_THAT(VerticalLinesAt(screen, SystemLineX(0)),
                ElementsAre(Line{SystemLineX(0), 30, SystemLineX(0), 270, "w2 c0,0,0"}));
}

TEST_F(BracketsTest, SquareBracketOverAPageBreakHasNoHooksAtTheBreak) {
    MakeScore(3, 5, kVoiceStaff, 4);  // system 1: line 3 on page 0, lines 4 and 5 on page 1
    for (int v = 0; v < 3; ++v) SetVoiceGroup(v, 2);
    DrawPageBarlines();
    auto codes = [&] {
        std::vector<int> out;
        for (const auto& g : Glyphs(screen)) out.push_back(g.code);
        return out;
    };
    // System 0 has both hooks; line 3 only its top hook.
    EXPECT_THAT(codes(), ElementsAre(kBracketTopGlyph, kBracketBottomGlyph, kBracketTopGlyph));
    // Towards the break the line runs 750 twips, 50 pixels, past the staff. back() takes the last
    // line drawn at this x, since system 0 may have put its own there.
    EXPECT_THAT(VerticalLinesAt(screen, SystemLineX(3)).back(),
                (Line{SystemLineX(3), Px(Y(3, 19)), SystemLineX(3), Px(Y(3, 27) + 750), "w2 c0,0,0"}));
    screen.ClearCalls();
    ShowPage(1);
    DrawPageBarlines();
    EXPECT_THAT(codes(), ElementsAre(kBracketBottomGlyph));
    EXPECT_THAT(VerticalLinesAt(screen, SystemLineX(4)),
                ElementsAre(Line{SystemLineX(4), Px(Y(0, 14) - 750), SystemLineX(4), Px(Y(1, 27)), "w2 c0,0,0"}));
}

TEST_F(BracketsTest, CounterMelodyAboveTwoVoicesTakesAwayTheSystemLine) {
    MakeScore(2, 1);
    SetVoiceGroup(0, 1);
    SetVoiceGroup(1, 1);
    gLineLayouts[0].kind = kLineCounterMelody;
    SetRowsPerPage(8);
    DrawPageBarlines();
    // With row 0 a counter-melody, one normal row is left, and there is nothing for a system line
    // to join.
    EXPECT_THAT(VerticalLinesAt(screen, SystemLineX(0)), IsEmpty());
    // The bracket of the one normal row is still drawn.
    EXPECT_EQ(Glyphs(screen).size(), 2u);
}

}  // namespace
}  // namespace notarion
