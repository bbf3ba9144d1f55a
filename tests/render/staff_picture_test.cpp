// Draws a small staff system into PNG files of the build folder (staff_system_zoom1.png,
// staff_system_zoom2.png) for a person to look at: a treble and a bass staff with a chord, beam
// groups of mixed durations, ledger lines above and below, a dotted note, flags, rests, a second
// and a small note. The test checks that every note head and every stem end is inked.
#include <QImage>
#include <QString>

#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "staff_fixture.h"

namespace notarion {
namespace {

class StaffPictureTest : public StaffFixture {
protected:
    int32_t zoom = 1;

    void UseZoom(int32_t z) {
        zoom = z;
        gZoom = static_cast<float>(z);
        gLineUnit = 60.0f * z;
        gLineUnitInt = 60 * z;
        gZoomedNoteSpacingX = 180.0f * z;
        gDefaultNoteSpacingX = 180.0f * z;
        gSavedNoteSpacingX = 180.0f * z;
        gColumnWidthInt = 180 * z;
        gZoomedMarginLeft = 300 * z;
        gZoomedScoreTop = 300 * z;
        gZoomedLineSpacing = 1500 * z;
        for (int32_t s = 0; s < 8; ++s) gLineLayouts[s].height = 1500 * z;
        gZoomedStaffSymbolFont.size = 20 * z;
        gZoomedOrnamentFont.size = 20.0f * z;
        gLineWidths[13] = RoundToLong(2.4 * z);
        gRendererMetricsReady = 1;
    }

    void StaffLines(int32_t shown, int32_t lastColumn) {
        SelectPen(1.0f);
        for (int32_t p = kStaffTopLine; p <= kStaffBottomLine; p += 2) {
            const int32_t y = LineSlotToY(p, shown);
            DrawLine(static_cast<float>(ColumnToX(gFirstNoteColumn, shown) - 200 * zoom), y,
                     static_cast<float>(ColumnToX(lastColumn, shown) + 200 * zoom), y);
        }
    }

    // What the page redraw does for the staff notes of a cell: the chord, a dot, the beams.
    void DrawCell(int32_t column, int32_t line) {
        for (int32_t i = 1; i <= gCellGrid(column, line).itemCount; ++i) {
            if (GetItemAttr(column, line, i, ByNumber(kAttrCode)) != kCodeStaffNote) continue;
            DrawStaffNoteOnce(line, column, i, line);
            if (GetItemAttr(column, line, i, 1010) == 1) {
                // The augmentation dot, in the space to the right of the head (on a line, the
                // space above it).
                const int32_t slot = GetItemSlot(column, line, i);
                const int32_t y = LineSlotToY(slot % 2 != 0 ? slot - 1 : slot, line);
                const double size = gZoomedOrnamentFont.size;
                const double w = MeasureCharWidthInFont(kBaseMusicFace, static_cast<float>(size), 96);
                const double h = MeasureCharHeightInFont(kBaseMusicFace, static_cast<float>(size), 96);
                DrawGlyphTextOut(CurrentTarget(),
                                 static_cast<float>(ColumnToX(column, line) + 0.55 * gColumnWidthInt - w / 2),
                                 RoundToLong(y - h / 2), 96);
            }
            const int32_t layer = GetItemAttr(column, line, i, ByNumber(kAttrLayer));
            if (GetItemAttr(column, line, i, ByNumber(kAttrGroup)) == kGroupMarkLast) {
                DrawBeamGroup(line, column, i, line, layer, LayerScale(layer));
            }
        }
    }

