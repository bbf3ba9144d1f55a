/*
 * Draws groups of grace notes into a recording device and reads the calls back to check digits,
 * accidentals, octave dots, underlines and the closing arc. A test fills the global group through
 * Group, calls DrawGraceNotes for column 10, then filters the record by face, character or kind of
 * call. Digits lie left or right of the main column in steps of 0.45 column, each accidental 0.3
 * column left of its digit. The record grows until it is cleared, so a test that draws repeatedly
 * clears it in between.
 */
#include "render/grace_notes.h"

#include <cmath>

#include "painter_fixture.h"

namespace notarion {
namespace {

class GraceNotesTest : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        // The group lives in globals that outlast a test, so each test starts from empty records
        // and a mode that draws nothing.
        gGraceNotes.fill(GraceNoteSlot{});
        gGraceLast = 0;
        gGraceMode = 0;
        // A quarter of this width of 40 is the + 10 in the expected x of the arc's line.
        gGlyphRects[187] = GlyphRect{0, 0, 40, 20};
        gLineWidths[12] = 1;
    }
    static GraceNoteSlot Grace(int16_t flag, uint8_t duration = 0, uint8_t octave = 0,
                               int16_t accidental = 0) {
        GraceNoteSlot g;
        g.degreeFlag = flag;
        g.duration = duration;
        g.octave = octave;
        g.accidental = accidental;
        return g;
    }
    // Stores the index of the last note, not the count: three notes give gGraceLast = 2. Records
    // behind the new group keep their old contents, and an empty list would give -1.
    void Group(int16_t mode, std::initializer_list<GraceNoteSlot> notes) {
        gGraceMode = mode;
        size_t i = 0;
        for (const auto& g : notes) gGraceNotes[i++] = g;
        gGraceLast = static_cast<int16_t>(notes.size() - 1);
    }
    // The fractional column on whose x a written character of `widthTwips` is centred.
    double CentreColumn(const TextCall& t, double widthTwips) const {
        // Recorded x is in pixels and a pixel is 15 twips here. Adding half the character's width
        // gives its centre, and dividing the distance from the first note column by the column
        // width turns that back into a column number.
        const double centre = t.x * 15.0 + widthTwips / 2;
        return gFirstNoteColumn + (centre - ColumnToXReal(gFirstNoteColumn, 0)) / ColumnWidth(0);
    }
    // 0.6 px per point times 15 twips per pixel makes 9 twips per point, so a size of 10 gives 90
    // twips.
    double GraceWidth() const { return 9.0 * gZoomedGraceNoteFont.size; }  // recorder: 0.6 px per point
    // Single characters written in the digit face (digits) or the music face (the rest).
    std::vector<TextCall> Written(char16_t first, char16_t last) const {
        // Accidentals use codes such as 51 and 53, which are also the characters '3' and '5'. A
        // range of one code therefore means the music face, and only a wider range within '0' to
        // '7' means digits.
        const bool digits = first >= u'0' && last <= u'7' && last - first > 0;
        std::vector<TextCall> out;
        for (const auto& t : Texts(screen)) {
            // Skips music-face text when digits are wanted and all other faces when they are not.
            if ((t.face == "Duduvoz1") == digits) continue;
            if (t.text.size() == 1 && t.text[0] >= first && t.text[0] <= last) out.push_back(t);
        }
        return out;
    }
    int SlotY(double slot) const { return LineSlotToY(0, slot, 0); }
};

TEST_F(GraceNotesTest, DigitGlyphByDegreeFlag) {
    // Each single bit picks one glyph, 128 the first and then 1 to 64 in rising order. A value
    // with two bits set, such as 3, or with none gives 0.
    const std::pair<int, int> cases[] = {{128, 235}, {1, 236}, {2, 237}, {4, 238}, {8, 239},
                                         {16, 240},  {32, 241}, {64, 242}, {3, 0},  {0, 0}};
    for (const auto& [flag, glyph] : cases) EXPECT_EQ(GraceDigitGlyph(flag), glyph) << flag;
}

