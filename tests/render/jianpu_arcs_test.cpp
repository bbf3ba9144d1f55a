#include "render/jianpu_arcs.h"

#include <regex>

#include "arc_draw_fixture.h"

namespace notarion {
namespace {

class JianpuArcsTest : public ArcDrawTest {
protected:
    JianpuArcState state;

    // Stands in for the page drawing loop, going column by column because open arcs depend on what
    // was met further left. A cell outside the grid counts as empty, and items within a cell are
    // numbered from 1.
    void DrawRow(int line) {
        const int shown = gLineToShownLine[line];
        for (int c = gFirstColumn; c < gEndColumn; ++c) {
            const int32_t count = CellInGrid(c, line) ? gCellGrid(c, line).itemCount : 0;
            for (int n = 1; n <= count; ++n) {
                const int32_t code = GetItemCode(c, line, n, 100);
                if (code == kCodeJianpuNote) {
                    JianpuArcEnd e;
                    e.column = c;
                    e.slot = GetItemSlot(c, line, n);
                    e.line = line;
                    e.shownLine = shown;
                    e.x = ColumnToX(c, line);
                    e.y = LineSlotToY(e.slot, shown);
                    // Chaining comes before the note's own marks. A tie head thus opens its chain
                    // only after this step and is not tied to itself, and a tail still gets its
                    // arc before it closes the chain.
                    ChainJianpuTie(state, e);
                    DispatchJianpuMarks(state, GetItemText(c, line, n, 100), e);
                } else {
                    // Codes other than notes, such as tuplet, volta and wedge ends, are items of
                    // their own and not marks in a note's text.
                    DrawJianpuAnchor(state, c, n, line, shown);
                }
            }
            // Both calls follow the column's items, so a mark opened or closed in this very column
            // is already in the state when they look at it.
            CarryOpenArcsToRowStart(state, c, shown);
            DrawOpenJianpuArcsToRowEnd(state, c, shown);
        }
    }
    // The marks are three fields of a tilde, two letters and four digits, in the order slur, tie,
    // triplet. In the tests T as a field's second letter opens the mark and W closes it, while YY,
    // AA and SS do neither. The last digit of a slur's tail raises the arc.
    static void Note(int column, int line, std::u16string_view marks = {}, int slot = 23) {
        Item(column, line, slot, kCodeJianpuNote, marks);
        SetItemAttr(column, line, slot, kAttrPitch, 1);
    }
    // Centre y (pixels) of each recorded ellipse arc.
    std::vector<int> ArcCentreYs() const {
        std::vector<int> ys;
        for (const auto& a : Matching(screen, "ellipsearc ")) {
            const size_t comma = a.find(',');
            // The y follows the first comma, and stoi stops at the first character that is not
            // part of the number: "ellipsearc 120,45 ..." gives 45.
            ys.push_back(std::stoi(a.substr(comma + 1)));
        }
        return ys;
    }
    std::vector<std::string> Lines() const { return Matching(screen, "line "); }
};

TEST_F(JianpuArcsTest, TheTailDigitRaisesASlurByLineUnits) {
    Note(5, 0, u"~YT0000~AA0000~SS0000");
    Note(9, 0, u"~YW0000~AA0000~SS0000");
    DrawRow(0);
    Note(9, 0, u"~YW0002~AA0000~SS0000");
    DrawRow(0);
    const auto ys = ArcCentreYs();
    ASSERT_EQ(ys.size(), 2u);
    // y grows downwards, so a positive difference means that the second slur, with 2 in its tail,
    // lies higher.
    EXPECT_EQ(ys[0] - ys[1], Px(2 * gLineUnit));
}

TEST_F(JianpuArcsTest, ATieHeadTiesEveryFollowingNoteOfItsSlotUntilItsTail) {
    Note(5, 0, u"~YY0000~AT0000~SS0000");
    Note(6, 0);
    Note(7, 0);
    Note(8, 0, u"~YY0000~AW0000~SS0000");
    Note(8, 0, {}, 17);  // another slot is not tied
    DrawRow(0);
    // One arc for each neighbouring pair: 5 to 6, 6 to 7 and 7 to 8. The note in slot 17 adds
    // none.
    EXPECT_EQ(screen.Count("ellipsearc"), 3);
}

TEST_F(JianpuArcsTest, ATieWithoutTailRunsToTheRowEnd) {
    Note(5, 0, u"~YY0000~AT0000~SS0000");
    Note(6, 0);
    DrawRow(0);
    const auto arcs = Matching(screen, "ellipsearc");
    ASSERT_EQ(arcs.size(), 2u);  // 5 to 6, then 6 towards the row end
    // A whole arc spans pi/4 to 3/4 pi. Starting at pi/2 leaves only its left half, which shows
    // that the tie stays open towards the row end.
    EXPECT_NE(arcs[1].find("1.5708 2.3561"), std::string::npos) << arcs[1];
}

TEST_F(JianpuArcsTest, ASlurToTheNextRowIsDrawnAsTwoHalves) {
    Note(50, 0, u"~YT0000~AA0000~SS0000");
    Note(6, 2, u"~YW0000~AA0000~SS0000");
    // The slur's head is known to the second call only through the shared state, so clearing it
    // between the rows would lose the right half.
    DrawRow(0);
    DrawRow(2);
    const auto arcs = Matching(screen, "ellipsearc");
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_NE(arcs[0].find("1.5708 2.3561"), std::string::npos) << arcs[0];  // half at the head
    EXPECT_NE(arcs[1].find("0.7854 1.5708"), std::string::npos) << arcs[1];  // half at the tail
}

TEST_F(JianpuArcsTest, ATripletPrintsThreeAndLeavesTheScoreAlone) {
    Note(5, 0, u"~YY0000~AA0000~ST0000");
    Note(6, 0);
    Note(7, 0, u"~YY0000~AA0000~SW0000");
    DrawRow(0);
    EXPECT_EQ(screen.Count("ellipsearc"), 1);
    const auto texts = Texts(screen);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "3"), texts.end());
    // The notes are counted for the printed 3, but no count may be written back into the item.
    EXPECT_EQ(GetItemAttr(5, 0, 23, kAttrWork), 0);
}

