#include "render/staff_notes.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "model/cell_predicates.h"
#include "model/column_room.h"
#include "model/arc_marks.h"
#include "model/staff_chord.h"
#include "model/staff_pitch.h"
#include "model/undo.h"
#include "staff_fixture.h"

namespace notarion {
namespace {

class StaffNotesTest : public StaffFixture {
protected:
    static constexpr int32_t kColumn = 5;
    void SetUp() override {
        StaffFixture::SetUp();
        gGlyphRects[kGlyphFilledHead] = GlyphRect{0, 0, 10, 8};  // w = 150 twips on the screen
    }
    // Draws every staff-note item of a cell, as the page redraw does.
    void DrawCell(int32_t column, int32_t line, int32_t shown = -1) {
        if (shown < 0) shown = line;
        for (int32_t i = 1; i <= gCellGrid(column, line).itemCount; ++i) {
            if (GetItemAttr(column, line, i, ByNumber(kAttrCode)) == kCodeStaffNote) {
                DrawStaffNoteOnce(shown, column, i, line);
            }
        }
    }
    std::vector<Line> StemLines() const {
        std::vector<Line> out;
        for (const Line& l : Lines(screen)) {
            if (l.x1 == l.x2) out.push_back(l);
        }
        return out;
    }
};

TEST_F(StaffNotesTest, HeadAndRestGlyphByKindAndDuration) {
    struct Case {
        int32_t kind, duration, glyph;
    } cases[] = {
        {kStaffKindRest, 3, 155},  {kStaffKindRest, 6, 156},  {kStaffKindRest, 12, 157},
        {kStaffKindRest, 24, 158}, {kStaffKindRest, 48, 159}, {kStaffKindRest, 96, 160},
        {kStaffKindRest, 192, 161},
        {kStaffKindHead, 3, 142},  {kStaffKindHead, 6, 140},  {kStaffKindHead, 12, 141},
        {kStaffKindHead, 24, 141}, {kStaffKindHead, 192, 141},
        {4, 3, 44}, {4, 6, 44}, {4, 12, 145}, {7, 48, 148},
        {0, 12, 141}, {9, 6, 140},  // kinds outside the table draw the plain heads
    };
    for (const Case& c : cases) {
        SetItemAttr(kColumn, 0, 23, kAttrCode, kCodeStaffNote);
        SetItemAttr(kColumn, 0, 23, kAttrPitch, c.kind);
        SelectNoteheadGlyph(kColumn, 1, 0, c.duration);
        EXPECT_EQ(gGlyphCode, c.glyph) << "kind " << c.kind << " duration " << c.duration;
    }
}

TEST_F(StaffNotesTest, CountHalvingsRoundsEachStepHalfToEven) {
    EXPECT_EQ(CountHalvings(1, 2), 1);   // 0.5 rounds to 0
    EXPECT_EQ(CountHalvings(2, 2), 2);
    EXPECT_EQ(CountHalvings(64, 2), 7);
    EXPECT_EQ(CountHalvings(3, 2), 3);   // 1.5 -> 2 -> 1 -> 0.5 -> 0
    EXPECT_EQ(CountHalvings(5000, 2), 0);
}

TEST_F(StaffNotesTest, FlagGlyphByDurationLayerAndStem) {
    struct Case {
        int32_t duration, layer, stem, glyph;
    } cases[] = {
        {6, 0, kStemUp, 134},    {12, 0, kStemDown, 128}, {24, 0, kStemUp, 135},
        {24, 0, kStemDown, 129}, {48, 0, kStemDown, 130}, {96, 0, kStemUp, 137},
        {192, 0, kStemDown, 132}, {192, 0, kStemUp, 138},
        {48, kLayerLower, kStemUp, 130},    // layer 1 always takes the stem-down set
        {96, kLayerUpper, kStemDown, 137},  // layer 2 always the stem-up set
        {24, kLayerSmall, kStemDown, 129},  // other layers follow the stem
        {24, kLayerShared, kStemUp, 135},
    };
    for (const Case& c : cases) {
        SetItemAttr(kColumn, 0, 23, kAttrCode, kCodeStaffNote);
        SetItemAttr(kColumn, 0, 23, kAttrLayer, c.layer);
        SetItemAttr(kColumn, 0, 23, kAttrStem, c.stem);
        SelectFlagGlyph(kColumn, 1, 0, c.duration);
        EXPECT_EQ(gGlyphCode, c.glyph) << c.duration << " layer " << c.layer << " stem " << c.stem;
    }
    // Durations without a stem glyph leave the code alone.
    for (int32_t d : {3, 4, 0, 200}) {
        gGlyphCode = 77;
        SelectFlagGlyph(kColumn, 1, 0, d);
        EXPECT_EQ(gGlyphCode, 77) << d;
    }
}

TEST_F(StaffNotesTest, LedgerLinesByPosition) {
    struct Case {
        int32_t position;
        std::vector<int32_t> lines;
    } cases[] = {
        {16, {17}}, {15, {15, 17}}, {18, {}}, {17, {17}}, {-2, {-1, 1, 3, 5, 7, 9, 11, 13, 15, 17}},
        {-3, {}}, {28, {}}, {30, {29}}, {31, {29, 31}}, {44, {29, 31, 33, 35, 37, 39, 41, 43}},
        {23, {}},
    };
    const int x1 = Px(X(kColumn) - 180 / 2.1), x2 = Px(X(kColumn) + 180 / 2.1);
    for (const Case& c : cases) {
        screen.ClearCalls();
        DrawLedgerLines(kColumn, c.position, 0, 0);
        std::vector<Line> expected;
        for (int32_t q : c.lines) expected.push_back({x1, Px(Y(q)), x2, Px(Y(q)), 1});
        EXPECT_EQ(Lines(screen), expected) << "position " << c.position;
    }
}

TEST_F(StaffNotesTest, LedgerLinesOnlyOnStaffLinesAndNoteColumns) {
    gVoiceInfo[1] = VoiceInfo{kVoiceJianpu, 0};
    DrawLedgerLines(kColumn, 31, 1, 1);                // a numbered-notation line
    DrawLedgerLines(gFirstColumn, 31, 0, 0);           // the line head
    DrawLedgerLines(gEndColumn + 1, 31, 0, 0);         // past the last column
    EXPECT_TRUE(Lines(screen).empty());
    DrawLedgerLines(gEndColumn, 31, 0, 0);
    EXPECT_EQ(Lines(screen).size(), 2u);
}

TEST_F(StaffNotesTest, BoldStaffOptionDoublesLedgerLinesOnThePrinterOnly) {
    for (bool bold : {false, true}) {
        gPageOptions[kBoldStaffOption] = bold ? 0 : 1;
        UsePrinter();
        printer.ClearCalls();
        DrawLedgerLines(kColumn, 15, 0, 0);
        UsePreview();
        preview.ClearCalls();
        DrawLedgerLines(kColumn, 15, 0, 0);
        const auto onPrinter = Lines(printer), inPreview = Lines(preview);
        ASSERT_EQ(onPrinter.size(), 2u);  // each line once, as on every target
        ASSERT_EQ(inPreview.size(), 2u);
        // The printer's line width is 8 twips: 3.33 printer pixels, twice that when bold.
        EXPECT_EQ(onPrinter[0].width, bold ? 7 : 3);
        EXPECT_EQ(inPreview[0].width, 1);
    }
}

TEST_F(StaffNotesTest, StemRuleAfterNoteEntry) {
    struct Case {
        std::vector<int32_t> positions;
        int32_t layer;
        int32_t stem;
    } cases[] = {
        {{23}, 0, kStemDown},  // the middle line: a = 1, b = 0
        {{24}, 0, kStemUp},
        {{19, 27}, 0, kStemDown},  // a = 5 against b = 4
        {{20, 27}, 0, kStemUp},    // a = 4 against b = 4
        {{15}, 0, kStemDown},
        {{30}, 0, kStemUp},
        {{15}, kLayerLower, kStemDown},
        {{30}, kLayerLower, kStemDown},
        {{15}, kLayerUpper, kStemUp},
        {{15}, kLayerSmall, kStemUp},
        {{15}, kLayerShared, kStemDown},
    };
    for (const Case& c : cases) {
        ClearLineCells(0);
        for (int32_t p : c.positions) Note(kColumn, 0, {.slot = p, .stem = 1 - c.stem, .layer = c.layer});
        EXPECT_EQ(SetChordStemDirections(kColumn, 0, c.layer), static_cast<int32_t>(c.positions.size()));
        for (int32_t p : c.positions) {
            EXPECT_EQ(GetItemAttr(kColumn, 0, p, kAttrStem), c.stem) << "position " << p << " layer " << c.layer;
        }
    }
}

TEST_F(StaffNotesTest, StemRuleLeavesGroupedNotesAndOtherLayersAlone) {
    Note(kColumn, 0, {.slot = 15, .stem = kStemUp, .group = kGroupMarkMiddle});
    Note(kColumn, 0, {.slot = 16, .stem = kStemUp, .layer = kLayerUpper});
    Note(kColumn, 0, {.slot = 17, .stem = kStemUp});
    Note(kColumn, 0, {.slot = 30, .stem = kStemUp, .kind = kStaffKindRest});  // a rest is not weighed
    EXPECT_EQ(SetChordStemDirections(kColumn, 0, 0), 3);
    EXPECT_EQ(GetItemAttr(kColumn, 0, 15, kAttrStem), kStemUp);
    EXPECT_EQ(GetItemAttr(kColumn, 0, 16, kAttrStem), kStemUp);
    EXPECT_EQ(GetItemAttr(kColumn, 0, 17, kAttrStem), kStemDown);
    EXPECT_EQ(GetItemAttr(kColumn, 0, 30, kAttrStem), kStemDown);
    EXPECT_EQ(SetChordStemDirections(kColumn + 1, 0, 0), 0);  // an empty cell
}

// The columns of a chord's signs, the top sign nearest the heads: a sign that would touch one
// above it goes a column further left; signs a staff position of white apart share the nearest
// column, whichever order the chord lists them in. The cell's count is that of its columns.
TEST_F(StaffNotesTest, SignsOfAChordThatWouldMeetStandInColumnsOfTheirOwn) {
    struct Case {
        const char* name;
        std::vector<ChordSign> signs;
        std::vector<int32_t> columns;
    };
    const Case cases[] = {
        {"one sign", {{24, 1}}, {0}},
        {"a sharp over a natural a third apart", {{24, 1}, {26, 3}}, {0, 1}},
        {"the same listed bottom first", {{26, 3}, {24, 1}}, {1, 0}},
        {"two sharps a fifth apart touch", {{21, 1}, {25, 1}}, {0, 1}},
        {"two sharps a sixth apart share", {{20, 1}, {25, 1}}, {0, 0}},
        {"a flat a fifth over a sharp shares", {{21, -1}, {25, 1}}, {0, 0}},
        {"a sharp a fifth over a flat does not", {{21, 1}, {25, -1}}, {0, 1}},
        {"three signs a third apart", {{21, 1}, {23, -1}, {25, 1}}, {0, 1, 2}},
        {"a sixth under the top shares its column", {{18, 1}, {20, 3}, {23, 1}}, {0, 1, 0}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ChordSignColumns(k.signs), k.columns) << k.name;
        ClearLineCells(0);
        for (const ChordSign& s : k.signs) {
            Note(kColumn, 0, {.slot = s.slot});
            SetItemAttr(kColumn, 0, s.slot, kAttrAccidental, s.accidental);
        }
        Note(kColumn, 0, {.slot = 30});  // a tone without a sign takes no column
        EXPECT_EQ(SignColumnsOfCell(kColumn, 0), *std::max_element(k.columns.begin(), k.columns.end()) + 1) << k.name;
    }
    ClearLineCells(0);
    EXPECT_EQ(SignColumnsOfCell(kColumn, 0), 0);
}

// A note's sign is worked out once while its line is not written, and again after every edit of
// the line: an F sharp tied to an F that carries its own sharp draws the sharp again; the tied F
// draws none once its head no longer sounds sharp. Each step is asked for twice, as a page asks.
TEST_F(StaffNotesTest, TheSignDrawnFollowsEveryEditOfItsMeasure) {
    constexpr int32_t kF4 = 26, kSharp = 1;
    constexpr int32_t kHead = 5, kTail = 9;
    std::u16string direction;
    Note(kHead, 0, {.slot = kF4});
    SetItemAttr(kHead, 0, kF4, kAttrAccidental, kSharp);
    SetItemAttr(kHead, 0, kF4, kAttrText, BuildArcMarker(kTieHeadKind, 1, direction, 0, 0, 0, 0));
    Note(kTail, 0, {.slot = kF4});
    SetItemAttr(kTail, 0, kF4, kAttrAccidental, kSharp);
    SetItemAttr(kTail, 0, kF4, kAttrText, BuildArcMarker(kTieTailKind, 1, direction, 0, 0, 0, 0));
    std::optional<UndoCellSnapshot> before;
    struct Step {
        const char* edit;
        std::function<void()> apply;
        int32_t head, tail;  // the signs drawn
    };
    const Step steps[] = {
        {"as written", [] {}, kSharp, kSharp},
        {"the head's sharp taken off",
         [&] {
             before = TakeCellSnapshot(kHead, 0);
             SetItemAttr(kHead, 0, kF4, kAttrAccidental, 0);
         },
         0, 0},
        {"given back as an undo does", [&] { RestoreCellSnapshot(*before); }, kSharp, kSharp},
        {"the tied F's own sharp taken off", [] { SetItemAttr(kTail, 0, kF4, kAttrAccidental, 0); }, kSharp, 0},
    };
    for (const Step& step : steps) {
        step.apply();
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(StaffAccidentalToDraw(kHead, 0, kF4), step.head) << step.edit;
            EXPECT_EQ(StaffAccidentalToDraw(kTail, 0, kF4), step.tail) << step.edit;
        }
    }
}

// The signs a page draws, worked out for a whole line in one walk along it, are those each
// note's own measure gives it, on rows that mix sharps, flats, naturals and double signs, rests,
// sign items, ties within a measure and over barlines, and notes on the same position, in every
// key; asked in any order, and again after an edit of the row.
TEST_F(StaffNotesTest, TheLineWalkDrawsTheSignsOfEachNotesMeasure) {
    constexpr int32_t kLine = 0;
    const int32_t positions[] = {19, 20, 22, 23, 26};
    const int32_t accidentals[] = {0, 0, 0, 1, -1, 2, -2, kAccidentalNatural};
    const int32_t signCodes[] = {kCodeSharp, kCodeFlat, kCodeNatural, kCodeDoubleSharp};
    std::u16string direction;
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int row = 0; row < 12; ++row) {
        SCOPED_TRACE(row);
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            ResetSlotItem(c, kLine, kSlotBarline);
            for (const int32_t slot : positions) ResetSlotItem(c, kLine, slot);
        }
        SetItemAttr(gFirstColumn, kLine, kSlotClefKey, kAttrAccidental, static_cast<int32_t>(next(15)) - 7);
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            if (next(6) == 0) {
                SetItemAttr(c, kLine, kSlotBarline, kAttrCode, kCodeBarline);
                continue;
            }
            for (const int32_t slot : positions) {
                const uint32_t what = next(10);
                if (what >= 4) continue;
                if (what == 0) {
                    SetItemAttr(c, kLine, slot, kAttrCode, signCodes[next(4)]);
                    continue;
                }
                Note(c, kLine, {.slot = slot, .kind = next(8) == 0 ? kStaffKindRest : kStaffKindHead});
                SetItemAttr(c, kLine, slot, kAttrAccidental, accidentals[next(8)]);
                const uint32_t tie = next(4);
                if (tie == 1) SetItemAttr(c, kLine, slot, kAttrText, BuildArcMarker(kTieHeadKind, 1, direction, 0, 0, 0, 0));
                if (tie == 2) SetItemAttr(c, kLine, slot, kAttrText, BuildArcMarker(kTieTailKind, 1, direction, 0, 0, 0, 0));
            }
        }
        const auto compare = [&](bool backwards) {
            int drawnSigns = 0;
            for (int32_t k = gFirstNoteColumn; k < gEndColumn; ++k) {
                const int32_t c = backwards ? gEndColumn - 1 - (k - gFirstNoteColumn) : k;
                for (const int32_t slot : positions) {
                    const int32_t drawn = StaffAccidentalToDraw(c, kLine, slot);
                    ASSERT_EQ(drawn, StaffAccidentalOfMeasure(c, kLine, slot)) << "column " << c << " position " << slot;
                    drawnSigns += drawn != 0;
                }
            }
            EXPECT_GT(drawnSigns, 0);
        };
        compare(row % 2 != 0);
        // A tie taken off: the line is walked again.
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            if (HasItemAtSlot(c, kLine, 23) && !GetItemText(c, kLine, 23, kAttrText).empty()) {
                SetItemAttr(c, kLine, 23, kAttrText, u"");
                break;
            }
        }
        compare(row % 2 == 0);
    }
}