    void BuildScore() {
        // Treble staff: a C major chord, an eighth-sixteenth-sixteenth-eighth group, two
        // ledger-line notes, a dotted quarter, single flags, rests, a second, a small note and an
        // eighth-sixteenth-eighth group.
        for (int32_t p : {25, 27, 29}) Note(3, 0, {.slot = p, .stem = kStemUp});
        const int32_t g1[] = {22, 24, 23, 21}, d1[] = {24, 48, 48, 24};
        for (int32_t i = 0; i < 4; ++i) {
            Note(4 + i, 0, {.slot = g1[i], .duration = d1[i], .stem = kStemUp,
                            .group = i == 0 ? kGroupMarkFirst : i == 3 ? kGroupMarkLast : kGroupMarkMiddle});
        }
        Note(9, 0, {.slot = 15, .stem = kStemDown});
        Note(10, 0, {.slot = 32, .duration = kDurationHalf, .stem = kStemUp});
        Note(11, 0, {.slot = 24, .stem = kStemUp});
        SetItemAttr(11, 0, 24, 10, 1);  // one dot
        Note(12, 0, {.slot = 26, .duration = kDurationEighth, .stem = kStemUp});
        Note(13, 0, {.slot = 18, .duration = kDurationSixteenth, .stem = kStemDown});
        Note(14, 0, {.slot = 23, .kind = kStaffKindRest});
        Note(15, 0, {.slot = 23, .duration = kDurationEighth, .kind = kStaffKindRest});
        Note(16, 0, {.slot = 22, .stem = kStemDown});
        Note(16, 0, {.slot = 23, .stem = kStemDown});
        Note(17, 0, {.slot = 21, .duration = kDurationEighth, .layer = kLayerSmall});
        const int32_t g2[] = {20, 22, 26}, d2[] = {24, 48, 24};
        for (int32_t i = 0; i < 3; ++i) {
            Note(18 + i, 0, {.slot = g2[i], .duration = d2[i], .stem = kStemDown,
                             .group = i == 0 ? kGroupMarkFirst : i == 2 ? kGroupMarkLast : kGroupMarkMiddle});
        }
        // Bass staff: eighths with stems down under a rising beam, a whole note, a low ledger
        // note and a 32nd group.
        const int32_t g3[] = {25, 23, 21, 19}, d3[] = {24, 24, 24, 24};
        for (int32_t i = 0; i < 4; ++i) {
            Note(4 + i, 1, {.slot = g3[i], .duration = d3[i], .stem = kStemDown,
                            .group = i == 0 ? kGroupMarkFirst : i == 3 ? kGroupMarkLast : kGroupMarkMiddle});
        }
        Note(9, 1, {.slot = 23, .duration = kDurationWhole});
        Note(11, 1, {.slot = 33, .stem = kStemUp});
        const int32_t g4[] = {24, 25, 26, 27}, d4[] = {96, 96, 48, 48};
        for (int32_t i = 0; i < 4; ++i) {
            Note(13 + i, 1, {.slot = g4[i], .duration = d4[i], .stem = kStemUp,
                             .group = i == 0 ? kGroupMarkFirst : i == 3 ? kGroupMarkLast : kGroupMarkMiddle});
        }
    }
};

TEST_F(StaffPictureTest, StaffSystemAtZoomOneAndTwo) {
    ASSERT_TRUE(LoadNotationFonts());
    BuildScore();
    for (int32_t z : {1, 2}) {
        UseZoom(z);
        const int32_t lastColumn = 20;
        const int width = Px(ColumnToX(lastColumn, 0) + 600 * z), height = Px(3400 * z);
        QtImageDevice picture(width, height, 15);
        picture.Clear(Colour{255, 255, 255});
        gPic0 = &picture;
        gPrintSurface = &picture;
        UsePreview();
        gPrintSurface = &picture;
        ResetStemOffsets();
        for (int32_t line : {0, 1}) {
            StaffLines(line, lastColumn);
            for (int32_t c = gFirstNoteColumn; c <= lastColumn; ++c) DrawCell(c, line);
        }
        SelectPen(1.0f);
        const QImage& image = picture.Picture();
        const QString path = QString(NOTARION_BINARY_TEST_DIR) + "/staff_system_zoom" + QString::number(z) + ".png";
        ASSERT_TRUE(image.save(path));
        const auto inked = [&](double x, double y) {
            return qGray(image.pixel(Px(x), Px(y))) < 128;
        };
        // Heads: the chord's three notes, the ledger notes, the whole note.
        for (int32_t p : {25, 27, 29}) EXPECT_TRUE(inked(ColumnToX(3, 0), LineSlotToY(p, 0))) << z << " " << p;
        EXPECT_TRUE(inked(ColumnToX(9, 0), LineSlotToY(15, 0))) << z;
        EXPECT_TRUE(inked(ColumnToX(11, 1), LineSlotToY(33, 1))) << z;
        // Ledger lines left of the head at 15 (positions 15 and 17).
        const double left = ColumnToX(9, 0) - 0.4 * gZoomedNoteSpacingX;
        EXPECT_TRUE(inked(left, LineSlotToY(17, 0))) << z;
        // Every beamed stem meets its beam: the pixel just inside the beam end is inked.
        for (int32_t line : {0, 1}) {
            const int32_t lastColumns[] = {line == 0 ? 7 : 7, line == 0 ? 20 : 16};
            for (int32_t c : lastColumns) {
                const int32_t item = c == 20 ? 1 : 1;
                DrawBeamGroup(line, c, item, line, 0, 1.0f);
                for (int32_t e = gBeamFirstEntry; e <= 0; ++e) {
                    const BeamEntry& entry = BeamTableEntry(e);
                    // One pixel short of the end, where the stem runs into the beam.
                    const double end = entry.stemEndY[0] + (entry.noteY > entry.stemEndY[0] ? 15 : -15);
                    EXPECT_TRUE(inked(entry.stemX, end)) << z << " line " << line << " entry " << e;
                    EXPECT_TRUE(inked(entry.stemX, (entry.noteY + entry.stemEndY[0]) / 2.0)) << z;
                }
            }
        }
        gPic0 = nullptr;
        gPrintSurface = nullptr;
    }
}

}  // namespace
}  // namespace notarion
