/*
 * Draws the marks at the left edge of a system for a row that closes a run of rows.
 * DrawLineStartBrackets picks the brace or the square bracket by the run's group, then adds the
 * system line. The square bracket and the system line take their ends from gBarTopY and
 * gBarBottomY, so those tables must hold the run's rows before the call, while the brace works out
 * its own ends from the page layout. Horizontally the marks hang on the x of gFirstColumn.
 */
#include "render/brackets.h"

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

// The system line stands this far right of the line-head column's x (twips at zoom 1).
constexpr double kSystemLineShift = 25.0;

// Positions on a row's vertical scale, handed to LineSlotToY; 23 lies halfway between 19 and 27.
constexpr double kBracketTopLine = 19;
constexpr double kBracketMiddleLine = 23;
constexpr double kBracketBottomLine = 27;
// The brace is 24 points high for 1920 twips of span; a lower half alone on a page's first row
// keeps this size.
constexpr double kBracePointsPer1920Twips = 24;
constexpr float kBraceHalfOnNewPagePoints = 24;

// pageRow counts from the top of the page and may be -1: DrawBrace asks for the row before the
// page's first when r is 0.
double BracketRowY(int32_t pageRow, double position) {
    return LineSlotToY(0, position, gPageFirstLine + pageRow);
}

// -1 stands for "no row", so callers can ask about the place before the first shown row without
// indexing with a negative number.
int32_t BracketLineOfShown(int32_t shownIndex) {
    if (shownIndex < 0) return -1;
    const auto& shown = gShownLineToLine;
    return shown[shownIndex];
}

// Callers that centre a glyph subtract half its measured size first. The music font stays selected
// on the target afterwards.
void WriteGlyph(float points, double left, double top, int32_t glyph) {
    SetTargetFontName(kBaseMusicFace);
    SetTargetFontSize(points);
    SetTargetCurrentX(RoundToLong(left));
    SetTargetCurrentY(RoundToLong(top));
    PrintOnTarget(CodeText(glyph));
}

void DrawBrace(const BarlineRun& run, double firstX) {
    const int32_t r = run.pageRow;
    const int32_t n = run.pageRows;
    const double z = gZoom;
    const double t = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    // The brace joins two rows, from the top line of row r - 1 to the bottom line of row r. A span
    // of 2400 twips gives 2400 / 1920 * 24 = 30 points.
    const double b0 = BracketRowY(r - 1, kBracketTopLine);
    const double span = BracketRowY(r, kBracketBottomLine) - b0;
    auto size = static_cast<float>(span / 1920.0 * kBracePointsPer1920Twips);
    // The negated test catches NaN as well as zero and negative sizes; after the message, drawing
    // goes on at 1 point.
    if (!(size > 0)) {
        ShowMessage(gMsgBracketSizeZero);
        size = 1;
    }
    // A row strictly inside the page gets both halves whatever its neighbours are; the last row
    // gets them when the row before belongs to the same group and systemsBefore is 0.
    const bool whole = (run.systemsBefore == 0 && run.groupBefore == run.group && r == n - 1) ||
                       (r != 0 && r != n - 1);
    if (whole) {
        const double w = MeasureCharWidthInFont(kBaseMusicFace, size, kBraceUpperGlyph);
        const double h = MeasureCharHeightInFont(kBaseMusicFace, size, kBraceUpperGlyph);
        const double left = firstX - 1.15 * w;
        // The halves are centred at a quarter and three quarters of the span: for 1920 twips, 480
        // and 1440 below b0.
        WriteGlyph(size, left, b0 + span / 4 - h / 2, kBraceUpperGlyph);
        WriteGlyph(size, left, b0 + 3 * span / 4 - h / 2, kBraceLowerGlyph);
        return;
    }
    // With r at 0 the span starts at a row that is not on this page, so it cannot size a half
    // drawn here.
    const float halfSize = r == 0 ? kBraceHalfOnNewPagePoints : size;
    // Tested before r == 0, so on a page of one row a group that goes on takes the upper half.
    if (r == n - 1 && run.groupAfter == run.group) {
        // The group goes on to the next page: the upper half alone.
        WriteGlyph(halfSize, firstX - 10 * z * t, BracketRowY(r, kBracketMiddleLine) - 465 * z, kBraceUpperGlyph);
    } else if (r == 0 && run.groupBefore == run.group) {
        // The group came from the previous page: the lower half alone.
        WriteGlyph(halfSize, firstX - 10 * z * t, BracketRowY(r, kBracketMiddleLine) - 965 * z, kBraceLowerGlyph);
    }
}

