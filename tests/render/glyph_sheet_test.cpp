// Draws a sheet of every mapped glyph of the three music faces, at zoom 1 and 2, into PNG files
// of the build folder (glyph_sheet_zoom1.png, glyph_sheet_zoom2.png) for a person to look at:
// each cell shows the code, a grey cross through the cell's centre (where the cache centres the
// glyph) and, for the base face, the staff line the glyph would stand on.
#include <gtest/gtest.h>

#include <QImage>
#include <QSaveFile>
#include <QString>

#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "render/music_glyph_map.h"

namespace notarion {
namespace {

void DrawSheet(double zoom, const QString& path) {
    InstallMusicGlyphMap();
    const double points = 20.0 * zoom;
    const int cell = static_cast<int>(points * 60 / 15);  // the cache's cell: three ems
    const int columns = 20;
    struct Face {
        MusicFace face;
        const char16_t* name;
        const char* title;
    };
    const Face faces[] = {{MusicFace::kBase, kBaseMusicFace, "Duduvoz1"},
                          {MusicFace::kChinese, kChineseSymbolFace, "Ntfontw2"},
                          {MusicFace::kWestern, kWesternSymbolFace, "Ntfontw3"}};
    int rows = 0;
    for (const Face& f : faces) rows += 1 + (static_cast<int>(MappedMusicGlyphs(f.face).size()) + columns - 1) / columns;
    QtImageDevice sheet(columns * cell, rows * cell, 15);
    sheet.Clear(Colour{255, 255, 255});
    int row = 0;
    for (const Face& f : faces) {
        sheet.SetForeColour(Colour{0, 0, 160});
        sheet.SetFont(FontSpec{u"DejaVu Sans", 14 * zoom, true});
        sheet.DrawText(4, row * cell + 4, QString(f.title).toStdU16String());
        ++row;
        int i = 0;
        for (const MusicGlyphInfo& info : MappedMusicGlyphs(f.face)) {
            const int x0 = (i % columns) * cell, y0 = (row + i / columns) * cell;
            const int cx = x0 + cell / 2, cy = y0 + cell / 2;
            PenSpec grey{Colour{200, 200, 200}, 1};
            const PenHandle pen = sheet.CreatePen(grey);
            const PenHandle old = sheet.SelectPen(pen);
            sheet.DrawRectOutline(x0, y0, x0 + cell - 1, y0 + cell - 1);
            sheet.MoveTo(cx - cell / 4, cy);
            sheet.LineTo(cx + cell / 4, cy);
            sheet.MoveTo(cx, cy - cell / 4);
            sheet.LineTo(cx, cy + cell / 4);
            sheet.SelectPen(old);
            sheet.DeletePen(pen);
            sheet.SetForeColour(Colour{120, 120, 120});
            sheet.SetFont(FontSpec{u"DejaVu Sans", 6 * zoom});
            sheet.DrawText(x0 + 2, y0 + 1, QString::number(info.code).toStdU16String());
            sheet.SetForeColour(Colour{0, 0, 0});
            sheet.SetFont(FontSpec{f.name, points});
            const std::u16string text(1, static_cast<char16_t>(info.code));
            const double w = sheet.TextWidth(text), h = sheet.TextHeight(text);
            sheet.DrawText(static_cast<int>(cx - w / 2 + 0.5), static_cast<int>(cy - h / 2 + 0.5), text);
            ++i;
        }
        row += (i + columns - 1) / columns;
    }
    // Written whole and then renamed, so that a copy of this program running beside it never
    // reads a half-written sheet.
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sheet.Picture().save(&file, "PNG"));
    ASSERT_TRUE(file.commit());
}

TEST(GlyphSheet, DrawsEveryMappedGlyphAtZoomOneAndTwo) {
    ASSERT_TRUE(LoadNotationFonts());
    for (int zoom : {1, 2}) {
        const QString path = QString(NOTARION_BINARY_TEST_DIR) + "/glyph_sheet_zoom" +
                             QString::number(zoom) + ".png";
        DrawSheet(zoom, path);
        QImage back(path);
        ASSERT_FALSE(back.isNull());
    }
}

}  // namespace
}  // namespace notarion
