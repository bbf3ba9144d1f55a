#include "input/pointer_tracking.h"

#include <cstdint>
#include <vector>

#include "model/measures.h"

#include "input/button_dispatch.h"
#include "input/input_cursor.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "input_fixture.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "render/page_redraw.h"

namespace notarion {
namespace {

class PointerTrackingTest : public InputTest {
protected:
    void Move(double x, double y) { OnPageMouseMove(0, 0, x, y); }
};

// Units above (+) or below (-) slot 23 of the marker line -> degree flag and octave button.
TEST_F(PointerTrackingTest, SlideTable) {
    Score();
    const struct { int32_t units; int32_t degree; int32_t octave; int32_t octaveButton; } cases[] = {
        {0, 128, 0, 0},    {60, 128, 0, 0},   {-60, 128, 0, 0},  {61, 1, 0, 0},
        {119, 1, 0, 0},    {120, 2, 0, 0},    {179, 2, 0, 0},    {420, 64, 0, 0},
        {479, 64, 0, 0},   {480, 1, 11, 15},  {539, 1, 11, 15},  {-61, 64, 9, 13},
        {-90, 64, 9, 13},  {-150, 16, 9, 13}, {-390, 1, 9, 13},  {-450, 1, 9, 13},
        {-451, 64, 9, 13}, {-479, 64, 9, 13}, {-480, 64, 8, 12}};
    PressButton(46);  // a note tool of category 9
    gSlideInputMode = 0;
    gSlideRefY = static_cast<int32_t>(Y(23, 0));
    for (const auto& c : cases) {
        gInputOctave = 0;
        for (int32_t code = 11; code <= 17; ++code) W().SetButtonPressed(0, ButtonKey(code), false);
        SlidePitchFromPointer(gSlideRefY - c.units);
        EXPECT_EQ(gInputDegree, c.degree) << c.units;
        EXPECT_EQ(gInputOctave, c.octave) << c.units;
        for (int32_t code : {11, 12, 13, 15, 16, 17})
            EXPECT_EQ(W().Pressed(0, ButtonKey(code)), code == c.octaveButton) << c.units << " " << code;
    }
}

TEST_F(PointerTrackingTest, DeadZonePressesTheRestWhateverTheTool) {
    Score();
    PressButton(54);  // the barline tool
    gSlideRefY = 5000;
    SlidePitchFromPointer(5000 - 200);  // outside the zone: category 7 does not slide
    EXPECT_EQ(gCurrentTool, 54);
    SlidePitchFromPointer(5000 + 50);
    EXPECT_EQ(gCurrentTool, 43);
    EXPECT_EQ(gInputDegree, 128);
}

TEST_F(PointerTrackingTest, MarkerMovesOnlyOverTheMiddleOfAnotherNumberedLine) {
    Score();
    gSlideInputMode = 0;
    gClickOnlyInput = 0;
    Move(X(10, 0), Y(23, 0));  // hidden marker: shown on the first move
    EXPECT_TRUE(W().marker.visible);
    EXPECT_EQ(gInputMarkerLine, 0);
    const int redraws = W().redraws;
    Move(X(10, 1), Y(10, 1));  // another line, away from its middle: stays
    EXPECT_EQ(gInputMarkerLine, 0);
    Move(X(10, 0), Y(22, 0));  // the marker's own line: stays, no redraw
    EXPECT_EQ(W().redraws, redraws);
    Move(X(12, 2), Y(24, 2));  // slot 24 of line 2: follows, with one redraw
    EXPECT_EQ(gInputMarkerLine, 2);
    EXPECT_EQ(gCursorLine, 2);
    EXPECT_EQ(W().redraws, redraws + 1);
    EXPECT_EQ(W().marker.top, static_cast<int32_t>(Y(23, 2)) - kInputMarkerHeight / 2);
    EXPECT_EQ(W().marker.left, ColumnToX(gFirstColumn, 2));
    // With the click-only method the marker is hidden.
    gClickOnlyInput = 1;
    Move(X(12, 2), Y(23, 2));
    EXPECT_FALSE(W().marker.visible);
}

// Placing the marker reads where its row stands without counting as a change of the line
// tables, so that the redraw after every key does not build the shown-line list again.
TEST_F(PointerTrackingTest, PlacingTheMarkerLeavesTheLineTablesAsTheyWere) {
    Score();
    const auto versions = [] {
        return std::vector<uint64_t>{gLineLayouts.Version(), gShownLineToLine.Version(), gLineToShownLine.Version()};
    };
    const std::vector<uint64_t> before = versions();
    ShowInputLineMarker(2);
    EXPECT_EQ(gInputMarkerLine, 2);
    EXPECT_EQ(W().marker.left, ColumnToX(gFirstColumn, 2));
    EXPECT_EQ(versions(), before);
}

TEST_F(PointerTrackingTest, HoverHintAndStatusBar) {
    Score();
    testworld::Note(10, 0, 4);
    SetItemAttr(10, 0, 23, 7, 11.0);
    W().midiKey = 76;
    gSlideInputMode = 1;  // no slide input here
    Move(X(10, 0), Y(23, 0));
    EXPECT_EQ(gHoverActive, -1);
    EXPECT_EQ(gHoverColumn, 10);
    EXPECT_EQ(gHoverSlot, 23);
    EXPECT_TRUE(W().pointerCross);
    EXPECT_EQ(W().hint, HoverHint());
    EXPECT_EQ(W().panels[3], u"参考音高76");
    // The opening's 3/8, which the hovered measure is in; the settings in force are another
    // meter's, as a drawing that passed a later change leaves them.
    MeasureStateAt(0).changeFlag = 1;
    MeasureStateAt(0).meterNumerator = 3;
    MeasureStateAt(0).meterDenominator = 8;
    gSettingsFloats[kSettingMeterNumerator] = 2;
    gSettingsFloats[kSettingMeterDenominator] = 4;
    Move(X(20, 0), Y(23, 0));
    EXPECT_EQ(gHoverActive, 0);
    EXPECT_FALSE(W().pointerCross);
    EXPECT_EQ(W().panels[3], u"节奏: 3/ 8");
}

TEST_F(PointerTrackingTest, ToolSymbolFromTheSecondMoveAndNoneAfterARedraw) {
    Score();
    gSlideInputMode = 1;
    PressButton(20);  // the accent: glyph 88
    gCursorSaveStale = 0;
    Move(X(10, 0), Y(23, 0));
    EXPECT_EQ(W().symbolsDrawn, 0);  // the first move only counts
    Move(X(11, 0), Y(23, 0));
    EXPECT_EQ(W().symbol.kind, PointerSymbol::Kind::Glyph);
    EXPECT_EQ(W().symbol.glyph, 88);
    EXPECT_EQ(W().symbolsDrawn, 1);
    W().RedrawPage(false);  // a full redraw makes the saved area stale
    Move(X(12, 0), Y(23, 0));
    EXPECT_EQ(W().symbol.kind, PointerSymbol::Kind::None);
    Move(X(13, 0), Y(23, 0));
    EXPECT_EQ(W().symbol.kind, PointerSymbol::Kind::Glyph);
    // Note buttons other than 42 show the note that would be entered.
    PressButton(47);
    Move(X(14, 0), Y(23, 0));
    EXPECT_EQ(W().symbol.kind, PointerSymbol::Kind::NotePreview);
    // The octave-shift tools flip their glyph at the middle line.
    PressButton(29);
    Move(X(14, 0), Y(20, 0));
    EXPECT_EQ(gGlyphCode, 97);
    Move(X(14, 0), Y(26, 0));
    EXPECT_EQ(gGlyphCode, 82);
}

TEST_F(PointerTrackingTest, PlacingAPerformanceKeepsThePointerRightOfTheFirstNoteColumn) {
    Score();
    gSlideInputMode = 1;
    W().placementBusy = true;
    Move(gZoomedNoteSpacingX * gFirstNoteColumn + 10, Y(23, 0));
    EXPECT_LT(W().pointerX, 0);  // right of the first note column: left alone
    Move(gZoomedNoteSpacingX * gFirstNoteColumn - 10, Y(23, 0));
    EXPECT_EQ(W().pointerX, 8.0 * gFirstNoteColumn);
    W().placementBusy = false;
    W().pointerX = -1;
    Move(10, Y(23, 0));
    EXPECT_LT(W().pointerX, 0);
}

TEST_F(PointerTrackingTest, MovesAreIgnoredWhilePlaying) {
    Score();
    testworld::Note(10, 0, 4);
    W().movesIgnored = true;
    Move(X(10, 0), Y(23, 0));
    EXPECT_EQ(gHoverActive, 0);
    EXPECT_EQ(W().symbolsDrawn, 0);
}

}  // namespace
}  // namespace notarion
