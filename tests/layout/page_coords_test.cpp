#include "files/new_score.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"

#include "support/world_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <cmath>
#include <functional>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/page_clipboard_qt.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/screen.h"
#include "render/render_device.h"
#include "texts/language.h"

namespace notarion {
namespace {

// Default page and metrics, a score of two voices and ten lines, every line shown, two pages
// of four shown lines each (shown index = score line).
class PageCoordsTest : public WorldTest {
protected:
    static constexpr int kVoices = 2;
    static constexpr int kLater = 4;  // a line of the third system

    void SetUp() override {
        WorldTest::SetUp();
        gPageOptions.fill(0);
        gHeadExtraWidth = 345.0f;
        ScoreBuilder().Voices(kVoices).LastLine(9).Build();
        gShowAllLines = 0;
        gScoreNotationMix = 1;
        gFixedColumnWidth = 0;
        gSlideInputMode = 0;
        gClickOnlyInput = 0;
        gDrawingToPrint = 0;
        gPrintBodyDrawn = 0;
        gBottomMarginOverflow = 0;
        gPageShiftX = gPageShiftY = 0;
        gFirstLineIndent = 0;
        for (int i = -1; i <= 20; ++i) gShownLineToLine[i] = i;
        SetPage(0, 0, 4);
        SetPage(1, 4, 4);
        Zoom(1.0f);
        ShowPage(0);
    }

