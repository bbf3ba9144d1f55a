/*
 * Places the main window's parts and keeps the page picture, the current page and the row being
 * entered or played in step. VScroll3 moves the picture and VScroll1 picks the page; their setters
 * refuse values outside the range and run the change handler, so a scroll can turn the page and
 * re-enter the same code. Row visibility is judged in the picture's own coordinates, within the
 * band between Toolbar3 and Frame2. While gFormsReady is 1, page redraws and row scrolls are left
 * in gRequestedPage and gPendingScroll3 for the timer.
 */
#include "app/main_window_view.h"

#include "app/main_window.h"
#include "app/main_window_timers.h"
#include "render/page_redraw_entry.h"
#include "base/numeric.h"
#include "layout/page_coords.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/msgbox.h"
#include "render/barlines.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gPageSwitchMode = 0;

namespace {
// Slot of the item that marks a barline or mark in a column.
constexpr int32_t kBarlineSlot = 45;
// Virtual rows below the last row of the score, 1440 twips apart.
constexpr int32_t kVirtualRowStep = 1440;
constexpr int32_t kVirtualRows = 32;

void RedrawWholePage() {
    RedrawPageAt(0);
}
}  // namespace

void LayoutMainWindow() {
    MainWindowState& f = Form1;
    const int32_t w = f.ScaleWidth;
    const int32_t h = f.ScaleHeight;
    f.VScroll1Box.Left = w - f.VScroll1Box.Width;
    f.VScroll3Box.Left = w - f.VScroll1Box.Width;
    f.Frame2.Top = h - f.Frame2.Height;
    VScroll1.LargeChange = 1;
    PlaceScrollColumn();

    // Half of the window height beyond 9180 goes above the buttons, on top of a fixed 1080: a
    // Height of 11180 gives 1000 + 1080 = 2080.
    const float paletteTop = (static_cast<float>(f.Height) - 9180.0f) / 2.0f + 1080.0f;
    for (int k : {13, 11, 8, 6, 3, 14, 9, 7, 4, 12, 10, 5})
        f.Toolbar1[k].Top = RoundToLong(paletteTop);
    f.Toolbar1[1].Top = f.Toolbar1[0].Top + f.Toolbar1[0].Height;
    f.Toolbar1[2].Top = f.Toolbar1[1].Top + f.Toolbar1[1].Height;
    f.Toolbar4.Top = f.Toolbar1[1].Top;
    f.Toolbar1[30].Top = f.Toolbar1[2].Top;

    // Three button columns run leftwards from the scroll column; buttons 13, 14 and 10 stand for
    // the widths of their columns.
    const int32_t right = w - f.VScroll1Box.Width;
    for (int k : {13, 11, 8, 6, 3}) f.Toolbar1[k].Left = right - f.Toolbar1[13].Width;
    for (int k : {14, 9, 7, 4, 12})
        f.Toolbar1[k].Left = right - f.Toolbar1[13].Width - f.Toolbar1[14].Width;
    for (int k : {10, 5})
        f.Toolbar1[k].Left =
            right - f.Toolbar1[13].Width - f.Toolbar1[14].Width - f.Toolbar1[10].Width;

    f.Picture2Box.Left = 0;
    f.Picture2Box.Top = f.Frame2.Top - f.Picture2Box.Height;
    f.Picture2Box.Width = f.Width;
    f.Text4Box.Width = f.Picture2Box.Width - f.Text4Box.Left;
    SizePagePicture();
}

void PlaceScrollColumn() {
    MainWindowState& f = Form1;
    f.VScroll1Box.Top = f.Command2.Top + f.Command2.Height;
    f.VScroll1Box.Height = f.ScaleHeight - f.VScroll1Box.Top - f.HScroll1.Height -
                           f.VScroll3Box.Height - 2 * f.Command2.Height;
    f.Command2.Left = f.VScroll1Box.Left;
    f.Command3.Left = f.VScroll1Box.Left;
    f.Command3.Top = f.VScroll1Box.Top + f.VScroll1Box.Height;
    f.VScroll3Box.Top = f.Command3.Top + f.Command3.Height;
}

