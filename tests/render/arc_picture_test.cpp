// Draws a numbered row and a staff row with slurs, ties, triplets, voltas and wedges, each
// continued onto a second row, at zoom 1 and 2 into PNG files of the build folder
// (arcs_zoom1.png, arcs_zoom2.png) for a person to look at. The staff lines and noteheads are
// drawn by the test itself.
#include <QImage>
#include <QString>

#include "render/jianpu_notes.h"
#include "base/numeric.h"
#include "render/staff_arcs.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"

#include "arc_draw_fixture.h"

namespace notarion {
namespace {

// Stored in gGlyphCode ahead of each DrawCachedGlyph call for a staff note in DrawPage.
constexpr int kNoteheadGlyph = 141;

// Fill writes the items into the cell grid and DrawPage reads them back column by column, so a new
// sign needs an entry in the first and a branch for its code in the second.
class ArcPictureTest : public ArcDrawTest {
protected:
    // Empty marks skip the text attribute, so text already at that slot is left alone. The default
    // slot 23 lets a later call for the same cell rewrite the note an earlier one put there.
    static void J(int column, int line, int degree, int duration, std::u16string_view marks = {},
                  int octave = 0, int slot = 23) {
        SetItemAttr(column, line, slot, kAttrCode, kCodeJianpuNote);
        SetItemAttr(column, line, slot, kAttrPitch, degree);
        SetItemAttr(column, line, slot, kAttrDuration, duration);
        SetItemAttr(column, line, slot, kAttrOctave, octave);
        if (!marks.empty()) SetItemAttr(column, line, slot, kAttrText, marks);
    }
    // Unlike the fixture's Item, this sets no stem attribute, whatever the slot.
    static void S(int column, int line, int slot, std::u16string_view marker = {}) {
        SetItemAttr(column, line, slot, kAttrCode, kCodeStaffNote);
        if (!marker.empty()) SetItemAttr(column, line, slot, kAttrText, marker);
    }

