#include "files/new_score.h"
#include "layout/layout_params.h"

#include "support/world_fixture.h"

#include "model/line_tables.h"
#include "platform/fonts.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

// A new score as the start-up and the new-score reset leave it (the test world), with no page
// options set and only the interface face installed.
class LayoutParamsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gPageOptions.fill(0);
        fonts.names = {u"宋体"};
        LoadUiFonts();
        ComputeZoomedLayout();
    }

    void Zoom(float zoom) {
        gZoom = zoom;
        ComputeZoomedLayout();
    }

};

TEST_F(LayoutParamsTest, ZoomOneIsTheIdentity) {
    gPageOptions[20] = 100;
    ComputeZoomedLayout();
    const std::pair<int32_t, int32_t> pairs[] = {
        {gZoomedPaperWidth, gSavedPaperWidth},       {gZoomedPaperHeight, gSavedPaperHeight},
        {gZoomedTypeAreaWidth, gSavedTypeAreaWidth}, {gZoomedTypeAreaHeight, gSavedTypeAreaHeight},
        {gZoomedMarginTop, gSavedMarginTop},         {gZoomedMarginBottom, gSavedMarginBottom},
        {gZoomedMarginLeft, gSavedMarginLeft},       {gZoomedMarginRight, gSavedMarginRight},
        {gZoomedTitleTop, gSavedTitleTop},           {gZoomedScoreTop, gSavedScoreTop},
        {gZoomedAuthorTop, gSavedAuthorTop},         {gZoomedTempoTop, gSavedTempoTop},
        {gZoomedKeyTop, gSavedKeyTop},               {gZoomedTitleTopAlt, gSavedTitleTopAlt},
        {gZoomedPageNumberBottom, gSavedPageNumberBottom},
        {gZoomedFirstRowTop, gSavedFirstRowTop},     {gZoomedMetric3060, gSavedMetric3060},
        {gFirstColumn, 2},                           {gFirstNoteColumn, 3},
        {gEndColumn, 57},                            {gZoomedNotesPerRow, 54},
        {gZoomedLineSpacing, 1440},                  {gZoomedLineHeight, 1540},
    };
    for (size_t i = 0; i < std::size(pairs); ++i) EXPECT_EQ(pairs[i].first, pairs[i].second) << i;
    EXPECT_FLOAT_EQ(gLineUnit, 60.0f);
    EXPECT_FLOAT_EQ(gZoomedNoteSpacingX, 180.0f);
    for (int role = 1; role <= kFontRoleCount; ++role) {
        EXPECT_EQ(gZoomedFonts[role].face, gSavedFonts[role].face) << role;
        EXPECT_FLOAT_EQ(gZoomedFonts[role].size, gSavedFonts[role].size) << role;
    }
    for (int i = 0; i < kLineWidthCount; ++i) {
        if (i != 5 && i != 20 && i != 21) {  // never zoomed
            EXPECT_EQ(gLineWidths[i], gSavedLineWidths[i]) << i;
        }
    }

    gStaffLineSpacingFactor = 1.5f;
    ComputeZoomedLayoutMetrics();
    EXPECT_FLOAT_EQ(gLineUnit, 90.0f);
}

TEST_F(LayoutParamsTest, ZoomHalfRoundsHalfToEven) {
    Zoom(0.5f);
    EXPECT_EQ(gZoomedPaperHeight, 8422);  // 8422.5
    EXPECT_EQ(gZoomedPaperWidth, 5955);
    EXPECT_EQ(gZoomedTypeAreaWidth, 5188);  // 5187.5
    EXPECT_EQ(gZoomedMarginBottom, 622);    // 622.5
    EXPECT_EQ(gZoomedLineSpacing, 720);
    EXPECT_EQ(gZoomedFirstRowTop, 1290);
    EXPECT_FLOAT_EQ(gLineUnit, 30.0f);
    EXPECT_FLOAT_EQ(gZoomedNoteSpacingX, 90.0f);
    EXPECT_EQ(gFirstColumn, 2);  // columns do not zoom
    EXPECT_EQ(gEndColumn, 57);

    // The rounding examples of the layout rules.
    struct Case {
        int32_t saved;
        float zoom;
        int32_t zoomed;
    } cases[] = {{15313, 0.5f, 7656}, {3535, 0.5f, 1768}, {1545, 0.25f, 386}, {3095, 0.25f, 774}};
    for (const Case& c : cases) {
        gSavedScoreTop = c.saved;
        Zoom(c.zoom);
        EXPECT_EQ(gZoomedScoreTop, c.zoomed) << c.saved << " x " << c.zoom;
    }

    // The line spacing that SetDefaultLayoutMetrics gives follows the current zoom.
    gZoom = 0.5f;
    SetDefaultLayoutMetrics();
    EXPECT_EQ(gZoomedLineSpacing, 720);
}