// Heads a second apart stand on either side of the stem the drawing gives them (a lower part's
// forced stem down, a beamed note's own, also where its beam turns it against its part's): the
// chord's heads found beside the stem are those the drawing moves, and the room rule wants a
// column more before a chord with a head left of its stem and after one with a head right of it.
TEST_F(StaffNotesTest, HeadsBesideTheStemAreThoseTheDrawingMoves) {
    struct Case {
        const char* name;
        std::vector<int32_t> tones;  // staff positions, from the top down
        int32_t stem, layer, group;
        bool left, right;
    };
    const Case cases[] = {
        {"a second, stem down", {19, 20}, kStemDown, kLayerOrdinary, kGroupMarkNone, true, false},
        {"a second, stem up", {19, 20}, kStemUp, kLayerOrdinary, kGroupMarkNone, false, true},
        {"a lower part's second, its stem forced down", {19, 20}, kStemUp, kLayerLower, kGroupMarkNone, true, false},
        {"an upper part's second, its stem forced up", {19, 20}, kStemDown, kLayerUpper, kGroupMarkNone, false, true},
        {"a beamed second, stem down", {19, 20}, kStemDown, kLayerOrdinary, kGroupMarkMiddle, true, false},
        {"a lower part's beamed second, its beam turning its stem up", {19, 20}, kStemUp, kLayerLower, kGroupMarkMiddle,
         false, true},
        {"an upper part's beamed second, its beam turning its stem down", {19, 20}, kStemDown, kLayerUpper,
         kGroupMarkMiddle, true, false},
        {"a third", {19, 21}, kStemDown, kLayerOrdinary, kGroupMarkNone, false, false},
    };
    for (const Case& k : cases) {
        ClearLineCells(0);
        ClearLineCells(1);
        for (const int32_t slot : k.tones)
            Note(kColumn, 0, {.slot = slot, .stem = k.stem, .layer = k.layer, .group = k.group});
        Note(kColumn, 1, {.slot = 21});  // where a head stands at the column's x
        const HeadsBesideStem sides = ChordHeadsBesideStem(kColumn, 0);
        EXPECT_EQ(sides.left, k.left) << k.name;
        EXPECT_EQ(sides.right, k.right) << k.name;
        screen.ClearCalls();
        DrawCell(kColumn, 1);
        const int at = Glyphs(screen).front().x;
        screen.ClearCalls();
        DrawCell(kColumn, 0);
        bool drawnLeft = false, drawnRight = false;
        for (const Glyph& g : Glyphs(screen)) {
            if (g.code != kGlyphFilledHead) continue;
            drawnLeft = drawnLeft || g.x < at;
            drawnRight = drawnRight || g.x > at;
        }
        EXPECT_EQ(drawnLeft, k.left) << k.name;
        EXPECT_EQ(drawnRight, k.right) << k.name;
        // A sixteenth in the column before and after: the chord wants a column more before it for a
        // head left of its stem, the sixteenth after it one more for a head right of it.
        Note(kColumn - 1, 0, {.slot = 23, .duration = kDurationSixteenth, .group = kGroupMarkMiddle});
        Note(kColumn + 1, 0, {.slot = 23, .duration = kDurationSixteenth, .group = kGroupMarkMiddle});
        EXPECT_EQ(RoomAfterOneColumn(MarksOfColumn(kColumn - 1, 0), MarksOfColumn(kColumn, 0), true), k.left ? 1 : 0)
            << k.name;
        EXPECT_EQ(RoomAfterOneColumn(MarksOfColumn(kColumn, 0), MarksOfColumn(kColumn + 1, 0), true), k.right ? 1 : 0)
            << k.name;
    }
    ClearLineCells(0);
    ClearLineCells(1);
}