    // Plain notes go in first and chosen cells are written over them, so the order matters: a
    // filler loop moved to the end would overwrite the degrees and durations set by hand.
    void Fill() {
        // Numbered rows (lines 0 and 2).
        const int degrees[] = {1, 2, 4, 8, 16, 32, 64};
        // Steps of two columns modulo seven reach every degree in the table: column 3 takes index
        // 3 (8), column 5 index 5 (32), column 7 index 0 (1). The last note is in column 55.
        for (int c = 3; c <= 56; c += 2) J(c, 0, degrees[c % 7], 12);
        for (int c = 3; c <= 20; c += 2) J(c, 2, degrees[(c + 3) % 7], 12);
        J(3, 0, 1, 12, u"~YT0000~AA0000~SS0000");
        J(7, 0, 4, 12, u"~YW0000~AA0000~SS0000", 11);
        J(9, 0, 8, 12, u"~YY0000~AT0000~SS0000");
        J(11, 0, 8, 12, u"~YY0000~AW0000~SS0000");
        J(13, 0, 16, 24, u"~YY0000~AA0000~ST0000");
        // Column 14 is one the filler loop skips; with 13 and 15 it makes three neighbouring notes
        // of duration 24 among the 12s.
        J(14, 0, 32, 24);
        J(15, 0, 16, 24, u"~YY0000~AA0000~SW0000");
        J(17, 0, 2, 6, {}, 9);
        J(19, 0, 1, 48, {}, 8);
        J(21, 0, 64, 12, {}, 12);
        Item(20, 0, kSlotMarkAbove, kCodeVoltaStart, u"1.");
        Item(26, 0, kSlotMarkAbove, kCodeVoltaEnd);
        Item(22, 0, 36, kCodeHairpinLeftStart);
        Item(27, 0, 38, kCodeHairpinLeftEnd);
        Item(30, 0, 34, kCodeHairpinRightStart);
        Item(35, 0, 36, kCodeHairpinRightEnd);
        J(50, 0, 4, 12, u"~YT0000~AA0000~SS0000");
        J(7, 2, 1, 12, u"~YW0000~AA0000~SS0000");
        Item(45, 0, kSlotMarkAbove, kCodeVoltaStart, u"2.");
        Item(10, 2, kSlotMarkAbove, kCodeVoltaEnd);
        // Staff rows (lines 1 and 3).
        const int staffSlots[] = {23, 22, 21, 20, 24, 25, 19};
        for (int c = 3; c <= 56; c += 2) S(c, 1, staffSlots[c % 7]);
        for (int c = 3; c <= 20; c += 2) S(c, 3, staffSlots[(c + 2) % 7]);
        S(5, 1, 22);
        // The slur's marker is an item of its own, two slots from the note at 22. Head and tail
        // carry the same id, here 1, written by Marker as 0001.
        Item(5, 1, 20, kCodeSlurStart, Marker(kSlurHeadKind, 1));
        S(11, 1, 20);
        Item(11, 1, 18, kCodeSlurEnd, Marker(kSlurTailKind, 1));
        // A tie keeps its marker in the note's own text, with no separate item. The note in column
        // 15 between the two ends carries none.
        S(13, 1, 25, Marker(kTieHeadKind, 2, kZeroShapeTail));
        S(15, 1, 25);
        S(17, 1, 25, Marker(kTieTailKind, 2, kZeroShapeTail));
        S(21, 1, 21);
        // A tuplet uses the slur item codes; only the kind in its marker tells it from a slur.
        Item(21, 1, 18, kCodeSlurStart, Marker(kTupletHeadKind, 3, kZeroShapeTail));
        S(23, 1, 20);
        S(25, 1, 21);
        Item(25, 1, 18, kCodeSlurEnd, Marker(kTupletTailKind, 3, kZeroShapeTail));
        S(29, 1, 26);
        Item(29, 1, 28, kCodeSlurStart, Marker(kSlurHeadKind, 4, kSlurBelowShapeTail));
        S(35, 1, 26);
        Item(35, 1, 28, kCodeSlurEnd, Marker(kSlurTailKind, 4, kSlurBelowShapeTail));
        S(51, 1, 21);
        Item(51, 1, 19, kCodeSlurStart, Marker(kSlurHeadKind, 5));
        S(7, 3, 22);
        Item(7, 3, 20, kCodeSlurEnd, Marker(kSlurTailKind, 5));
    }

    // Five lines at slots 19, 21, 23, 25 and 27, two slots apart because the odd slots are lines
    // and the even ones spaces.
    void DrawStaffLines(int line) {
        SelectPen(1);
        for (int s = 19; s <= 27; s += 2) {
            const int y = LineSlotToY(s, line);
            DrawLine(static_cast<float>(ColumnToX(gFirstColumn, line)), y,
                     static_cast<float>(ColumnToX(gEndColumn, line)), y);
        }
    }

