#include "layout/systems.h"

#include <optional>
#include <utility>
#include <vector>

#include "layout/row_ink.h"
#include "layout_fixture.h"
#include "model/voice_playback.h"

namespace notarion::testing {
namespace {

using SystemsTest = LayoutTest;

std::vector<int> ShownLines(int count) {
    std::vector<int> lines;
    for (int i = 0; i < count; ++i) lines.push_back(gShownLineToLine[i]);
    return lines;
}
std::vector<int> ShownIndexes(int count) {
    std::vector<int> indexes;
    for (int l = 0; l < count; ++l) indexes.push_back(gLineToShownLine[l]);
    return indexes;
}

TEST_F(SystemsTest, ShownLinesSkipHiddenLinesAndMapThemToTheirNeighbours) {
    struct Case {
        const char* name;
        int hiddenVoice;  // -1: none
        int showAll;
        std::vector<int> shown;    // first six shown lines
        std::vector<int> indexes;  // shown index of lines 0 to 5
    };
    const Case cases[] = {
        {"voice 1 hidden", 1, 0, {0, 2, 4, 6, 8, 10}, {0, 0, 1, 1, 2, 2}},
        {"voice 0 hidden", 0, 0, {1, 3, 5, 7, 9, 11}, {0, 0, 1, 1, 2, 2}},
        {"all shown", 1, 1, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScore(2, 9);
        ClearLineLayouts();
        for (int l = c.hiddenVoice; c.hiddenVoice >= 0 && l <= 40; l += 2) Hide(l);
        gShowAllLines = c.showAll;
        BuildShownLineList();
        EXPECT_EQ(gShownLineToLine[-1], -1);
        EXPECT_EQ(ShownLines(6), c.shown);
        EXPECT_EQ(ShownIndexes(6), c.indexes);
    }
}

TEST_F(SystemsTest, EverySystemIsAGroupOfItsShownLines) {
    MakeScore(3, 8);
    BuildShownLineList();
    for (int l = 0; l <= 8; ++l) {
        EXPECT_EQ(gLineLayouts[l].groupCount, 3) << l;
        EXPECT_EQ(gLineLayouts[l].groupIndex, l % 3) << l;
    }
    // With the last voice hidden each system is still a group of its own two shown lines.
    ClearLineLayouts();
    for (int l = 2; l <= 30; l += 3) Hide(l);
    gLineLayouts[4].groupMark = 7;
    BuildShownLineList();
    for (int l : {0, 1, 3, 4, 6, 7}) {
        EXPECT_EQ(gLineLayouts[l].groupCount, 2) << l;
        EXPECT_EQ(gLineLayouts[l].groupIndex, l % 3) << l;
    }
    EXPECT_EQ(gLineLayouts[4].groupMark, 0);
    // With voice 0 hidden of two voices every system is a group of one line.
    MakeScore(2, 5);
    ClearLineLayouts();
    for (int l = 0; l <= 30; l += 2) Hide(l);
    BuildShownLineList();
    for (int l : {1, 3, 5}) {
        EXPECT_EQ(gLineLayouts[l].groupCount, 1) << l;
        EXPECT_EQ(gLineLayouts[l].groupIndex, 0) << l;
    }
}

TEST_F(SystemsTest, LongScoresGrowTheLineTables) {
    MakeScore(4, 2999);
    BuildShownLineList();
    EXPECT_EQ(gShownLineToLine[2999 + 18], 2999 + 18);
    EXPECT_EQ(gLineToShownLine[2999], 2999);
    ComputeLineHeights(0);
    EXPECT_EQ(gPageTable[gLastPageIndex].lastLine, 2999);
    EXPECT_GT(gLastPageIndex, 200);
}

TEST_F(SystemsTest, HeightsFollowTheSpacingOffset) {
    gLineLayouts[3].spacingOffset = -600;
    gLineLayouts[4].spacingOffset = 300;
    gZoomedLineHeight = 1440;
    gZoom = 1.0f;
    BuildShownLineList();
    ComputeLineHeights(0);
    EXPECT_EQ(gLineLayouts[3].height, 840);
    EXPECT_EQ(gLineLayouts[4].height, 1740);
    EXPECT_EQ(gLineLayouts[0].height, 1440);
    gZoom = 1.5f;
    gLineLayouts[10].spacingOffset = 500;  // the line after the last keeps the standard height
    ComputeLineHeights(0);
    EXPECT_EQ(gLineLayouts[3].height, 540);
    EXPECT_EQ(gLineLayouts[10].height, 1440);
}

TEST_F(SystemsTest, AShortScoreIsOnePage) {
    gCurrentPage = 3;
    gPageFirstLine = 7;
    BuildShownLineList();
    ComputeLineHeights(0);
    EXPECT_EQ(gLastPageIndex, 0);
    EXPECT_EQ(Window().VScroll1.Max, 0);
    EXPECT_EQ(gPageTable[0].firstLine, 0);
    EXPECT_EQ(gPageTable[0].lastLine, 9);
    EXPECT_EQ(gPageTable[0].lineCount, 10);
    EXPECT_EQ(gLineLayouts[9].page, 0);
    EXPECT_EQ(gLineLayouts[9].indexInPage, 9);
    // The page being shown is kept.
    EXPECT_EQ(gCurrentPage, 3);
    EXPECT_EQ(gPageFirstLine, 7);
}

TEST_F(SystemsTest, PagesBreakWhereTheTestSlotPassesTheBottomMargin) {
    MakeScore(1, 24);
    BuildShownLineList();
    ComputeLineHeights(0);
    EXPECT_EQ(gLastPageIndex, 2);
    EXPECT_EQ(Window().VScroll1.Max, 2);
    const int expected[3][3] = {{0, 9, 10}, {10, 19, 10}, {20, 24, 5}};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(gPageTable[p].firstLine, expected[p][0]) << p;
        EXPECT_EQ(gPageTable[p].lastLine, expected[p][1]) << p;
        EXPECT_EQ(gPageTable[p].lineCount, expected[p][2]) << p;
    }
    EXPECT_EQ(gLineLayouts[10].page, 1);
    EXPECT_EQ(gLineLayouts[10].indexInPage, 0);
    EXPECT_EQ(gLineLayouts[13].indexInPage, 3);
    // Staff lines are tested one step below their bottom line (240 below the middle with a
    // step of 40, where the staff and its clef fit the band): nine to a page that ends at 9600.
    gVoiceInfo[0].notationType = kVoiceStaff;
    gLineUnit = 40;
    gZoomedPaperHeight = 10100;
    PaginateLines(0);
    EXPECT_EQ(gPageTable[0].lastLine, 8);
    EXPECT_EQ(gPageTable[1].firstLine, 9);
    // With a step of 100 the clef reaches 900 above and below the middle, past the band of 1000:
    // each row's band grows by 460 above and below (a gap of 60 kept), and a row stays on the
    // page only with all of its ink above the limit: middles at 960 + 1920 r, five to a page.
    gLineUnit = 100;
    gZoomedPaperHeight = 10500;
    PaginateLines(0);
    EXPECT_EQ(gPageTable[0].lastLine, 4);
    EXPECT_EQ(gPageTable[1].firstLine, 5);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(SystemsTest, ASystemSplitOverTwoPagesIsReportedAfterOpeningAFile) {
    MakeScore(3, 14);  // lines 9, 10, 11 form the fourth system; line 10 opens page 1
    gZoomedPaperHeight = 11500;
    BuildShownLineList();
    ComputeLineHeights(0);
    EXPECT_EQ(gPageTable[1].firstLine, 11);  // eleven lines fit: 500 + 1000 * 10 <= 11000
    EXPECT_TRUE(boxes.boxes.shown.empty());
    ComputeLineHeights(1);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(boxes.boxes.shown[0].text,
              u"共1个页面不包含完整的声部，这样可能会导致演奏的不正常，建议您按下拖按钮后，"
              u"拖动设按钮调整行距，将所有的包含不完整声部的页面修复");
    // A break at a system's first line is no split.
    gZoomedPaperHeight = 9500;  // nine lines: line 9 opens page 1 and begins its system
    boxes.boxes.shown.clear();
    ComputeLineHeights(1);
    EXPECT_EQ(gPageTable[1].firstLine, 9);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(SystemsTest, AFirstLineBelowTheLimitLeavesPageZeroEmpty) {
    gZoomedPaperHeight = 400;
    gZoomedMarginBottom = 0;
    MakeScore(1, 1);
    BuildShownLineList();
    ComputeLineHeights(0);
    EXPECT_EQ(gPageTable[0].lastLine, -1);
    EXPECT_EQ(gPageTable[0].lineCount, 0);
    EXPECT_EQ(gPageTable[1].firstLine, 0);
    EXPECT_EQ(gLineLayouts[0].page, 1);
    // Each further line opens its own page and is not tested again there.
    EXPECT_EQ(gLastPageIndex, 2);
    EXPECT_EQ(gPageTable[2].firstLine, 1);
    EXPECT_EQ(gPageTable[2].lineCount, 1);
}

// What a pagination leaves: every page record up to the last page, each line's page and place
// on it, and the count of pages begun inside a system.
struct Pages {
    std::vector<std::vector<int32_t>> records;
    std::vector<std::pair<int32_t, int32_t>> lines;
    int32_t splits = 0;
    bool operator==(const Pages&) const = default;
};
Pages PagesNow() {
    Pages pages;
    for (int32_t p = 0; p <= gLastPageIndex; ++p)
        pages.records.push_back({gPageTable[p].firstLine, gPageTable[p].lastLine, gPageTable[p].lineCount});
    for (int32_t l = 0; l <= ScoreLastLine(); ++l) pages.lines.emplace_back(gLineLayouts[l].page, gLineLayouts[l].indexInPage);
    pages.splits = SplitSystemPageCount();
    return pages;
}

// After a line on a page or after it grows, the pages made again from that page on are those a
// whole pagination makes of the score.
TEST_F(SystemsTest, PagesMadeAgainFromAPageAreThoseOfAWholePagination) {
    struct Case {
        const char* name;
        int32_t line;  // the line that grows
        int32_t grow;  // its spacing offset grows by this
    };
    const Case cases[] = {
        {"a line in the middle of the second page", 14, 3000},
        {"the first line of the third page", 20, 1500},
        {"a line on the first page", 4, 2000},
        {"a line of the last page", 38, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeScore(3, 41);  // systems of three lines: pages of ten lines begin inside them
        BuildShownLineList();
        ComputeLineHeights(0);
        const Pages before = PagesNow();
        ASSERT_GE(gLastPageIndex, 3);
        ASSERT_GT(before.splits, 0);
        const int32_t page = gLineLayouts[c.line].page;
        PageBreaker breaker;
        int32_t made = 0;
        while (breaker.MakePage() >= 0) ++made;
        EXPECT_EQ(made, gLastPageIndex + 1);
        gLineLayouts[c.line].spacingOffset += c.grow;
        SetLineHeight(c.line);
        InvalidateLineTops();
        breaker.RestartAt(page);
        while (breaker.MakePage() >= 0) {
        }
        breaker.Finish(0);
        const Pages again = PagesNow();
        EXPECT_NE(again, before);  // the line moved the pages after it
        ComputeLineHeights(0);
        EXPECT_EQ(again, PagesNow());
    }
}

// After a line grows, the pages made again from that line on (the lines above it and their
// tops kept) are those a whole pagination makes, by every growth from a little to a page: a line
// of its page, the line that opened the next page (which no growth moves), below a row whose ink
// reaches past its band (the rows after it on the page stand lower, and their ink counts) and on
// the first page under such a row.
TEST_F(SystemsTest, PagesMadeAgainFromALineAreThoseOfAWholePagination) {
    struct Case {
        const char* name;
        int32_t line;      // the line that grows; -p: the line that opens page p
        int32_t tallLine;  // a line whose ink reaches far above its band; -1: none
        bool moves;        // some growth moves the pages
    };
    const Case cases[] = {
        {"a line in the middle of the second page", 14, -1, true},
        {"the line that opened the third page", -2, -1, false},
        {"a line of the last page", 38, -1, true},
        {"a line below a tall row of its page", 16, 12, true},
        {"the line that opened a page after a tall row", -2, 17, false},
        {"a line of the first page under a tall row", 6, 2, true},
    };
    for (const Case& c : cases) {
        bool moved = false;
        for (int32_t grow = 60; grow <= 6000; grow += 60) {
            SCOPED_TRACE(::testing::Message() << c.name << ", grown by " << grow);
            ClearLineLayouts();
            MakeScore(3, 41);
            // Every row's ink reaches below its note line, within its band.
            for (int32_t line = 0; line <= 41; ++line) testworld::Note(gFirstNoteColumn, line, 1, kDurationEighth);
            if (c.tallLine >= 0) {
                for (int32_t slot = 16; slot <= 20; slot += 2)
                    SetItemAttr(gFirstNoteColumn + slot, c.tallLine, slot, kAttrCode, kCodeText);
            }
            BuildShownLineList();
            ComputeLineHeights(0);
            if (c.tallLine >= 0) {
                ASSERT_TRUE(ShownRowHasTallInk(gLineToShownLine[c.tallLine]));
            }
            const Pages before = PagesNow();
            PageBreaker breaker;
            while (breaker.MakePage() >= 0) {
            }
            const int32_t line = c.line >= 0 ? c.line : gShownLineToLine[gPageTable[-c.line].firstLine];
            const int32_t shown = gLineToShownLine[line];
            int32_t page = gLineLayouts[line].page;
            if (page > 0 && gPageTable[page].firstLine == shown) --page;  // tested last on the page before
            {
                // The line tops of the page as a look at it leaves them, kept above the line.
                const LineTopsScope tops;
                gCurrentPage = page;
                gPageFirstLine = gPageTable[page].firstLine;
                LineSlotToY(1, 23, gPageTable[page].lastLine + 1);
                gLineLayouts[line].spacingOffset += grow;
                SetLineHeight(line);
                InvalidateLineTopsFrom(shown);
                breaker.RestartAt(page, shown);
                while (breaker.MakePage() >= 0) {
                }
            }
            breaker.Finish(0);
            const Pages again = PagesNow();
            moved = moved || again != before;
            ComputeLineHeights(0);
            ASSERT_EQ(again, PagesNow());
        }
        EXPECT_EQ(moved, c.moves) << c.name;
    }
}

// The y of every slot of every line of a page, as the current page's line tops kept while a page
// is drawn or paginated place it, equals the y a walk from the page's first line gives: on the
// first page and later ones, among rows of other heights and rows whose ink reaches past their
// bands, and after a line's height grows and the tops from it on are forgotten.
TEST_F(SystemsTest, KeptLineTopsPlaceEverySlotWhereAWalkFromThePageStartDoes) {
    const auto slotYs = [](int32_t page, bool kept) {
        std::optional<LineTopsScope> tops;
        if (kept) tops.emplace();
        gCurrentPage = page;
        gPageFirstLine = gPageTable[page].firstLine;
        std::vector<int32_t> ys;
        for (int32_t i = gPageTable[page].firstLine; i <= gPageTable[page].lastLine + 1; ++i) {
            for (const double slot : {0.0, 23.0, 29.0, 44.5}) ys.push_back(LineSlotToY(1, slot, i));
            ys.push_back(static_cast<int32_t>(ShownInkBottom(i)));
        }
        return ys;
    };
    ClearLineLayouts();
    MakeScore(3, 41);
    for (int32_t line = 0; line <= 41; ++line) testworld::Note(gFirstNoteColumn, line, 1, kDurationEighth);
    for (const int32_t tall : {1, 13, 25}) SetItemAttr(gFirstNoteColumn + 4, tall, 16, kAttrCode, kCodeText);
    for (const int32_t line : {2, 3, 14, 26}) gLineLayouts[line].spacingOffset = 40 * line;
    BuildShownLineList();
    ComputeLineHeights(0);
    ASSERT_GE(gLastPageIndex, 2);
    for (int32_t page = 0; page <= 2; ++page) {
        SCOPED_TRACE(::testing::Message() << "page " << page);
        EXPECT_EQ(slotYs(page, true), slotYs(page, false));
        // A line of the page grows while the page's tops are kept: those from it on are found anew.
        const int32_t grown = gPageTable[page].firstLine + 2;
        std::vector<int32_t> before, after;
        {
            const LineTopsScope drawing;
            before = slotYs(page, true);
            gLineLayouts[gShownLineToLine[grown]].spacingOffset += 700;
            SetLineHeight(gShownLineToLine[grown]);
            InvalidateLineTopsFrom(grown);
            after = slotYs(page, true);
        }
        EXPECT_NE(after, before);
        EXPECT_EQ(after, slotYs(page, false));
    }
}

// Three voices, four systems; every cell of column 5 holds a note marked with its line.
class RemoveVoiceTest : public SystemsTest {
protected:
    void SetUp() override {
        SystemsTest::SetUp();
        MakeScore(3, 11);
        for (int l = 0; l <= 11; ++l) {
            SetItemAttr(5, l, 23, 2, -1);
            SetItemAttr(5, l, 23, 3, l + 1);
            gLyricTexts[l] = u"lyric " + std::u16string(1, static_cast<char16_t>(u'a' + l));
            gLineLayouts[l].spacingOffset = 10 * l;
            gLineLayouts[l].text = u"text";
            gLineLayouts[l].page = 100 + l;
        }
        for (int v = 0; v < kVoiceInfoCount; ++v) {
            gSettingsFloats[2200 + v] = static_cast<float>(v);
            gVoiceInfo[v] = VoiceInfo{v == 2 ? kVoiceStaff : kVoiceJianpu,
                                      static_cast<int16_t>(v % 8)};
            gVoiceProgram[v] = 40 + v;
        }
        for (int record : {0, 4500}) {
            MeasureState& s = MeasureStateAt(record);
            s.changeFlag = 1;
            for (int v = 0; v < kMeasureVoiceSlots; ++v) {
                s.voiceProgram[v] = v;
                s.voiceVolume[v] = 100 + v;
                s.DrumMap(10, v) = static_cast<uint8_t>(v);
            }
        }
        MeasureStateAt(7).voiceProgram[2] = 77;  // a record not in force stays as it is
        BeginUndoStep();
        RecordCellForUndo(5, 4);
    }
    static int Marker(int line) { return GetItemAttr(5, line, 23, 3); }
};

TEST_F(RemoveVoiceTest, LaterLinesMoveUpAndTheVacatedLinesAreEmptied) {
    RemoveVoice(4);  // voice 1
    EXPECT_EQ(gVoiceCount, 2);
    EXPECT_EQ(gSettingsFloats[kSettingLastLine], 7.0f);
    const int movedFrom[] = {0, 2, 3, 5, 6, 8, 9, 11};
    for (int d = 0; d < 8; ++d) {
        EXPECT_EQ(Marker(d), movedFrom[d] + 1) << d;
        EXPECT_EQ(gLyricTexts[d], u"lyric " + std::u16string(1, static_cast<char16_t>(u'a' + movedFrom[d])));
        EXPECT_EQ(gLineLayouts[d].spacingOffset, 10 * movedFrom[d]) << d;
        EXPECT_EQ(gLineLayouts[d].page, 100 + d) << d;  // its place on a page stays
    }
    for (int l = 8; l <= 11; ++l) {
        EXPECT_EQ(gCellGrid(5, l).itemCount, 0) << l;
        EXPECT_TRUE(gLyricTexts[l].empty()) << l;
        EXPECT_TRUE(gLineLayouts[l].text.empty()) << l;
    }
}

TEST_F(RemoveVoiceTest, VoiceSettingsOfEveryRecordAndVoiceMoveDown) {
    RemoveVoice(1);
    EXPECT_EQ(gVoiceInfo[1].notationType, kVoiceStaff);
    EXPECT_EQ(gVoiceInfo[1].staffLineCount, 2);
    EXPECT_EQ(gVoiceInfo[25].staffLineCount, 26 % 8);
    EXPECT_EQ(gSettingsFloats[2200 + 1], 2.0f);
    EXPECT_EQ(gSettingsFloats[2200 + 30], 31.0f);
    EXPECT_EQ(gVoiceProgram[1], 42);
    for (int record : {0, 4500}) {
        const MeasureState& s = gMeasureStates[record];
        EXPECT_EQ(s.voiceProgram[0], 0) << record;
        EXPECT_EQ(s.voiceProgram[1], 2) << record;
        EXPECT_EQ(s.voiceProgram[25], 26) << record;
        EXPECT_EQ(s.voiceVolume[31], 132) << record;
        EXPECT_EQ(s.DrumMap(10, 21), 22) << record;
    }
    EXPECT_EQ(gMeasureStates[7].voiceProgram[2], 77);
    EXPECT_EQ(gMeasureStates[7].voiceProgram[1], 0);
}

TEST_F(RemoveVoiceTest, UndoHistoryIsDroppedAndTheOnlyVoiceStays) {
    EXPECT_TRUE(Window().undofh.Enabled);
    RemoveVoice(0);
    EXPECT_FALSE(Window().undofh.Enabled);
    EXPECT_EQ(gUndoIndex, 0);
    UndoStep();  // nothing left to write into the moved lines
    EXPECT_EQ(Marker(4), 8);
    MakeScore(1, 3);
    SetItemAttr(5, 2, 23, 2, -1);
    RemoveVoice(2);
    EXPECT_EQ(gVoiceCount, 1);
    EXPECT_EQ(gSettingsFloats[kSettingLastLine], 3.0f);
    EXPECT_EQ(gCellGrid(5, 2).itemCount, 1);
}

TEST_F(RemoveVoiceTest, ThePageScrollBarFollowsTheShorterScore) {
    gCurrentPage = 4;
    RemoveVoice(2);
    EXPECT_EQ(Window().VScroll1.Value, 2);  // (2 - 1) * 4 / 2
}

}  // namespace
}  // namespace notarion::testing
