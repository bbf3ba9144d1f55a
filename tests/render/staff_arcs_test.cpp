#include "render/staff_arcs.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "arc_draw_fixture.h"
#include "layout/staff_tie_shape.h"
#include "model/staff_pitch.h"

namespace notarion {
namespace {

constexpr int kStaffLine = 1;   // voice 1 of system 0
constexpr int kStaffLine2 = 3;  // voice 1 of system 1

class StaffArcsTest : public ArcDrawTest {
protected:
    // A slur's end stands this many slots past the head of its note on the slur's side (over a
    // note whose stem points down for a slur over its notes, under one whose stem points up for
    // a slur under them).
    static constexpr double kPastHead = kStaffHeadHalfHeightSlots + kStaffSlurHeadGapSlots;
    StaffArcState state;

    void DrawCell(int column, int line) {
        const int32_t count = ReadItemCount(column, line);
        for (int n = 1; n <= count; ++n) {
            const int32_t code = GetItemCode(column, line, n, 100);
            if ((code == kCodeStaffNote && !GetItemText(column, line, n, 100).empty()) ||
                code == kCodeSlurStart || code == kCodeSlurEnd)
                DrawStaffArcMarks(state, column, n, line);
        }
    }
    void DrawRow(int line) {
        for (int c = gFirstNoteColumn; c < gEndColumn; ++c) {
            if (CellInGrid(c, line)) DrawCell(c, line);
            DrawOpenArcsAfterLastColumn(state, c, gLineToShownLine[line]);
        }
    }
    std::pair<int, int> At(double column, double slot, int line) const {
        return {Px(ColumnToXReal(column, line)), Px(LineSlotToY(slot, gLineToShownLine[line]))};
    }
    std::vector<std::string> Beziers() const { return Matching(screen, "bezier"); }
    std::string Start(const std::string& bezier) const {
        return bezier.substr(7, bezier.find(' ', 7) - 7);
    }
    static std::string Point(std::pair<int, int> p) {
        return std::to_string(p.first) + "," + std::to_string(p.second);
    }
    // The four points of a recorded curve ("bezier x,y x,y x,y x,y pen…").
    static std::vector<std::pair<double, double>> Points(const std::string& bezier) {
        std::vector<std::pair<double, double>> out;
        size_t p = bezier.find(' ');
        while (out.size() < 4 && p != std::string::npos) {
            const size_t next = bezier.find(' ', p + 1);
            const std::string token = bezier.substr(p + 1, next == std::string::npos ? next : next - p - 1);
            const size_t comma = token.find(',');
            if (comma == std::string::npos) break;
            out.emplace_back(std::stod(token.substr(0, comma)), std::stod(token.substr(comma + 1)));
            p = next;
        }
        return out;
    }
    // How far a recorded curve stands off the line between its ends, in pixels, above it (as
    // seen with the line drawn left to right) and below it.
    static std::pair<double, double> Offsets(const std::string& bezier) {
        const auto q = Points(bezier);
        if (q.size() != 4) return {-1, -1};
        const double dx = q[3].first - q[0].first, dy = q[3].second - q[0].second;
        const double length = std::hypot(dx, dy);
        double above = 0, below = 0;
        for (int i = 0; i <= 400; ++i) {
            const double t = i / 400.0, u = 1 - t;
            const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
            double x = 0, y = 0;
            for (int k = 0; k < 4; ++k) {
                x += w[k] * q[static_cast<size_t>(k)].first;
                y += w[k] * q[static_cast<size_t>(k)].second;
            }
            // Positive on the side a curve over its line stands, for a line drawn left to right.
            const double side = ((x - q[0].first) * dy - (y - q[0].second) * dx) / length * (dx < 0 ? -1 : 1);
            above = std::max(above, side);
            below = std::max(below, -side);
        }
        return {above, below};
    }
};

TEST_F(StaffArcsTest, ASlurInOneRowIsDrawnOnceWithItsShapeAndLeavesTheList) {
    Item(5, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 1));
    Item(9, kStaffLine, 20, kCodeStaffNote, Marker(kSlurTailKind, 1));
    DrawRow(kStaffLine);
    const auto b = Beziers();
    ASSERT_EQ(b.size(), 2u);  // the second pass one pixel lower in the middle
    EXPECT_EQ(Start(b[0]), Point(At(5, 20 - kPastHead, kStaffLine)));
    EXPECT_NE(b[0].find(Point(At(9, 20 - kPastHead, kStaffLine)) + " "), std::string::npos);
    EXPECT_TRUE(state.pending.empty());
}

// The notes an arc keeps clear of, the signs before them and the dots a tie leaves are read
// without handing their cells out for writing: the readers that keep what they found of a line
// (its ink's reach, its drawn accidentals, its dash room) keep it while the row is drawn.
TEST_F(StaffArcsTest, DrawingSlursAndTiesLeavesTheirLineUnwritten) {
    const std::u16string_view up = u"~U~-0.00~0.00~-0.00~0.00";
    Item(5, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 1));
    Item(7, kStaffLine, 19, kCodeStaffNote);
    SetItemAttr(7, kStaffLine, 19, kAttrAccidental, kAccidentalSharp);
    Item(9, kStaffLine, 20, kCodeStaffNote, Marker(kSlurTailKind, 1));
    Item(12, kStaffLine, 24, kCodeStaffNote, Marker(kTieHeadKind, 2, up));
    SetItemAttr(12, kStaffLine, 24, kAttrDots, 1);
    Item(14, kStaffLine, 24, kCodeStaffNote, Marker(kTieTailKind, 2, up));
    for (int reader = 0; reader < kTouchReaders; ++reader) gCellGrid.TakeTouched(kStaffLine, reader);
    DrawRow(kStaffLine);
    EXPECT_EQ(Beziers().size(), 4u);  // the slur and the tie, two passes each
    for (int reader = 0; reader < kTouchReaders; ++reader)
        EXPECT_FALSE(gCellGrid.TakeTouched(kStaffLine, reader)) << "reader " << reader;
}