    // The two states carry open arcs from column to column and row to row, so lines and columns
    // must be visited in ascending order with the same pair for the whole page.
    void DrawPage(StaffArcState& staff, JianpuArcState& jianpu) {
        for (int line = 0; line <= 3; ++line) {
            const bool staffRow = line % 2 == 1;
            if (staffRow) DrawStaffLines(line);
            for (int c = gFirstColumn; c < gEndColumn; ++c) {
                const int count = gCellGrid(c, line).itemCount;
                for (int n = 1; n <= count; ++n) {
                    const int code = GetItemCode(c, line, n, 100);
                    const int slot = GetItemSlot(c, line, n);
                    if (code == kCodeJianpuNote) {
                        DrawJianpuElement(jianpu, ColumnToX(c, line), LineSlotToY(slot, line), line,
                                          c, n, line);
                    } else if (code == kCodeStaffNote) {
                        gGlyphCode = kNoteheadGlyph;
                        float ox = 0, oy = 0;
                        DrawCachedGlyph(gPic0, ColumnToX(c, line), LineSlotToY(slot, line), c, n,
                                        line, ox, oy);
                        // Only notes holding a tie marker have text here; slur and tuplet markers
                        // arrive as their own items in the next branch.
                        if (!GetItemText(c, line, n, 100).empty()) DrawStaffArcMarks(staff, c, n, line);
                    } else if (staffRow && (code == kCodeSlurStart || code == kCodeSlurEnd)) {
                        DrawStaffArcMarks(staff, c, n, line);
                    } else if (!staffRow) {
                        // Voltas and wedges of the numbered rows end up here; other codes on a
                        // staff row draw nothing.
                        DrawJianpuAnchor(jianpu, c, n, line, line);
                    }
                }
                // Runs once per column, after all its items, so arcs that start or end in this
                // column are already in the state.
                if (staffRow) {
                    DrawOpenArcsAfterLastColumn(staff, c, line);
                } else {
                    CarryOpenArcsToRowStart(jianpu, c, line);
                    DrawOpenJianpuArcsToRowEnd(jianpu, c, line);
                }
            }
        }
    }
};

// No pixel is compared: the test fails only if the fonts do not load or a picture cannot be saved
// and read back.
TEST_F(ArcPictureTest, DrawsArcsOnNumberedAndStaffRowsAtZoomOneAndTwo) {
    ASSERT_TRUE(LoadNotationFonts());
    hints.source.hideHints = true;
    for (int zoom : {1, 2}) {
        gZoom = static_cast<float>(zoom);
        ComputeZoomedLayout();
        gFirstColumn = 2;
        gFirstNoteColumn = 3;
        gFirstNoteColumnReal = 3;
        gEndColumn = 57;
        // SetUp prepared zoom 1 only, so row heights, line widths and font sizes are scaled here
        // by hand: a row is 1440 twips high at zoom 1 and 2880 at zoom 2.
        for (int line = -1; line <= 20; ++line) gLineLayouts[line].height = 1440 * zoom;
        gLineWidths[10] = zoom;
        gLineWidths[12] = zoom;
        gLineWidths[14] = zoom;
        gZoomedJianpuNoteFont = {u"ZIZOV3I", 14.0f * zoom, 0};
        gZoomedOrnamentFont = {kBaseMusicFace, 20.0f * zoom, 0};
        gZoomedStaffSymbolFont = {kBaseMusicFace, 20.0f * zoom, 0};
        gZoomedExtraFont = {u"DejaVu Sans", 10.0f * zoom, 0};
        gZoomedLyricFont = {u"DejaVu Sans", 10.0f * zoom, 0};
        gDefaultFontName = u"DejaVu Sans";
        QtImageDevice page(RoundToLong(gZoomedPaperWidth / 15.0),
                           RoundToLong(LineSlotToY(44, 3) / 15.0) + 20, 15);
        page.Clear(Colour{255, 255, 255});
        gPrintSurface = &page;
        gDrawingToPrint = 1;  // drawn as the print preview draws: every glyph in its font
        gTargetIsPrinter = 0;
        MeasureDigitMetrics();
        ResetItemPool();
        AllocateCellGrid(40);
        Fill();
        // New states for each zoom, so no arc left open in one picture runs on into the next.
        StaffArcState staff;
        JianpuArcState jianpu;
        DrawPage(staff, jianpu);
        // The page is local to this pass, so the global pointer must go back to the fixture's
        // preview before the page is destroyed.
        gPrintSurface = &preview;
        SelectPen(1);  // the layer's pen leaves the picture before the picture goes
        const QString path = QString(NOTARION_BINARY_TEST_DIR) + "/arcs_zoom" +
                             QString::number(zoom) + ".png";
        ASSERT_TRUE(page.Picture().save(path));
        EXPECT_FALSE(QImage(path).isNull());
    }
}

}  // namespace
}  // namespace notarion
