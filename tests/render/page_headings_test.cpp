#include "render/page_headings.h"

#include <limits>

#include "layout/page_coords.h"
#include "model/measures.h"
#include "painter_fixture.h"
#include "platform/msgbox.h"
#include "render/key_time_marks.h"
#include "texts/global_texts.h"
#include "texts/instrument_names.h"
#include "texts/language.h"

namespace notarion {
namespace {

class PageHeadingsTest : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        gLanguage = 0;
        ApplyGlobalTexts();
        gShowTimbre = 0;
        gShowMeterChanges = 0;
        gPageOptions[11] = 1;
        for (auto& t : gTimbreMarkTexts) t.clear();
        ResetPageTextNotice();
        measure_.measure.width = [](std::u16string_view text) { return 100.0f * text.size(); };
    }
    void TearDown() override {
        gShowTimbre = 0;
        for (auto& t : gTimbreMarkTexts) t.clear();
        PainterFixture::TearDown();
    }
    static std::vector<std::u16string> Strings(const RecordingDevice& d) {
        std::vector<std::u16string> out;
        for (const auto& t : Texts(d)) out.push_back(t.text);
        return out;
    }

private:
    ScopedWindowTextMeasure measure_;
};

TEST_F(PageHeadingsTest, TitleIsCentredByItsCodePageBytes) {
    struct Case {
        std::u16string title;
        int bytes;
        int32_t offset;
    };
    const Case cases[] = {{u"我的祖国之歌", 12, 0}, {u"Song", 4, 0}, {u"中A", 3, 100}};
    for (const auto& c : cases) {
        screen.ClearCalls();
        gScoreTitle = c.title;
        gPageOptions[17] = c.offset;
        DrawScoreHeadings();
        const auto texts = Texts(screen);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.title);
        EXPECT_EQ(texts[0].x, Px(RoundToLong(c.offset + ColumnToX(27, 17) - 85.0 * c.bytes)));
        EXPECT_EQ(texts[0].y, Px(gZoomedTitleTop + gZoomedMarginTop));
        EXPECT_EQ(texts[0].points, 20);
    }
}

// A score file may store any Long as the title's offsets: the title then stands at the margin on
// that side (it stays on the paper), never wrapped round to the other.
TEST_F(PageHeadingsTest, ExtremeStoredTitleOffsetsStayOnTheirSide) {
    gScoreTitle = u"T";
    for (int32_t v : {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(v);
        screen.ClearCalls();
        gPageOptions[16] = v;
        gPageOptions[17] = v;
        DrawScoreHeadings();
        const auto texts = Texts(screen);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].y > 0, v > 0);
        EXPECT_EQ(texts[0].x > Px(ColumnToX(27, 17)), v > 0);
        EXPECT_GE(texts[0].x, Px(gZoomedMarginLeft));
    }
    gPageOptions[16] = gPageOptions[17] = 0;
}

TEST_F(PageHeadingsTest, AuthorLinesOnlyWhenFilledAndOnlyOnTheFirstPage) {
    struct Case {
        const char* name;
        std::u16string composer, lyricist;
        int32_t pageFirstLine, currentPage;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"both", u"作曲：张三", u"作词：李四", 0, 0, {u"作曲：张三", u"作词：李四", u"T"}},
        {"labels", u"作曲：", u"作词：", 0, 0, {u"T"}},
        {"zero and empty", u"0", u"", 0, 0, {u"T"}},
        {"later page", u"甲", u"乙", 12, 1, {}},
    };
    gScoreTitle = u"T";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.ClearCalls();
        gComposerText = c.composer;
        gLyricistText = c.lyricist;
        gPageFirstLine = c.pageFirstLine;
        gCurrentPage = c.currentPage;
        DrawScoreHeadings();
        EXPECT_EQ(Strings(screen), c.texts);
    }
    gPageFirstLine = 0;
    gCurrentPage = 0;
    // The lyricist line stands 1.2 digit heights above the composer line, both at column 48.
    screen.ClearCalls();
    gComposerText = u"甲";
    gLyricistText = u"乙";
    DrawScoreHeadings();
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].x, Px(ColumnToX(48, 17)));
    EXPECT_EQ(texts[1].x, texts[0].x);
    const double h = 1.5 * 10 * 15 * 20 / 15.0 / 20;  // recorder: 1.5 px per point of 10 points
    EXPECT_EQ(texts[0].y, Px(RoundToLong(195 + 1.2 * h * 15 + gZoomedAuthorTop + gZoomedMarginTop)));
    EXPECT_EQ(texts[1].y, Px(195 + gZoomedAuthorTop + gZoomedMarginTop));
    // Options 6 and 7 unticked: nothing.
    screen.ClearCalls();
    gPageOptions[6] = 1;
    gPageOptions[7] = 1;
    DrawScoreHeadings();
    EXPECT_EQ(screen.Count("text"), 0);
}

