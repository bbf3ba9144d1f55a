#include "platform/device_qt.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>

#include "platform/device_symbols.h"
#include "platform/metrics_qt.h"
#include "platform/paths.h"

namespace notarion {
namespace {

// A one-glyph symbol face: code 65 is the music font's filled note head.
class OneHeadFace : public SymbolFaceMap {
public:
    // Without `head`, the face has no recipe at all: every code is the small box.
    explicit OneHeadFace(bool head = true) : head_(head) {
        part_.family = u"Bravura";
        part_.codepoint = 0xE0A4;
        glyph_.parts = &part_;
        glyph_.partCount = 1;
    }
    bool IsSymbolFace(std::u16string_view face) const override { return face == u"TestMusic"; }
    const SymbolGlyph* Find(std::u16string_view, int code) const override {
        return code == 65 && head_ ? &glyph_ : nullptr;
    }

private:
    bool head_;
    SymbolPart part_;
    SymbolGlyph glyph_;
};

QRect InkBounds(const QImage& img) {
    QRect r;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, y)) < 128) r = r.united(QRect(x, y, 1, 1));
        }
    }
    return r;
}

// Rasterises every page of a PDF at 150 dpi without smoothing, to <stem>-<page>.png; the exit
// status of pdftoppm.
int RasterisePdf(const QString& path, const QString& stem) {
    return std::system(("pdftoppm -r 150 -aa no -aaVector no -png '" + path + "' '" + stem + "'")
                           .toLocal8Bit()
                           .constData());
}

TEST(QtDeviceTest, LayerPenIsSolidWithFlatEnds) {
    QtImageDevice d(40, 40, 15);
    const PenHandle pen = d.CreatePen(PenSpec{Colour{0, 0, 0}, 3});
    EXPECT_EQ(d.SelectPen(pen), kDeviceOwnPen);
    d.MoveTo(10, 20);
    d.LineTo(30, 20);
    const QImage& img = d.Picture();
    EXPECT_EQ(img.format(), QImage::Format_RGB32);
    EXPECT_EQ(InkBounds(img), QRect(10, 19, 20, 3));
    d.SelectPen(kDeviceOwnPen);
    d.DeletePen(pen);
    EXPECT_EQ(d.LivePenCount(), 0);
}

TEST(QtDeviceTest, CopyAndKeepsBlackInkAndTheBackground) {
    QtImageDevice cache(20, 10, 15), page(20, 10, 15);
    const PenHandle pen = cache.CreatePen(PenSpec{Colour{0, 0, 0}, 1});
    cache.SelectPen(pen);
    cache.MoveTo(2, 2);
    cache.LineTo(2, 8);
    const PenHandle grey = cache.CreatePen(PenSpec{Colour{128, 128, 128}, 1});
    cache.SelectPen(grey);
    cache.MoveTo(6, 2);
    cache.LineTo(6, 8);
    page.Clear(Colour{255, 0, 0});
    ASSERT_TRUE(page.CopyAnd(cache, 0, 0, 10, 10, 5, 0));
    const QImage& img = page.Picture();
    EXPECT_EQ(img.pixelColor(7, 5), QColor(0, 0, 0));      // black ink
    EXPECT_EQ(img.pixelColor(11, 5), QColor(128, 0, 0));   // grey AND red
    EXPECT_EQ(img.pixelColor(9, 5), QColor(255, 0, 0));    // white leaves the page as it was
    EXPECT_EQ(img.pixelColor(16, 5), QColor(255, 0, 0));   // outside the copied rectangle
}

// The glyph cache keeps grey pixels: what it copies onto a colour page is what a colour cache
// with the same marks copies, anti-aliased edges of glyphs and digits included.
TEST(QtDeviceTest, AGreyCacheCopiesTheSamePixelsAsAColourOne) {
    ASSERT_TRUE(LoadNotationFonts());
    OneHeadFace face;
    SetSymbolFaceMap(&face);
    QImage pages[2];
    const PicturePixels kinds[] = {PicturePixels::kColour, PicturePixels::kGrey};
    for (int i = 0; i < 2; ++i) {
        QtImageDevice cache(120, 60, 15, kinds[i]), page(120, 60, 15);
        EXPECT_EQ(cache.Picture().format(),
                  i == 0 ? QImage::Format_RGB32 : QImage::Format_Grayscale8);
        cache.Clear(Colour{255, 255, 255});
        const PenHandle grey = cache.CreatePen(PenSpec{Colour{128, 128, 128}, 1});
        cache.SelectPen(grey);
        cache.MoveTo(2, 2);
        cache.LineTo(2, 50);
        cache.SetForeColour(Colour{0, 0, 0});
        cache.SetFont(FontSpec{u"TestMusic", 20});
        cache.DrawText(6, -10, u"A");
        cache.SetFont(FontSpec{u"ZIZOV3I", 14});
        cache.DrawText(30, 10, u"1234567");
        cache.SelectPen(kDeviceOwnPen);
        cache.DeletePen(grey);
        page.Clear(Colour{255, 0, 0});
        ASSERT_TRUE(page.CopyAnd(cache, 0, 0, 120, 60, 0, 0));
        pages[i] = page.Picture().copy();
    }
    SetSymbolFaceMap(nullptr);
    QImage bare(120, 60, QImage::Format_RGB32);
    bare.fill(QColor(255, 0, 0));
    EXPECT_NE(pages[0], bare);  // the marks reached the page
    EXPECT_EQ(pages[0], pages[1]);
}

