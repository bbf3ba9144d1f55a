/*
 * Checks which lines and texts the drawing of a system frame leaves on recorded screen and preview
 * devices. A test builds a score with MakeScore, changes the globals that steer the frame, draws,
 * and filters the recorded calls down to horizontal lines, vertical lines at one x, or texts.
 * Expected places come from the fixture's X and Y, turned into device pixels by Px, and a line is
 * compared together with its pen. Calls pile up on a device until ClearCalls, so tests that draw
 * more than once clear in between wherever the earlier calls would blur the count.
 */
#include "render/staff_frame.h"

#include <gmock/gmock.h>

#include "page_fixture.h"

namespace notarion {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class StaffFrameTest : public PageFixture {
protected:
    // Horizontal lines of a device (y1 == y2).
    static std::vector<Line> HorizontalLines(const RecordingDevice& d) {
        // A level line must also have some length: one whose two ends coincide is not counted.
        std::vector<Line> out;
        for (const auto& l : Lines(d))
            if (l.y1 == l.y2 && l.x1 != l.x2) out.push_back(l);
        return out;
    }
    // The order of drawing is kept, so comparing the result with a list also demands that the
    // staff is drawn from its top line down.
    static std::vector<int> Ys(const std::vector<Line>& lines) {
        std::vector<int> ys;
        for (const auto& l : lines) ys.push_back(l.y1);
        return ys;
    }
    static void SetMeasureCheckFlag(int line, uint8_t flag) {
        // The record has to exist before the next statement, which uses the looked-up record
        // number directly as a subscript. The flag belongs to the column before the first one and
        // is kept in the Velocity field of its barline mark.
        EnsureCellDataRecord(gFirstColumn - 1, line);
        gCellData[static_cast<size_t>(gCellDataIndex(gFirstColumn - 1, line).record)].barlineMark.Velocity = flag;
    }
    static std::vector<std::string> TextsWithout(const RecordingDevice& d) { return Matching(d, "text"); }
};

TEST_F(StaffFrameTest, StaffLinesForEveryLineCount) {
    // Slot 23 is on every staff that has lines, and neighbouring lines are two slots apart. An
    // even count puts its odd line above the middle: 4 lines give 19 and 21 above 23 but only 25
    // below.
    const std::vector<std::pair<int, std::vector<int>>> cases = {
        {1, {23}}, {2, {21, 23}}, {3, {21, 23, 25}}, {4, {19, 21, 23, 25}}, {5, {19, 21, 23, 25, 27}},
        {6, {17, 19, 21, 23, 25, 27}}, {-1, {}},
    };
    for (const auto& [count, staffSlots] : cases) {
        MakeScore(1, 0);
        gVoiceInfo[0].staffLineCount = static_cast<int16_t>(count);
        screen.ClearCalls();
        DrawSystemFrame(0);
        std::vector<int> expected;
        for (int slot : staffSlots) expected.push_back(Px(Y(0, slot)));
        const auto staff = [&] {
            std::vector<Line> out;
            // A row without staff lines still gets a dotted green guide, which is level too.
            // Picking by the plain black pen keeps it out, so the count of -1 can expect an empty
            // list.
            for (const auto& l : HorizontalLines(screen))
                if (l.pen == "w1 c0,0,0") out.push_back(l);
            return out;
        }();
        EXPECT_THAT(Ys(staff), ElementsAreArray(expected)) << count << " lines";
        // The count of -1 leaves the list empty, and staff[0] would then read past its end.
        if (!staff.empty()) {
            EXPECT_EQ(staff[0].x1, Px(X(gFirstColumn, 0) + 30));
            EXPECT_EQ(staff[0].x2, Px(X(gEndColumn - 1, 0)));
        }
    }
}

TEST_F(StaffFrameTest, RowsWithoutStaffLinesGetADottedGuideOnTheScreenOnly) {
    MakeScore(2, 1);
    // Two ways for a row to have no staff lines: a line count of -1, and a voice in numbered
    // notation. Both expect the same guide at slot 23.
    gVoiceInfo[0].staffLineCount = -1;
    gVoiceInfo[1].notationType = kVoiceJianpu;
    DrawSystemFrame(0);
    const std::string guide = "own w1 c0,255,0 dotted";
    EXPECT_THAT(HorizontalLines(screen),
                ElementsAre(Line{Px(X(gFirstColumn, 0) + 30), Px(Y(0, 23)), Px(X(gEndColumn - 1, 0)), Px(Y(0, 23)), guide},
                            Line{Px(X(gFirstColumn, 1) + 30), Px(Y(1, 23)), Px(X(gEndColumn - 1, 1)), Px(Y(1, 23)), guide}));
    // The picture is solid and black again, and the layer pen is back.
    EXPECT_FALSE(screen.OwnPenDotted());
    EXPECT_EQ(screen.ForeColour(), Colour{});
    EXPECT_NE(screen.SelectedPen(), kDeviceOwnPen);

    UsePreview();
    DrawSystemFrame(0);
    EXPECT_THAT(HorizontalLines(preview), IsEmpty());
}

TEST_F(StaffFrameTest, StaffOfTheFinalBarlineSystemEndsAtTheBarline) {
    MakeScore(1, 1);
    // The final barline stands in system 1 at column 30. Five staff lines per system make ten in
    // all, so lines[5] is the first of system 1 and must stop at that column, while lines[0] runs
    // the full width.
    gRowEditFirst = 1;
    gRowEditLast = 30;
    DrawSystemFrame(0);
    DrawSystemFrame(1);
    const auto lines = HorizontalLines(screen);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0].x2, Px(X(gEndColumn - 1, 0)));
    EXPECT_EQ(lines[5].x2, Px(X(30, 1)));
    // Nothing after the system of the final barline.
    screen.ClearCalls();
    // With the final barline moved to system 0, system 1 lies after it.
    gRowEditFirst = 0;
    DrawSystemFrame(1);
    EXPECT_THAT(HorizontalLines(screen), IsEmpty());
}