TEST_F(PageHeadingsTest, FreeTextInItsOwnFontAndTheNoticeOncePerPrint) {
    gPageTable[0].freeText = u"第一行\r\n第二行";
    gPageTable[0].freeTextSize = 14;
    gPageTable[0].freeTextFont = u"黑体";
    gPageTable[0].freeTextBold = 1;
    // Neither the margins nor the page shifts move it: its origin is the page's corner, where the
    // page-text window's box begins.
    ASSERT_GT(gZoomedMarginLeft, 0);
    ASSERT_GT(gZoomedMarginTop, 0);
    gPageShiftX = 300;
    gPageShiftY = 450;
    DrawPageFreeText();
    gPageShiftX = gPageShiftY = 0;
    auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"第一行");
    EXPECT_EQ(texts[0].x, 0);
    EXPECT_EQ(texts[0].y, 0);
    EXPECT_EQ(texts[1].x, 0);
    EXPECT_GT(texts[1].y, texts[0].y);
    EXPECT_EQ(texts[0].face, "黑体");
    EXPECT_EQ(texts[0].points, 14);
    EXPECT_TRUE(texts[0].bold);
    EXPECT_FALSE(screen.Font().bold);
    EXPECT_TRUE(boxes.boxes.shown.empty());

    // A print: the headings and the free text of two pages, one notice.
    UsePreview();
    DrawScoreHeadings();
    DrawPageFreeText();
    DrawPageFreeText();
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgPageTextPrintNotice);
    EXPECT_EQ(Texts(preview).size(), 1u + 2 * 2);  // the title, then the free text of each page
    ResetPageTextNotice();
    DrawPageFreeText();
    EXPECT_EQ(boxes.boxes.shown.size(), 2u);
}

// Text typed at the paper's edge, or beyond it, stays where it was typed: blanks and empty lines
// place it, nothing pulls it in.
TEST_F(PageHeadingsTest, FreeTextAtThePapersEdgeIsNotMovedIn) {
    const std::u16string blanks(400, u' ');
    gPageTable[0].freeText = u"\r\n\r\n" + blanks + u"边";
    DrawPageFreeText();
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[2].text, blanks + u"边");
    EXPECT_EQ(texts[2].x, 0);
    EXPECT_GT(texts[2].y, texts[1].y);
    EXPECT_GT(texts[1].y, texts[0].y);
}

TEST_F(PageHeadingsTest, FreeTextWithoutFontKeepsTheTargetsFont) {
    screen.SetFont(FontSpec{u"楷体", 11});
    gPageTable[0].freeText = u"x";
    DrawPageFreeText();
    const auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].face, "楷体");
    EXPECT_EQ(texts[0].points, 11);
}

TEST_F(PageHeadingsTest, RowLabelsAreStackedBeforeTheRowHead) {
    gTimbreMarkTexts[0] = u"笛子";
    gLineLayouts[0].text = u"Fl";
    DrawRowVoiceLabel(0, 0);
    auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"笛子");
    // Each ends 180 twips before the row head by its width as drawn: two characters of 10 points
    // at 0.6 pixels per point, 180 twips (not the main window's measure of 200).
    EXPECT_EQ(texts[0].x, Px(RoundToLong(ColumnToX(2, 0) - 180 - 180)));
    EXPECT_EQ(texts[0].y, Px(LineSlotToY(0, 22, 0)));
    EXPECT_EQ(texts[1].x, Px(RoundToLong(ColumnToX(2, 0) - 180 - 180)));
    EXPECT_GT(texts[1].y, texts[0].y);
    EXPECT_EQ(texts[0].points, 10);

    // Beyond the first system only the line text counts.
    screen.ClearCalls();
    gLineLayouts[3].text = u"";
    gTimbreMarkTexts[3] = u"二胡";
    DrawRowVoiceLabel(3, 3);
    EXPECT_EQ(screen.Count("text"), 0);
}

// A label too long for the room before the row head: on the screen it starts right of the row
// handle (which stands at the left of every row of the page picture) instead of under it; the
// printed page has no handles and keeps the label before the head.
TEST_F(PageHeadingsTest, AScreenLabelTooLongForItsRoomStartsRightOfTheRowHandle) {
    gLineLayouts[0].text = u"一二三四五六七八九十一二";  // twelve characters of 90 twips each
    const double beforeHead = ColumnToX(2, 0) - 12 * 90 - 180;
    ASSERT_LT(beforeHead, kRowHandleLeft + kRowHandleWidth) << "the label would start under the handle";
    DrawRowVoiceLabel(0, 0);
    auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, Px(kRowHandleLeft + kRowHandleWidth + 30));

    UsePreview();
    DrawRowVoiceLabel(0, 0);
    texts = Texts(preview);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, Px(RoundToLong(beforeHead)));
}

