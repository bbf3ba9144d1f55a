// Small scores drawn by the notation painters into PNG files of the build folder for a person to
// look at, at zoom 1 and 2: jianpu_line_zoomN.png (a numbered line with grouped eighths and
// sixteenths, a dotted group end, a grace note and two verses of lyrics) and title_page_zoomN.png
// (title, author lines, the default key, meter and tempo above the first row, a staff row head
// with clef, key signature and meter). Faint guides mark slot 23 and the note columns. The
// checks here are only that the pictures were written and hold ink where the marks go.
#include <QImage>
#include <QString>

#include "painter_fixture.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "render/grace_notes.h"
#include "render/key_draw.h"
#include "render/key_time_marks.h"
#include "render/lyrics_draw.h"
#include "render/page_headings.h"

namespace notarion {
namespace {

class NotationPicturesTest : public PainterFixture {
protected:
    void SetUp() override {
        PainterFixture::SetUp();
        ASSERT_TRUE(LoadNotationFonts());
        InstallMusicGlyphMap();
        gLyricsOff = 0;
    }
    void TearDown() override {
        gGraceNotes.fill(GraceNoteSlot{});
        PainterFixture::TearDown();
    }

    // Lays the page out at `zoom`.
    static void Layout(double zoom) {
        gZoom = static_cast<float>(zoom);
        ComputeZoomedLayout();
        gLineWidths[12] = RoundToLong(2 * zoom);
        gZoomedLineSpacing = RoundToLong(1400 * zoom);
        gZoomedLineHeight = RoundToLong(1400 * zoom);
        gLineUnitInt = RoundToLong(gLineUnit);  // as the page redraw sets it
    }
    // Makes `picture` the preview target.
    static void Prepare(QtImageDevice& picture) {
        picture.Clear(Colour{255, 255, 255});
        gDrawingToPrint = 1;
        gTargetIsPrinter = 0;
        gPrintSurface = &picture;
        MeasureDigitMetrics();
    }

    // A faint line at slot 23 of row 0 with a tick at every note column.
    static void Guides(QtImageDevice& picture, int32_t firstColumn, int32_t lastColumn) {
        const PenSpec grey{Colour{225, 225, 225}, 1};
        const PenHandle pen = picture.CreatePen(grey);
        const PenHandle old = picture.SelectPen(pen);
        const int y = Px(LineSlotToY(0, kSlotMiddle, 0));
        picture.MoveTo(Px(ColumnToX(firstColumn, 0)) - 10, y);
        picture.LineTo(Px(ColumnToX(lastColumn, 0)) + 10, y);
        for (int32_t c = firstColumn; c <= lastColumn; ++c) {
            const int x = Px(ColumnToX(c, 0));
            picture.MoveTo(x, y - 6);
            picture.LineTo(x, y + 6);
        }
        picture.SelectPen(old);
        picture.DeletePen(pen);
    }
    // The five staff lines (positions 19 to 27) of a shown row, in light grey.
    static void StaffLines(QtImageDevice& picture, int32_t row, int32_t lastColumn) {
        const PenSpec grey{Colour{170, 170, 170}, 1};
        const PenHandle pen = picture.CreatePen(grey);
        const PenHandle old = picture.SelectPen(pen);
        const int32_t line = gShownLineToLine[row];
        for (int position = 19; position <= 27; position += 2) {
            const int y = Px(LineSlotToY(0, position, row));
            picture.MoveTo(Px(ColumnToX(gFirstColumn, line)), y);
            picture.LineTo(Px(ColumnToX(lastColumn, line)), y);
        }
        picture.SelectPen(old);
        picture.DeletePen(pen);
    }

    // A numbered digit (1..7, 0 for a rest) in the middle slot of its column with its own
    // underlines, as the note painter writes them: centred on the column's x and slot 23.
    static void Digit(int32_t column, int32_t digit, int32_t duration) {
        const int32_t x = ColumnToX(column, 0), y = LineSlotToY(0, kSlotMiddle, 0);
        gGlyphCode = 34 + digit;
        float ox = 0, oy = 0;
        DrawCachedGlyph(gPic0, x, y, column, 1, 0, ox, oy);
        const int underlines = duration == 24 ? 1 : duration == 48 ? 2 : duration == 96 ? 3 : 0;
        for (int i = 1; i <= underlines; ++i) {
            gGlyphCode = 81;
            DrawCachedGlyph(gPic0, x, RoundToLong(y + JianpuGroupLineDepth(i)), column, 1, 0, ox, oy);
        }
    }