TEST_F(GraceNotesTest, SingleNoteBeforeItsMainNote) {
    Group(kGraceBeforeNote, {Grace(4, 0, 11, -1)});
    DrawGraceNotes(10, 0, kSlotGraceAnchor);
    const auto digits = Written(u'0', u'7');
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0].text, u"3");
    EXPECT_NEAR(CentreColumn(digits[0], GraceWidth()), 9.2, 0.1);
    const auto flats = Written(53, 53);
    ASSERT_EQ(flats.size(), 1u);
    EXPECT_NEAR(CentreColumn(flats[0], GraceWidth()), 8.9, 0.1);
    EXPECT_LT(flats[0].y, digits[0].y);  // slot 14, above the digit's slot 18.5
    // The dot above: glyph 93 at column 9.4, slot 17.
    const auto dots = Written(93, 93);
    ASSERT_EQ(dots.size(), 1u);
    const auto arcs = Matching(screen, "arc");
    ASSERT_EQ(arcs.size(), 1u);
    // No underline (no duration): level 0, a vertical line and an arc of radius 0 at column
    // 9.175 plus a quarter of glyph 187's width.
    const auto lines = Lines(screen);
    ASSERT_EQ(lines.size(), 1u);
    // The line stands 0.225 column per note plus 0.6 away from the main column, which for one note
    // is 10 - 0.825 = 9.175.
    EXPECT_EQ(lines[0].x1, Px(ColumnToXReal(10 - 0.225 - 0.6, 0) + 10));
    EXPECT_NE(arcs[0].find(" r0 "), std::string::npos) << arcs[0];
}

TEST_F(GraceNotesTest, ThreeNotesAfterTheMainNote) {
    Group(kGraceAfterNote, {Grace(1, 24), Grace(2, 24), Grace(4, 24)});
    DrawGraceNotes(10, 0, kSlotGraceAnchor);
    const auto digits = Written(u'0', u'7');
    ASSERT_EQ(digits.size(), 3u);
    EXPECT_NEAR(CentreColumn(digits[0], GraceWidth()), 10.9, 0.1);
    EXPECT_NEAR(CentreColumn(digits[1], GraceWidth()), 11.35, 0.1);
    EXPECT_NEAR(CentreColumn(digits[2], GraceWidth()), 11.8, 0.1);
    EXPECT_EQ(digits[0].text + digits[1].text + digits[2].text, u"123");
    // One underline each at slot 20, then the arc from level 3.
    const auto lines = Lines(screen);
    // Three underlines, one for each note, and the arc's vertical line, which comes last.
    ASSERT_EQ(lines.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].y1, Px(SlotY(20))) << i;
    const double xe = ColumnToXReal(10 + 0.675 + 0.6, 0) + 10;
    EXPECT_EQ(lines[3].x1, Px(xe));
    EXPECT_EQ(lines[3].y1, Px(SlotY(20)));
    // The radius is half the height between the line's start at slot 20 and slot 23, so the curve
    // shrinks as the start moves down.
    const double c = (SlotY(23) - SlotY(20)) / 2.0;
    char want[96];
    std::snprintf(want, sizeof want, "arc %d,%d r%d 4.7124 6.2832", Px(xe - c), Px(SlotY(23) - c),
                  Px(c));
    // Only the beginning of the call is compared, so the fields after the angles do not matter.
    // The angles run from 3/2 pi to 2 pi, a quarter circle.
    EXPECT_EQ(Matching(screen, "arc")[0].rfind(want, 0), 0u) << Matching(screen, "arc")[0];
}