TEST_F(PageHeadingsTest, InstrumentListsOfBothScripts) {
    EXPECT_EQ(MelodicInstrumentNames(0).size(), 128u);
    EXPECT_EQ(MelodicInstrumentNames(1).size(), 128u);
    EXPECT_EQ(DrumKitNames(0).size(), 47u);
    EXPECT_EQ(DrumKitNames(1).size(), 47u);
    EXPECT_EQ(MelodicInstrumentNames(0)[0], u"0-大钢琴");
    EXPECT_EQ(MelodicInstrumentNames(1)[0], u"0-大鋼琴");
    EXPECT_EQ(MelodicInstrumentNames(0)[88], u"合成音色 1(新世纪)");
    EXPECT_EQ(MelodicInstrumentNames(0)[127], u"127-枪声");
    EXPECT_EQ(DrumKitNames(0)[0], u"35-Acoustic Bass Drum  低音合成鼓");
    EXPECT_EQ(DrumKitNames(1)[46], u"81-Open Triangle 空心三角鐵");
}

TEST_F(PageHeadingsTest, InstrumentLabelOfAVoice) {
    struct Case {
        int32_t program;
        bool drum;
        std::u16string label;
    };
    const Case cases[] = {{0, false, u"大钢琴"},      {40, false, u"小提琴"},
                          {88, false, u"合成音色 1(新世纪)"},  // no "-": the whole entry
                          {128, false, u""},          {-1, false, u""},
                          {35, true, u"Acoustic Bass Drum  低音合成鼓"},
                          {34, true, u""},            {82, true, u""}};
    for (const auto& c : cases) {
        gVoiceProgram[0] = c.program;
        gVoicePercussion[0] = (c.drum) ? 1 : 0;
        EXPECT_EQ(VoiceInstrumentLabel(0), c.label) << c.program;
    }
}

TEST_F(PageHeadingsTest, InstrumentNameAtTheStartAndWhereItChanges) {
    gShowTimbre = 1;
    gVoiceProgram[0] = 40;
    DrawRowInstrumentName(2, 0, 29, 0);
    auto texts = Texts(screen);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, u"小提琴");
    EXPECT_EQ(texts[0].x, Px(ColumnToX(3, 0)));
    EXPECT_EQ(texts[0].y, Px(LineSlotToY(0, 29, 0)));
    EXPECT_EQ(texts[0].points, 9);
    EXPECT_EQ(screen.Font().face, u"Duduvoz1");

    // At a barline of measure 3: only when the program before it differs.
    gCellGrid(20, 0).measureIndex = 3;
    MeasureStateAt(0).voiceProgram[0] = 40;
    screen.ClearCalls();
    DrawRowInstrumentName(20, 0, 29, 0);
    EXPECT_EQ(screen.Count("text"), 0);
    MeasureStateAt(0).voiceProgram[0] = 0;
    DrawRowInstrumentName(20, 0, 29, 0);
    EXPECT_EQ(Strings(screen), (std::vector<std::u16string>{u"小提琴"}));

    // A program outside the list writes nothing.
    screen.ClearCalls();
    gVoiceProgram[0] = 200;
    DrawRowInstrumentName(2, 0, 29, 0);
    EXPECT_EQ(screen.Count("text"), 0);
}

TEST_F(PageHeadingsTest, MeterChangeIsDrawnEvenWithInstrumentNamesOff) {
    // 6/8 at the opening, 3/4 from the barline in column 10; the settings in force are left at
    // the opening's meter: the records, not they, tell the change.
    SetItemAttr(10, 0, kSlotBarline, kAttrCode, kCodeBarline);
    RenumberMeasures();
    MeasureStateAt(0).changeFlag = 1;
    MeasureStateAt(0).meterNumerator = 6;
    MeasureStateAt(0).meterDenominator = 8;
    MeasureState& change = MeasureStateAt(1);
    change = MeasureStateAt(0);
    change.meterNumerator = 3;
    change.meterDenominator = 4;
    gSettingsFloats[kSettingMeterNumerator] = 6;
    gSettingsFloats[kSettingMeterDenominator] = 8;
    DrawRowInstrumentName(10, 0, 29, 0);
    EXPECT_EQ(Strings(screen), (std::vector<std::u16string>{u" 3", u"—", u" 4"}));
    gSettingsFloats[kSettingMeterNumerator] = 0;
    gSettingsFloats[kSettingMeterDenominator] = 0;
}

}  // namespace
}  // namespace notarion
