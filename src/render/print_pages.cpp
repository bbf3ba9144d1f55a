#include "render/print_pages.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/untouched_rows.h"
#include "platform/msgbox.h"
#include "render/glyph_cache.h"
#include "render/page_headings.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "render/status_bar.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int16_t gPrintMode = kPrintModePrinter;

namespace {

// Page option 5 is 0 while the layout centre's box "打印页码" is ticked.
constexpr int kPageOptionNoPageNumber = 5;
// The page number stands this many twips (times the zoom) left of the page's centre line.
constexpr double kPageNumberLeftOfMiddle = 200;
// The repeat-sign drawing step a print run draws with when none is set.
constexpr int32_t kPrintRepeatDrawStep = 8;
constexpr std::u16string_view kPortrait = u"纵向";

RecordingPrintJobWindow gDefaultPrintJobWindow;
PrintJobWindow* gPrintJobWindow = nullptr;
PrintJobWindow* gInstalledPrintJobWindow = nullptr;


// The last page that holds a row of the score: the pages after the final barline's system hold
// nothing the redraw draws (not even their number), and are no pages of the printed score.
int32_t LastPrintedPage() {
    FollowFinalBarline();
    const int32_t last = LastLineOfSystem(gRowEditFirst);
    int32_t page = std::max(gLastPageIndex, 0);
    while (page > 0 && gPageTable[page].firstLine > last) --page;
    return page;
}

int32_t ClampPage(int32_t page) { return std::clamp(page, 0, LastPrintedPage()); }

// The screen again after a print run: its page, the main window's layout and a full redraw.
void RedrawScreen(PrintJobWindow& window) {
    gDrawingToPrint = 0;
    window.LayoutMainWindow();
    PrintRedrawPage(0);
}

// The start-page number at the foot of the printed page, where the page's own number stands.
void PrintStartPageNumber(int32_t page) {
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(gZoomedPageNumberFont.size * gFontZoom);
    const double x = gZoomedPaperWidth / 2.0 - gZoom * kPageNumberLeftOfMiddle + gPageNumberOffsetX;
    SetTargetCurrentX(RoundToLong(x));
    SetTargetCurrentY(RoundToLong(static_cast<double>(gZoomedPaperHeight) - gZoomedMarginBottom));
    if (gStartPage != 0) PrintOnTarget(StartPageLabel(gStartPage, page));
}

bool SurfaceFailed() { return gPrintSurface != nullptr && gPrintSurface->HasFailed(); }

}  // namespace

void RedrawWholeOrPartOfPage(int32_t position) {
    int32_t a = 0, b = 0, c = 0, p = position;
    RedrawPage(a, b, c, p);
}

void (*PrintRedrawPage)(int32_t position) = &RedrawWholeOrPartOfPage;

PrintJobWindow& CurrentPrintJobWindow() {
    if (gPrintJobWindow != nullptr) return *gPrintJobWindow;
    return gInstalledPrintJobWindow != nullptr ? *gInstalledPrintJobWindow : gDefaultPrintJobWindow;
}
void SetDefaultPrintJobWindow(PrintJobWindow* window) { gInstalledPrintJobWindow = window; }
void SetPrintJobWindow(PrintJobWindow* window) { gPrintJobWindow = window; }

void RecordingPrintJobWindow::ShowStartPageDialog() {
    ++startPageDialogs;
    gStartPage = startPageAnswer < 0 ? 0 : startPageAnswer;
}

OutputDevice* RecordingPrintJobWindow::ChoosePrinter(PrintRange& range) {
    ++printerDialogs;
    offered = range;
    if (chosenFrom >= 0) range.fromPage = chosenFrom;
    if (chosenTo >= 0) range.toPage = chosenTo;
    return printer;
}

ScopedOwnSizePage::ScopedOwnSizePage() : zoom_(gZoom) {
    if (gZoom == 1.0f) return;
    active_ = true;
    for (int role = 1; role <= kFontRoleCount; ++role) {
        faces_[role] = gZoomedFonts[role].face;
        bold_[role] = gZoomedFonts[role].bold;
    }
    LayOutAt(1.0f);
}

ScopedOwnSizePage::~ScopedOwnSizePage() {
    if (active_) LayOutAt(zoom_);
}

void ScopedOwnSizePage::LayOutAt(float zoom) {
    gZoom = zoom;
    ComputeZoomedLayout();
    for (int role = 1; role <= kFontRoleCount; ++role) {
        gZoomedFonts[role].face = faces_[role];
        gZoomedFonts[role].bold = bold_[role];
    }
    BuildGlyphCache();
    ComputeLineHeights(0);
}

void CapturePrintPageSize() { gPrintPageHeight = gZoomedPaperHeight; }

std::u16string StartPageLabel(int32_t startPage, int32_t page) {
    const std::string number = std::to_string(static_cast<int64_t>(startPage) + page + 1);
    return u" " + gLabelOrdinalPrefix + std::u16string(number.begin(), number.end()) + gLabelPageSuffix;
}