TEST_F(GraceNotesTest, UnderlinesDotsAndArcLevel) {
    struct Case {
        uint8_t duration, octave;
        int underlines;
        std::vector<double> dotSlots;
        double level;
    };
    // Level is the number of slots above slot 23 at which the arc's line starts. Without lower
    // dots it is 3, 2 or 1 for one, two or three underlines; lower dots replace it with a smaller
    // value, as 24 with octave 9 drops from 3 to 1.5. Octaves 7 and 13 draw no dots and leave the
    // level alone.
    const Case cases[] = {
        {24, 0, 1, {}, 3},       {48, 0, 2, {}, 2},        {96, 0, 3, {}, 1},
        {48, 9, 2, {21}, 1.5},   {24, 9, 1, {21}, 1.5},    {24, 8, 1, {21, 22}, 1},
        {48, 8, 2, {21, 22}, 1.2}, {12, 12, 0, {17, 16}, 0}, {24, 13, 1, {}, 3},
        {24, 7, 1, {}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.duration) + " " + std::to_string(c.octave));
        screen.ClearCalls();
        Group(kGraceBeforeNote, {Grace(1, c.duration, c.octave)});
        DrawGraceNotes(10, 0, kSlotGraceAnchor);
        const auto lines = Lines(screen);
        ASSERT_EQ(lines.size(), static_cast<size_t>(c.underlines + 1));
        // Further underlines follow half a slot lower each: duration 96 gives slots 20, 20.5 and
        // 21.
        for (int i = 0; i < c.underlines; ++i) EXPECT_EQ(lines[i].y1, Px(SlotY(20 + 0.5 * i)));
        EXPECT_EQ(lines.back().y1, Px(SlotY(23 - c.level)));
        EXPECT_EQ(Written(93, 93).size(), c.dotSlots.size());
    }
}

TEST_F(GraceNotesTest, NoUnderlinesOutsideTheAnchorSlot) {
    // Duration 48 would give two underlines at the anchor slot, so their absence here comes from
    // the slot alone.
    Group(kGraceBeforeNote, {Grace(1, 48)});
    DrawGraceNotes(10, 0, 18);
    const auto lines = Lines(screen);
    ASSERT_EQ(lines.size(), 1u);  // the arc's vertical line only
    EXPECT_EQ(lines[0].y1, lines[0].y2);
    EXPECT_NE(Matching(screen, "arc")[0].find(" r0 "), std::string::npos);
}

TEST_F(GraceNotesTest, AnEmptyRecordEndsTheGroup) {
    Group(kGraceAfterNote, {Grace(1), Grace(0), Grace(4)});
    DrawGraceNotes(10, 0, kSlotGraceAnchor);
    // gGraceLast is 2, yet the third record is not drawn, because the empty one before it stops
    // the group.
    EXPECT_EQ(Written(u'0', u'7').size(), 1u);
    // The arc counts one note: its line stands at column 10 + 0.225 + 0.6.
    EXPECT_EQ(Lines(screen).back().x1, Px(ColumnToXReal(10.825, 0) + 10));
}

TEST_F(GraceNotesTest, EveryAccidentalStandsBeforeItsOwnDigit) {
    Group(kGraceBeforeNote, {Grace(1, 0, 0, 1), Grace(2, 0, 0, -1)});
    DrawGraceNotes(10, 0, kSlotGraceAnchor);
    const auto digits = Written(u'0', u'7');
    ASSERT_EQ(digits.size(), 2u);
    const auto sharp = Written(51, 51), flat = Written(53, 53);
    ASSERT_EQ(sharp.size(), 1u);
    ASSERT_EQ(flat.size(), 1u);
    // Digit 1 is the farther one (k = 1, column 8.75), digit 2 the nearer (column 9.2).
    EXPECT_NEAR(CentreColumn(digits[0], GraceWidth()), 8.75, 0.1);
    EXPECT_NEAR(CentreColumn(sharp[0], GraceWidth()), 8.45, 0.1);
    EXPECT_NEAR(CentreColumn(flat[0], GraceWidth()), 8.9, 0.1);
    // From left to right the order must be sharp, digit 1, flat, digit 2, so neither accidental is
    // taken for the other note's.
    EXPECT_LT(sharp[0].x, digits[0].x);
    EXPECT_LT(flat[0].x, digits[1].x);
    EXPECT_GT(flat[0].x, digits[0].x);
}

TEST_F(GraceNotesTest, OutOfRangeCountsAreClamped) {
    Group(kGraceAfterNote, {Grace(1), Grace(2), Grace(4), Grace(8)});
    // The index points far behind the group. Any records after the fourth are still empty from
    // SetUp, so four digits are expected.
    gGraceLast = 40;
    DrawGraceNotes(10, 0, kSlotGraceAnchor);
    EXPECT_EQ(Written(u'0', u'7').size(), 4u);
    screen.ClearCalls();
    gGraceMode = 0;  // neither before nor after
    DrawGraceNotes(10, 0, kSlotGraceAnchor);
    EXPECT_TRUE(screen.calls.empty());
}

}  // namespace
}  // namespace notarion