void ApplyVerticalScroll() {
    MainWindowState& f = Form1;
    const int16_t v = static_cast<int16_t>(VScroll3.Value);
    const auto p = static_cast<int16_t>(-200 * v);
    // Each step of the bar lifts the picture by 200 twips: value 5 gives -1000, which just cancels
    // the fixed 1000.
    f.Pic0.Top = p - gZoomedMarginTop - gZoomedTitleTop + 1000;
    f.立体.Top = f.Pic0.Top + 100;
    f.立体.Left = f.Pic0.Left + 100;
    PlaceRowControls();
    // Measured anew at each test, since the setters below re-enter this function and move the
    // picture. With a stored value, a turn onto the last page would also pass the next test and
    // show its message.
    auto shadowBottom = [&f] { return static_cast<float>(f.立体.Top + f.立体.Height); };
    if (shadowBottom() < 0 && gCurrentPage < gLastPageIndex) {
        SetVScroll1Value(VScroll1.Value + 1);
        SetVScroll3Value(0);
    }
    if (shadowBottom() < 0 && gCurrentPage == gLastPageIndex) {
        ShowMessage(gMsgRowsPagesHint, {}, MsgIcon::None);
        SetVScroll3Value(VScroll3.Value - 1);
    }
    if (f.立体.Top > f.Frame2.Top && VScroll1.Value > 0) {
        SetVScroll1Value(VScroll1.Value - 1);
        SetVScroll3Value(0);
    }
}

bool SetVScroll3Value(int32_t value) {
    if (value < VScroll3.Min || value > VScroll3.Max) return false;
    // An unchanged value runs no handler, so resetting a bar that is already at 0 does not
    // re-enter ApplyVerticalScroll.
    if (value == VScroll3.Value) return true;
    VScroll3.Value = value;
    VScroll3_Change();
    return true;
}

bool SetVScroll1Value(int32_t value) {
    if (value < VScroll1.Min || value > VScroll1.Max) return false;
    if (value == VScroll1.Value) return true;
    VScroll1.Value = value;
    VScroll1_Change();
    return true;
}

void VScroll3_Change() { ApplyVerticalScroll(); }

void VScroll1_Change() {
    if (VScroll1.Value < 0 || VScroll1.Value > gLastPageIndex) return;
    gCurrentPage = VScroll1.Value;
    gPageFirstLine = gPageTable[gCurrentPage].firstLine;
    // Turning the page puts the cursor on its first row; a caller that wants another row must set
    // it again afterwards.
    gCursorLine = gPageFirstLine;
    // While playback runs its loop the page is only requested; the 1 ms timer switches to it.
    if (gFormsReady == 1) {
        gRequestedPage = gCurrentPage;
        return;
    }
    PlaceRowControls();
    RedrawWholePage();
}

void 改变页面卷轴(int32_t page) {
    // The maximum goes up first because SetVScroll1Value refuses a page above it.
    if (page > VScroll1.Max) VScroll1.Max = page;
    SetVScroll1Value(page);
}

void OnMouseWheel(int32_t wParam) {
    const auto delta = static_cast<int16_t>(static_cast<uint32_t>(wParam) >> 16);
    // Truncating division: a high-resolution step smaller than 40 moves nothing.
    SetVScroll3Value(VScroll3.Value - (VScroll3.SmallChange * delta) / 40);
}

float VisibleAreaTop() {
    return static_cast<float>(Form1.Toolbar3.Top + Form1.Toolbar3.Height - Form1.Pic0.Top);
}

float VisibleAreaBottom() { return static_cast<float>(Form1.Frame2.Top - Form1.Pic0.Top); }

int32_t PageFirstRowByView(int32_t page) {
    const PageRecord& rec = gPageTable[page];
    const float top = VisibleAreaTop();
    for (int32_t r = rec.firstLine; r <= rec.lastLine; ++r) {
        if (static_cast<float>(LineSlotToY(23, r)) > top) return r;
    }
    return 0;
}