TEST_F(StaffNotesTest, DrawingNeverChangesTheScore) {
    Note(kColumn, 0, {.slot = 20, .duration = kDurationEighth, .stem = kStemDown, .layer = kLayerUpper});
    Note(kColumn, 1, {.slot = 20, .duration = kDurationEighth, .stem = kStemUp, .layer = kLayerLower});
    Note(kColumn, 2, {.slot = 20, .duration = kDurationEighth, .stem = kStemDown, .layer = kLayerSmall});
    const auto before = gItemLists;
    DrawCell(kColumn, 0);
    DrawCell(kColumn, 1);
    DrawCell(kColumn, 2);
    EXPECT_EQ(gItemLists, before);
    // The drawing's own copy gives the layers their forced stems: the flags are up, down, up.
    EXPECT_EQ(Codes(screen), (std::vector<int>{141, 135, 141, 129, 141, 135, 154}));
    AnalyseStaffChord(kColumn, 2, kLayerSmall);
    EXPECT_EQ(DrawnStemDirection(kColumn, 2, 1), kStemUp);
    EXPECT_EQ(DrawnStemDirection(kColumn, 0, 1), kStemDown);  // not the cell analysed last
    ResetStaffNoteState();
    EXPECT_EQ(DrawnStemDirection(kColumn, 2, 1), kStemDown);
}

