#include "render/staff_arcs.h"

#include <algorithm>
#include <string>

#include "arc_draw_fixture.h"

namespace notarion {
namespace {

constexpr int kStaffLine = 1;   // voice 1 of system 0
constexpr int kStaffLine2 = 3;  // voice 1 of system 1

class StaffArcsTest : public ArcDrawTest {
protected:
    StaffArcState state;

    void DrawCell(int column, int line) {
        const int32_t count = gCellGrid(column, line).itemCount;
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
};

TEST_F(StaffArcsTest, ASlurInOneRowIsDrawnOnceWithItsShapeAndLeavesTheList) {
    Item(5, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 1));
    Item(9, kStaffLine, 20, kCodeStaffNote, Marker(kSlurTailKind, 1));
    DrawRow(kStaffLine);
    const auto b = Beziers();
    ASSERT_EQ(b.size(), 2u);  // the second pass one pixel lower in the middle
    EXPECT_EQ(Start(b[0]), Point(At(5, 20, kStaffLine)));
    EXPECT_NE(b[0].find(Point(At(9, 20, kStaffLine)) + " "), std::string::npos);
    EXPECT_TRUE(state.pending.empty());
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
    EXPECT_EQ(Start(b[0]), Point(At(50, 20, kStaffLine)));
    EXPECT_NE(b[0].find(" " + Point(At(gEndColumn + 1, 13, kStaffLine)) + " "), std::string::npos)
        << b[0];
    screen.ClearCalls();
    DrawRow(kStaffLine2);
    b = Beziers();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Start(b[0]), Point(At(gFirstNoteColumnReal - 0.9, 16, kStaffLine2)));
    EXPECT_NE(b[0].find(" " + Point(At(5, 22, kStaffLine2)) + " "), std::string::npos) << b[0];
}

TEST_F(StaffArcsTest, ATailWhoseHeadIsOnAnEarlierPageIsDrawnFromTheRowStart) {
    Item(50, kStaffLine, 20, kCodeStaffNote, Marker(kSlurHeadKind, 3));
    Item(5, kStaffLine2, 22, kCodeStaffNote, Marker(kSlurTailKind, 3));
    Item(9, kStaffLine2, 22, kCodeStaffNote, Marker(kSlurTailKind, 4));  // no head anywhere
    state.Clear();  // a new page begins with the tail's row
    DrawRow(kStaffLine2);
    const auto b = Beziers();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(Start(b[0]), Point(At(gFirstNoteColumnReal - 0.9, 16, kStaffLine2)));
}

TEST_F(StaffArcsTest, ATieChainOfThreeNotesIsDrawnAsTwoSegmentsOnItsSide) {
    struct Case {
        std::u16string_view direction;
        double y;
    };
    const Case cases[] = {{u"~U~-0.00~0.00~-0.00~0.00", 24 + 1.2}, {u"~S~-0.00~0.00~-0.00~0.00", 24 - 1.2}};
    for (const Case& c : cases) {
        screen.ClearCalls();
        Item(5, kStaffLine, 24, kCodeStaffNote, Marker(kTieHeadKind, 2, c.direction));
        Item(6, kStaffLine, 24, kCodeStaffNote);
        Item(7, kStaffLine, 24, kCodeStaffNote, Marker(kTieTailKind, 2, c.direction));
        DrawRow(kStaffLine);
        const auto b = Beziers();
        ASSERT_EQ(b.size(), 4u);
        EXPECT_EQ(Start(b[0]), Point(At(6.2, c.y, kStaffLine)));
        EXPECT_EQ(Start(b[2]), Point(At(5.2, c.y, kStaffLine)));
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
    EXPECT_NE(b[2].find(" " + Point(At(gEndColumn + 1, y, kStaffLine))), std::string::npos) << b[2];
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
    EXPECT_EQ(Start(b[0]), Point(At(5, 20, 0)));
}

}  // namespace
}  // namespace notarion