TEST_F(LayoutParamsTest, FontSizesZoomWithFractionExceptStaffSymbols) {
    Zoom(1.25f);
    EXPECT_FLOAT_EQ(gZoomedStaffSymbolFont.size, 25.0f);
    Zoom(1.1f);
    EXPECT_FLOAT_EQ(gZoomedStaffSymbolFont.size, 22.0f);
    EXPECT_FLOAT_EQ(gZoomedJianpuNoteFont.size, 15.4f);
    gSavedStaffSymbolFont.size = 21;
    Zoom(0.5f);
    EXPECT_FLOAT_EQ(gZoomedStaffSymbolFont.size, 10.0f);  // 10.5 to even
    EXPECT_FLOAT_EQ(gZoomedOrnamentFont.size, 10.0f);
    EXPECT_FLOAT_EQ(gZoomedGraceNoteFont.size, 3.5f);
}

TEST_F(LayoutParamsTest, LineWidthsFollowTheirOwnRules) {
    gLineWidths[5] = 77;
    gLineWidths[20] = 78;
    gLineWidths[21] = 79;
    gPaperScale = 0.5f;
    Zoom(3.0f);
    EXPECT_EQ(gLineWidths[0], 2);   // 1 x 3 x 0.5 = 1.5
    EXPECT_EQ(gLineWidths[3], 6);   // 4 x 3 x 0.5
    EXPECT_EQ(gLineWidths[4], 0);   // 1 x 0.5, no zoom
    EXPECT_EQ(gLineWidths[6], 6);   // 2 x 3, no paper scale
    EXPECT_EQ(gLineWidths[13], 3);  // 2 x 3 x 0.5
    EXPECT_EQ(gLineWidths[22], 6);
    EXPECT_EQ(gLineWidths[27], 2);  // 1 x 3 x 0.5 = 1.5
    EXPECT_EQ(gLineWidths[5], 77);
    EXPECT_EQ(gLineWidths[20], 78);
    EXPECT_EQ(gLineWidths[21], 79);

    gPaperScale = 1.0f;
    for (float zoom : {0.25f, 1.0f, 2.5f}) {
        Zoom(zoom);
        EXPECT_EQ(gLineWidths[4], 1) << zoom;
    }
}

TEST_F(LayoutParamsTest, MetricsCommitKeepsColumnsOnZeroOnly) {
    CopyCommittedMetricsToWorking();
    EXPECT_EQ(gWorkEndColumn, 57);
    EXPECT_EQ(gWorkMetric1200, 1200);
    EXPECT_FLOAT_EQ(gWorkNoteSpacingY, 60.0f);

    gWorkFirstColumn = 0;
    gWorkFirstNoteColumn = 0;
    gWorkFirstNoteColumnReal = 0.0f;
    gWorkEndColumn = 0;
    gWorkTitleTop = 0;
    gWorkNoteSpacingX = 200;
    gWorkNotesPerRow = 40;
    EXPECT_EQ(gSavedNotesPerRow, 54);  // nothing changes before the commit
    CommitWorkingMetrics();
    EXPECT_EQ(gSavedFirstColumn, 2);
    EXPECT_EQ(gSavedFirstNoteColumn, 3);
    EXPECT_FLOAT_EQ(gSavedFirstNoteColumnReal, 3.0f);
    EXPECT_EQ(gSavedEndColumn, 0);
    EXPECT_EQ(gSavedTitleTop, 0);
    EXPECT_FLOAT_EQ(gSavedNoteSpacingX, 200.0f);
    EXPECT_EQ(gSavedNotesPerRow, 40);
    EXPECT_EQ(gZoomedNotesPerRow, 54);  // until the zoomed copy is recomputed
    ComputeZoomedLayoutMetrics();
    EXPECT_EQ(gZoomedNotesPerRow, 40);
    EXPECT_EQ(gDefaultNotesPerRow, 54);  // the default copy keeps the built-in values

    gWorkFirstColumn = 4;
    gWorkFirstNoteColumnReal = 5.5f;
    CommitWorkingMetrics();
    EXPECT_EQ(gSavedFirstColumn, 4);
    EXPECT_FLOAT_EQ(gSavedFirstNoteColumnReal, 5.5f);
}