    static bool HasInk(const QImage& image, int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y <= std::min(image.height() - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
                if (qGray(image.pixel(x, y)) < 128) return true;
        return false;
    }

    static QString PathOf(const char* name, int zoom) {
        return QString(NOTARION_BINARY_TEST_DIR) + "/" + name + "_zoom" + QString::number(zoom) + ".png";
    }
};

TEST_F(NotationPicturesTest, JianpuLineWithGroupsGraceNoteAndLyrics) {
    for (int zoom : {1, 2}) {
        MakeScore(1, 9);
        Layout(zoom);
        QtImageDevice picture(Px(ColumnToX(29, 0)), Px(LineSlotToY(0, 36, 0)), 15);
        Prepare(picture);
        // The glyph cache's widths that the grace lines and arc read: the grace digit and the
        // reference glyph of the arc's distance.
        picture.SetFont(FontSpec{gDefaultFontName, gZoomedGraceNoteFont.size * gFontZoom});
        gGlyphRects[235].width = RoundToLong(picture.TextWidth(u"0"));
        gGlyphRects[187].width = RoundToLong(8 * zoom);
        Guides(picture, 3, 27);
        // Notes every second column. Beat 1: 1 2 3 (16 16 8); beat 2: 5 6 6 (8 16 16); beat 3:
        // 3 (quarter, grace 2 before it); beat 4: 5. 3 (dotted eighth, sixteenth); then 1.
        const struct {
            int32_t column, digit, duration, mark;
        } notes[] = {{3, 1, 48, 1},  {5, 2, 48, 2},  {7, 3, 24, 3},  {9, 5, 24, 1},  {11, 6, 48, 2},
                     {13, 6, 48, 3}, {16, 3, 12, 0}, {19, 5, 24, 1}, {22, 3, 48, 3}, {25, 1, 12, 0}};
        for (const auto& n : notes) {
            Note(n.column, 0, n.duration, n.mark);
            Digit(n.column, n.digit, n.duration);
        }
        SetItemAttr(20, 0, kSlotMiddle, kAttrCode, kCodeDot);
        for (const auto& n : notes) {
            if (n.mark == kGroupMarkLast) DrawJianpuGroupLines(0, n.column, 1, 0);
        }
        // The augmentation dot after the 5.
        gGraceGlyphCode = 93;
        float ox = 0, oy = 0;
        DrawGraceGlyph(gPic0, ColumnToX(20, 0), LineSlotToY(0, kSlotMiddle, 0), 20, 1, 0, ox, oy);
        // A sixteenth grace note 2 before the 3 in column 10.
        GraceNoteSlot g;
        g.degreeFlag = 2;
        g.duration = 48;
        gGraceNotes[0] = g;
        gGraceLast = 0;
        gGraceMode = kGraceBeforeNote;
        SetPrinterBackgroundTransparent();
        DrawGraceNotes(16, 0, kSlotGraceAnchor);
        // Two verses under the notes: a Chinese character takes a column, a blank or a Latin
        // letter half a column.
        gPageOptions[21] = 195;
        gLyricTexts[0] = u"我  爱  你  中  华    我    的  祖    国  啊\r\nla  la  la  lu  lu    li    li  lo    lo  ah";
        DrawLineLyrics(0, 0);

        const QString path = PathOf("jianpu_line", zoom);
        ASSERT_TRUE(picture.Picture().save(path));
        const QImage back(path);
        ASSERT_FALSE(back.isNull());
        const int y23 = Px(LineSlotToY(0, kSlotMiddle, 0));
        // Ink under the first group's digits and in the lyric row.
        EXPECT_TRUE(HasInk(back, Px(ColumnToX(3, 0)), y23, Px(ColumnToX(7, 0)), y23 + 20 * zoom));
        EXPECT_TRUE(HasInk(back, Px(ColumnToX(3, 0)) - 10 * zoom, Px(LineSlotToY(0, 27, 0)),
                           Px(ColumnToX(4, 0)) + 10 * zoom, Px(LineSlotToY(0, 31, 0))));
    }
}

TEST_F(NotationPicturesTest, TitlePageWithKeyMeterAndTempo) {
    for (int zoom : {1, 2}) {
        MakeScore(2, 9);
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        Layout(zoom);
        QtImageDevice picture(Px(gZoomedPaperWidth), Px(LineSlotToY(0, 32, 1)), 15);
        Prepare(picture);
        gScoreTitle = u"我的祖国";
        gComposerText = u"作曲：刘炽";
        gLyricistText = u"作词：乔羽";
        MeasureStateAt(0).meterNumerator = 3;
        MeasureStateAt(0).meterDenominator = 4;
        MeasureStateAt(0).tempo = 72;
        DrawScoreHeadings();
        DrawJianpuKeyAndTime(0, 0);
        // The staff row: clef, two sharps and its meter.
        SetItemAttr(gFirstColumn, 1, kSlotClefKey, kAttrCode, kCodeClefKey);
        SetItemAttr(gFirstColumn, 1, kSlotClefKey, kAttrAccidental, 2);
        StaffLines(picture, 1, 12);
        int32_t y = LineSlotToY(0, 25, 1);
        gSettingsFloats[kSettingMeterNumerator] = 3;
        gSettingsFloats[kSettingMeterDenominator] = 4;
        DrawStaffClefKeyTime(0, 2, ColumnToX(gFirstColumn, 1), y, 1);
        gSettingsFloats[kSettingMeterNumerator] = 0;
        gSettingsFloats[kSettingMeterDenominator] = 0;
        const QString path = PathOf("title_page", zoom);
        ASSERT_TRUE(picture.Picture().save(path));
        const QImage back(path);
        ASSERT_FALSE(back.isNull());
        // Ink around the title's centre column and where "1=C" stands.
        const int titleY = Px(gZoomedTitleTop + gZoomedMarginTop);
        EXPECT_TRUE(HasInk(back, Px(ColumnToX(25, 17)), titleY, Px(ColumnToX(29, 17)), titleY + 40 * zoom));
        EXPECT_TRUE(HasInk(back, Px(ColumnToX(3, 17)), Px(KeyTextTopY()), Px(ColumnToX(5, 17)),
                           Px(KeyTextTopY()) + 30 * zoom));
    }
}

}  // namespace
}  // namespace notarion
