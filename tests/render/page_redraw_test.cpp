// The page redraw on the recording devices: what a full and a partial redraw draw, where it
// stops early, what it writes into the score, block boxes and the bottom-margin warning while
// printing, text items, and the drawing of single items by element code.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/score_helpers.h"
#include "model/score_window.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "render/barlines.h"
#include "render/grace_notes.h"
#include "render/item_draw.h"
#include "render/page_redraw.h"
#include "render/render_measure.h"
#include "render/staff_notes.h"
#include "painter_fixture.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

constexpr int kRectBase = 10;  // glyph g of the cache lies at (g * 10, 0), 8 x 8 pixels

class PageRedraw : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        gLanguage = 0;
        ApplyGlobalTexts();
        for (int g = 1; g < 300; ++g) gGlyphRects[static_cast<size_t>(g)] = GlyphRect{g * kRectBase, 0, 8, 8};
        gRowEditFirst = 10000;
        gRowEditLast = 0;
        gLastPageIndex = 0;
        gBlockMarked = 0;
        gHintsOff = 0;
        gLyricsOff = 0;
        gBarNumberStyle = 0;
        gPageCalcBusy = 0;
        gGlyphOffsetX = gGlyphOffsetY = 0;
        MakeScore(1, 3);
    }
    // Lines 0-1 on page 1 and 2-3 on page 2.
    static void TwoPagesOfTwoLines() {
        gPageTable[0] = PageRecord{};
        gPageTable[0].firstLine = 0;
        gPageTable[0].lastLine = 1;
        gPageTable[0].lineCount = 2;
        gPageTable[1].firstLine = 2;
        gPageTable[1].lastLine = 3;
        gPageTable[1].lineCount = 2;
        gLastPageIndex = 1;
    }
    void TearDown() override {
        gDrawingToPrint = 0;
        gBlockMarked = 0;
        gHintsOff = 0;
        gRowEditFirst = 10000;
        gLastPageIndex = 0;
        gPrintPageHeight = 0;
        PainterFixture::TearDown();
    }

    void Redraw(int32_t p = 0) {
        int32_t a = 0, b = 0, c = 0;
        RedrawPage(a, b, c, p);
    }
    // Screen copies of glyph g from the cache.
    int Copies(const RecordingDevice& d, int g) const {
        return d.Count("copyand pic5 " + std::to_string(g * kRectBase) + ",0 ");
    }
    static void Digits(int32_t line, int32_t from, int32_t to) {
        for (int32_t c = from; c <= to; ++c) Note(c, line, kDurationQuarter, 0);
    }
    int TextsWith(const RecordingDevice& d, std::u16string_view text) const {
        int n = 0;
        for (const auto& t : Texts(d)) n += t.text == text;
        return n;
    }

    ScopedScoreWindow window;
    ScopedPageRedrawWindow redrawWindow;
    ScopedMessageBoxes boxes;
};