    // Re-zooms the layout and gives every line the standard height plus its spacing offset.
    void Zoom(float zoom) {
        gZoom = zoom;
        ComputeZoomedLayout();
        for (int line = -1; line <= 20; ++line) {
            LineLayout& r = gLineLayouts[line];
            r.height = RoundToLong(static_cast<double>(zoom) *
                                   (1440 + r.spacingOffset));
        }
    }
    static void SetPage(int page, int firstLine, int lineCount) {
        PageRecord& r = gPageTable[page];
        r.firstLine = firstLine;
        r.lastLine = firstLine + lineCount - 1;
        r.lineCount = lineCount;
    }
    static void ShowPage(int page) {
        gCurrentPage = page;
        gPageFirstLine = gPageTable[page].firstLine;
    }
    static void SetKey(int line, int accidentals) {
        SetItemAttr(gFirstColumn, line, 5, 2, 19);
        SetItemAttr(gFirstColumn, line, 5, 5, accidentals);
    }
};

TEST_F(PageCoordsTest, PlainLineHeadAndColumnWidth) {
    EXPECT_DOUBLE_EQ(LineHeadWidth(kLater), 465.0);
    EXPECT_EQ(ColumnWidth(kLater), RoundToLong((gZoomedTypeAreaWidth - 465.0) / 55));
    EXPECT_EQ(ColumnToX(gFirstColumn, kLater), gZoomedMarginLeft + 465);
    // The end column is the right edge of the type area, up to the rounding of the width.
    EXPECT_NEAR(ColumnToX(gEndColumn, kLater), gZoomedMarginLeft + gZoomedTypeAreaWidth, 28);
    Zoom(2.0f);
    EXPECT_DOUBLE_EQ(LineHeadWidth(kLater), 930.0);
}

// A key signature widens the head of every line of its system, counted only on lines that are
// shown as normal lines unless every line is shown.
TEST_F(PageCoordsTest, KeySignatureWidensTheHeadOfItsSystem) {
    struct Case {
        int kind;
        int showAll;
        int expected;
    };
    const Case cases[] = {
        {kLineNormal, 0, 4},        {kLineHidden, 0, 0},  {kLineCounterMelody, 0, 0},
        {kLineInterlude, 0, 0},     {kLineHidden, 1, 4},  {kLineCounterMelody, 1, 4},
    };
    Zoom(1.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " show all " << c.showAll);
        gLineLayouts[5].kind = c.kind;
        gShowAllLines = c.showAll;
        SetKey(5, -4);  // four flats count as four
        EXPECT_EQ(MaxKeyAccidentalsInSystem(4), c.expected);
        EXPECT_EQ(MaxKeyAccidentalsInSystem(5), c.expected);
        EXPECT_DOUBLE_EQ(LineHeadWidth(4), 1.25 * (465 + 90 * c.expected));
        EXPECT_EQ(MaxKeyAccidentalsInSystem(2), 0);  // the system above keeps its head
        EXPECT_EQ(MaxKeyAccidentalsInSystem(6), 0);  // and the one below
    }
}

// While a page is drawn each system's key signature is counted once; the next page drawn sees
// what was written in between: a key changed, a line hidden.
TEST_F(PageCoordsTest, APageDrawCountsEachSystemsKeyOnceAndTheNextDrawSeesChanges) {
    struct Step {
        const char* change;
        std::function<void()> apply;
        int expected;
    };
    const Step steps[] = {
        {"four flats", [] { SetKey(5, -4); }, 4},
        {"two sharps", [] { SetKey(5, 2); }, 2},
        {"its line hidden", [] { gLineLayouts[5].kind = kLineHidden; }, 0},
        {"every line shown", [] { gShowAllLines = 1; }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        step.apply();
        const LineTopsScope drawing;
        for (int repeat = 0; repeat < 2; ++repeat) {
            EXPECT_EQ(MaxKeyAccidentalsInSystem(4), step.expected);
            EXPECT_EQ(MaxKeyAccidentalsInSystem(5), step.expected);
            EXPECT_DOUBLE_EQ(LineHeadWidth(5), 465 + 90 * step.expected);
            EXPECT_EQ(MaxKeyAccidentalsInSystem(2), 0);
        }
    }
}

// A system holding a whole note whose dashes would pass its row's end draws its columns narrower;
// the width is kept while the system's lines are not written, and follows each edit of its last
// columns (a write, an undo, a redo), the dash spacing and the row's columns; the system above
// keeps the full width throughout.
TEST_F(PageCoordsTest, ALongNotesSystemNarrowsItsColumnsUntilAnEditMovesTheDashesBackIn) {
    const int32_t full = ColumnWidth(2);
    const int32_t column = gEndColumn - 3;
    const auto note = [&](int32_t duration, int32_t line = kLater + 1) {
        SetItemAttr(column, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
        SetItemAttr(column, line, kSlotMiddle, kAttrPitch, 1);
        SetItemAttr(column, line, kSlotMiddle, kAttrDuration, duration);
    };
    constexpr int32_t kFresh = kLater + 2;  // a system asked for the first time
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
    const int32_t endColumn = gEndColumn;
    int32_t narrow = 0;  // the width with the whole note at the default spacing
    // kAsFresh: as wide as the next system, given the same whole note and not asked before.
    enum Width { kFull, kNarrow, kLessNarrow, kNarrowAgain, kAsFresh };
    struct Step {
        const char* edit;
        std::function<void()> apply;
        Width width;
    };
    const Step steps[] = {
        {"nothing written", [] {}, kFull},
        {"a whole note three columns from the end", [&] { note(kDurationWhole); }, kNarrow},
        {"made a quarter",
         [&] {
             BeginUndoStep();
             RecordCellForUndo(column, kLater + 1);
             note(kDurationQuarter);
         },
         kFull},
        {"the quarter undone", [] { UndoStep(); }, kNarrow},
        {"redone", [] { RedoStep(); }, kFull},
        {"undone again", [] { UndoStep(); }, kNarrow},
        {"the dashes a column apart", [] { gPageOptions[23] = -5; }, kLessNarrow},
        {"two columns apart again", [] { gPageOptions[23] = 0; }, kNarrowAgain},
        {"a row of two columns fewer",
         [&] {
             gEndColumn = endColumn - 2;
             note(kDurationWhole, kFresh + 1);
         },
         kAsFresh},
        {"the row as it was", [&] { gEndColumn = endColumn; }, kNarrowAgain},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.edit);
        step.apply();
        for (int ask = 0; ask < 2; ++ask) {
            const int32_t width = ColumnWidth(kLater);
            if (gEndColumn == endColumn) {
                EXPECT_EQ(ColumnWidth(2), full);
            }
            switch (step.width) {
                case kFull: EXPECT_EQ(width, ColumnWidth(2)); break;
                case kNarrow:
                    EXPECT_LT(width, full);
                    narrow = width;
                    break;
                case kLessNarrow:
                    EXPECT_GT(width, narrow);
                    EXPECT_LT(width, full);
                    break;
                case kNarrowAgain: EXPECT_EQ(width, narrow); break;
                case kAsFresh: EXPECT_EQ(width, ColumnWidth(kFresh)); break;
            }
        }
    }
}

// In a staff or mixed score the head holds the clef, key signature and meter at their measured
// widths, one after the other; where the fixed widths are wider they stay; a numbered score
// keeps the fixed head; the new-score reset forgets the measured widths.
TEST_F(PageCoordsTest, StaffHeadHoldsTheMeasuredClefKeySignatureAndMeter) {
    struct Case {
        const char* name;
        StaffHeadMarks marks;
        int mix;
        int key;
        double keyLeft, step, meterLeft, head;
    };
    const Case cases[] = {
        {"not measured", {}, 5, -2, 345, 90, 525, 645},
        // 75 + clef 400 + gap 60 = 535; the second sign of 100 one step of 110 further, 1.5 signs
        // from its step: 535 + 110 + 150 = 795, and two gaps: 915; the meter 150 and two gaps: 1185.
        {"wide faces", {475, 110, 100, 150}, 5, -2, 535, 110, 915, 1185},
        {"no key", {475, 110, 100, 150}, 10, 0, 535, 110, 535, 805},
        // Narrow faces: the fixed offsets where they are wider (the key at 345, a step of 90).
        {"narrow faces", {200, 50, 20, 0.5}, 5, -2, 345, 90, 585, 705.5},
        {"numbered score", {475, 110, 100, 150}, 1, -2, 535, 110, 915, 645},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gStaffHeadMarks = c.marks;
        gScoreNotationMix = c.mix;
        SetKey(4, c.key);
        EXPECT_DOUBLE_EQ(StaffKeyLeft(), c.keyLeft);
        EXPECT_DOUBLE_EQ(StaffKeyStep(), c.step);
        EXPECT_DOUBLE_EQ(StaffMeterLeft(kLater), c.meterLeft);
        EXPECT_DOUBLE_EQ(LineHeadWidth(kLater), c.head);
    }
    Zoom(2.0f);
    gStaffHeadMarks = cases[1].marks;
    gScoreNotationMix = 5;
    EXPECT_DOUBLE_EQ(LineHeadWidth(kLater), 2 * 1185.0);
    InitLayoutZoom();
    EXPECT_EQ(gStaffHeadMarks.meterWidth, 0.0);
}

TEST_F(PageCoordsTest, HeadColumnOfStaffScoresStartsAtTheMargin) {
    gPageShiftX = 250;
    gFirstLineIndent = 10;
    struct Case {
        int mix;
        int line;
        int32_t expected;
    };
    const int32_t left = gZoomedMarginLeft + 250;
    const Case cases[] = {
        {1, kLater, left + 465},  {5, kLater, left},       {10, kLater, left},
        {1, 0, left + 540 + 465}, {5, 0, left + 540},      {10, 1, left + 540},
    };
    for (const Case& c : cases) {
        gScoreNotationMix = c.mix;
        EXPECT_EQ(ColumnToX(gFirstColumn, c.line), c.expected) << "mix " << c.mix << " line " << c.line;
    }
    // The next column is placed after the head in every kind of score.
    gScoreNotationMix = 5;
    EXPECT_EQ(ColumnToX(gFirstNoteColumn, kLater), left + 465 + ColumnWidth(kLater));
}

TEST_F(PageCoordsTest, FirstLineIndentMovesTheHeadAndNarrowsTheColumns) {
    for (float zoom : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        Zoom(zoom);
        gFirstLineIndent = 0;
        const int32_t headBefore = ColumnToX(gFirstColumn, 0);
        gFirstLineIndent = 10;
        EXPECT_EQ(ColumnToX(gFirstColumn, 0) - headBefore, 540);
        EXPECT_EQ(ColumnToX(gEndColumn, 0), ColumnToX(gEndColumn, kLater) - 10);
        EXPECT_EQ(ColumnToX(gFirstColumn, -1), ColumnToX(gFirstColumn, 0));  // negative lines too
        EXPECT_EQ(ColumnToX(gFirstColumn, kVoices), headBefore);  // the second system is not indented
    }
}

// A point drawn at a column maps back to it in every view the mapping knows.
TEST_F(PageCoordsTest, XToColumnInvertsColumnToX) {
    for (float zoom : {0.5f, 1.0f, 1.25f, 2.0f}) {
        Zoom(zoom);
        for (int shift : {0, 310, -255}) {
            for (int mix : {1, 5, 10}) {
                for (int fixed : {0, 1}) {
                    for (int line : {0, kLater}) {
                        SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " shift " << shift
                                                        << " mix " << mix << " fixed " << fixed
                                                        << " line " << line);
                        gPageShiftX = shift;
                        gScoreNotationMix = mix;
                        gFixedColumnWidth = fixed;
                        gFirstLineIndent = fixed ? 0 : 10;
                        SetKey(line, fixed ? 0 : 3);
                        for (int c = gFirstColumn; c <= gEndColumn; ++c) {
                            EXPECT_EQ(XToColumn(ColumnToX(c, line), line), c) << "column " << c;
                        }
                        // The line-start column left of a numbered-notation head maps back too.
                        if (mix == 1) {
                            EXPECT_EQ(XToColumn(ColumnToX(gFirstColumn - 1, line), line),
                                      gFirstColumn - 1);
                        }
                        EXPECT_EQ(XToColumn(-20000, line), gFirstColumn - 2);
                    }
                }
            }
        }
    }
}

TEST_F(PageCoordsTest, XToColumnSplitsHalfwayBetweenColumns) {
    const int32_t w = ColumnWidth(kLater);
    const int32_t x = ColumnToX(10, kLater);
    EXPECT_EQ(XToColumn(x + w / 2 - 1, kLater), 10);
    EXPECT_EQ(XToColumn(x + w / 2 + 1, kLater), 11);
    EXPECT_EQ(XToColumn(x - w / 2 + 1, kLater), 10);
    EXPECT_EQ(XToColumn(x - w / 2 - 1, kLater), 9);
}

TEST_F(PageCoordsTest, FirstLineOfEveryPageSitsHalfAStandardSpacingBelowThePageTop) {
    gLineLayouts[0].spacingOffset = 700;
    gLineLayouts[4].spacingOffset = -500;
    gPageOptions[13] = 0;
    for (float zoom : {1.0f, 1.25f}) {
        Zoom(zoom);
        const int32_t pageTop = gZoomedMarginTop + gZoomedScoreTop;
        for (int page : {0, 1}) {
            ShowPage(page);
            EXPECT_EQ(LineSlotToY(1, 23, gPageFirstLine),
                      RoundToLong(pageTop + gZoomedLineSpacing / 2.0));
        }
        // While a printed page's body is drawn the same holds.
        gDrawingToPrint = 1;
        gPrintBodyDrawn = 0;
        gPrintPageHeight = 1 << 30;
        EXPECT_EQ(LineSlotToY(1, 23, gPageFirstLine), RoundToLong(pageTop + gZoomedLineSpacing / 2.0));
        gDrawingToPrint = 0;
        // Each further middle lies the line's own height below the one above.
        ShowPage(0);
        EXPECT_EQ(LineSlotToY(1, 23, 1) - LineSlotToY(1, 23, 0), gLineLayouts[1].height);
        EXPECT_EQ(LineSlotToY(1, 23.25, 1) - LineSlotToY(1, 23, 1), RoundToLong(gLineUnit / 4.0));
    }
}

TEST_F(PageCoordsTest, PageOptionThirteenDropsTheTopMarginOfLaterPages) {
    struct Case {
        int option;
        int page;
        int32_t higherBy;
    };
    const Case cases[] = {{0, 1, 0}, {1, 1, 1160}, {1, 0, 0}};
    for (const Case& c : cases) {
        gPageOptions[13] = c.option;
        ShowPage(0);
        const int32_t firstPageY = LineSlotToY(1, 23, 0);
        ShowPage(c.page);
        EXPECT_EQ(firstPageY - LineSlotToY(1, 23, gPageFirstLine), c.higherBy)
            << "option " << c.option << " page " << c.page;
    }
}

// A point drawn at a slot of a shown line maps back to that line and slot.
TEST_F(PageCoordsTest, YToShownLineAndYToSlotInvertLineSlotToY) {
    gLineLayouts[2].spacingOffset = 333;
    gLineLayouts[5].spacingOffset = -121;
    for (float zoom : {0.5f, 1.0f, 1.25f, 2.0f}) {
        Zoom(zoom);
        for (int shift : {0, 415, -230}) {
            for (int option : {0, 1}) {
                for (int page : {0, 1}) {
                    SCOPED_TRACE(::testing::Message() << "zoom " << zoom << " shift " << shift
                                                    << " option " << option << " page " << page);
                    gPageShiftY = shift;
                    gPageOptions[13] = option;
                    ShowPage(page);
                    for (int i = gPageFirstLine; i < gPageFirstLine + CurrentPageLineCount(); ++i) {
                        for (int s = 13; s <= 33; ++s) {
                            const int32_t y = LineSlotToY(1, s, i);
                            EXPECT_EQ(YToShownLine(gPageFirstLine, y), i) << "line " << i << " slot " << s;
                            EXPECT_EQ(RoundToLong(YToSlot(gPageFirstLine, y)), s) << "line " << i;
                            EXPECT_EQ(RoundToLong(YToSlotInLine(i, y)), s) << "line " << i;
                        }
                    }
                }
            }
        }
    }
}

// A numbered chord of five tones (slots 23, 17, 11, 5, -1) with the given octave on each.
void TallChord(int32_t column, int32_t line, int32_t octave) {
    for (int32_t slot = 23; slot >= -1; slot -= 6) {
        SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(column, line, slot, kAttrPitch, 1);
        SetItemAttr(column, line, slot, kAttrDuration, 12);
        SetItemAttr(column, line, slot, kAttrOctave, octave);
    }
}

// A row that grows by `growth` twips moves by whole screen pixels, the fewest that hold the
// growth, so that its marks fall on the same pixels as a standard row's.
void ExpectGrowthInWholePixels(double moved, double growth) {
    const double pixel = gScreenTwipsPerPixel;
    EXPECT_GE(moved, growth);
    EXPECT_LT(moved, growth + pixel);
    EXPECT_EQ(std::fmod(moved, pixel), 0) << moved << " twips";
}

// A row whose ink reaches past its standard band takes as much more room: the rows before and
// after keep their distance from its ink, and every point of its ink maps back to it.
TEST_F(PageCoordsTest, ARowsBandGrowsByTheReachOfItsInkAndClicksFollowIt) {
    const auto middles = [] {
        std::vector<int32_t> m;
        for (int i = 0; i < 4; ++i) m.push_back(LineSlotToY(1, 23, i));
        return m;
    };
    const std::vector<int32_t> plain = middles();
    EXPECT_EQ(LineBandGrowthAbove(1), 0);
    // Row 1: a chord of high tones reaching far above; row 2: four verses of lyrics under it.
    TallChord(gFirstNoteColumn + 2, 1, 12);
    gLyricTexts[2] = u"一\r\n二\r\n三\r\n四";
    gPageOptions[21] = 195;  // between two verses
    for (float zoom : {1.0f, 2.0f}) {
        Zoom(zoom);
        ShowPage(0);
        SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
        const double above = LineBandGrowthAbove(1), below = LineBandGrowthBelow(2);
        EXPECT_GT(above, 0);
        EXPECT_EQ(LineBandGrowthBelow(1), 0);
        EXPECT_EQ(LineBandGrowthAbove(2), 0);
        EXPECT_GT(below, 0);
        // Row 0 is untouched; row 1 stands lower by its growth above, row 3 by row 2's below.
        EXPECT_EQ(LineSlotToY(1, 23, 0), RoundToLong(zoom * plain[0]));
        ExpectGrowthInWholePixels(LineSlotToY(1, 23, 1) - LineSlotToY(1, 23, 0) - gLineLayouts[1].height, above);
        ExpectGrowthInWholePixels(LineSlotToY(1, 23, 3) - LineSlotToY(1, 23, 2) - gLineLayouts[3].height, below);
        // The top of row 1's ink stands at least the standard half band below row 0's note line
        // and the bottom of row 2's ink as far above row 3's.
        EXPECT_GE(ShownInkTop(1) - LineSlotToY(1, 23, 0), gZoomedLineSpacing / 2.0);
        EXPECT_GE(LineSlotToY(1, 23, 3) - ShownInkBottom(2), gZoomedLineSpacing / 2.0);
        for (int i = 0; i < 4; ++i) {
            for (double y : {ShownInkTop(i) + 1, ShownInkBottom(i) - 1})
                EXPECT_EQ(YToShownLine(gPageFirstLine, y), i) << "row " << i << " y " << y;
            for (int s = -1; s <= 44; s += 3) {
                const int32_t y = LineSlotToY(1, s, i);
                if (y < ShownInkTop(i) || y > ShownInkBottom(i)) continue;
                EXPECT_EQ(YToShownLine(gPageFirstLine, y), i) << "row " << i << " slot " << s;
                EXPECT_EQ(RoundToLong(YToSlot(gPageFirstLine, y)), s) << "row " << i;
            }
        }
    }
}

// The first page's first row stands lower where its ink would reach into a part of the heading
// over it, and only there.
TEST_F(PageCoordsTest, TheFirstRowKeepsItsInkBelowTheHeading) {
    ShowPage(0);
    const int32_t plain = LineSlotToY(1, 23, 0);
    const double noteX = ColumnToX(gFirstNoteColumn + 2, 0) / gZoom;
    // A heading part over the chord's column, reaching 200 twips below the band's top.
    const double bottom = gZoomedScoreTop / gZoom + 200;
    SetHeadingBoxes({{noteX - 100, noteX + 100, bottom}});
    TallChord(gFirstNoteColumn + 2, 0, 12);
    UpdateHeadingDrop();
    EXPECT_GT(HeadingDrop(), 0);
    EXPECT_GE(ShownInkTop(0), gZoomedMarginTop + gPageShiftY + bottom * gZoom);
    // Elsewhere than over the chord the heading leaves the row where its own growth puts it.
    SetHeadingBoxes({{noteX + 2000, noteX + 2500, bottom}});
    UpdateHeadingDrop();
    EXPECT_EQ(HeadingDrop(), 0);
    ExpectGrowthInWholePixels(LineSlotToY(1, 23, 0) - plain, LineBandGrowthAbove(0));
    SetHeadingBoxes({});
    UpdateHeadingDrop();
}

TEST_F(PageCoordsTest, YToSlotStaysBetweenMinusThreeAndFortyFour) {
    gLineLayouts[2].spacingOffset = 3000;  // a tall line: its band reaches far above and below
    gLineLayouts[3].spacingOffset = 3000;
    Zoom(1.0f);
    const int32_t top2 = LineSlotToY(1, 23, 2) - gLineLayouts[2].height / 2;
    EXPECT_DOUBLE_EQ(YToSlot(0, top2), -3.0);
    const int32_t top3 = LineSlotToY(1, 23, 3) - gLineLayouts[3].height / 2;
    EXPECT_DOUBLE_EQ(YToSlot(0, top3 - 1), 44.0);
    EXPECT_EQ(YToShownLine(0, top3 - 1), 2);
    // Up to 600 twips above the page's first band still count for its first line.
    const int32_t pageTop = gZoomedMarginTop + gZoomedScoreTop;
    EXPECT_NEAR(YToSlot(0, pageTop - 599), 23 - (720 + 599) / 60.0, 1e-9);
    EXPECT_DOUBLE_EQ(YToSlot(0, pageTop - 601), 0.0);
    EXPECT_EQ(YToShownLine(0, pageTop - 1), std::nullopt);
}

TEST_F(PageCoordsTest, PointsBelowALaterPageGoToItsFirstLineWithTheCombinedInput) {
    ShowPage(1);
    const int32_t below = LineSlotToY(1, 23, 7) + 5000;
    EXPECT_EQ(YToShownLine(gPageFirstLine, below), 4);
    gClickOnlyInput = 1;
    EXPECT_EQ(YToShownLine(gPageFirstLine, below), std::nullopt);
    gClickOnlyInput = 0;
    gSlideInputMode = 1;
    EXPECT_EQ(YToShownLine(gPageFirstLine, below), std::nullopt);
    gSlideInputMode = 0;
    ShowPage(0);
    EXPECT_EQ(YToShownLine(gPageFirstLine, below), std::nullopt);
}

TEST_F(PageCoordsTest, DrawingBelowThePrintPageRaisesTheBottomMarginFlag) {
    struct Case {
        int printing;
        int suppress;
        double slot;
        int expected;
    };
    const Case cases[] = {{1, 0, 30, 1}, {1, 1, 30, 0}, {1, 0, 45, 0}, {0, 0, 30, 0}, {1, 0, 10, 0}};
    for (const Case& c : cases) {
        gDrawingToPrint = c.printing;
        gBottomMarginOverflow = 0;
        gPrintPageHeight = LineSlotToY(1, 20, 3) + 400;
        LineSlotToY(c.suppress, c.slot, 3);
        EXPECT_EQ(gBottomMarginOverflow, c.expected) << c.printing << c.suppress << " " << c.slot;
    }
}

TEST_F(PageCoordsTest, NeighbourProbesFindTheSlotsAtTheSameHeight) {
    FindNeighbourLineSlots(1, 14);  // 1440 twips = 24 slots per line
    EXPECT_EQ(gProbeAboveValid, -1);
    EXPECT_EQ(gProbeAboveSlot, 38);
    EXPECT_EQ(gProbeAboveLine, 0);
    EXPECT_EQ(gProbeBelowValid, 0);
    EXPECT_EQ(gProbeBelowSlot, -10);
    EXPECT_EQ(gProbeBelowLine, 2);

    FindNeighbourLineSlots(0, 40);  // the page's first line: nothing above
    EXPECT_EQ(gProbeAboveValid, 0);
    EXPECT_EQ(gProbeBelowValid, -1);
    EXPECT_EQ(gProbeBelowSlot, 16);

    FindNeighbourLineSlots(3, 44);  // the line below is the next page's first line
    EXPECT_EQ(gProbeBelowLine, 4);
    EXPECT_EQ(gProbeBelowSlot, 20);
    EXPECT_EQ(gProbeBelowValid, -1);
}

TEST_F(PageCoordsTest, FileTitleFromPath) {
    struct Case {
        int language;
        std::u16string path;
        std::u16string title;
    };
    const Case cases[] = {
        {0, u"C:\\谱\\民歌\\江南\\茉莉花.mjp", u"茉莉花"},
        {0, u"/home/user/scores/茉莉花.mjp", u"茉莉花"},
        {0, u"D:/scores\\mixed/song.mus", u"song"},
        {0, u"song.v2.mjp", u"song"},
        {0, u"/scores/noext", u"noext"},
        {0, u"", u"新曲(存盘取名)"},
        {1, u"", u"新曲(存盤取名)"},
    };
    for (const Case& c : cases) {
        gLanguage = c.language;
        EXPECT_EQ(FileTitleFromPath(c.path), c.title);
    }
    gLanguage = 0;
}

TEST(PageClipboard, CopiesThePictureAndIgnoresANullOne) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    EXPECT_EQ(CopyPictureToClipboard(picture), 0);
    picture.fill(Qt::blue);  // later drawing does not reach the clipboard
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), QSize(40, 30));
    EXPECT_EQ(copied.pixelColor(5, 5), QColor(Qt::red));

    EXPECT_EQ(CopyPictureToClipboard(QImage()), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(40, 30));
}

}  // namespace
}  // namespace notarion