TEST_F(StaffArcsTest, HintsAppearOnTheScreenOnlyWhileShown) {
    Item(5, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 12));
    Item(9, kStaffLine, 20, kCodeStaffNote, Marker(kSlurTailKind, 12));
    DrawRow(kStaffLine);
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"t12", "w12"}));
    EXPECT_EQ(screen.Count("circle"), 2);

    struct Case {
        bool input, hide, print;
        int texts;
    };
    const Case cases[] = {{false, true, false, 0}, {true, true, false, 2}, {false, false, true, 0}};
    for (const Case& c : cases) {
        screen.ClearCalls();
        preview.ClearCalls();
        hints.source.inputActive = c.input;
        hints.source.hideHints = c.hide;
        gDrawingToPrint = c.print ? 1 : 0;
        state.Clear();
        DrawRow(kStaffLine);
        EXPECT_EQ(Texts(screen).size() + Texts(preview).size(), static_cast<size_t>(c.texts));
        EXPECT_EQ(Matching(c.print ? preview : screen, "bezier").size(), 2u);
    }
}

TEST_F(StaffArcsTest, ASlurAcrossRowsIsDrawnInTwoParts) {
    Item(50, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 3));
    Item(5, kStaffLine2, 22, kCodeStaffNote, Marker(kSlurTailKind, 3));
    DrawRow(kStaffLine);
    auto b = Beziers();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Start(b[0]), Point(At(50, 20 - kPastHead, kStaffLine)));
    // To the staff's end, at the row's last column.
    EXPECT_NE(b[0].find(" " + Point(At(gEndColumn - 1, 13 - kPastHead, kStaffLine)) + " "), std::string::npos)
        << b[0];
    screen.ClearCalls();
    DrawRow(kStaffLine2);
    b = Beziers();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Start(b[0]), Point(At(gFirstNoteColumnReal - 0.9, 16 - kPastHead, kStaffLine2)));
    EXPECT_NE(b[0].find(" " + Point(At(5, 22 - kPastHead, kStaffLine2)) + " "), std::string::npos) << b[0];
}