TEST_F(StaffNotesTest, SingleEighthHasAFlagGlyphAndNoStemLine) {
    Note(kColumn, 0, {.slot = 24, .duration = kDurationEighth, .stem = kStemUp});
    DrawCell(kColumn, 0);
    const auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_EQ(glyphs[1].code, 135);
    // Centred on the head's right edge: column x + 75, less half its 180-twip cell.
    EXPECT_EQ(glyphs[1].x, Px(X(kColumn) + 75 - 90));
    EXPECT_EQ(glyphs[1].y, Px(Y(24) - 225));
    EXPECT_TRUE(StemLines().empty());
}

TEST_F(StaffNotesTest, EighthChordHasTheFlagAtItsEndNoteAndAStemLine) {
    Note(kColumn, 0, {.slot = 20, .duration = kDurationEighth, .stem = kStemDown});
    Note(kColumn, 0, {.slot = 24, .duration = kDurationEighth, .stem = kStemDown});
    DrawStaffNoteOnce(0, kColumn, 1, 0);
    const auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 3u);  // two heads, one flag
    EXPECT_EQ(glyphs[2].code, 129);
    EXPECT_EQ(glyphs[2].y, Px(Y(24) - 225));  // on the lowest note for a stem down
    const auto stems = StemLines();
    ASSERT_EQ(stems.size(), 1u);
    EXPECT_EQ(stems[0], (Line{Px(X(kColumn) - 75 - 1), Px(Y(24 + 7)), Px(X(kColumn) - 75 - 1), Px(Y(20)), 1}));
}

