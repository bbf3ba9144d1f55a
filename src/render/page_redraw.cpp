#include "render/page_redraw.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/cell_predicates.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "render/barlines.h"
#include "render/item_draw.h"
#include "render/jianpu_group_lines.h"
#include "render/jianpu_notes.h"
#include "render/key_draw.h"
#include "render/key_time_marks.h"
#include "render/lyrics_draw.h"
#include "render/page_headings.h"
#include "render/page_redraw_entry.h"
#include "render/staff_beams.h"
#include "render/staff_notes.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/staff_frame.h"
#include "render/status_bar.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gCursorSaveStale = 0;
int32_t gPageCalcBusy = 0;

namespace {

RecordingPageRedrawWindow gDefaultWindow;
PageRedrawWindow* gWindow = nullptr;

constexpr int kOptionPrintPageNumber = 5;   // ticked (0): the page number is drawn
constexpr int kOptionFilterEmptyBars = 10;  // ticked (0): empty measures lose their barlines
constexpr int32_t kMeasureEmpty = 2;
constexpr int32_t kBlockBoxColour = 9;      // light blue of the standard palette
constexpr int32_t kBlockBoxTopSlot = 11;
constexpr int32_t kBlockBoxBottomSlot = 44;
constexpr int32_t kApplyForHeadings = 1;    // ApplyMeasureState mode of the page's first system

// Runs one step of the redraw; a failure skips the step. Until the first text item of the
// redraw, the first failure says that a font may be missing (naming the screen picture's face)
// and that printing may go wrong, and puts the pictures on the default Chinese face. From the
// first text item on, a failure is a text error and the faces stay. Each message is shown once
// a redraw; the cause itself is no text for the user.
class StepGuard {
public:
    explicit StepGuard(PageDrawRun& run) : run_(run) {}
    template <typename F>
    void Run(F&& step) {
        try {
            step();
        } catch (...) {
            Report();
        }
    }

private:
    void Report() {
        if (run_.textItemsBegun) {
            if (run_.textErrorShown) return;
            run_.textErrorShown = true;
            ShowMessage(gMsgTextError);
            return;
        }
        if (reported_) return;
        reported_ = true;
        const std::u16string face = gPic0 != nullptr ? gPic0->Font().face : std::u16string();
        ShowMessage(gMsgFontMissingForPage + face + gMsgPrintMayFail, {}, MsgIcon::Warning);
        for (OutputDevice* device : {gDrawingToPrint != 0 ? gPrintSurface : nullptr, gPic0}) {
            if (device == nullptr) continue;
            FontSpec font = device->Font();
            font.face = gDefaultChineseFontName;
            device->SetFont(font);
        }
    }
    PageDrawRun& run_;
    bool reported_ = false;
};

void ItalicBoldOff(OutputDevice* device) {
    if (device == nullptr) return;
    FontSpec f = device->Font();
    f.bold = false;
    f.italic = false;
    device->SetFont(f);
}

void DrawBlockBoxes(int32_t first, int32_t count) {
    OutputDevice* screen = gPic0;
    if (screen == nullptr) return;
    screen->SetForeColour(PaletteColour(kBlockBoxColour));
    gPenColour = kBlockBoxColour;
    const double tx = screen->TwipsPerPixelX(), ty = screen->TwipsPerPixelY();
    for (int32_t i = first; i < first + count; ++i) {
        const int32_t line = ShownToLine(i);
        for (int32_t c = gFirstColumn; c < gEndColumn; ++c) {
            if (GetItemCode(c, line, kSlotSelection, 0) != kCodeMark) continue;
            const int32_t x = ColumnToX(c, line);
            // The boxes never print: they do not count against the print page's bottom margin.
            const int32_t y1 = LineSlotToY(1, kBlockBoxTopSlot, i);
            const int32_t y2 = LineSlotToY(1, kBlockBoxBottomSlot, i);
            screen->DrawRectOutline(RoundToLong(x / tx), RoundToLong(y1 / ty),
                                    RoundToLong((x + gZoomedNoteSpacingX) / tx),
                                    RoundToLong(y2 / ty));
        }
    }
    screen->SetForeColour(PaletteColour(0));
    gPenColour = 0;
}

// The key and meter of the score's start, or the tempo over a staff-only score, at the first
// note column of a line. The tempo mark has one place on the page: the first staff row that
// asks for it draws it, the others leave it.
void DrawHeadMarks(int32_t shownLine, int32_t line, PageDrawRun& run) {
    // Whether the score mixes the notations is known once per page (gScoreNotationMix).
    if (!IsStaffVoiceRow(line) || gScoreNotationMix == kScoreMixedNotations) {
        if (line == ShownToLine(gPageFirstLine)) DrawJianpuKeyAndTime(shownLine, line);
        return;
    }
    if (gPageOptions[kOptionFilterEmptyBars] == 0 && LineMeasureCheckFlag(line) == kMeasureEmpty) return;
    if (run.tempoMarkDrawn) return;
    run.tempoMarkDrawn = true;
    DrawTempoMark();
}

void DrawCellItems(int32_t column, int32_t line, int32_t shownLine, PageDrawRun& run,
                   StepGuard& guard) {
    // Read through the grid's reading access: drawing hands no cell out for writing, so that
    // what readers keep of the drawn lines stays.
    const auto& grid = std::as_const(gCellGrid);
    const ScoreCell* cell = grid.Contains(column, line) ? &grid(column, line) : nullptr;
    if (cell == nullptr || cell->listNumber == 0) return;
    // Drawing adds no items; the count is read again at every step all the same.
    for (int32_t n = 1; n <= grid(column, line).itemCount; ++n) {
        guard.Run([&] {
            const int32_t code = GetItemCode(column, line, n, ByNumber(kAttrCode));
            if (code == kCodeNone) return;
            ItemPlace place;
            place.column = column;
            place.line = line;
            place.itemNumber = n;
            place.shownLine = shownLine;
            place.x = ColumnToX(column, line);
            place.slot = GetItemSlot(column, line, n);
            place.y = LineSlotToY(place.slot, shownLine);
            DrawItem(code, place, run);
        });
    }
    if (run.endsWithThisCell) run.pastEnd = 1;
}

void DrawOpenArcs(int32_t column, int32_t line, int32_t shownLine, PageDrawRun& run) {
    if (IsStaffVoiceRow(line)) {
        DrawOpenArcsAfterLastColumn(run.staffArcs, column, shownLine);
    } else {
        CarryOpenArcsToRowStart(run.jianpuArcs, column, shownLine);
        DrawOpenJianpuArcsToRowEnd(run.jianpuArcs, column, shownLine);
    }
}

// Draws the shown lines of the page; false when the page ends early (a line past the score's
// last line).
bool DrawLines(int32_t partial, PageDrawRun& run, StepGuard& guard) {
    const int32_t first = gPageFirstLine;
    const int32_t count = CurrentPageLineCount();
    const int32_t lastLine = static_cast<int32_t>(gSettingsFloats[kSettingLastLine]);
    int32_t fromColumn = partial > 0 ? partial - 1 : gFirstColumn - 2;
    int32_t toColumn = partial > 0 ? partial + 1 : gEndColumn - 1;
    // Only columns of the grid are visited, whatever column a caller passes.
    fromColumn = std::max(fromColumn, gCellGrid.FirstColumn());
    toColumn = std::min(toColumn, gCellGrid.LastColumn());
    PageRedrawWindow& window = CurrentPageRedrawWindow();
    for (int32_t i = first; i < first + count; ++i) {
        const int32_t line = ShownToLine(i);
        if (line > lastLine) return false;
        window.DrawingRow(i);
        if (partial == 0 && (ShownToLine(ShownLineOfSystem(line)) == line || i == first)) {
            guard.Run([&] { DrawSystemFrame(line); });
            window.DrawingRow(i);
        }
        if (gLyricsOff != 1) guard.Run([&] { DrawLineLyrics(i, line); });
        guard.Run([&] { DrawRowVoiceLabel(line, i); });
        // The row-start barline is written where the row lacks it. A row that has it hands no
        // cell out for writing, so that what the readers of the grid keep of the row (its ink
        // reach, the score's end) stays and the next redraw need not read the row again.
        guard.Run([&] {
            if (ItemCodeAtSlot(gFirstColumn - 1, line, kSlotBarline) != kCodeLineStartBarline)
                SetItemAttr(gFirstColumn - 1, line, kSlotBarline, kAttrCode, kCodeLineStartBarline);
        });
        for (int32_t c = fromColumn; c <= toColumn; ++c) {
            if (c == gFirstColumn) guard.Run([&] { DrawPercussionHeadWithoutItem(line, i); });
            if (c == gFirstNoteColumn) guard.Run([&] { DrawHeadMarks(i, line, run); });
            DrawCellItems(c, line, i, run, guard);
            guard.Run([&] { DrawOpenArcs(c, line, i, run); });
        }
    }
    return true;
}

void RedrawPageNow(int32_t partial) {
    // The numbered notes draw the grouping lines of the groups they end.
    SetJianpuGroupLinePainter(&DrawJianpuGroupLines);
    PageDrawRun run;
    StepGuard guard(run);
    PageRedrawWindow& window = CurrentPageRedrawWindow();
    window.RedrawStarting(partial);

    // Preparation.
    gBottomMarginOverflow = 0;
    // Where the score ends follows the cells, whichever command, undo step, import or conversion
    // last moved the final barline, and whether or not its page was ever drawn.
    FollowFinalBarline();
    if (gDrawingToPrint == 0) {
        gCurrentPage = std::clamp(window.PageScrollValue(), 0, std::max(gLastPageIndex, 0));
        gPageFirstLine = gPageTable[gCurrentPage].firstLine;
    }
    window.FocusWheelControl();
    guard.Run([] {
        MeasurePageMetrics();
        gHeadMarksBox = {};  // the head marks of this page, if it has any, are drawn again
    });
    // The rows make room for their ink and the first row for the heading: where a row's ink or
    // the heading changed since the pages were made, they are made again, and the whole page
    // drawn, before anything is drawn on it.
    if (gDrawingToPrint == 0) {
        bool repaginate = false;
        guard.Run([&] {
            RefreshShownLineList();
            repaginate = RowBandsMovedSincePagination();
        });
        if (repaginate) {
            guard.Run([] { PaginateLines(0); });
            partial = 0;
            gCurrentPage = std::clamp(window.PageScrollValue(), 0, std::max(gLastPageIndex, 0));
            gPageFirstLine = gPageTable[gCurrentPage].firstLine;
        }
    }
    if (gGridRebuildPending == 1) {
        guard.Run([] { CollectAllLyricsFromCells(); });
        gGridRebuildPending = 0;
    }
    // The arc ends of the page start empty with `run`.
    ResetRepeatSignState();
    guard.Run([] { RefreshShownLineList(); });
    if (gShowAllLines == 1) window.PlaceRowControls();
    if (gBarNumberStyle == 1) {
        gMeasureCount = 0;
        guard.Run([] { RenumberMeasures(); });
    }
    gCursorSaveStale = 1;
    const int32_t savedGlyph = gGlyphCode;
    if (gDrawingToPrint != 0) ItalicBoldOff(gPrintSurface);
    ItalicBoldOff(gPic0);
    // A full redraw starts from a clean picture. While printing the screen keeps its page.
    if (partial == 0 && gDrawingToPrint == 0 && gPic0 != nullptr)
        gPic0->Clear(Colour::FromRgbLong(window.PageBackColour()));

    // Every line top of the page is found once for the whole redraw.
    const LineTopsScope tops;
    const int32_t first = gPageFirstLine;
    const int32_t count = CurrentPageLineCount();

    // Page furniture.
    if (ShownToLine(first) / gVoiceCount < 1) {
        guard.Run([] {
            CurrentBarlinePlayback().ApplyMeasureState(gFirstColumn, kSlotBarline, 0, kApplyForHeadings);
        });
    }
    for (int32_t i = first; i < first + count; ++i) {
        const int32_t line = ShownToLine(i);
        if (line / gVoiceCount >= 1) continue;
        window.DrawingRow(i);
        guard.Run([&] { DrawRowInstrumentName(gFirstColumn, line, kInstrumentNameSlot, i); });
    }
    window.DrawingRow(PageRedrawWindow::kPageFurniture);
    if (gPageCalcBusy == 0) guard.Run([] { DrawScoreHeadings(); });
    guard.Run([] { DrawPageFreeText(); });
    if (gBlockMarked == 1) guard.Run([&] { DrawBlockBoxes(first, count); });

    const auto finish = [&](bool complete) {
        gGlyphCode = savedGlyph;
        if (complete) {
            window.DrawingRow(PageRedrawWindow::kPageFurniture);
            if (gPageOptions[kOptionPrintPageNumber] == 0) guard.Run([] { DrawPageNumber(); });
            guard.Run([] { RefreshStatusBar(); });
        }
        ReleaseLayerPen();
        if (!complete) return;
        if (gBottomMarginOverflow == 1 && gHintsOff == 0) ShowMessage(gMsgBottomMarginSmall);
    };
    // A page after the system of the final barline holds nothing more.
    if (gPageFirstLine > LastLineOfSystem(gRowEditFirst)) return finish(false);
    window.PlaceRowControls();
    finish(DrawLines(partial, run, guard));
}

}  // namespace

void MeasurePageMetrics() {
    MeasureDigitMetrics();
    MeasureStaffHeadMarks();
    gColumnWidthInt = RoundToLong(GetColumnWidth());
    gLineUnitInt = RoundToLong(GetStaffStep());
    gRendererMetricsReady = 1;
    gScoreNotationMix = ScoreNotationKind();
    // The heading is measured for the screen; the printed pages are made with what it found, so
    // that they hold the rows the screen's pages hold.
    if (gDrawingToPrint == 0) SetHeadingBoxes(MeasureHeadingBoxes());
}

PageRedrawWindow& CurrentPageRedrawWindow() { return gWindow ? *gWindow : gDefaultWindow; }
void SetPageRedrawWindow(PageRedrawWindow* window) { gWindow = window; }

void RedrawPage(int32_t&, int32_t&, int32_t&, int32_t& p) { RedrawPageNow(p); }

void RedrawPageAt(int32_t position) { RedrawPageNow(position); }

}  // namespace notarion