TEST_F(StaffArcsTest, ATailWhoseHeadIsOnAnEarlierPageIsDrawnFromTheRowStart) {
    Item(50, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 3));
    Item(5, kStaffLine2, 22, kCodeStaffNote, Marker(kSlurTailKind, 3));
    Item(9, kStaffLine2, 22, kCodeStaffNote, Marker(kSlurTailKind, 4));  // no head anywhere
    state.Clear();  // a new page begins with the tail's row
    DrawRow(kStaffLine2);
    const auto b = Beziers();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Start(b[0]), Point(At(gFirstNoteColumnReal - 0.9, 16 - kPastHead, kStaffLine2)));
}

TEST_F(StaffArcsTest, ATieChainOfThreeNotesIsDrawnAsTwoSegmentsOnItsSide) {
    struct Case {
        std::u16string_view direction;
        double y;
    };
    // Notes under the middle line have their stems up: a tie over them leaves each note past its
    // stem, half a head and half a slot right of the note's middle (more than 0.2 columns here).
    const double pastStem = (kStaffHeadHalfWidthSlots + kStaffArcClearanceSlots / 2) * gLineUnit / ColumnWidth(kStaffLine);
    ASSERT_GT(pastStem, 0.2);
    const Case cases[] = {{u"~U~-0.00~0.00~-0.00~0.00", 24 + 1.2}, {u"~S~-0.00~0.00~-0.00~0.00", 24 - 1.2}};
    for (const Case& c : cases) {
        const double inset = c.y < 24 ? pastStem : 0.2;
        screen.ClearCalls();
        Item(5, kStaffLine, 24, kCodeStaffNote, Marker(kTieHeadKind, 2, c.direction));
        Item(6, kStaffLine, 24, kCodeStaffNote);
        Item(7, kStaffLine, 24, kCodeStaffNote, Marker(kTieTailKind, 2, c.direction));
        DrawRow(kStaffLine);
        const auto b = Beziers();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(Start(b[0]), Point(At(6 + inset, c.y, kStaffLine)));
        EXPECT_EQ(Start(b[2]), Point(At(5 + inset, c.y, kStaffLine)));
        EXPECT_NE(b[2].find(" " + Point(At(5.8, c.y, kStaffLine)) + " "), std::string::npos);
    }
}

// A tone held from near a row's end over a note at the row's end and the next row's first
// note to its second: the tie runs from note to note at its own height on both rows, to the
// row's end and from before the next row's first note, never across a held note's head.
TEST_F(StaffArcsTest, ATieOverARowEndGoesFromNoteToNoteOnBothRows) {
    const std::u16string_view up = u"~U~-0.00~0.00~-0.00~0.00";
    const int32_t first = gFirstNoteColumn;
    Item(50, kStaffLine, 20, kCodeStaffNote, Marker(kTieHeadKind, 5, up));
    Item(53, kStaffLine, 20, kCodeStaffNote);
    Item(first, kStaffLine2, 20, kCodeStaffNote);
    Item(first + 3, kStaffLine2, 20, kCodeStaffNote, Marker(kTieTailKind, 5, up));
    const double y = 20 - 1.2;
    DrawRow(kStaffLine);
    auto b = Beziers();
    ASSERT_EQ(b.size(), 4u);  // two pieces, each drawn twice
    EXPECT_EQ(Start(b[0]), Point(At(50.2, y, kStaffLine)));
    EXPECT_NE(b[0].find(" " + Point(At(52.8, y, kStaffLine)) + " "), std::string::npos) << b[0];
    EXPECT_EQ(Start(b[2]), Point(At(53.2, y, kStaffLine)));
    EXPECT_NE(b[2].find(" " + Point(At(gEndColumn - 1, y, kStaffLine))), std::string::npos) << b[2];
    screen.ClearCalls();
    DrawRow(kStaffLine2);
    b = Beziers();
    ASSERT_EQ(b.size(), 4u);
    std::sort(b.begin(), b.end(), [this](const std::string& l, const std::string& r) {
        return std::stoi(Start(l)) < std::stoi(Start(r));
    });
    EXPECT_EQ(Start(b[0]), Point(At(gFirstNoteColumnReal - 0.9, y, kStaffLine2)));
    EXPECT_NE(b[0].find(" " + Point(At(first - 0.2, y, kStaffLine2)) + " "), std::string::npos) << b[0];
    EXPECT_EQ(Start(b[2]), Point(At(first + 0.2, y, kStaffLine2)));
    EXPECT_NE(b[2].find(" " + Point(At(first + 2.8, y, kStaffLine2))), std::string::npos) << b[2];
}

