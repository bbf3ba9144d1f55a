#pragma once
// The page redraw's port to the main window (see render/page_redraw.h).
#include <cstdint>
#include <string_view>

namespace notarion {

// ---- Port to the main window -----------------------------------------------------------------
// What the redraw asks of the main window: the page its scroll bar shows, the keyboard focus on
// the control that takes the mouse wheel, the row controls beside the shown lines, and the
// height of a text in the window's own font; it also tells the window each time a redraw of
// its page begins. The main window installs its own; the default is the recording double below.
class PageRedrawWindow {
public:
    virtual ~PageRedrawWindow() = default;
    virtual int32_t PageScrollValue() = 0;       // the value of the page scroll bar `VScroll1`
    virtual void FocusWheelControl() = 0;        // the slider `Slider2` takes the focus
    virtual void PlaceRowControls() = 0;         // row buttons and boxes beside the lines
    virtual double TextHeight(std::u16string_view text) = 0;  // twips, the window's font
    virtual void RedrawStarting(int32_t position) = 0;  // 0: the whole page
    // The redraw begins the marks of the shown row `shownRow` (its lyrics, labels and cells), or
    // with kPageFurniture those of no row (the headings, the page number).
    static constexpr int32_t kPageFurniture = -1;
    virtual void DrawingRow(int32_t /*shownRow*/) {}
    // The back colour of the page picture `Pic0` (red + 256 x green + 65536 x blue), which a full
    // redraw clears the page to: white unless the window's desktop colour says otherwise.
    virtual int32_t PageBackColour() { return 0xFFFFFF; }
};
PageRedrawWindow& CurrentPageRedrawWindow();
void SetPageRedrawWindow(PageRedrawWindow* window);  // nullptr restores the default

class RecordingPageRedrawWindow : public PageRedrawWindow {
public:
    int32_t PageScrollValue() override { return pageScrollValue; }
    void FocusWheelControl() override { ++focusMoves; }
    void PlaceRowControls() override { ++rowControlPlacements; }
    double TextHeight(std::u16string_view) override { return textHeight; }
    void RedrawStarting(int32_t position) override {
        ++redraws;
        lastRedrawPosition = position;
    }
    void DrawingRow(int32_t shownRow) override { drawingRow = shownRow; }

    int32_t pageScrollValue = 0;
    int32_t redraws = 0;
    int32_t lastRedrawPosition = -1;
    int32_t focusMoves = 0;
    int32_t rowControlPlacements = 0;
    int32_t drawingRow = kPageFurniture;  // the row the redraw said it draws last
    double textHeight = 180;  // a line of the window's 9-point font
};

class ScopedPageRedrawWindow {
public:
    ScopedPageRedrawWindow() { SetPageRedrawWindow(&window); }
    ~ScopedPageRedrawWindow() { SetPageRedrawWindow(nullptr); }
    ScopedPageRedrawWindow(const ScopedPageRedrawWindow&) = delete;
    ScopedPageRedrawWindow& operator=(const ScopedPageRedrawWindow&) = delete;
    RecordingPageRedrawWindow window;
};

}  // namespace notarion