TEST_F(StaffFrameTest, PureNotesShowOnlyTheSystemLine) {
    MakeScore(2, 1);
    // RowNumbersInTheMargin gives this option the same value and does get its digits, so the
    // option alone does not account for the missing text here.
    gPageOptions[1] = 0;
    gHideGuideLines = 1;
    DrawSystemFrame(0);
    EXPECT_THAT(HorizontalLines(screen), IsEmpty());
    EXPECT_EQ(screen.Count("text"), 0);
    // The system line stands 25 twips right of the first column, 5 twips left of where the staff
    // lines begin.
    const int x = Px(X(gFirstColumn, 0) + 25);
    EXPECT_THAT(VerticalLinesAt(screen, x), ElementsAre(Line{x, 30, x, 170, "w2 c0,0,0"}));
}

TEST_F(StaffFrameTest, RowNumbersInTheMargin) {
    gPageOptions[1] = 0;
    // One voice: row 12 writes 1 above 2.
    MakeScore(1, 20, kVoiceStaff, 30);
    DrawSystemFrame(11);
    EXPECT_THAT(Matching(screen, "text"),
                ElementsAre("text 0," + std::to_string(Px(Y(11, 23))) + " [49] 宋体 9 c0,0,0",
                            "text 0," + std::to_string(Px(Y(11, 23)) + 14) + " [50] 宋体 9 c0,0,0"));
    // Two voices: voice 2 of system 5.
    MakeScore(2, 9, kVoiceStaff, 12);
    screen.ClearCalls();
    DrawSystemFrame(9);
    const auto texts = Matching(screen, "text");
    ASSERT_EQ(texts.size(), 2u);
    // The codes spell a space, "2", four spaces and "5": the voice, then the system. Row index 9
    // is the second row of the fifth pair.
    EXPECT_NE(texts[1].find("[32,50,32,32,32,32,53]"), std::string::npos) << texts[1];
    // Never on a print.
    UsePreview();
    screen.ClearCalls();
    DrawSystemFrame(9);
    EXPECT_EQ(preview.Count("text"), 0);
    // The screen was cleared just before, so these two texts come from the draw made while the
    // preview was in use: the numbers still go to the screen then.
    EXPECT_EQ(screen.Count("text"), 2);
}

TEST_F(StaffFrameTest, RowOneThousandHasNoNumber) {
    gPageOptions[1] = 0;
    MakeScore(1, 1000, kVoiceStaff, 1001);
    // Rows are passed counting from 0, so 998 is row 999, written as one text per digit, and 999
    // is row 1000.
    DrawSystemFrame(998);
    EXPECT_EQ(screen.Count("text"), 3);  // 999: three digits
    screen.ClearCalls();
    DrawSystemFrame(999);
    EXPECT_EQ(screen.Count("text"), 0);
}