// A symbol's shape follows the table in use: found again at every call, and asked of the table
// again once another one is set, also where the shape was found before.
TEST(QtDeviceTest, ASymbolsShapeFollowsTheTableInUse) {
    ASSERT_TRUE(LoadNotationFonts());
    OneHeadFace face;
    struct Step {
        const SymbolFaceMap* table;
        bool head;  // the code draws the head of the table, not the small box
    };
    const Step steps[] = {{&face, true}, {nullptr, false}, {&face, true}, {nullptr, false}};
    for (const Step& step : steps) {
        SetSymbolFaceMap(step.table);
        for (int repeat = 0; repeat < 2; ++repeat) {
            const SymbolShape& shape = SymbolShapeOf(u"TestMusic", 65);
            EXPECT_EQ(shape.placeholder, !step.head) << step.head;
            EXPECT_EQ(shape.glyphs.size(), step.head ? 1u : 0u) << step.head;
            // A code without a recipe is the box, whichever code asked before it.
            EXPECT_TRUE(SymbolShapeOf(u"TestMusic", 66).placeholder);
        }
    }
    SetSymbolFaceMap(nullptr);
}

// A picture and a printer keep what a symbol face's characters measure: going back and forth
// between sizes of the face, a text face and tables of symbol faces, every answer is the one a
// fresh measure gives.
TEST(QtDeviceTest, EveryDeviceAnswersSymbolsAsAFreshMeasureDoes) {
    ASSERT_TRUE(LoadNotationFonts());
    OneHeadFace head, boxes(false);
    QTemporaryDir dir;
    QtImageDevice picture(200, 200, 15);
    QtPrinterDevice printer(dir.filePath("s.pdf"), 600);
    const FontSpec fonts[] = {{u"TestMusic", 20}, {u"TestMusic", 14}, {u"DejaVu Sans", 9}, {u"TestMusic", 20}};
    const SymbolFaceMap* tables[] = {&head, &boxes, &head, nullptr, &head};
    for (const SymbolFaceMap* table : tables) {
        SetSymbolFaceMap(table);
        for (const FontSpec& font : fonts) {
            SCOPED_TRACE(QString::fromStdU16String(font.face).toStdString() + " " + std::to_string(font.points) +
                         (table == &boxes ? " boxes" : table == nullptr ? " no table" : ""));
            QtImageDevice fresh(200, 200, 15);
            fresh.SetFont(font);
            picture.SetFont(font);
            printer.SetFont(font);
            const double tpp = printer.TwipsPerPixelY();
            for (char16_t c : std::u16string_view(u"AB1\u4E2D")) {
                EXPECT_DOUBLE_EQ(picture.CharAdvance(c), fresh.CharAdvance(c)) << int(c);
                EXPECT_DOUBLE_EQ(printer.CharAdvance(c), QtCharAdvance(font, &printer.Paper(), tpp, c)) << int(c);
            }
            EXPECT_DOUBLE_EQ(picture.TextHeight(u"A"), fresh.TextHeight(u"A"));
            EXPECT_DOUBLE_EQ(printer.TextHeight(u"A"), QtTextHeight(font, &printer.Paper(), tpp));
            EXPECT_DOUBLE_EQ(picture.TextWidth(u"AB"), fresh.TextWidth(u"AB"));
        }
    }
    SetSymbolFaceMap(nullptr);
}

