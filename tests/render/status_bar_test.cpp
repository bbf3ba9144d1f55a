/*
 * Checks the status bar's panel texts, the page number drawn at the foot of a page and the number
 * format of StatusNumber. The fixture tests set global state such as language, page indexes and
 * zoom, call the refresh or drawing function, then compare the panels or the text calls recorded
 * by the screen and preview devices.
 */
#include "render/status_bar.h"

#include <gmock/gmock.h>

#include "model/measure_check.h"
#include "model/score_window.h"
#include "page_fixture.h"

namespace notarion {
namespace {

using ::testing::ElementsAre;

class StatusBarTest : public PageFixture {
protected:
    void TearDown() override {
        // The start page is a global, so a value left by one test would reach the next and
        // suppress its printed page number.
        gStartPage = 0;
        PageFixture::TearDown();
    }
    const std::u16string& Panel(int p) { return Window().StatusBar1.Panels[p]; }
};

TEST_F(StatusBarTest, PanelsInTheInterfaceLanguage) {
    struct Case {
        int32_t language;
        float tempo;
        int voices, page, lastPage;
        std::vector<std::u16string> panels;  // 2 to 6
    };
    const std::vector<Case> cases = {
        {0, 72, 3, 0, 4, {u"速度: 72", u"节奏: 4/ 4", u"共 3个声部", u"第 1页", u"共 5页"}},
        {1, 72.5f, 32, 9, 11, {u"速度: 72.5", u"節奏: 4/ 4", u"共 32個聲部", u"第 10頁", u"共 12頁"}},
    };
    for (const Case& c : cases) {
        gLanguage = c.language;
        ApplyGlobalTexts();
        gSettingsFloats[kSettingTempo] = c.tempo;
        gSettingsFloats[kSettingMeterNumerator] = 4;
        gSettingsFloats[kSettingMeterDenominator] = 4;
        gVoiceCount = c.voices;
        // Page indexes count from 0 and the panels from 1: index 9 of last index 11 reads as page
        // 10 of 12.
        gCurrentPage = c.page;
        gLastPageIndex = c.lastPage;
        Window().StatusBar1.Panels[1] = u"kept";
        RefreshStatusBar();
        for (int p = 2; p <= 6; ++p) EXPECT_EQ(Panel(p), c.panels[static_cast<size_t>(p - 2)]) << p;
        // Panel 1 belongs to the measure check.
        EXPECT_EQ(Panel(1), u"kept");
    }
    gLanguage = 0;
    ApplyGlobalTexts();
}

TEST_F(StatusBarTest, PageNumberAtTheFootOfThePage) {
    gZoomedPaperWidth = 12000;
    gZoomedPaperHeight = 16800;
    gZoomedMarginBottom = 1200;
    gPageNumberOffsetX = 30;
    for (float zoom : {1.0f, 2.0f}) {
        gZoom = zoom;
        gCurrentPage = 0;
        // ElementsAre accepts exactly one text call, so the call recorded at the previous zoom has
        // to go first.
        screen.ClearCalls();
        DrawPageNumber();
        // Half the paper width, less 200 per zoom step, plus the offset: 5830 at zoom 1, 5630 at
        // zoom 2.
        const int x = Px(6000 - 200 * zoom + 30);
        EXPECT_THAT(Matching(screen, "text"),
                    ElementsAre("text " + std::to_string(x) + "," + std::to_string(Px(15600)) +
                                " [32,31532,32,49,39029] 宋体 9 c0,0,0"));
    }
}

TEST_F(StatusBarTest, PrintsWithAStartPageNumberTheirOwnPages) {
    UsePreview();
    gStartPage = 3;
    DrawPageNumber();
    EXPECT_EQ(preview.Count("text"), 0);
    gStartPage = 0;
    DrawPageNumber();
    EXPECT_EQ(preview.Count("text"), 1);
    // The screen numbers its pages whatever the start page.
    gDrawingToPrint = 0;
    gStartPage = 3;
    DrawPageNumber();
    EXPECT_EQ(screen.Count("text"), 1);
}

TEST(StatusNumber, BlankForTheSignAndNoTrailingZeros) {
    EXPECT_EQ(StatusNumber(72), u" 72");
    EXPECT_EQ(StatusNumber(72.5), u" 72.5");
    EXPECT_EQ(StatusNumber(-3), u"-3");
    // 72.3f widened to double is about 72.300003, so the format must round that tail away.
    EXPECT_EQ(StatusNumber(static_cast<double>(72.3f)), u" 72.3");
}

}  // namespace
}  // namespace notarion