int32_t PageLastRowByView(int32_t page) {
    const PageRecord& rec = gPageTable[page];
    const float bottom = VisibleAreaBottom();
    int32_t result = 0;
    for (int32_t r = rec.firstLine; r <= rec.lastLine; ++r) {
        if (static_cast<float>(LineSlotToY(33, r)) < bottom) result = r;
    }
    if (ShownToLine(rec.lastLine) == RoundToLong(gSettingsFloats[kSettingLastLine])) {
        // Below the score's last row the empty space is counted in virtual rows. With that row at
        // 10000 and the bottom at 13000, the steps 11440 and 12880 fit and 14320 does not, so the
        // result is two rows past the last.
        int64_t y = LineSlotToY(33, rec.lastLine);
        for (int32_t k = rec.lastLine + 1; k <= rec.lastLine + kVirtualRows; ++k) {
            y += kVirtualRowStep;
            if (static_cast<float>(y) > bottom) return k - 1;
        }
    }
    return result;
}

int32_t VoiceOfFirstVisibleRow(int32_t page) {
    if (gVoiceCount <= 0) return 0;
    return ShownToLine(PageFirstRowByView(page)) % gVoiceCount;
}

int32_t VisibleRowCount(int32_t page) { return PageLastRowByView(page) - PageFirstRowByView(page); }

void ScrollRowIntoView(int32_t line) {
    const int32_t first = LineToShown(FirstLineOfSystem(line));
    const int32_t last = LineToShown(LastLineOfSystem(line));
    const float top = VisibleAreaTop();
    const float bottom = VisibleAreaBottom();
    const int32_t rowsInView = VisibleRowCount(gCurrentPage);
    // A row of the system inside the band cancels the scroll. A system with fewer rows than the
    // view scrolls after all if one of its rows reaches the band's edge, and so does a system
    // shifted past both the first and last visible rows in the same direction.
    bool scroll = true;
    for (int32_t r = first; r <= last; ++r) {
        const auto y = static_cast<float>(LineSlotToY(gLyricBoxSlot, r));
        if (y >= top && y <= bottom) scroll = false;
    }
    for (int32_t r = first; r <= last; ++r) {
        const auto y = static_cast<float>(LineSlotToY(gLyricBoxSlot + 3, r));
        if ((y <= top || y >= bottom) && gVoiceCount < rowsInView) scroll = true;
    }
    const int32_t firstInView = PageFirstRowByView(gCurrentPage);
    const int32_t lastInView = PageLastRowByView(gCurrentPage);
    if (first > firstInView && last > lastInView) scroll = true;
    if (first < firstInView && last < lastInView) scroll = true;
    if (!scroll) return;
    const int32_t target =
        gVoiceCount < rowsInView
            ? first
            : LineToShown(FirstLineOfSystem(line) + VoiceOfFirstVisibleRow(gCurrentPage) - 1);
    // The distance from the band's top becomes bar steps of 200 twips: a target 1000 below it adds
    // 5.
    const float d = static_cast<float>(LineSlotToY(3, target)) - top;
    // Kept within the bar's range, so that the page picture never leaves it.
    int32_t n = RoundToLong(static_cast<double>(VScroll3.Value) + d / 200.0);
    if (n < VScroll3.Min) n = VScroll3.Min;
    if (n > VScroll3.Max) n = VScroll3.Max;
    if (gFormsReady == 0) {
        SetVScroll3Value(n);
    } else if (gPendingScroll3 == kNoPendingScroll) {
        gPendingScroll3 = n;
    }
}

void ShowPageOfRow(int32_t line, int32_t column) {
    if (gPageSwitchMode != 0) return;
    // Only a line of the voice at the top of the view can turn the page, so the other voices of a
    // system do not.
    if (gVoiceCount <= 0 || VoiceOfFirstVisibleRow(gCurrentPage) != line % gVoiceCount) return;
    if (GetItemAttr(column, line, kBarlineSlot, 2) != 0) return;
    const int32_t page = LineRecord(line).page;
    if (page == gCurrentPage) return;
    if (CurrentPageLineCount() - 1 == gVoiceCount) gRepeatDrawCarry -= 1;
    gCurrentPage = page;
    gPageFirstLine = gPageTable[gCurrentPage].firstLine;
    if (gFormsReady == 0) {
        改变页面卷轴(gCurrentPage);
    } else {
        gRequestedPage = gCurrentPage;
    }
    PlaceRowMarkerLines();
}

}  // namespace notarion