// A picture keeps what fonts measure only while the application's fonts stay: a face taken
// away and given back is measured afresh each time.
TEST(QtDeviceTest, APictureMeasuresAfreshOnceTheApplicationsFontsChange) {
    ASSERT_TRUE(LoadNotationFonts());
    const FontSpec music{u"Bravura", 20};
    const std::u16string_view heads = u"\uE0A4\uE0A2\uE0A4";
    const auto fresh = [&] {
        QtImageDevice f(40, 40, 15);
        f.SetFont(music);
        return f.TextWidth(heads);
    };
    QtImageDevice picture(40, 40, 15);
    picture.SetFont(music);
    const double with = picture.TextWidth(heads);
    EXPECT_DOUBLE_EQ(with, fresh());
    const uint64_t changes = FontSetChanges();
    QFontDatabase::removeAllApplicationFonts();
    EXPECT_GT(FontSetChanges(), changes);
    const double without = picture.TextWidth(heads);
    EXPECT_DOUBLE_EQ(without, fresh());
    EXPECT_NE(without, with);
    const auto otf = MusicFontDir() / "bravura.otf";
    ASSERT_GE(QFontDatabase::addApplicationFont(QString::fromStdString(otf.string())), 0);
    EXPECT_DOUBLE_EQ(picture.TextWidth(heads), with);
}

TEST(QtDeviceTest, SymbolFaceCellsAreCentredOnTheirBaseline) {
    ASSERT_TRUE(LoadNotationFonts());
    OneHeadFace face;
    SetSymbolFaceMap(&face);
    QtImageDevice d(200, 200, 15);
    d.SetFont(FontSpec{u"TestMusic", 20});
    // 20 points at 15 twips per pixel: 8 pixels a staff space, a cell ten spaces high.
    EXPECT_DOUBLE_EQ(d.TextHeight(u"A"), 80.0);
    const double w = d.CharAdvance(u'A');
    EXPECT_NEAR(w, 1.18 * 8, 0.1);
    d.DrawText(static_cast<int>(100 - w / 2), 60, u"A");  // cell centred on (100, 100)
    const QRect ink = InkBounds(d.Picture());
    EXPECT_NEAR(ink.center().x(), 100, 1.5);
    EXPECT_NEAR(ink.center().y(), 100, 1.5);
    // A code without a recipe draws a small box, never nothing.
    QtImageDevice e(100, 100, 15);
    e.SetFont(FontSpec{u"TestMusic", 20});
    e.DrawText(40, 10, u"B");
    EXPECT_FALSE(InkBounds(e.Picture()).isEmpty());
    SetSymbolFaceMap(nullptr);
}

TEST(QtDeviceTest, JianpuDigitFaceHasEvenDigitsAndTextMeasuresByResolution) {
    ASSERT_TRUE(LoadNotationFonts());
    QtImageDevice screen(10, 10, 15);
    screen.SetFont(FontSpec{u"ZIZOV3I", 14});
    const double one = screen.CharAdvance(u'1');
    EXPECT_GT(one, 0.0);
    for (char16_t c = u'0'; c <= u'9'; ++c) EXPECT_DOUBLE_EQ(screen.CharAdvance(c), one);
    // The same text is (nearly) as wide in twips on a 600 dpi printer as on the screen.
    QTemporaryDir dir;
    QtPrinterDevice printer(dir.filePath("m.pdf"), 600);
    EXPECT_DOUBLE_EQ(printer.TwipsPerPixelX(), 2.4);
    printer.SetFont(FontSpec{u"ZIZOV3I", 14});
    EXPECT_NEAR(printer.CharAdvance(u'1') * 2.4, one * 15, one * 15 * 0.05);
    EXPECT_NEAR(printer.TextHeight(u"1") * 2.4, screen.TextHeight(u"1") * 15, 15.0);
}

TEST(QtDeviceTest, PrinterWritesAPdf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    {
        QtPrinterDevice printer(path, 600);
        ASSERT_TRUE(printer.IsValid());
        EXPECT_TRUE(printer.IsPrinter());
        printer.SetFont(FontSpec{u"DejaVu Sans", 12});
        printer.DrawText(100, 100, u"Notarion");
        const PenHandle pen = printer.CreatePen(PenSpec{Colour{0, 0, 255}, 6});
        printer.SelectPen(pen);
        printer.MoveTo(100, 300);
        printer.LineTo(2000, 300);
        printer.NewPage();
        printer.DrawText(100, 100, u"2");
        printer.EndDocument();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(4) == "%PDF");
}