// Whether the group begins at the top row: the row before it is of another group or system.
bool GroupBeginsAt(int32_t topRow) {
    const int32_t shown = gPageFirstLine + topRow;
    if (GetDisplayedRowKind(shown - 1) != GetDisplayedRowKind(shown)) return true;
    const int32_t before = BracketLineOfShown(shown - 1);
    const int32_t line = BracketLineOfShown(shown);
    return gVoiceCount > 0 && line / gVoiceCount > before / gVoiceCount;
}

void DrawSquareBracket(const BarlineRun& run, double firstX) {
    const float size = gFontZoom * gZoomedOrnamentFont.size / 20.0f * 18.0f;
    const int32_t top = gBarTopY.Get(run.column, run.topRow);
    const int32_t bottom = gBarBottomY.Get(run.column, run.pageRow);
    // Measured even when no top hook is drawn, because the x of the vertical stroke below depends
    // on wTop.
    const double wTop = MeasureCharWidthInFont(kBaseMusicFace, size, kBracketTopGlyph);
    const double hTop = MeasureCharHeightInFont(kBaseMusicFace, size, kBracketTopGlyph);
    if (GroupBeginsAt(run.topRow))
        WriteGlyph(size, firstX - wTop / 2, top - hTop / 2, kBracketTopGlyph);
    // A group that runs on past the page's last row is left open: its bottom hook is held back.
    const bool continues = run.plainRunCounter == 0 && run.groupAfter == run.group &&
                           run.systemsAfter == 0 && run.pageRow == run.pageRows - 1;
    if (!continues) {
        const double w = MeasureCharWidthInFont(kBaseMusicFace, size, kBracketBottomGlyph);
        const double h = MeasureCharHeightInFont(kBaseMusicFace, size, kBracketBottomGlyph);
        WriteGlyph(size, firstX - w / 2, bottom - h / 2, kBracketBottomGlyph);
    }
    SelectPen(static_cast<float>(gLineWidths[3]) * gBraceLineWidthFactor);
    // The hook is centred on firstX, so the stroke falls in its left half: for a width of 100, the
    // hook spans -50 to 50 and the stroke stands at -30.
    const auto x = static_cast<float>(firstX - 0.3 * wTop);
    DrawLine(x, top, x, bottom);
}

}  // namespace

void DrawLineStartBrackets(const BarlineRun& run) {
    const double firstX = ColumnToX(gFirstColumn, run.line);
    if (run.mode != kBarlineModeSystemFrame) {
        SelectPen(static_cast<float>(gLineWidths[3]) * gBraceLineWidthFactor);
        if (run.group == 3) DrawBrace(run, firstX);
        else if (run.group == 1 || run.group == 2) DrawSquareBracket(run, firstX);
    }
    // The system line.
    SelectPen(static_cast<float>(gLineWidths[1]) * gRepeatLineWidthFactor);
    // With two voices, a row that follows a counter-melody row gets no system line, in the system
    // frame's pass too.
    if (gVoiceCount == 2) {
        const int32_t before = BracketLineOfShown(run.shownIndex - 1);
        const auto& layouts = gLineLayouts;
        if (before >= 0 && layouts[before].kind == kLineCounterMelody) return;
    }
    // The system frame draws the line for a system with more than one shown line; an ordinary row
    // draws it regardless of that count.
    if (CountShownLinesOfSystem(run.line) > 1 || run.mode != kBarlineModeSystemFrame) {
        const auto x = static_cast<float>(firstX + kSystemLineShift * gZoom);
        DrawLine(x, gBarTopY.Get(run.column, run.topRow), x, gBarBottomY.Get(run.column, run.pageRow));
    }
}

// Uses the same shift and pen width as the system line above, so change them together. Half the
// pen lies right of its centre: at zoom 1, a 2-pixel pen and 15 twips per pixel give 25 + 15 = 40.
double SystemLineInkRight() {
    const double t = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    return kSystemLineShift * gZoom + gLineWidths[1] * gRepeatLineWidthFactor * t / 2.0;
}

}  // namespace notarion
