#pragma once
// Printing pages: the page loop that draws a range of pages of the score on the printer, or the
// one page of the print preview on its picture, with the same page redraw as the screen.
#include <array>
#include <cstdint>
#include <string>

#include "model/page_layout.h"

#include "platform/device.h"
#include "render/page_redraw.h"

namespace notarion {

// 1: print on the printer through the start-page and printer dialogs; any other value: draw the
// preview page (settings float #1176) on gPrintSurface, at the window's zoom for the preview (4),
// at the page's own size for the picture the preview exports (5), which the page loop sizes to
// the paper and clears first.
extern int16_t gPrintMode;
inline constexpr int16_t kPrintModePrinter = 1;
inline constexpr int16_t kPrintModePreview = 4;
inline constexpr int16_t kPrintModePicture = 5;

// While one lives, the page is laid out at its own size, the zoom 100 %: the printer and an
// exported picture get the whole page at any zoom the window shows it at. The window's zoom and
// everything laid out from it (the zoomed metrics, fonts and line widths, the glyph cache, the
// line heights and pages) come back when it ends; the faces the zoomed fonts were given in place
// of missing ones are kept.
class ScopedOwnSizePage {
public:
    ScopedOwnSizePage();
    ~ScopedOwnSizePage();
    ScopedOwnSizePage(const ScopedOwnSizePage&) = delete;
    ScopedOwnSizePage& operator=(const ScopedOwnSizePage&) = delete;

private:
    void LayOutAt(float zoom);
    float zoom_ = 1.0f;
    bool active_ = false;
    std::array<std::u16string, kFontRoleCount + 1> faces_;
    std::array<int32_t, kFontRoleCount + 1> bold_{};
};

// ---- Port to the windows ---------------------------------------------------------------------
// What the page loop asks of the windows above it: the start-page dialog, the printer dialog
// (which hands back the printer the pages go to), the printer's orientation, and the main
// window's row controls and layout. The application installs its own; the default is the
// recording double below.
struct PrintRange {
    int32_t minPage = 0;
    int32_t maxPage = 0;
    int32_t fromPage = 0;  // page numbers count from 0
    int32_t toPage = 0;
};

class PrintJobWindow {
public:
    virtual ~PrintJobWindow() = default;
    // Shows the start-page dialog `指定页码` modally; it leaves gStartPage set.
    virtual void ShowStartPageDialog() = 0;
    // Shows the printer dialog for `range`; the user's choice of pages comes back in it. The
    // printer chosen, or nullptr when the user cancelled or no printer can be used.
    virtual OutputDevice* ChoosePrinter(PrintRange& range) = 0;
    // Portrait or landscape for the printer that ChoosePrinter handed back.
    virtual void SetPrinterLandscape(bool landscape) = 0;
    virtual void PlaceRowControls() = 0;  // row buttons and boxes beside the shown lines
    virtual void LayoutMainWindow() = 0;  // the main window's controls after a print
};
PrintJobWindow& CurrentPrintJobWindow();
void SetPrintJobWindow(PrintJobWindow* window);  // nullptr restores the default
// The application's own job window, the default once installed (nullptr: the recording one).
void SetDefaultPrintJobWindow(PrintJobWindow* window);

class RecordingPrintJobWindow : public PrintJobWindow {
public:
    void ShowStartPageDialog() override;
    OutputDevice* ChoosePrinter(PrintRange& range) override;
    void SetPrinterLandscape(bool on) override { landscape = on ? 1 : 0; }
    void PlaceRowControls() override { ++rowControlPlacements; }
    void LayoutMainWindow() override { ++mainWindowLayouts; }

    // The start page the dialog sets (-1: the dialog is cancelled, start page 0).
    int32_t startPageAnswer = 0;
    // The printer handed back, and the pages the user picks (-1: the dialog's own range).
    OutputDevice* printer = nullptr;
    int32_t chosenFrom = -1;
    int32_t chosenTo = -1;
    int startPageDialogs = 0;
    PrintRange offered;          // what the last printer dialog was shown
    int printerDialogs = 0;
    int landscape = -1;          // -1: never set
    int rowControlPlacements = 0;
    int mainWindowLayouts = 0;
};

class ScopedPrintJobWindow {
public:
    ScopedPrintJobWindow() { SetPrintJobWindow(&window); }
    ~ScopedPrintJobWindow() { SetPrintJobWindow(nullptr); }
    ScopedPrintJobWindow(const ScopedPrintJobWindow&) = delete;
    ScopedPrintJobWindow& operator=(const ScopedPrintJobWindow&) = delete;
    RecordingPrintJobWindow window;
};

// Draws the current page on the current drawing target (position 0: the whole page). The page
// redraw (RedrawWholeOrPartOfPage) by default; a test may put a body of its own here.
extern void (*PrintRedrawPage)(int32_t position);
// RedrawPage with `position` as its fourth argument.
void RedrawWholeOrPartOfPage(int32_t position);

// ---- The page loop ---------------------------------------------------------------------------
// gPageCalcBusy (render/page_redraw.h) is 1 from the start of a print run to its end.

enum class PrintOutcome { Done, Cancelled, Failed };

// Prints the pages the user chooses (gPrintMode 1) or draws the preview page. The user's
// error-check setting is kept and error marks are never printed. A printed page range gets
// exactly one sheet per page and one end of document. A cancelled printer dialog or a failure
// while pages are output ends the run with the screen state restored and a message box.
PrintOutcome PrintPages();

// gPrintPageHeight := gZoomedPaperHeight.
void CapturePrintPageSize();

// The start-page label of printed page `page`: a blank, "第", start page + page + 1, "页".
std::u16string StartPageLabel(int32_t startPage, int32_t page);

// ---- The preview window's size ---------------------------------------------------------------
// Sizes of the print preview window `printshow` and its controls, in twips.
struct PreviewWindowGeometry {
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t picWidth = 0, picHeight = 0;  // pic1
    int32_t vScrollMax = 0, vScrollLargeChange = 1, vScrollLeft = 0, vScrollHeight = 0;
    int32_t hScrollMax = 0, hScrollLargeChange = 1, hScrollWidth = 0, hScrollTop = 0;
};
// The window as high as the screen, as wide as the screen when the page is wider than the
// window, centred; pic1 the zoomed paper; the scroll bars' ranges and places.
PreviewWindowGeometry LayoutPrintPreviewWindow(const PreviewWindowGeometry& current,
                                               int32_t screenWidth, int32_t screenHeight);

}  // namespace notarion