TEST_F(StaffNotesTest, QuarterChordStemDownRunsFromTheTopNoteToSevenBelowTheLowest) {
    for (int32_t p : {19, 21, 23}) Note(kColumn, 0, {.slot = p, .stem = kStemDown});
    DrawStaffNoteOnce(0, kColumn, 2, 0);
    EXPECT_EQ(Codes(screen), (std::vector<int>{141, 141, 141}));
    const int x = Px(X(kColumn) - 75 - 1);
    EXPECT_EQ(StemLines(), (std::vector<Line>{{x, Px(Y(30)), x, Px(Y(19)), 1}}));
}

TEST_F(StaffNotesTest, StemsByLayerAndDuration) {
    struct Case {
        int32_t duration, layer, stem;
        bool up, down;
    } cases[] = {
        {kDurationQuarter, 0, kStemUp, true, false},
        {kDurationHalf, 0, kStemDown, false, true},
        {kDurationWhole, 0, kStemUp, false, false},      // a whole note has no stem
        {kDurationQuarter, kLayerShared, kStemUp, true, true},  // both parts' stems
        {kDurationQuarter, kLayerLower, kStemUp, false, true},
        {kDurationQuarter, kLayerUpper, kStemDown, true, false},
    };
    for (const Case& c : cases) {
        ClearLineCells(0);
        screen.ClearCalls();
        Note(kColumn, 0, {.slot = 22, .duration = c.duration, .stem = c.stem, .layer = c.layer});
        DrawCell(kColumn, 0);
        const auto stems = StemLines();
        const int up = Px(X(kColumn) + 75 - 1), down = Px(X(kColumn) - 75 - 1);
        std::vector<Line> expected;
        if (c.down) expected.push_back({down, Px(Y(29)), down, Px(Y(22)), 1});
        if (c.up) expected.push_back({up, Px(Y(22)), up, Px(Y(15)), 1});
        EXPECT_EQ(stems, expected) << c.duration << " layer " << c.layer;
    }
}

