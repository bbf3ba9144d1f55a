/*
 * Draws the frame of one system on the current page: row numbers, staff lines or dotted guide
 * lines, and the lines that join the rows at the system's start. DrawSystemFrame clips the system
 * to the page's rows and hands that range of shown lines to the drawing steps, which turn each one
 * back into a score line through gShownLineToLine. The steps share the pen state of gPic0 and
 * gPenColour, so a step that changes colour or dotting puts it back to black and solid.
 * DrawDottedExtension stands apart and draws a dotted line along one row.
 */
#include "render/staff_frame.h"

#include "render/page_redraw_port.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/page_coords.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "render/barlines.h"
#include "render/render_device.h"
#include "texts/ui_fonts.h"

namespace notarion {

// Any value but 0 leaves out the row numbers and staff lines too, not just the guide lines; the
// system lines are still drawn.
int32_t gHideGuideLines = 0;

namespace {

constexpr double kMiddleLine = 23;
constexpr int kColourBlack = 0;
constexpr int kColourGuideLine = 10;  // light green
// Page options (stored 0 = on).
constexpr int kOptionRowNumbers = 1;
constexpr int kOptionFilterEmptyMeasures = 10;
constexpr int kOptionBoldStaffOnPrinter = 12;
constexpr int kStaffLineWidthEntry = 15;
// The measure-check flag of an empty measure.
constexpr int32_t kMeasureEmpty = 2;
// Line-start marker call of the system line.
constexpr int32_t kSystemLineColumn = 1;
constexpr int32_t kSystemLineItem = 35;

int32_t LastScoreLine() { return RoundToLong(gSettingsFloats[kSettingLastLine]); }

// True only while printing, so a row with an empty measure flag keeps its staff on the screen.
bool Filtered(int32_t line) {
    return gDrawingToPrint != 0 && gPageOptions[kOptionFilterEmptyMeasures] == 0 &&
           LineMeasureCheckFlag(line) == kMeasureEmpty;
}

const LineLayout& LayoutOf(int32_t line) {
    const auto& layouts = gLineLayouts;
    return layouts[line];
}

int32_t StaffLineCount(int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    return voice >= 0 && voice < kVoiceInfoCount ? gVoiceInfo[voice].staffLineCount : 0;
}

// Row numbers in the margin of the screen page, never on a print.
void DrawRowNumbers(int32_t first, int32_t last) {
    OutputDevice* pic = gPic0;
    if (pic == nullptr) return;
    const auto& shown = gShownLineToLine;
    for (int32_t j = 1; j <= last - first + 1; ++j) {
        const int32_t s = first + j - 1;
        const int32_t n = first + j;
        pic->currentX = gPageShiftX;
        pic->currentY = LineSlotToY(0, kMiddleLine, s);
        if (gVoiceCount >= 2) {
            const int32_t l = shown[s];
            pic->PrintText(Str(l % gVoiceCount + 1) + u"   " + Str(l / gVoiceCount + 1));
        } else if (n < 10) {
            pic->PrintText(NumberText(n));
        } else if (n < 1000) {
            // Two or three digits, one below the other.
            for (char16_t digit : NumberText(n)) {
                // Set again for each digit so that they stand in one column; y is left as
                // PrintText leaves it.
                pic->currentX = gPageShiftX;
                pic->PrintText(std::u16string(1, digit));
            }
        }
    }
}

// A line with the page picture's own dotted pen, as the picture draws it.
void DrawGuideLine(float x1, int32_t y1, float x2, int32_t y2) {
    OutputDevice* pic = gPic0;
    if (pic == nullptr) return;
    const double tpp = pic->TwipsPerPixelX();
    // The previous pen is kept and selected again at the end, since later lines count on it.
    const PenHandle layerPen = pic->SelectPen(kDeviceOwnPen);
    pic->MoveTo(RoundToLong(x1 / tpp), RoundToLong(y1 / tpp));
    pic->LineTo(RoundToLong(x2 / tpp), RoundToLong(y2 / tpp));
    pic->SelectPen(layerPen);
}

}  // namespace

float StaffLinesRightX(int32_t line) {
    // A barline at the row's end may stand right of its column, off the last notes.
    return static_cast<float>(ColumnToX(RowLastColumn(line), line) + RowEndBarlineShiftOf(line));
}

namespace {

void DrawStaffAndGuideLines(int32_t first, int32_t last) {
    SelectPen(static_cast<float>(gLineWidths[kStaffLineWidthEntry]) * gStaffLineWidthFactor);
    const auto& shown = gShownLineToLine;
    const int32_t lastFramed = std::min(LastScoreLine(), LastLineOfSystem(gRowEditFirst));
    for (int32_t s = first; s <= last; ++s) {
        const int32_t l = shown[s];
        // Ends the loop rather than skipping the row, so it relies on shown lines rising in score
        // order.
        if (l > lastFramed) break;
        // Each row's staff belongs to that row.
        CurrentPageRedrawWindow().DrawingRow(s);
        const int32_t k = StaffLineCount(l);
        const auto left = static_cast<float>(ColumnToX(gFirstColumn, l) + gZoomedNoteSpacingX / 6);
        const int32_t middle = LineSlotToY(0, kMiddleLine, s);
        // A staff line count of -1 sends even a staff voice row to the guide line branch.
        if (IsStaffVoiceRow(l) && k != -1) {
            if (Filtered(l)) continue;
            const float right = StaffLinesRightX(l);
            // Lines are counted from the middle one: 5 give j = -2 to 2, 4 give -2 to 1. A count
            // of 0 gives the middle line alone, as 1 does, because (0 - 1) / 2 truncates to 0.
            for (int32_t j = -(k / 2); j <= (k - 1) / 2; ++j) {
                // Neighbouring lines lie two line units apart. Each is rounded from the middle by
                // itself, so rounding errors don't add up across the staff.
                const int32_t y = RoundToLong(middle + 2.0 * j * gLineUnit);
                DrawLine(left, y, right, y);
            }
        } else if (gDrawingToPrint == 0 && gPic0 != nullptr) {
            gPic0->SetForeColour(PaletteColour(kColourGuideLine));
            gPenColour = kColourGuideLine;
            gPic0->SetOwnPenDotted(true);
            const auto end = static_cast<float>(ColumnToX(gEndColumn - 1, l) + RowEndBarlineShiftOf(l));
            DrawGuideLine(left, middle, end, middle);
            // Solid and black again before the next row, which may be a staff.
            gPic0->SetOwnPenDotted(false);
            gPic0->SetForeColour(PaletteColour(kColourBlack));
            gPenColour = kColourBlack;
        }
    }
    if (gPageOptions[kOptionBoldStaffOnPrinter] == 0 && gDrawingToPrint == 1 && gTargetIsPrinter == -1 &&
        gPrintSurface != nullptr)
        gPrintSurface->SetDrawWidth(RoundToLong(PrinterLineWidthFactor()));
    // Done once more after the loop, so the picture is left black and solid even when no guide
    // line was drawn.
    if (gPic0 != nullptr) {
        gPic0->SetForeColour(PaletteColour(kColourBlack));
        gPic0->SetOwnPenDotted(false);
    }
    gPenColour = kColourBlack;
}

// The bracket groups of the voices, each set to 1 while the system lines are drawn and put
// back afterwards exactly as they were (a score file keeps them as written).
class AllVoicesInGroupOne {
public:
    // Saving and overwriting go together here, so the old values are held before the first group
    // is changed.
    AllVoicesInGroupOne() {
        for (int v = 0; v < kSettingVoiceGroupCount; ++v) {
            saved_[static_cast<size_t>(v)] = gSettingsFloats[kSettingVoiceGroupFirst + v];
            gSettingsFloats[kSettingVoiceGroupFirst + v] = 1.0f;
        }
        gSystemFramePass = 1;
    }
    // Runs on every way out of the scope, so the score's groups can't stay at 1.
    ~AllVoicesInGroupOne() {
        for (int v = 0; v < kSettingVoiceGroupCount; ++v)
            gSettingsFloats[kSettingVoiceGroupFirst + v] = saved_[static_cast<size_t>(v)];
        gSystemFramePass = 0;
    }
    // A copy would put the groups back and end the pass when it died, while the original was still
    // in use.
    AllVoicesInGroupOne(const AllVoicesInGroupOne&) = delete;
    AllVoicesInGroupOne& operator=(const AllVoicesInGroupOne&) = delete;

private:
    std::array<float, kSettingVoiceGroupCount> saved_{};
};

void DrawSystemLines(int32_t first, int32_t last) {
    // Must stay a named local: a temporary would be destroyed at once and the lines drawn with the
    // voices' own groups.
    const AllVoicesInGroupOne groupOne;
    const auto& shown = gShownLineToLine;
    const int32_t lastFramed = std::min(LastScoreLine(), LastLineOfSystem(gRowEditFirst));
    for (int32_t i = first; i <= last; ++i) {
        const int32_t l = shown[i];
        if (LayoutOf(l).groupCount < 2) continue;
        if (l > lastFramed) break;
        // Sums how far each row's kind is from 1 over the whole system, including rows off this
        // page. Kinds 1, 2, 2 give 2 and pass the test below; 1, 1, 2 give 1 and are drawn only
        // when gShowAllLines is 1.
        int32_t weight = 0;
        for (int32_t k = FirstLineOfSystem(l); k <= LastLineOfSystem(l); ++k)
            weight += std::abs(LayoutOf(k).kind - 1);
        if (Filtered(l) || (gDrawingToPrint != 0 && l > LastScoreLine())) continue;
        if (gShowAllLines == 1 || (weight > 1 && gShowAllLines == 0 && gShowSystemLine == 0))
            DrawBarlineAndRepeats(kBarlineModeSystemFrame, kSystemLineColumn, kSystemLineItem, l, i,
                                  kCodeLineStartBarline, kMeasureEmpty);
    }
}

}  // namespace

// The flag is kept in the column just before the first one, in the Velocity of that cell's barline
// mark. A cell outside the grid, or a record number of 0 or less or past the table, gives 0.
int32_t LineMeasureCheckFlag(int32_t line) {
    const int32_t column = gFirstColumn - 1;
    if (!gCellDataIndex.Contains(column, line)) return 0;
    const int32_t record = gCellDataIndex(column, line).record;
    if (record <= 0 || record >= static_cast<int32_t>(gCellData.size())) return 0;
    return gCellData[static_cast<size_t>(record)].barlineMark.Velocity;
}

void DrawSystemFrame(int32_t line) {
    if (gPic0 != nullptr) {
        FontSpec font = gPic0->Font();
        font.face = gDefaultFontName;
        font.points = gZoomedPageNumberFont.size * gFontZoom;
        gPic0->SetFont(font);
    }
    const auto& toShown = gLineToShownLine;
    const auto& pages = gPageTable;
    const PageRecord& page = pages[gCurrentPage];
    // A system may run over the page's edge: shown rows 4 to 9 on a page of 6 to 12 leave 6 to 9.
    // Without overlap first exceeds last and the row loops don't run.
    const int32_t first = std::max(toShown[FirstLineOfSystem(line)], page.firstLine);
    const int32_t last = std::min(toShown[LastLineOfSystem(line)], page.lastLine);

    if (gHideGuideLines == 0) {
        if (gPageOptions[kOptionRowNumbers] == 0) DrawRowNumbers(first, last);
        DrawStaffAndGuideLines(first, last);
    }
    DrawSystemLines(first, last);
    CurrentBarlinePlayback().RefreshPlayMarkers();
}

// Looks right of the column for the first octave line code, up or down, in the same slot and draws
// to its column. Nothing is drawn when the search leaves the grid or passes gEndColumn without
// finding one.
void DrawDottedExtension(int32_t column, int32_t slot, int32_t line) {
    for (int32_t c = column + 1; c <= gEndColumn; ++c) {
        if (!CellInGrid(c, line)) return;
        const int32_t code = GetItemCode(c, line, slot, 2);
        if (code != kCodeOctaveUpLine && code != kCodeOctaveDownLine) continue;
        const auto& toShown = gLineToShownLine;
        const int32_t y = LineSlotToY(0, slot, toShown[line]);
        if (gPic0 != nullptr) gPic0->SetOwnPenDotted(true);
        DrawLine(static_cast<float>(ColumnToX(column + 1, line)), y, static_cast<float>(ColumnToX(c, line)), y);
        if (gPic0 != nullptr) gPic0->SetOwnPenDotted(false);
        return;
    }
}

}  // namespace notarion
