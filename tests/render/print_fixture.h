#pragma once
// A numbered score of one voice and 25 lines on a simple page: every line is 1000 twips high
// and a page holds ten lines, so the score has three pages (lines 0-9, 10-19, 20-24). The page
// body is drawn by a hook that writes "BodyA", "BodyB"... for pages 0, 1... and the page's own number, and remembers
// the error-check flag it saw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "support/test_world.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "render/print_pages.h"
#include "render/render_device.h"
#include "render/status_bar.h"
#include "support/simple_page.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion::testing {

struct BodyDraw {
    int32_t page;
    int32_t errorCheck;
    int32_t drawingToPrint;
};
inline std::vector<BodyDraw> gBodyDraws;

// Draws the body of the current page as the page redraw would: a marker text and the page's
// own number at its foot.
inline void DrawTestBody(int32_t) {
    gBodyDraws.push_back({gCurrentPage, gErrorCheckOn, gDrawingToPrint});
    if (gDrawingToPrint == 0) return;
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(12);
    const std::string marker = "Body" + std::string(1, static_cast<char>('A' + gCurrentPage));
    PrintStringAt(1440, 1440, std::u16string(marker.begin(), marker.end()));
    DrawPageNumber();
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world's own reset first: a drawing target another test pointed at its own device
        // must not be drawn on here.
        testworld::ResetWorld();
        gScreenTwipsPerPixel = 15;
        testworld::UseSimplePage();
        gZoomedPaperWidth = 11906;
        gPageShiftX = 0;
        gStartPage = 0;
        gErrorCheckOn = 0;
        gPageNumberOffsetX = 0;
        gDefaultFontName = u"Noto Sans CJK SC";
        gZoomedPageNumberFont.size = 10.0f;
        gOrientation = u"纵向";
        ClearLineLayouts();
        ClearMeasureStates();
        gLanguage = 0;
        ApplyGlobalTexts();
        MakeScore(1, 24);
        gSettingsFloats[kSettingPreviewPage] = 0;
        gBodyDraws.clear();
        keptRedraw_ = PrintRedrawPage;
        PrintRedrawPage = &DrawTestBody;
        gPrintMode = kPrintModePrinter;
        gTargetIsPrinter = -1;
        gPrintSurface = nullptr;
    }
    void TearDown() override {
        PrintRedrawPage = keptRedraw_;
        gPrintSurface = nullptr;
        gTargetIsPrinter = 0;
        gDrawingToPrint = 0;
    }

    static void MakeScore(int voices, int lastLine) {
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gEndColumn = 57;
        gVoiceCount = voices;
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        ResetItemPool();
        AllocateCellGrid(lastLine + 32);
        for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceJianpu, 0};
        CreateUndoRings();
        ResetUndoRings();
        BuildShownLineList();
        ComputeLineHeights(0);
    }

    RecordingPrintJobWindow& Job() { return job_.window; }
    ScriptedMessageBoxes& Boxes() { return boxes_.boxes; }
    RecordingScoreWindow& Window() { return window_.window; }

private:
    void (*keptRedraw_)(int32_t) = nullptr;
    ScopedPrintJobWindow job_;
    ScopedMessageBoxes boxes_;
    ScopedScoreWindow window_;
};

}  // namespace notarion::testing