TEST_F(StaffNotesTest, SecondsStandOnEitherSideOfTheStem) {
    for (int32_t stem : {kStemDown, kStemUp}) {
        ClearLineCells(0);
        screen.ClearCalls();
        Note(kColumn, 0, {.slot = 22, .stem = stem});
        Note(kColumn, 0, {.slot = 23, .stem = stem});
        DrawStaffNoteOnce(0, kColumn, 1, 0);
        const auto glyphs = Glyphs(screen);
        ASSERT_EQ(glyphs.size(), 2u);
        const int centre = Px(X(kColumn) - 90);
        if (stem == kStemDown) {  // the lower head moves left
            EXPECT_EQ(glyphs[0].x, centre);
            EXPECT_EQ(glyphs[1].x, Px(X(kColumn) - 150 - 90));
        } else {  // the upper head moves right
            EXPECT_EQ(glyphs[0].x, Px(X(kColumn) + 150 - 90));
            EXPECT_EQ(glyphs[1].x, centre);
        }
    }
}

TEST_F(StaffNotesTest, WholeRestOfACounterMelodyLineIsLeftOut) {
    Note(kColumn, 0, {.slot = 21, .duration = kDurationWhole, .kind = kStaffKindRest});
    Note(kColumn, 1, {.slot = 21, .duration = kDurationWhole, .kind = kStaffKindRest});
    Note(kColumn + 1, 1, {.slot = 23, .duration = kDurationHalf, .kind = kStaffKindRest});
    gLineLayouts[1].kind = kLineCounterMelody;
    DrawCell(kColumn, 0);
    DrawCell(kColumn, 1);
    DrawCell(kColumn + 1, 1);
    EXPECT_EQ(Codes(screen), (std::vector<int>{155, 156}));
    EXPECT_TRUE(Lines(screen).empty());  // rests have no stem
}