TEST_F(StaffArcsTest, ATripletPrintsItsNumberAboveTheMiddleAndLeavesTheScoreAlone) {
    Item(5, kStaffLine, 20, kCodeStaffNote, Marker(kTupletHeadKind, 5, kZeroShapeTail));
    Item(6, kStaffLine, 21, kCodeStaffNote);
    Item(7, kStaffLine, 20, kCodeStaffNote, Marker(kTupletTailKind, 5, kZeroShapeTail));
    DrawRow(kStaffLine);
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"t5", "w5", "3"}));
    EXPECT_EQ(screen.Count("ellipsearc"), 1);
    EXPECT_EQ(GetItemAttr(5, kStaffLine, 20, kAttrWork), 0);
}

TEST_F(StaffArcsTest, NinePendingHeadsAllFindTheirTailsAndTwinIdsPairWithTheOlder) {
    for (int i = 0; i < 9; ++i) Item(5 + i, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, i + 1));
    for (int i = 0; i < 9; ++i) Item(20 + i, kStaffLine, 20, kCodeStaffNote, Marker(kSlurTailKind, i + 1));
    DrawRow(kStaffLine);
    EXPECT_EQ(Beziers().size(), 18u);
    EXPECT_TRUE(state.pending.empty());

    state.Clear();
    state.Push(5, 20, kStaffLine, 7);
    state.Push(8, 20, kStaffLine, 7);
    EXPECT_EQ(state.pending[static_cast<size_t>(state.Find(7))].column, 5);
}

TEST_F(StaffArcsTest, AnArcBetweenTwoVoicesJoinsTheirRowsAndIsNotSplit) {
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    Item(5, 0, 20, kCodeStaffNote, Marker(kSlurHeadKind, 6));
    SetItemAttr(5, 0, 20, kAttrFlags, 1);
    Item(8, kStaffLine, 24, kCodeStaffNote, Marker(kSlurTailKind, 6));
    SetItemAttr(8, kStaffLine, 24, kAttrFlags, 1);
    DrawRow(0);
    EXPECT_TRUE(Beziers().empty());  // not drawn to the row end
    DrawRow(kStaffLine);
    const auto b = Beziers();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Start(b[0]), Point(At(5, 20 - kPastHead, 0)));
}