TEST_F(PageRedraw, FullRedrawOfAnEmptyScoreClearsMarksEveryLineAndRefreshesTheStatus) {
    Redraw();
    // The picture is cleared once, before anything is drawn on it.
    ASSERT_EQ(screen.Count("clear 255,255,255"), 1);
    const auto drawn = std::find_if(screen.calls.begin(), screen.calls.end(), [](const std::string& c) {
        return c.rfind("text", 0) == 0 || c.rfind("line", 0) == 0 || c.rfind("copyand", 0) == 0;
    });
    const auto cleared = std::find(screen.calls.begin(), screen.calls.end(), "clear 255,255,255");
    EXPECT_LT(cleared - screen.calls.begin(), drawn - screen.calls.begin());
    for (int32_t line = 0; line <= 3; ++line) {
        EXPECT_EQ(GetItemCode(gFirstColumn - 1, line, kSlotBarline, 0), kCodeLineStartBarline) << line;
    }
    EXPECT_FALSE(window.window.StatusBar1.Panels[5].empty());
    EXPECT_EQ(gCursorSaveStale, 1);
    EXPECT_EQ(screen.LivePenCount(), 0);  // no layer pen is left selected
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

// The redraw keeps the shown-line list from one page to the next and builds it again only
// after something it is built from has changed: every such edit made between two redraws is
// seen by the second.
TEST_F(PageRedraw, AnEditOfTheShownLinesBetweenTwoRedrawsIsSeenByTheSecond) {
    struct Case {
        const char* name;
        void (*edit)();
    };
    const Case cases[] = {
        {"a line hidden", [] { gLineLayouts[1].kind = kLineHidden; }},
        {"a hidden line shown again", [] { gLineLayouts[2].kind = kLineNormal; }},
        {"every line shown", [] { gShowAllLines = 1; }},
        {"a longer score", [] { gSettingsFloats[kSettingLastLine] = 11; }},
        {"one voice fewer", [] { gVoiceCount = 1; }},
        {"the shown list written over", [] { gShownLineToLine[1] = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScore(2, 7);
        gLineLayouts[2].kind = kLineHidden;
        gShowAllLines = 0;
        Redraw();
        c.edit();
        Redraw();
        std::vector<int32_t> drawn, built;
        for (int32_t i = -1; i <= 12; ++i) drawn.push_back(ShownToLine(i));
        for (int32_t l = 0; l <= 12; ++l) drawn.push_back(LineToShown(l));
        BuildShownLineList();
        for (int32_t i = -1; i <= 12; ++i) built.push_back(ShownToLine(i));
        for (int32_t l = 0; l <= 12; ++l) built.push_back(LineToShown(l));
        EXPECT_EQ(drawn, built);
    }
    gShowAllLines = 0;
}

// What the painters read of the line tables does not count as a change, so that drawing one
// page after another does not build the list again for every page.
TEST_F(PageRedraw, ARedrawOfAnUnchangedScoreLeavesTheLineTablesAsTheyWere) {
    MakeScore(2, 7);
    for (int32_t line = 0; line <= 7; ++line) Digits(line, gFirstNoteColumn, gFirstNoteColumn + 8);
    Redraw();
    const auto versions = [] {
        return std::vector<uint64_t>{gLineLayouts.Version(), gShownLineToLine.Version(),
                                     gLineToShownLine.Version()};
    };
    const std::vector<uint64_t> before = versions();
    Redraw();
    EXPECT_EQ(versions(), before);
}

TEST_F(PageRedraw, DrawingLeavesGlyphCodeAndTheSavedScoreAsTheyWere) {
    Digits(0, gFirstNoteColumn, gFirstNoteColumn + 5);
    gGlyphCode = 1234;
    Redraw();
    EXPECT_EQ(gGlyphCode, 1234);
    EXPECT_EQ(Copies(screen, 35), 6);
}

TEST_F(PageRedraw, PartialRedrawDrawsThreeColumnsOfEveryLineWithoutClearing) {
    for (int32_t line = 0; line <= 3; ++line) Digits(line, gFirstNoteColumn, gEndColumn - 1);
    const int32_t p = gFirstNoteColumn + 5;
    Redraw(p);
    EXPECT_EQ(screen.Count("clear"), 0);
    EXPECT_EQ(Copies(screen, 35), 3 * 4);
    EXPECT_EQ(TextsWith(screen, u"1=C"), 0);
    // The key and meter come again only when the first note column is among the three.
    screen.ClearCalls();
    Redraw(gFirstNoteColumn);
    EXPECT_EQ(Copies(screen, 35), 2 * 4);
    EXPECT_EQ(TextsWith(screen, u"1=C"), 1);
    for (int32_t line = 0; line <= 3; ++line) {
        EXPECT_EQ(GetItemCode(gFirstColumn - 1, line, kSlotBarline, 0), kCodeLineStartBarline);
    }
}

TEST_F(PageRedraw, AfterTheFinalBarlineOnlyUserSymbolsAndTextItemsAreDrawn) {
    Digits(0, gFirstNoteColumn, gFirstNoteColumn + 2);
    SetItemAttr(gFirstNoteColumn + 3, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
    Digits(0, gFirstNoteColumn + 4, gFirstNoteColumn + 5);
    Digits(1, gFirstNoteColumn, gFirstNoteColumn + 1);
    SetItemAttr(gFirstNoteColumn + 2, 1, 10, kAttrCode, kCodeText);
    SetItemAttr(gFirstNoteColumn + 2, 1, 10, kAttrText, u"Fine~宋体~false~false~12~");
    SetItemAttr(gFirstNoteColumn + 3, 2, 10, kAttrCode, 1021);
    Redraw();
    EXPECT_EQ(Copies(screen, 35), 3);  // only the notes before the final barline
    EXPECT_EQ(gRowEditFirst, 0);
    EXPECT_EQ(gRowEditLast, gFirstNoteColumn + 3);
    EXPECT_EQ(TextsWith(screen, u"Fine"), 1);
    int symbols = 0;
    for (const auto& t : Texts(screen)) symbols += t.face == "Ntfontw2" && t.text == u"\"";
    EXPECT_EQ(symbols, 1);  // code 1021: character 34 of the Chinese set
}

TEST_F(PageRedraw, APageAfterTheFinalSystemShowsOnlyItsHeadingsAndKeepsTheStatus) {
    TwoPagesOfTwoLines();
    Digits(2, gFirstNoteColumn, gFirstNoteColumn + 3);
    SetItemAttr(gFirstNoteColumn + 3, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
    redrawWindow.window.pageScrollValue = 1;
    Redraw();
    EXPECT_EQ(gCurrentPage, 1);
    EXPECT_EQ(gPageFirstLine, 2);
    EXPECT_EQ(Copies(screen, 35), 0);
    EXPECT_EQ(GetItemCode(gFirstColumn - 1, 2, kSlotBarline, 0), 0);
    EXPECT_TRUE(window.window.StatusBar1.Panels[5].empty());
    // A scroll value past the last page draws the last page.
    redrawWindow.window.pageScrollValue = 40;
    Redraw();
    EXPECT_EQ(gCurrentPage, 1);
}

// Where the score ends is found from the cells at every redraw, not kept from the page that last
// drew the final barline: a page the barline moved onto is drawn, a page it left is not.
TEST_F(PageRedraw, EveryRedrawFindsTheFinalBarlineWhereTheScoreHoldsIt) {
    TwoPagesOfTwoLines();
    SetItemAttr(gEndColumn - 1, 0, kSlotBarline, kAttrCode, kCodeFinalBarline);
    Digits(2, gFirstNoteColumn, gFirstNoteColumn + 3);
    Redraw();  // page 1 draws the final barline
    EXPECT_EQ(gRowEditFirst, 0);
    // The final barline moves to line 3 on page 2, which was never drawn.
    SetItemAttr(gEndColumn - 1, 0, kSlotBarline, kAttrCode, kCodeBarline);
    SetItemAttr(gEndColumn - 1, 3, kSlotBarline, kAttrCode, kCodeFinalBarline);
    screen.ClearCalls();
    redrawWindow.window.pageScrollValue = 1;
    Redraw();
    EXPECT_EQ(gCurrentPage, 1);
    EXPECT_EQ(Copies(screen, 35), 4);
    EXPECT_EQ(gRowEditFirst, 3);
    EXPECT_EQ(gRowEditLast, gEndColumn - 1);
    // Removed: nothing ends the score before its last line.
    SetItemAttr(gEndColumn - 1, 3, kSlotBarline, kAttrCode, kCodeBarline);
    screen.ClearCalls();
    Redraw();
    EXPECT_EQ(Copies(screen, 35), 4);
    EXPECT_EQ(gRowEditFirst, kNoFinalBarlineLine);
}

TEST_F(PageRedraw, ALinePastTheScoreEndsTheRedrawWithoutPageNumberOrStatus) {
    gPageTable[0].lineCount = 6;
    gSettingsFloats[kSettingLastLine] = 1;
    Digits(1, gFirstNoteColumn, gFirstNoteColumn);
    Redraw();
    EXPECT_EQ(Copies(screen, 35), 1);
    EXPECT_EQ(GetItemCode(gFirstColumn - 1, 2, kSlotBarline, 0), 0);
    EXPECT_TRUE(window.window.StatusBar1.Panels[5].empty());
}

TEST_F(PageRedraw, BlockBoxesGoToTheScreenAlsoWhilePrinting) {
    gBlockMarked = 1;
    SetItemAttr(gFirstNoteColumn + 1, 0, kSlotSelection, kAttrCode, kCodeMark);
    SetItemAttr(gFirstNoteColumn + 2, 0, kSlotSelection, kAttrCode, kCodeMark);
    gDrawingToPrint = 1;
    Redraw();
    EXPECT_EQ(screen.Count("rect"), 2);
    EXPECT_EQ(preview.Count("rect"), 0);
    EXPECT_EQ(gPenColour, 0);
    const std::string box = screen.calls[static_cast<size_t>(
        std::find_if(screen.calls.begin(), screen.calls.end(), [](const std::string& c) { return c.rfind("rect", 0) == 0; }) -
        screen.calls.begin())];
    const int x = Px(ColumnToX(gFirstNoteColumn + 1, 0));
    EXPECT_EQ(box.rfind("rect " + std::to_string(x) + ",", 0), 0u) << box;
}

TEST_F(PageRedraw, TheBottomMarginWarningComesOncePerPrintedPageUnlessPromptsAreOff) {
    for (int32_t line = 0; line <= 3; ++line) Digits(line, gFirstNoteColumn, gEndColumn - 1);
    gDrawingToPrint = 1;
    gPrintPageHeight = 1500;
    Redraw();
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgBottomMarginSmall);
    gHintsOff = 1;
    Redraw();
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    // The screen never warns.
    gHintsOff = 0;
    gDrawingToPrint = 0;
    Redraw();
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

TEST_F(PageRedraw, TextItemsAreWrittenInTheirFaceAndUnreadableOnesAreReportedOnceAndKept) {
    struct Case {
        const char16_t* text;
        const char16_t* body;  // nullptr: nothing written
        const char* face;
        bool bold;
        double points;
    };
    const Case cases[] = {
        {u"甲~宋体~true~false~12~", u"甲", "宋体", true, 12},
        {u"乙~NoSuchFace~false~false~10~", u"乙", "宋体", false, 10},  // not installed: default
        {u"~hidden~false~false~12~", nullptr, "", false, 0},
        {u"丙~宋体~false~false~big~", u"丙", "宋体", false, 12},          // unreadable: defaults
        {u"丁 without fields", u"丁 without fields", "宋体", false, 12},  // unreadable: defaults
    };
    int32_t c = gFirstNoteColumn;
    for (const Case& k : cases) {
        SetItemAttr(c, 0, 10, kAttrCode, kCodeText);
        SetItemAttr(c, 0, 10, kAttrText, k.text);
        ++c;
    }
    Redraw();
    const auto texts = Texts(screen);
    for (const Case& k : cases) {
        if (k.body == nullptr) continue;
        const auto it = std::find_if(texts.begin(), texts.end(), [&](const TextCall& t) { return t.text == k.body; });
        ASSERT_NE(it, texts.end());
        EXPECT_EQ(it->face, k.face);
        EXPECT_EQ(it->bold, k.bold);
        EXPECT_DOUBLE_EQ(it->points, k.points);
    }
    EXPECT_EQ(TextsWith(screen, u"~hidden"), 0);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);  // one report for both unreadable items
    EXPECT_EQ(boxes.boxes.shown[0].text, u"文本错误");
    EXPECT_EQ(GetItemText(gFirstNoteColumn + 3, 0, 10, 0), u"丙~宋体~false~false~big~");
}

TEST_F(PageRedraw, TextItemLinesAreOneWindowTextHeightApart) {
    SetItemAttr(gFirstNoteColumn, 0, 10, kAttrCode, kCodeText);
    SetItemAttr(gFirstNoteColumn, 0, 10, kAttrText, u"一\r\n二\r\n三~宋体~false~false~12~");
    redrawWindow.window.textHeight = 300;
    Redraw();
    std::vector<int> ys;
    for (const auto& t : Texts(screen))
        if (t.text == u"一" || t.text == u"二" || t.text == u"三") ys.push_back(t.y);
    ASSERT_EQ(ys.size(), 3u);
    EXPECT_EQ(ys[1] - ys[0], 20);
    EXPECT_EQ(ys[2] - ys[1], 20);
    EXPECT_EQ(TextItemLines(u"a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nm").size(), 11u);
}

class ThrowingWindow : public RecordingPageRedrawWindow {
public:
    double TextHeight(std::u16string_view) override { throw std::runtime_error("window font gone"); }
};

// Fails in the page's headings, before any text item is drawn.
class ThrowingPlayback : public BarlinePlayback {
public:
    void CopyDrumFlag(int32_t, int32_t) override {}
    int32_t ApplyMeasureState(int32_t, int32_t, int32_t, int32_t) override {
        throw std::runtime_error("measure state gone");
    }
    void RefreshPlayMarkers() override {}
};

// A failing step is skipped and the rest of the page drawn. Before the first text item the
// failure is reported as a missing font and the pictures fall back to the default Chinese face;
// from the first text item on it is a text error and the faces stay. Each report comes once a
// redraw, in the interface's script, and never shows the cause.
TEST_F(PageRedraw, AFailingStepIsSkippedAndReportedAsAFontOrTextError) {
    struct Case {
        const char* name;
        int language;
        bool failBeforeTexts;  // the headings' measure state fails
        bool failInTexts;      // every text item fails while it writes its lines
        std::vector<std::u16string> shown;  // the message boxes, in order; "font" for the font one
        bool faceFallsBack;
    };
    const Case cases[] = {
        {"before texts, simplified", 0, true, false, {u"font"}, true},
        {"before texts, traditional", 1, true, false, {u"font"}, true},
        {"in texts, simplified", 0, false, true, {u"文本错误"}, false},
        {"in texts, traditional", 1, false, true, {u"文本錯誤"}, false},
        {"both", 0, true, true, {u"font", u"文本错误"}, true},
    };
    const std::u16string savedChinese = gDefaultChineseFontName;
    gDefaultChineseFontName = u"FallbackFace";
    for (int32_t c = gFirstNoteColumn; c < gFirstNoteColumn + 3; ++c) {
        SetItemAttr(c, 0, 10, kAttrCode, kCodeText);
        SetItemAttr(c, 0, 10, kAttrText, u"x~宋体~false~false~12~");
    }
    Digits(1, gFirstNoteColumn, gFirstNoteColumn + 3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gLanguage = k.language;
        ApplyGlobalTexts();
        boxes.boxes.shown.clear();
        screen.SetFont(FontSpec{u"宋体", 12, false, false});
        screen.ClearCalls();
        ThrowingWindow throwingWindow;
        ThrowingPlayback throwingPlayback;
        if (k.failInTexts) SetPageRedrawWindow(&throwingWindow);
        if (k.failBeforeTexts) SetBarlinePlayback(&throwingPlayback);
        Redraw();
        SetPageRedrawWindow(&redrawWindow.window);
        SetBarlinePlayback(nullptr);

        ASSERT_EQ(boxes.boxes.shown.size(), k.shown.size());
        for (size_t i = 0; i < k.shown.size(); ++i) {
            const std::u16string& text = boxes.boxes.shown[i].text;
            EXPECT_EQ(text.find(u"gone"), std::u16string::npos);
            if (k.shown[i] != u"font") {
                EXPECT_EQ(text, k.shown[i]);
                continue;
            }
            // The font message names the screen's face and says printing may go wrong.
            EXPECT_EQ(text, gMsgFontMissingForPage + u"宋体" + gMsgPrintMayFail);
            EXPECT_NE(text.find(k.language == 0 ? u"打印的时候可能会出错" : u"列印的時候可能會出錯"),
                      std::u16string::npos);
        }
        EXPECT_EQ(screen.Count("font FallbackFace ") > 0, k.faceFallsBack);
        EXPECT_EQ(Copies(screen, 35), 4);  // the rest of the page is drawn
        EXPECT_FALSE(window.window.StatusBar1.Panels[5].empty());
        // The text items keep their texts.
        EXPECT_EQ(GetItemText(gFirstNoteColumn, 0, 10, 0), u"x~宋体~false~false~12~");
    }
    gDefaultChineseFontName = savedChinese;
    gLanguage = 0;
    ApplyGlobalTexts();
}

// ---- Single items ------------------------------------------------------------------------------

class ItemDraw : public PageRedraw {
protected:
    void DrawAt(int32_t column, int32_t line, int32_t slot) {
        const int32_t n = FindItemBySlot(column, line, slot);
        ItemPlace place{column, line, n, line, slot, ColumnToX(column, line), LineSlotToY(slot, line)};
        DrawItem(GetItemCode(column, line, n, ByNumber(kAttrCode)), place, run);
    }
    PageDrawRun run;
};

TEST_F(ItemDraw, StaffNoteAccidentalAndDotsStandBesideTheNote) {
    MakeScore(1, 3, kVoiceStaff);
    Redraw();  // takes the column width of the layout
    const int32_t c = gFirstNoteColumn + 2;
    const int d = RoundToLong(gZoomedNoteSpacingX / 15.0);  // one column in pixels
    struct Case {
        int32_t duration, dots, accidental;
        std::vector<int> dotShifts;  // pixels right of the dot place
    };
    // A flagged sixteenth keeps its dot right of its flag's tip, a pixel of white and a pixel for
    // the rounding between; its second dot stands a column further.
    const double dotHalf = MeasureCharWidthInFont(kBaseMusicFace, gFontZoom * gZoomedStaffSymbolFont.size, 96) / 2;
    const int flagged = RoundToLong((UpFlagReach(kDurationSixteenth) + 2 * 15.0 + dotHalf) / 15.0);
    EXPECT_GT(flagged * 15.0 - dotHalf, UpFlagReach(kDurationSixteenth) + 15.0);
    for (const Case& k : {Case{kDurationQuarter, 1, 2, {d}}, Case{kDurationSixteenth, 1, 0, {flagged}},
                          Case{kDurationSixteenth, 2, 0, {flagged, flagged + d}},
                          Case{kDurationQuarter, 2, 0, {d, 2 * d}}}) {
        ClearLineCells(0);
        SetItemAttr(c, 0, 24, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, 0, 24, kAttrPitch, 1);
        SetItemAttr(c, 0, 24, kAttrDuration, k.duration);
        SetItemAttr(c, 0, 24, kAttrDots, k.dots);
        SetItemAttr(c, 0, 24, kAttrAccidental, k.accidental);
        screen.ClearCalls();
        DrawAt(c, 0, 24);
        const double dotPlace = RoundToLong(gDotOffsetFactor * 15 * 10 - 150 + ColumnToX(c, 0)) / 15.0;
        std::vector<int> shifts;
        for (const auto& call : screen.calls) {
            int sx = 0, dx = 0, dy = 0;
            if (std::sscanf(call.c_str(), "copyand pic5 %d,0 8x8 -> %d,%d", &sx, &dx, &dy) == 3 &&
                sx == 96 * kRectBase) {
                shifts.push_back(RoundToLong(dx + 4 - dotPlace));
            }
        }
        EXPECT_EQ(shifts, k.dotShifts) << k.duration << " " << k.dots;
        int signs = 0;
        for (const auto& t : Texts(screen)) signs += t.text == std::u16string(1, char16_t{55});
        EXPECT_EQ(signs, k.accidental == 2 ? 1 : 0);
    }
}

// A dotted chord of two tones a second apart, its stem up: the upper head stands right of the
// stem, and the dots of both tones stand in one column, a column right of that head; the lower
// tone's, on a line, in the space under it, as the upper tone's has the space above.
TEST_F(ItemDraw, AChordsDotsStandRightOfItsHeadRightOfTheStem) {
    MakeScore(1, 3, kVoiceStaff);
    Redraw();  // takes the column width of the layout
    const int32_t c = gFirstNoteColumn + 2;
    const int d = RoundToLong(gZoomedNoteSpacingX / 15.0);  // one column in pixels
    const int head = GlyphRectOf(kGlyphFilledHead).width;   // pixels
    ASSERT_GT(head, 0);
    ClearLineCells(0);
    for (const int32_t slot : {20, 21}) {  // E5 in a space, D5 on a line
        SetItemAttr(c, 0, slot, kAttrCode, kCodeStaffNote);
        SetItemAttr(c, 0, slot, kAttrPitch, 1);
        SetItemAttr(c, 0, slot, kAttrDuration, kDurationHalf);
        SetItemAttr(c, 0, slot, kAttrDots, 1);
        SetItemAttr(c, 0, slot, kAttrStem, kStemUp);
    }
    screen.ClearCalls();
    DrawAt(c, 0, 20);
    DrawAt(c, 0, 21);
    const double dotPlace = RoundToLong(gDotOffsetFactor * 15 * 10 - 150 + ColumnToX(c, 0)) / 15.0;
    std::vector<int> shifts, ys;
    for (const auto& call : screen.calls) {
        int sx = 0, dx = 0, dy = 0;
        if (std::sscanf(call.c_str(), "copyand pic5 %d,0 8x8 -> %d,%d", &sx, &dx, &dy) == 3 && sx == 96 * kRectBase) {
            shifts.push_back(RoundToLong(dx + 4 - dotPlace));
            ys.push_back(dy);
        }
    }
    ASSERT_EQ(shifts.size(), 2u);
    EXPECT_EQ(shifts[0], shifts[1]) << "one column";
    EXPECT_NEAR(shifts[0], d + head, 1) << "a column right of the head right of the stem";
    EXPECT_EQ(ys[1] - ys[0], RoundToLong(2 * gLineUnit / 15.0)) << "the line's dot in the space under it";
}

TEST_F(ItemDraw, GraceGroupCollectsItsNotesWithTheFirstNotesDuration) {
    const int32_t c = gFirstNoteColumn + 1;
    Note(c, 0, kDurationQuarter, 0);
    const int32_t degrees[] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        SetItemAttr(c, 0, kGraceSlots[k], kAttrCode, -1);
        SetItemAttr(c, 0, kGraceSlots[k], kAttrPitch, degrees[k]);
        SetItemAttr(c, 0, kGraceSlots[k], kAttrDuration, k == 0 ? kDurationSixteenth : kDurationEighth);
    }
    SetItemAttr(c, 0, kSlotGraceAnchor, kAttrCode, kCodeGraceBefore);
    gGraceLast = -1;
    DrawAt(c, 0, kSlotGraceAnchor);
    EXPECT_EQ(gGraceLast, 2);
    EXPECT_EQ(gGraceMode, kGraceBeforeNote);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(gGraceNotes[static_cast<size_t>(k)].degreeFlag, degrees[k]);
        EXPECT_EQ(gGraceNotes[static_cast<size_t>(k)].duration, kDurationSixteenth);
    }
    EXPECT_GT(screen.calls.size(), 0u);
    // A group without its first note draws nothing.
    const int32_t e = gFirstNoteColumn + 4;
    SetItemAttr(e, 0, kSlotGraceAnchor, kAttrCode, kCodeGraceAfter);
    screen.ClearCalls();
    gGraceLast = -1;
    DrawAt(e, 0, kSlotGraceAnchor);
    EXPECT_TRUE(screen.calls.empty());
    EXPECT_EQ(gGraceLast, -1);
}

TEST_F(ItemDraw, ClefMarksSetTheLinesClefOffset) {
    struct Case {
        int32_t code, slot, offset;
    };
    for (const Case& k : {Case{14, 23, 9}, Case{15, 23, 21}, Case{123, 17, 21}, Case{123, 23, 15}}) {
        const int32_t c = gFirstNoteColumn + 3;
        SetItemAttr(c, 1, 10, kAttrCode, 1);  // another item first: the clef is not item 1
        SetItemAttr(c, 1, k.slot, kAttrCode, k.code);
        DrawAt(c, 1, k.slot);
        EXPECT_EQ(gLineClefOffset[1], k.offset) << k.code << " " << k.slot;
        ClearLineCells(1);
    }
    gVoicePercussion[0] = 1;  // a drum voice draws no clef and keeps its offset
    SetItemAttr(gFirstNoteColumn, 1, 23, kAttrCode, 14);
    screen.ClearCalls();
    DrawAt(gFirstNoteColumn, 1, 23);
    EXPECT_EQ(gLineClefOffset[1], 15);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(ItemDraw, EmptyMeasureBarlinesAreLeftOutOfThePrintOnlyWhenFiltered) {
    const int32_t c = gFirstNoteColumn + 4;
    SetItemAttr(c, 0, kSlotBarline, kAttrCode, kCodeBarline);
    EnsureCellDataRecord(c, 0);
    gCellData[static_cast<size_t>(gCellDataIndex(c, 0).record)].Item(1).Velocity = 2;
    struct Case {
        int32_t print, filterOption;
        bool drawn;
    };
    for (const Case& k : {Case{0, 0, true}, Case{1, 1, true}, Case{1, 0, false}}) {
        gDrawingToPrint = k.print;
        gPageOptions[10] = k.filterOption;
        screen.ClearCalls();
        preview.ClearCalls();
        DrawAt(c, 0, kSlotBarline);
        const RecordingDevice& target = k.print ? preview : screen;
        EXPECT_EQ(Lines(target).empty(), !k.drawn) << k.print << k.filterOption;
    }
    gDrawingToPrint = 0;
    gPageOptions[10] = 0;
}

TEST_F(ItemDraw, UserSymbolsOfTheExtendedSetsAndTheGap) {
    struct Case {
        int32_t code;
        const char* face;
    };
    for (const Case& k : {Case{1021, "Ntfontw2"}, Case{1240, "Ntfontw2"}, Case{1513, nullptr},
                          Case{1532, nullptr}, Case{1533, "Ntfontw3"}}) {
        SetItemAttr(gFirstNoteColumn, 0, 10, kAttrCode, k.code);
        screen.ClearCalls();
        DrawAt(gFirstNoteColumn, 0, 10);
        const auto texts = Texts(screen);
        if (k.face == nullptr) {
            EXPECT_TRUE(texts.empty()) << k.code;
        } else {
            ASSERT_EQ(texts.size(), 1u) << k.code;
            EXPECT_EQ(texts[0].face, k.face);
        }
    }
}

TEST_F(ItemDraw, BaseUserSymbolsDrawTheGlyphsOfTheStartUpTable) {
    const auto codes = gToolGlyphCode;
    const auto dx = gToolGlyphDX;
    const auto dy = gToolGlyphDY;
    FillSymbolGlyphTable();
    struct Case {
        int32_t code;
        int32_t glyph;
        int32_t dx, dy;
    };
    const int32_t t = RoundToLong(gScreenTwipsPerPixel);
    for (const Case& k : {Case{1001, 59, 6, t}, Case{1011, 75, 6, 5}, Case{1020, 110, 6, t}}) {
        const auto entry = static_cast<size_t>(k.code - 900);
        EXPECT_EQ(gToolGlyphCode[entry], k.glyph) << k.code;
        EXPECT_EQ(gToolGlyphDX[entry], k.dx) << k.code;
        EXPECT_EQ(gToolGlyphDY[entry], k.dy) << k.code;
        SetItemAttr(gFirstNoteColumn, 0, 10, kAttrCode, k.code);
        screen.ClearCalls();
        DrawAt(gFirstNoteColumn, 0, 10);
        EXPECT_EQ(Copies(screen, k.glyph), 1) << k.code;
    }
    EXPECT_EQ(gToolGlyphDX[77], -5);  // code 977
    gToolGlyphCode = codes;
    gToolGlyphDX = dx;
    gToolGlyphDY = dy;
}

// ---- Line tops ---------------------------------------------------------------------------------

TEST_F(PageRedraw, KeptLineTopsGiveTheSameYAsTheWalk) {
    MakeScore(2, 11);
    for (int i = 0; i <= 12; ++i) gLineLayouts[i].height = 1200 + 70 * i;
    struct Case {
        int32_t first;
        double slot;
    };
    for (const Case& k : {Case{0, 23}, Case{0, 44.5}, Case{3, -3}, Case{5, 29}}) {
        gPageFirstLine = k.first;
        std::vector<int32_t> walked, kept;
        for (int32_t i = k.first; i <= 11; ++i) walked.push_back(LineSlotToY(1, k.slot, i));
        {
            const LineTopsScope tops;
            for (int32_t i = 11; i >= k.first; --i) kept.insert(kept.begin(), LineSlotToY(1, k.slot, i));
            // A height changed by hand while the table is kept shows after InvalidateLineTops.
            gLineLayouts[k.first + 1].height += 300;
            InvalidateLineTops();
            EXPECT_EQ(LineSlotToY(1, k.slot, 11), walked.back() + 300);
            gLineLayouts[k.first + 1].height -= 300;
            InvalidateLineTops();
        }
        EXPECT_EQ(kept, walked) << k.first;
    }
    gPageFirstLine = 0;
}

}  // namespace
}  // namespace notarion