TEST_F(StaffNotesTest, SmallNotesAreWrittenSmallerWithTheirMark) {
    Note(kColumn, 0, {.slot = 24, .duration = kDurationEighth, .layer = kLayerSmall});
    DrawCell(kColumn, 0);
    const auto texts = Matching(screen, "text");
    ASSERT_EQ(texts.size(), 3u);  // head, flag, slash
    for (const auto& t : texts) EXPECT_NE(t.find("Duduvoz1 13"), std::string::npos) << t;
    const auto glyphs = Glyphs(screen);
    // The small head is measured in its own size: 20 x 0.65 = 13 points, 117 twips wide.
    EXPECT_EQ(glyphs[0].x, Px(X(kColumn) - 58.5));
    EXPECT_EQ(glyphs[1].code, 135);
    EXPECT_EQ(glyphs[2].code, 154);
    // The slash's middle lies 0.32 staff spaces right of the stem (head edge 58.5 right of the
    // column) and 1.87 above the head, a staff space being 120 x 0.65 twips.
    EXPECT_EQ(glyphs[2].x, Px(X(kColumn) + 58.5 + 0.32 * 78 - 58.5));
    EXPECT_EQ(glyphs[2].y, Px(Y(24) - 1.87 * 78 - 146.25));
}

TEST_F(StaffNotesTest, CrossRowPositionIsTheSamePitchUnderTheNeighboursClef) {
    struct Case {
        int32_t position, line, value, shown;
    } cases[] = {
        {29, 0, kCrossRowNext, 17},      // middle C: ledger line below treble, above bass
        {23, 0, kCrossRowNext, 11},
        {17, 1, kCrossRowPrevious, 29},
        {29, 0, 57, 29},                 // any other value keeps the note where it is
        {29, 0, kCrossRowPrevious, 29},  // no line above the first line of the system
        {17, 1, kCrossRowNext, 17},      // nor below its last
        {-3, 0, kCrossRowNext, -3},      // a pitch the bass staff cannot write
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gCrossRow.计算显示行(kColumn, c.position, c.line, c.value), c.shown)
            << c.position << " on " << c.line << " value " << c.value;
    }
}