TEST_F(StaffFrameTest, SystemLineNeedsMoreThanOneWeightedLine) {
    MakeScore(3, 2);
    gLineLayouts[1].kind = kLineHidden;
    gLineLayouts[2].kind = kLineHidden;
    gShowAllLines = 1;
    SetRowsPerPage(8);
    DrawSystemFrame(0);
    const int x = Px(X(gFirstColumn, 0) + 25);
    // With all lines shown the two hidden rows count as well, and the line reaches down to 270;
    // the two-row system of PureNotesShowOnlyTheSystemLine ends at 170.
    EXPECT_THAT(VerticalLinesAt(screen, x), ElementsAre(Line{x, 30, x, 270, "w2 c0,0,0"}));
    screen.ClearCalls();
    gShowAllLines = 0;
    SetRowsPerPage(8);
    DrawSystemFrame(0);
    EXPECT_THAT(VerticalLinesAt(screen, x), IsEmpty());
    // The option of the voice settings takes the line away as well.
    MakeScore(2, 1);
    // Mind the sense of this value: 1 is the setting under which no system line is drawn.
    gShowSystemLine = 1;
    screen.ClearCalls();
    DrawSystemFrame(0);
    EXPECT_THAT(VerticalLinesAt(screen, x), IsEmpty());
}

TEST_F(StaffFrameTest, PrintLeavesOutRowsOfEmptyMeasuresWhileFiltering) {
    MakeScore(2, 1);
    SetMeasureCheckFlag(0, 2);
    SetMeasureCheckFlag(1, 2);
    UsePreview();
    DrawSystemFrame(0);
    EXPECT_THAT(Lines(preview), IsEmpty());
    gPageOptions[10] = 1;  // filter off
    DrawSystemFrame(0);
    // The preview is not cleared after the first draw, but that draw left no lines, so these ten
    // are the five staff lines of each of the two rows.
    EXPECT_EQ(HorizontalLines(preview).size(), 10u);
    EXPECT_EQ(VerticalLinesAt(preview, Px(X(gFirstColumn, 0) + 25)).size(), 1u);
}

TEST_F(StaffFrameTest, GroupsAreRestoredAfterTheFrame) {
    MakeScore(2, 1);
    // A fraction is used on purpose: a value put back rounded would return as 3 and fail the exact
    // comparison below.
    gSettingsFloats[kSettingVoiceGroupFirst] = 2.6f;
    gSettingsFloats[kSettingVoiceGroupFirst + 1] = 3;
    DrawSystemFrame(0);
    // Put back exactly: a score file saved after drawing keeps the value it was read with.
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst], 2.6f);
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + 1], 3.0f);
    EXPECT_EQ(gSettingsFloats[kSettingVoiceGroupFirst + 2], 0.0f);
    EXPECT_EQ(gSystemFramePass, 0);
}

TEST_F(StaffFrameTest, ASystemOfOneShownLineHasNoSystemLine) {
    MakeScore(2, 1);
    // Of the two voices only one row stays visible, which leaves the system line nothing to join.
    gLineLayouts[1].kind = kLineHidden;
    SetRowsPerPage(8);
    DrawSystemFrame(0);
    EXPECT_THAT(VerticalLinesAt(screen, Px(X(gFirstColumn, 0) + 25)), IsEmpty());
}

TEST_F(StaffFrameTest, PlayMarkersRefreshedOncePerSystem) {
    struct Markers : BarlinePlayback {
        void CopyDrumFlag(int32_t, int32_t) override {}
        int32_t ApplyMeasureState(int32_t, int32_t, int32_t, int32_t) override { return 0; }
        void RefreshPlayMarkers() override { ++count; }
        int count = 0;
    } markers;
    SetBarlinePlayback(&markers);
    MakeScore(2, 3);
    DrawSystemFrame(0);
    DrawSystemFrame(2);
    // The markers object lives on this test's stack, so it must be unregistered before the test
    // returns, or a later draw would call through a dangling pointer.
    SetBarlinePlayback(nullptr);
    EXPECT_EQ(markers.count, 2);
}

TEST_F(StaffFrameTest, DottedExtensionToTheNextMarkOfTheSlot) {
    MakeScore(1, 0);
    SetItemAttr(10, 0, 16, 2, kCodeOctaveUpLine);
    DrawDottedExtension(10, 16, 0);
    EXPECT_THAT(Lines(screen), IsEmpty());
    SetItemAttr(20, 0, 16, 2, kCodeOctaveUpLine);
    SetItemAttr(15, 0, 17, 2, kCodeOctaveDownLine);  // another slot: not the end
    SelectPen(1);
    // The line starts one column after the mark, at 11, and runs to the next mark in slot 16, at
    // 20, passing the one at 15 in slot 17.
    DrawDottedExtension(10, 16, 0);
    EXPECT_THAT(Lines(screen), ElementsAre(Line{Px(X(11, 0)), Px(Y(0, 16)), Px(X(20, 0)), Px(Y(0, 16)), "w1 c0,0,0"}));
    // The screen is not cleared between the two calls, so the single dotted and solid pair also
    // shows that the first call, which found no end mark, left the line style alone.
    EXPECT_THAT(Matching(screen, "linestyle"), ElementsAre("linestyle dotted", "linestyle solid"));
}

}  // namespace
}  // namespace notarion