// Slurs over long spans: in one row above and below their notes, the pieces of a slur split at a
// row's end on both rows, a slur from one voice to the other of a system, and the pieces of one
// from a voice to the other voice of the next system. Each rises over the
// line between its ends up to two staff spaces (4 slots, 16 pixels at zoom 1) and no further, on
// its own side; its ends stand past their heads on its side, or over their notes' stems where
// those point up.
TEST_F(StaffArcsTest, ALongSlurRisesNoMoreThanTwoStaffSpacesOverTheLineBetweenItsEnds) {
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    const double bound = 4 * gLineUnit / 15.0;
    struct Case {
        const char* what;
        int headColumn, headLine, headSlot, tailColumn, tailLine, tailSlot;
        std::u16string_view shape;
        bool twoVoices;
        int drawnLine;          // the row whose curve is looked at
        bool above;             // the side the curve stands on
        double startColumn, startSlot;  // its first end
    };
    const double rowStart = gFirstNoteColumnReal - 0.9;
    // A note under the middle line has its stem up: a slur over it ends over the stem, half a head
    // right of the note's middle, a slot over the stem's end 7.5 slots over its head; the piece
    // coming in from the row before begins 6 slots over that.
    const double overStem = 5 + kStaffHeadHalfWidthSlots * gLineUnit / ColumnWidth(kStaffLine);
    const double stemTip = 24 - 7.5 - kStaffArcClearanceSlots;
    const Case cases[] = {
        {"above in one row", 5, kStaffLine, 20, 52, kStaffLine, 20, kSlurAboveShapeTail, false, kStaffLine, true, 5,
         20 - kPastHead},
        {"below in one row", 5, kStaffLine, 26, 52, kStaffLine, 26, kSlurBelowShapeTail, false, kStaffLine, false, 5,
         26 + kPastHead},
        {"to the row's end", 5, kStaffLine, 24, 30, kStaffLine2, 24, kSlurAboveShapeTail, false, kStaffLine, true,
         overStem, stemTip},
        {"from the row's start", 40, kStaffLine, 24, 52, kStaffLine2, 24, kSlurAboveShapeTail, false, kStaffLine2, true,
         rowStart, stemTip - 6},
        {"between two voices", 5, 0, 20, 52, kStaffLine, 24, kSlurAboveShapeTail, true, kStaffLine, true, 5,
         20 - kPastHead},
        {"between two voices, to the row's end", 5, 0, 20, 30, kStaffLine2, 24, kSlurAboveShapeTail, true, 0, true, 5,
         20 - kPastHead},
        {"between two voices, from the next system's row start", 40, 0, 20, 52, kStaffLine2, 24, kSlurAboveShapeTail,
         true, kStaffLine2, true, rowStart, stemTip - 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetItemPool();
        AllocateCellGrid(40);
        state.Clear();
        Item(c.headColumn, c.headLine, c.headSlot, kCodeStaffNote, Marker(kSlurHeadKind, 8, c.shape));
        Item(c.tailColumn, c.tailLine, c.tailSlot, kCodeStaffNote, Marker(kSlurTailKind, 8, c.shape));
        if (c.twoVoices) {
            SetItemAttr(c.headColumn, c.headLine, c.headSlot, kAttrFlags, 1);
            SetItemAttr(c.tailColumn, c.tailLine, c.tailSlot, kAttrFlags, 1);
        }
        for (int line = c.headLine; line <= c.drawnLine; ++line) {
            if (line == c.drawnLine) screen.ClearCalls();
            if (line == c.headLine || line == c.drawnLine) DrawRow(line);
        }
        const auto b = Beziers();
        ASSERT_EQ(b.size(), 2u);
        const int startLine = c.drawnLine == kStaffLine2 ? kStaffLine2 : c.headLine;
        EXPECT_EQ(Start(b[0]), Point(At(c.startColumn, c.startSlot, startLine))) << b[0];
        const auto [above, below] = Offsets(b[0]);
        const double rise = c.above ? above : below, wrongSide = c.above ? below : above;
        EXPECT_LE(rise, bound + 1) << b[0];
        EXPECT_GE(rise, bound - 2) << b[0] << ": a long slur curves up to the bound";
        EXPECT_LE(wrongSide, 1) << b[0];
    }
}

// A slur's piece that runs on to the next row ends at the staff's end, rising towards it; a piece
// three columns long or more rises in full, a shorter one (from the row's last notes) at the same
// slope, so that it does not stand up steeply beside the barline.
TEST_F(StaffArcsTest, ASlurPieceAtTheRowsEndRisesAtMostAtTheSlopeOfAThreeColumnPiece) {
    constexpr double kFullRise = 7.0;  // staff positions
    struct Case {
        const char* what;
        int headColumn;
    };
    const int lastNote = gEndColumn - 2;
    const Case cases[] = {{"six columns back", lastNote - 5}, {"three columns back", lastNote - 2},
                          {"two columns back", lastNote - 1}, {"from the row's last note", lastNote}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetItemPool();
        AllocateCellGrid(40);
        state.Clear();
        Item(c.headColumn, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 4));
        Item(5, kStaffLine2, 20, kCodeStaffNote, Marker(kSlurTailKind, 4));
        screen.ClearCalls();
        DrawRow(kStaffLine);
        const auto b = Beziers();
        ASSERT_EQ(b.size(), 2u);
        const auto q = Points(b[0]);
        ASSERT_EQ(q.size(), 4u) << b[0];
        const double end = gEndColumn - 1;
        const double rise = kFullRise * std::min(1.0, (end - c.headColumn) / 3.0);
        EXPECT_EQ(Start(b[0]), Point(At(c.headColumn, 20 - kPastHead, kStaffLine))) << b[0];
        const auto [x, y] = At(end, 20 - kPastHead - rise, kStaffLine);
        EXPECT_NEAR(q[3].first, x, 1) << b[0];
        EXPECT_NEAR(q[3].second, y, 1) << b[0] << ": the piece ends " << rise << " positions up";
    }
}