TEST_F(StaffNotesTest, CrossRowNoteIsDrawnOnTheNextLineWithAMarkOnTheScreenOnly) {
    gHideMarkHints = 0;
    Note(kColumn, 0, {.slot = 29, .stem = kStemUp});
    SetItemAttr(kColumn, 0, 29, kAttrCrossRow, kCrossRowNext);
    DrawCell(kColumn, 0);
    const auto glyphs = Glyphs(screen);
    ASSERT_EQ(glyphs.size(), 1u);
    EXPECT_EQ(glyphs[0].y, Px(Y(17, 1) - 225));
    EXPECT_EQ(Matching(screen, "circle"),
              (std::vector<std::string>{"circle " + std::to_string(Px(X(kColumn))) + "," +
                                        std::to_string(Px(Y(29))) + " r2 w1 c0,0,0"}));
    // Its ledger line is drawn where it is shown; its stem runs from there.
    const int x1 = Px(X(kColumn) - 180 / 2.1);
    const auto lines = Lines(screen);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], (Line{x1, Px(Y(17, 1)), Px(X(kColumn) + 180 / 2.1), Px(Y(17, 1)), 1}));
    EXPECT_EQ(lines[1].y1, Px(Y(17, 1)));
    EXPECT_EQ(lines[1].y2, Px(Y(10, 1)));

    UsePreview();
    DrawCell(kColumn, 0);
    EXPECT_EQ(preview.Count("circle"), 0);
    EXPECT_EQ(preview.Count("text"), 1);

    // A value a file may hold other than 99 and 101 draws the note on its own line.
    gDrawingToPrint = 0;
    screen.ClearCalls();
    SetItemAttr(kColumn, 0, 29, kAttrCrossRow, 100);
    DrawCell(kColumn, 0);
    EXPECT_EQ(Glyphs(screen)[0].y, Px(Y(29) - 225));
    EXPECT_EQ(screen.Count("circle"), 0);
}

TEST_F(StaffNotesTest, PreviewMeasuresTheHeadInTheNoteFace) {
    Note(kColumn, 0, {.slot = 22, .stem = kStemUp});
    UsePreview();
    DrawCell(kColumn, 0);
    // 20 points on the recording device: 12 pixels, 180 twips.
    const auto lines = Lines(preview);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x1, Px(X(kColumn) + 90 - 1));
    EXPECT_EQ(screen.calls.size(), 0u);
}

}  // namespace
}  // namespace notarion