TEST_F(JianpuArcsTest, ATripletCarriedToTheNextRowCountsTheNotesOfBothRowsAndTheRowsBracketsStayValid) {
    // A bracket opened on a note near the end of a row, closed on the next row of the voice,
    // followed on that row by two brackets of its own.
    Note(50, 0, u"~YY0000~AA0000~ST0000");
    Note(51, 0);
    Note(gFirstNoteColumn + 1, 2, u"~YY0000~AA0000~SW0000");
    // Two complete triplets after the carried one show that closing it leaves the state fit for
    // new brackets.
    for (const int first : {10, 15}) {
        Note(first, 2, u"~YY0000~AA0000~ST0000");
        Note(first + 1, 2);
        Note(first + 2, 2, u"~YY0000~AA0000~SW0000");
    }
    DrawRow(0);
    const auto head = Matching(screen, "ellipsearc");
    EXPECT_EQ(head.size(), 1u);  // the left half, open at the row end
    for (const auto& half : head) EXPECT_NE(half.find("1.5708 2.3561"), std::string::npos) << half;
    DrawRow(2);
    // The left half on row 0, the right half on row 2 and one arc for each of the two later
    // triplets.
    EXPECT_EQ(screen.Count("ellipsearc"), 4);
    const auto texts = Texts(screen);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "3"), 3);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "?"), 0);
}

TEST_F(JianpuArcsTest, AnOpenTripletIsCarriedOneRowOnlyAndALaterTailDrawsNothing) {
    Note(50, 0, u"~YY0000~AA0000~ST0000");
    Note(51, 0);
    Note(10, 2);
    Note(10, 4, u"~YY0000~AA0000~SW0000");
    for (const int line : {0, 2, 4}) DrawRow(line);
    EXPECT_EQ(screen.Count("ellipsearc"), 1);  // only the left half on the head's row
    const auto texts = Texts(screen);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "3"), 0);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "?"), 0);
}