// A tie between two voices: in one system it is one tie-shaped piece from beside the head of one
// voice's note to beside the other's, rising a staff space at most; where its second note stands
// in the next system it runs from its first note to the row's end and comes in on the next row
// before its note, at the tie's height beside the notes on both rows.
TEST_F(StaffArcsTest, ATieBetweenTwoVoicesHasATiesShapeAndRunsOverARowEndFromNoteToNote) {
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    const std::u16string_view up = u"~S~-0.00~0.00~-0.00~0.00";
    const double bound = 2 * gLineUnit / 15.0;
    struct Piece {
        int line;
        double from, fromSlot;
        int fromLine;
        double to, toSlot;
    };
    struct Case {
        const char* what;
        int headColumn, headLine, tailColumn, tailLine;
        std::vector<Piece> pieces;  // the pieces drawn, row by row
    };
    const double end = gEndColumn - 1, rowStart = gFirstNoteColumnReal - 0.9;  // the staff's end
    const Case cases[] = {
        {"one system", 5, 0, 52, kStaffLine, {{kStaffLine, 5.2, 20 - 1.2, 0, 51.8, 24 - 1.2}}},
        {"over a row's end", 40, 0, 12, kStaffLine2,
         {{0, 40.2, 20 - 1.2, 0, end, 20 - 1.2}, {kStaffLine2, rowStart, 24 - 1.2, kStaffLine2, 11.8, 24 - 1.2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetItemPool();
        AllocateCellGrid(40);
        state.Clear();
        Item(c.headColumn, c.headLine, 20, kCodeStaffNote, Marker(kTieHeadKind, 9, up));
        SetItemAttr(c.headColumn, c.headLine, 20, kAttrFlags, 1);
        Item(c.tailColumn, c.tailLine, 24, kCodeStaffNote, Marker(kTieTailKind, 9, up));
        SetItemAttr(c.tailColumn, c.tailLine, 24, kAttrFlags, 1);
        std::vector<std::string> drawn;
        std::vector<int> lines;
        for (int line = c.headLine; line <= c.tailLine; ++line) {
            screen.ClearCalls();
            DrawRow(line);
            for (const std::string& b : Beziers()) {
                drawn.push_back(b);
                lines.push_back(line);
            }
        }
        ASSERT_EQ(drawn.size(), 2 * c.pieces.size());  // each piece drawn twice
        for (size_t k = 0; k < c.pieces.size(); ++k) {
            const Piece& p = c.pieces[k];
            const std::string& b = drawn[2 * k];
            EXPECT_EQ(lines[2 * k], p.line) << b;
            EXPECT_EQ(Start(b), Point(At(p.from, p.fromSlot, p.fromLine))) << b;
            EXPECT_NE(b.find(" " + Point(At(p.to, p.toSlot, p.line))), std::string::npos) << b;
            const auto [above, below] = Offsets(b);
            EXPECT_LE(above, bound + 1) << b;
            EXPECT_LE(below, 1) << b;
        }
    }
}

}  // namespace
}  // namespace notarion
