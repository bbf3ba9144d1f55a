#pragma once
// The page redraw: the one routine that paints the current page of the score on the current
// drawing target (the page picture, the print preview or the printer), in whole or, for the
// real-time entry of chords, only three columns of every shown line. Headings, free text, block
// boxes and system frames first, then for every shown line its lyrics, its label and every item
// of every cell, then the page number and the status bar.
#include <cstdint>
#include <string_view>

namespace notarion {

// ---- Port to the main window -----------------------------------------------------------------
// What the redraw asks of the main window: the page its scroll bar shows, the keyboard focus on
// the control that takes the mouse wheel, the row controls beside the shown lines, and the
// height of a text in the window's own font. The main window installs its own; the default is
// the recording double below.
class PageRedrawWindow {
public:
    virtual ~PageRedrawWindow() = default;
    virtual int32_t PageScrollValue() = 0;       // the value of the page scroll bar `VScroll1`
    virtual void FocusWheelControl() = 0;        // the slider `Slider2` takes the focus
    virtual void PlaceRowControls() = 0;         // row buttons and boxes beside the lines
    virtual double TextHeight(std::u16string_view text) = 0;  // twips, the window's font
};
PageRedrawWindow& CurrentPageRedrawWindow();
void SetPageRedrawWindow(PageRedrawWindow* window);  // nullptr restores the default

class RecordingPageRedrawWindow : public PageRedrawWindow {
public:
    int32_t PageScrollValue() override { return pageScrollValue; }
    void FocusWheelControl() override { ++focusMoves; }
    void PlaceRowControls() override { ++rowControlPlacements; }
    double TextHeight(std::u16string_view) override { return textHeight; }

    int32_t pageScrollValue = 0;
    int32_t focusMoves = 0;
    int32_t rowControlPlacements = 0;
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

// ---- State the redraw writes and reads -------------------------------------------------------
// 1 after every redraw: the input cursor saves its background anew.
extern int32_t gCursorSaveStale;
// 1 while the pagination measures pages: the headings are then not drawn.
extern int32_t gPageCalcBusy;
// 1 while most prompts are off (the main window's menu entry "关闭提示"); the bottom-margin
// warning is one of them.
extern int32_t gHintsOff;

// Redraws the current page. Only the fourth argument is read: 0 clears the page and draws all
// of it; a column p > 0 draws the columns p - 1, p and p + 1 of every shown line over what is
// there. On the screen the page is the one the page scroll bar shows; while printing
// (gDrawingToPrint 1) gCurrentPage and gPageFirstLine are the ones the print code set.
//
// Drawing changes nothing that a save, an undo or a later command sees, except the line-start
// marker (code 252 in slot 45 of column gFirstColumn - 1, which is not saved), the measure-check
// flags the play-order compiler keeps, and the clef offsets of gLineClefOffset. A failure inside
// one step skips that step and is reported once per redraw.
void RedrawPage(int32_t& a, int32_t& b, int32_t& c, int32_t& p);

}  // namespace notarion