PrintOutcome PrintPages() {
    PrintJobWindow& window = CurrentPrintJobWindow();
    const bool toPrinter = gPrintMode == kPrintModePrinter;
    const int32_t keptFirstLine = gPageFirstLine;
    // The printer and an exported picture get the page at its own size; the preview shows it at
    // the window's zoom.
    std::optional<ScopedOwnSizePage> ownSize;
    if (gPrintMode != kPrintModePreview) ownSize.emplace();
    if (gPrintMode == kPrintModePicture && gPrintSurface != nullptr) {
        gPrintSurface->ResizePixels(RoundToLong(gZoomedPaperWidth / gPrintSurface->TwipsPerPixelX()),
                                    RoundToLong(gZoomedPaperHeight / gPrintSurface->TwipsPerPixelY()));
        gPrintSurface->Clear(Colour{255, 255, 255});
    }
    // Printing draws no error marks, and the user's choice of showing them survives the print.
    const int32_t keptErrorCheck = gErrorCheckOn;
    // The pages printed are those of the score as a save stores it: a new score's untouched
    // systems at its end are no page of it, before its first save as after it.
    std::optional<ScopedScoreAsStored> stored(std::in_place);

    CapturePrintPageSize();
    // The heading as the screen measures it places the first row on the printed pages too.
    MeasurePageMetrics();
    ComputeLineHeights(0);
    gPageCalcBusy = 1;
    if (gRepeatDrawStep == 0) gRepeatDrawStep = kPrintRepeatDrawStep;

    int32_t from = 0;
    int32_t to = 0;
    if (toPrinter) {
        window.ShowStartPageDialog();
        const int32_t lastPage = LastPrintedPage();
        PrintRange range{0, lastPage, 0, lastPage};
        OutputDevice* printer = window.ChoosePrinter(range);
        if (printer == nullptr) {
            gPageCalcBusy = 0;
            gPageFirstLine = keptFirstLine;
            stored.reset();
            ownSize.reset();
            ComputeLineHeights(0);
            RedrawScreen(window);
            ShowMessage(gMsgPrintCancelled, {}, MsgIcon::Information);
            return PrintOutcome::Cancelled;
        }
        gPrintSurface = printer;
        from = ClampPage(range.fromPage);
        to = std::max(from, ClampPage(range.toPage));
        // The layout decides the orientation, whatever the user picked in the dialog.
        window.SetPrinterLandscape(gOrientation != kPortrait);
    } else {
        from = to = ClampPage(RoundToLong(gSettingsFloats[kSettingPreviewPage]));
        gSettingsFloats[kSettingPreviewPage] = static_cast<float>(from);
    }
    if (gTargetIsPrinter != 0) SetPrinterBackgroundTransparent();
    if (gPrintSurface != nullptr) gPrintSurface->SetTransparentText(true);

    const int32_t keptShiftX = gPageShiftX;
    const int32_t keptShiftY = gPageShiftY;
    CurrentScoreWindow().UpdateCanvasOverlays();
    gDrawingToPrint = 1;

    bool failed = false;
    try {
        for (int32_t page = from; page <= to && !failed; ++page) {
            // One sheet per page: a new sheet before every page but the first.
            if (toPrinter && page > from) gPrintSurface->NewPage();
            gCurrentPage = page;
            // The pages are made once for the whole run, as the first printed page finds the
            // score: every page then takes its lines from the same page table, and a run costs
            // the same for each page however long the score.
            if (page == from) ComputeLineHeights(0);
            window.PlaceRowControls();
            if (gPageOptions[kPageOptionNoPageNumber] == 0) {
                PrintStartPageNumber(page);
                CurrentScoreWindow().UpdateCanvasOverlays();
            }
            gPageFirstLine = gPageTable[page].firstLine;
            // The headings come before the redraw, which measures the head widths and the
            // notation mix they are placed by: measured here first, for the score as it is now.
            MeasurePageMetrics();
            if (page == 0) DrawScoreHeadings();
            DrawPageFreeText();

            gPrintBodyDrawn = 0;
            gPageShiftY = keptShiftY;
            gPageFirstLine = gPageTable[page].firstLine;
            gErrorCheckOn = 0;
            PrintRedrawPage(0);
            gPrintBodyDrawn = 1;
            gPageShiftY = keptShiftY;
            gPageShiftX = keptShiftX;
            failed = SurfaceFailed();
        }
    } catch (const std::exception&) {
        failed = true;
    }

    if (toPrinter && !failed) {
        gPrintSurface->EndDocument();
        failed = SurfaceFailed();
    }
    if (!failed) gStartPage = 0;
    gPageCalcBusy = 0;
    gPageFirstLine = keptFirstLine;
    gPageShiftX = keptShiftX;
    gPageShiftY = keptShiftY;
    gErrorCheckOn = keptErrorCheck;
    stored.reset();
    ownSize.reset();
    CurrentScoreWindow().UpdateCanvasOverlays();
    ComputeLineHeights(0);
    RedrawScreen(window);
    if (failed) {
        ShowMessage(gMsgPrintCancelled, {}, MsgIcon::Critical);
        return PrintOutcome::Failed;
    }
    return PrintOutcome::Done;
}

PreviewWindowGeometry LayoutPrintPreviewWindow(const PreviewWindowGeometry& current,
                                               int32_t screenWidth, int32_t screenHeight) {
    PreviewWindowGeometry g = current;
    g.height = screenHeight;
    g.picWidth = gZoomedPaperWidth;
    g.picHeight = gZoomedPaperHeight;
    if (g.picWidth > g.width) g.width = screenWidth;
    g.left = (screenWidth - g.width) / 2;
    g.top = (screenHeight - g.height) / 2;
    g.vScrollMax = std::max(0, RoundToLong((g.picHeight - g.height + 1500) / 20.0));
    g.hScrollLargeChange = std::max(1, RoundToLong((g.picWidth - 80) / 30.0));
    g.vScrollLeft = g.width - 400;
    g.hScrollWidth = g.width;
    g.vScrollHeight = g.height;
    g.hScrollMax = std::max(0, RoundToLong((g.picWidth - g.width) / 20.0));
    g.vScrollLargeChange = std::max(1, RoundToLong((g.picHeight - 970) / 30.0));
    g.hScrollTop = g.height - 700;
    CurrentScoreWindow().SizePagePicture();
    return g;
}

}  // namespace notarion