TEST_F(JianpuArcsTest, AnInvalidTupletShowsAWarningAndKeepsItsAnchors) {
    struct Case {
        int lastNote;
        int arcs;
    };
    const Case cases[] = {{5, 0}, {12, 0}};  // one note; eight notes: neither is drawn
    for (const Case& c : cases) {
        // Every case gets an empty pool and grid, a clean record and no open marks, so leftovers
        // of the case before cannot add notes or arcs.
        ResetItemPool();
        AllocateCellGrid(40);
        screen.ClearCalls();
        state.Clear();
        for (int col = 5; col <= c.lastNote; ++col) Note(col, 0, {}, 23);
        // The anchors sit in slots 22 and 24, on either side of the notes in slot 23. With a
        // single note all three share column 5.
        Item(5, 0, 22, kCodeTupletStart);
        Item(c.lastNote, 0, 24, kCodeTupletEnd);
        DrawRow(0);
        EXPECT_EQ(screen.Count("ellipsearc"), c.arcs);
        const auto texts = Texts(screen);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "?"), texts.end());
        // Drawing must not delete the anchors of a tuplet it refuses, or the score would change
        // merely by being shown.
        EXPECT_EQ(GetItemCode(5, 0, 22, 2), kCodeTupletStart);
        EXPECT_EQ(GetItemCode(c.lastNote, 0, 24, 2), kCodeTupletEnd);
    }
}

TEST_F(JianpuArcsTest, AVoltaOpenAtTheRowEndContinuesFromTheNextRowStart) {
    Item(40, 0, kSlotMarkAbove, kCodeVoltaStart, u"1.");
    Item(10, 2, kSlotMarkAbove, kCodeVoltaEnd);
    DrawRow(0);
    auto texts = Texts(screen);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "1."), texts.end());
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);  // the bracket and its start hook, open at the end
    screen.ClearCalls();
    DrawRow(2);
    lines = Lines();
    ASSERT_EQ(lines.size(), 2u);  // the bracket and its end hook, no start hook
    const std::regex end(R"(line (-?\d+),(-?\d+) (-?\d+),(-?\d+) .*)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[1], m, end));
    EXPECT_EQ(m[1], m[3]);                                 // a vertical hook
    // The groups are x1, y1, x2, y2. The first y is the larger one, so the hook is drawn upwards
    // from its lower end.
    EXPECT_EQ(std::stoi(m[2]) - std::stoi(m[4]), Px(90));  // 90 twips long
}

TEST_F(JianpuArcsTest, WedgesOpenOrCloseTowardsTheirTails) {
    struct Case {
        int headCode, tailCode;
        bool meetAtHead;
    };
    // The left pair starts in one point and opens towards its tail; the right pair starts apart
    // and closes there.
    const Case cases[] = {{kCodeHairpinLeftStart, kCodeHairpinLeftEnd, true},
                          {kCodeHairpinRightStart, kCodeHairpinRightEnd, false}};
    for (const Case& c : cases) {
        ResetItemPool();
        AllocateCellGrid(40);
        screen.ClearCalls();
        Item(5, 0, 36, c.headCode);
        Item(12, 0, 38, c.tailCode);
        DrawRow(0);
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 2u);
        const std::regex seg(R"(line (-?\d+),(-?\d+) (-?\d+),(-?\d+) .*)");
        std::smatch a, b;
        ASSERT_TRUE(std::regex_match(lines[0], a, seg));
        ASSERT_TRUE(std::regex_match(lines[1], b, seg));
        if (c.meetAtHead) {
            EXPECT_EQ(a[2], b[2]);  // same start
            EXPECT_NE(a[4], b[4]);
        } else {
            EXPECT_NE(a[2], b[2]);
            EXPECT_EQ(a[4], b[4]);  // same end
        }
    }
}

// Traces the hint order: column 5 writes t2 for the slur head and t1 for the tie head, and column
// 9 writes w1 from the chaining, then w2 for the slur tail and w1 for the tie tail.
TEST_F(JianpuArcsTest, HintLettersAppearOnlyOnTheScreenWhileShown) {
    Note(5, 0, u"~YT0000~AT0000~SS0000");
    Note(9, 0, u"~YW0000~AW0000~SS0000");
    DrawRow(0);
    // The tail note is tied by the chaining first, then its own tie tail closes the chain.
    EXPECT_EQ(Texts(screen), (std::vector<std::string>{"t2", "t1", "w1", "w2", "w1"}));
    screen.ClearCalls();
    hints.source.hideHints = true;
    state.Clear();
    DrawRow(0);
    EXPECT_TRUE(Texts(screen).empty());
    EXPECT_EQ(screen.Count("circle"), 0);
    hints.source.hideHints = false;
    UsePreview();
    state.Clear();
    DrawRow(0);
    EXPECT_TRUE(Texts(preview).empty());
    // The slur and the tie are still drawn, so leaving out the hints must not leave out the arcs.
    EXPECT_EQ(preview.Count("ellipsearc"), 2);
}

}  // namespace
}  // namespace notarion