TEST_F(LayoutParamsTest, PageCopiesElevenFieldsNeverTheRightMarginCopy) {
    gSavedPaperName = u"A4";
    CopyAllCommittedToWorking();
    EXPECT_EQ(gPaperName, u"A4");
    EXPECT_EQ(gPaperHeight, 16845);
    EXPECT_EQ(gMarginLeftCopy, 690);
    EXPECT_EQ(gTypeAreaHeight, 16115);

    gPaperName = u"16K";
    gPaperWidth = 10000;
    gMarginRight = 500;
    gMarginRightCopy = 444;
    CommitWorkingPage();
    EXPECT_EQ(gSavedPaperName, u"16K");
    EXPECT_EQ(gSavedPaperWidth, 10000);
    EXPECT_EQ(gSavedMarginRight, 500);
    ComputeZoomedPageGeometry();
    EXPECT_EQ(gZoomedPaperName, u"16K");
    EXPECT_EQ(gZoomedMarginRight, 500);

    CopyCommittedPageToWorking();
    EXPECT_EQ(gMarginRightCopy, 444);  // working only, left alone by both directions

    // The default geometry leaves the paper name alone.
    SetDefaultPageGeometry();
    EXPECT_EQ(gSavedPaperName, u"16K");
    EXPECT_EQ(gSavedPaperWidth, 11910);
}

TEST_F(LayoutParamsTest, FontRoleWithEmptyWorkingFaceIsNotCommitted) {
    CopyCommittedFontsToWorking();
    EXPECT_EQ(gWorkStaffSymbolFont.face, u"Duduvoz1");
    gWorkLyricFont.face.clear();
    gWorkLyricFont.size = 30;
    gWorkLyricFont.bold = -1;
    gWorkTitleFont = {u"黑体", 24.5f, -1};
    CommitWorkingFonts();
    EXPECT_EQ(gSavedLyricFont.face, u"宋体");
    EXPECT_FLOAT_EQ(gSavedLyricFont.size, 10.0f);
    EXPECT_EQ(gSavedLyricFont.bold, 0);
    EXPECT_EQ(gSavedTitleFont.face, u"黑体");
    EXPECT_FLOAT_EQ(gSavedTitleFont.size, 24.5f);
    EXPECT_EQ(gSavedTitleFont.bold, -1);
}