// The printer gathers texts and lines to write them together, but a mark of another colour is
// still laid over what was drawn before it: a white bar across black text hides the text where
// it crosses, and black text over a white bar shows.
TEST(QtDeviceTest, APrintedMarkOfAnotherColourStaysOverWhatCameBefore) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
    QTemporaryDir dir;
    const QString path = dir.filePath("order.pdf");
    struct Case {
        const char* what;
        bool barFirst;
        bool inkWhereTheyCross;
    };
    const Case cases[] = {{"the bar over the text", false, false}, {"the text over the bar", true, true}};
    {
        QtPrinterDevice printer(path, 150);
        printer.SetFont(FontSpec{u"DejaVu Sans", 40});
        printer.SetForeColour(Colour{0, 0, 0});
        const PenHandle white = printer.CreatePen(PenSpec{Colour{255, 255, 255}, 30});
        for (const Case& c : cases) {
            const auto bar = [&] {
                printer.SelectPen(white);
                printer.MoveTo(0, 150);
                printer.LineTo(800, 150);
            };
            if (c.barFirst) bar();
            printer.DrawText(100, 100, u"IIIIIIII");
            if (!c.barFirst) bar();
            if (&c != &cases[1]) printer.NewPage();
        }
        printer.EndDocument();
    }
    const QString stem = dir.filePath("order");
    ASSERT_EQ(RasterisePdf(path, stem), 0);
    for (int page = 1; page <= 2; ++page) {
        const Case& c = cases[page - 1];
        SCOPED_TRACE(c.what);
        const QImage img(stem + "-" + QString::number(page) + ".png");
        ASSERT_FALSE(img.isNull());
        // The text's ink above the bar shows in both; along the bar only when the text came last.
        EXPECT_FALSE(InkBounds(img.copy(0, 100, 800, 40)).isEmpty());
        EXPECT_EQ(!InkBounds(img.copy(0, 142, 800, 16)).isEmpty(), c.inkWhereTheyCross);
    }
}

// The printer keeps what each font measures for the length of a job: going back and forth
// between faces, sizes and weights, every answer is the one a fresh measure gives.
TEST(QtDeviceTest, APrinterAnswersEveryFontAsAFreshMeasureDoes) {
    QTemporaryDir dir;
    QtPrinterDevice printer(dir.filePath("m.pdf"), 600);
    const FontSpec fonts[] = {
        {u"ZIZOV3I", 14}, {u"ZIZOV3I", 14 * 13 / 15.0}, {u"ZIZOV3I", 14, true},
        {u"DejaVu Sans", 9}, {u"Noto Sans CJK SC", 12, false, true}, {u"ZIZOV3I", 14},
        {u"DejaVu Sans", 9}, {u"ZIZOV3I", 14, true},
    };
    const auto measureAll = [&printer, &fonts] {
        const double tpp = printer.TwipsPerPixelY();
        for (const FontSpec& font : fonts) {
            SCOPED_TRACE(QString::fromStdU16String(font.face).toStdString() + " " +
                         std::to_string(font.points) + (font.bold ? " bold" : "") + " at " +
                         std::to_string(printer.Paper().logicalDpiY()) + " dpi");
            printer.SetFont(font);
            for (char16_t c : std::u16string_view(u"17X")) {
                EXPECT_DOUBLE_EQ(printer.CharAdvance(c), QtCharAdvance(font, &printer.Paper(), tpp, c));
            }
            for (std::u16string_view text : {std::u16string_view(u"5"), std::u16string_view(u"歌 12")}) {
                EXPECT_DOUBLE_EQ(printer.TextWidth(text), QtTextWidth(font, &printer.Paper(), tpp, text));
            }
            EXPECT_DOUBLE_EQ(printer.TextHeight(u"1"), QtTextHeight(font, &printer.Paper(), tpp));
        }
    };
    measureAll();
    // Until painting begins the printer's resolution may still be changed (the printer dialog
    // does): what was measured at the old one no longer holds.
    printer.SetResolution(300);
    measureAll();
}

// A text printed again in a font already used is placed from what its first drawing laid out:
// each copy stands where it is drawn, with the same ink, also after other fonts came between.
TEST(QtDeviceTest, ATextPrintedAgainKeepsItsShapeWhereverItIsDrawn) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftoppm";
    QTemporaryDir dir;
    const QString path = dir.filePath("again.pdf");
    const QPoint at[] = {{40, 40}, {440, 40}, {40, 240}, {433, 247}};
    {
        QtPrinterDevice printer(path, 150);
        printer.SetForeColour(Colour{0, 0, 0});
        for (const QPoint& p : at) {
            printer.SetFont(FontSpec{u"ZIZOV3I", 30, true});
            printer.DrawText(p.x(), p.y(), u"2057");
            printer.SetFont(FontSpec{u"DejaVu Sans", 20});
            printer.DrawText(p.x(), p.y() + 120, u"i");
        }
        printer.EndDocument();
    }
    const QString stem = dir.filePath("again");
    ASSERT_EQ(RasterisePdf(path, stem), 0);
    const QImage img(stem + "-1.png");
    ASSERT_FALSE(img.isNull());
    const QImage first = img.copy(at[0].x(), at[0].y(), 380, 180);
    ASSERT_FALSE(InkBounds(first).isEmpty());
    for (const QPoint& p : at) {
        SCOPED_TRACE(std::to_string(p.x()) + "," + std::to_string(p.y()));
        EXPECT_TRUE(img.copy(p.x(), p.y(), 380, 180) == first);
    }
}

}  // namespace
}  // namespace notarion