TEST_F(LayoutParamsTest, MissingFacesAreReplacedInTheZoomedCopyOnly) {
    ScopedMessageBoxes boxes;
    fonts.names = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};
    gSavedKeyTempoFont = {u"Gone Face", 12, -1};
    gSavedMeasureNumberFont.bold = -1;
    gSavedTitleFont = {u"zizov3i", 20, -1};  // compared with letter case
    gSavedAuthorFont.face = u"Also Gone";    // never replaced
    gSavedStaffSymbolFont.face = u"Missing Music";  // never replaced
    ComputeZoomedFonts();
    ReplaceMissingFonts();

    ASSERT_EQ(boxes.boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFontNotFound + u"zizov3i");
    EXPECT_EQ(boxes.boxes.shown[1].text, gMsgFontNotFound + u"Gone Face");
    EXPECT_EQ(boxes.boxes.shown[1].buttons, MsgButtons::Ok);
    EXPECT_EQ(gMsgFontNotFound, u"无法找到字体如果是office下的字体建议安装相应的字库");

    EXPECT_EQ(gZoomedTitleFont.face, gDefaultFontName);
    EXPECT_EQ(gZoomedTitleFont.bold, 0);
    EXPECT_EQ(gZoomedKeyTempoFont.face, gDefaultChineseFontName);
    EXPECT_EQ(gZoomedKeyTempoFont.bold, 0);
    EXPECT_FLOAT_EQ(gZoomedKeyTempoFont.size, 12.0f);
    // Role 8 is examined with its own face and keeps its bold flag.
    EXPECT_EQ(gZoomedMeasureNumberFont.face, u"宋体");
    EXPECT_EQ(gZoomedMeasureNumberFont.bold, -1);
    EXPECT_EQ(gZoomedAuthorFont.face, u"Also Gone");
    EXPECT_EQ(gZoomedStaffSymbolFont.face, u"Missing Music");
    // The committed copy keeps the names the score file saves again.
    EXPECT_EQ(gSavedKeyTempoFont.face, u"Gone Face");
    EXPECT_EQ(gSavedKeyTempoFont.bold, -1);

    boxes.boxes.shown.clear();
    ReplaceMissingFonts();
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

// A score naming Windows faces draws with their installed free stand-ins and shows no warning;
// a face neither installed nor in the map is still reported.
TEST_F(LayoutParamsTest, WindowsFacesDrawWithTheirFreeStandInsWithoutAWarning) {
    ScopedMessageBoxes boxes;
    fonts.names = {u"Noto Serif CJK SC", u"Noto Sans CJK SC", u"AR PL UKai CN", u"ZIZOV3I"};
    gSavedTitleFont = {u"黑体", 20, -1};
    gSavedLyricFont = {u"宋体", 10, 0};
    gSavedKeyTempoFont = {u"楷体_GB2312", 12, 0};
    gSavedPageNumberFont = {u"Microsoft YaHei", 9, 0};
    gSavedMeasureNumberFont = {u"Unknown Face", 15, 0};
    gSavedJianpuNoteFont = {u"ZIZOV3I", 14, 0};
    ComputeZoomedFonts();
    ReplaceMissingFonts();

    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFontNotFound + u"Unknown Face");
    EXPECT_EQ(gZoomedTitleFont.face, u"Noto Sans CJK SC");
    EXPECT_EQ(gZoomedTitleFont.bold, -1);  // a mapped face keeps its bold flag
    EXPECT_EQ(gZoomedLyricFont.face, u"Noto Serif CJK SC");
    EXPECT_EQ(gZoomedKeyTempoFont.face, u"AR PL UKai CN");
    EXPECT_EQ(gZoomedPageNumberFont.face, u"Noto Sans CJK SC");
    // What the score file saves again is the name it named.
    EXPECT_EQ(gSavedTitleFont.face, u"黑体");
    EXPECT_EQ(gSavedKeyTempoFont.face, u"楷体_GB2312");
}

TEST_F(LayoutParamsTest, InterfaceFontsFollowTheLanguage) {
    gLanguage = 1;
    fonts.names = {u"SimSun"};
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"SimSun");
    EXPECT_EQ(gSavedJianpuNoteFont.bold, -1);
    EXPECT_EQ(gSavedJianpuNoteFont.face, u"ZIZOV3I");
    EXPECT_EQ(gSavedOrnamentFont.face, u"Duduvoz1");
    EXPECT_EQ(gSavedPageNumberFont.face, u"SimSun");
    fonts.names = {u"MingLiU"};
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"MingLiU");
    gLanguage = 0;
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"Noto Serif CJK SC");  // "宋体" is not installed here
    fonts.names = {u"宋体"};
    LoadUiFonts();
    EXPECT_EQ(gDefaultFontName, u"宋体");
    EXPECT_EQ(gSavedJianpuNoteFont.bold, 0);
    EXPECT_EQ(gDefaultChineseFontName, u"ZIZOV3I");
}

}  // namespace
}  // namespace notarion
