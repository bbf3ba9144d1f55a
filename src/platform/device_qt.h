#pragma once
// Output devices on QPainter: the page and preview pictures (a QImage) and the printer.
#include <QColor>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRawFont>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/device.h"

class QPrinter;

namespace notarion {

class QtPainterDevice : public OutputDevice {
public:
    void SetFont(const FontSpec& font) override {
        if (font == font_) return;
        ++fontChanges_;
        font_ = font;
    }
    // The face is written into the font kept, without a font made for the call. A change of
    // size alone leaves the face's check as a symbol face standing: it depends on the face only.
    void SetFontFaceAndSize(std::u16string_view face, double points) override {
        const bool sameFace = font_.face == face;
        if (sameFace && font_.points == points) return;
        const bool faceChecked = symbolChecked_ && symbolCheckedFont_ == fontChanges_;
        ++fontChanges_;
        if (!sameFace) font_.face.assign(face);
        font_.points = points;
        if (sameFace && faceChecked) symbolCheckedFont_ = fontChanges_;
    }
    const FontSpec& Font() const override { return font_; }
    PenHandle CreatePen(const PenSpec& pen) override;
    PenHandle SelectPen(PenHandle pen) override;
    void DeletePen(PenHandle pen) override;
    int LivePenCount() const override { return static_cast<int>(pens_.size()); }
    void SetDrawWidth(int pixels) override { drawWidth_ = pixels; }
    int DrawWidth() const override { return drawWidth_; }
    void SetForeColour(Colour c) override { fore_ = c; }
    Colour ForeColour() const override { return fore_; }
    void SetTransparentText(bool) override {}  // text never paints a background here
    void Clear(Colour background) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawCircle(int cx, int cy, int radius) override;
    void DrawArc(int cx, int cy, int radius, double a1, double a2) override;
    void DrawEllipseArc(int cx, int cy, int rx, int ry, double a1, double a2) override;
    void DrawBezier(const std::vector<std::pair<int, int>>& points) override;
    void DrawRectOutline(int x1, int y1, int x2, int y2) override;
    void FillRect(int x1, int y1, int x2, int y2, Colour colour) override;
    void DrawText(int x, int y, std::u16string_view text) override;
    bool CopyAnd(const OutputDevice& source, int sx, int sy, int w, int h, int dx,
                 int dy) override;
    double CharAdvance(char16_t code) override;
    double TextWidth(std::u16string_view text) override;
    double TextHeight(std::u16string_view text) override;
    void InkRows(std::u16string_view text, double& top, double& bottom) override;

protected:
    // What one font measures on this device, kept by a device that draws many texts in few
    // fonts (the printer, for one job) so that each digit of a page is not measured, resolved
    // and laid out anew. Every figure is the one the font's own metrics give.
    struct FontMeasures {
        FontMeasures(const QFont& f, QPaintDevice* device);
        // How a text lays out in this font: its runs of glyphs, placed from the line's left
        // edge and top, and that line's place in the layout.
        struct Layout {
            bool valid = false;
            double lineX = 0, lineAscent = 0, lineY = 0;
            QList<QGlyphRun> runs;
        };
        QFont font;
        QFontMetricsF metrics;
        double ascent;
        double height;
        std::unordered_map<char16_t, double> advances;
        std::unordered_map<std::u16string, double> widths;
        std::unordered_map<std::u16string, Layout> layouts;
    };
    // True for a device that keeps what fonts measure. What it keeps is dropped whenever the
    // application's fonts change.
    virtual bool KeepsFontMeasures() const { return false; }
    // The kept measures of the current font; null when the device keeps none or the face is a
    // symbol face (drawn from outlines, not through Qt's text).
    FontMeasures* KeptMeasures();

    virtual QPainter* Painter() = 0;
    virtual QPaintDevice* PaintDevice() const = 0;
    // A device may keep plain text (not a symbol face) to write later in one go; true when it
    // took the text. The default writes every text at once.
    virtual bool GatherText(const QFont&, QPointF, std::u16string_view) { return false; }
    virtual QImage* Image() { return nullptr; }
    // What the current pen draws with: its colour, its width in pixels and whether it dots.
    struct PenLook {
        Colour colour;
        int width = 0;
        bool dotted = false;
        friend bool operator==(const PenLook&, const PenLook&) = default;
    };
    PenLook CurrentPenLook() const;
    QPen CurrentPen() const;

    FontSpec font_;
    uint64_t fontChanges_ = 0;  // grows whenever font_ changes
    std::map<PenHandle, PenSpec> pens_;
    PenHandle nextPen_ = 1;
    PenHandle selected_ = kDeviceOwnPen;
    int drawWidth_ = 1;
    Colour fore_;
    QPoint pos_;

    // True when the current font is a symbol face, looked up once for each face set and each
    // table of symbol faces, not for every mark and measure.
    bool FontIsSymbolFace();

private:
    // The advance of symbol character `code` (below 256, as every code of a symbol face is) in
    // the current font, in device pixels: each face, size and resolution keeps a flat table of
    // the codes measured, so a page's notes and rests measure their glyph with one look-up.
    double SymbolAdvance(char16_t code);
    struct SymbolAdvances {
        std::u16string face;
        double points = 0;
        double tpp = 0;
        uint64_t serial = 0;
        std::array<double, 256> advance;  // negative: not measured yet
    };
    std::vector<SymbolAdvances> symbolAdvances_;
    // The current font as Qt resolves it on this device, with its metrics, for a device that
    // keeps no measures: the Qt objects are kept while the font stays, not the figures they give
    // (Qt resolves a kept font again once the installed fonts change).
    struct LiveFont {
        FontSpec spec;
        const QPaintDevice* device;
        double tpp;
        QFont font;
        QFontMetricsF metrics;
    };
    const LiveFont& Live();
    std::unique_ptr<LiveFont> live_;
    size_t lastSymbolAdvances_ = 0;
    uint64_t lastSymbolAdvancesFont_ = ~uint64_t{0};  // fontChanges_ when that table was found
    uint64_t symbolCheckedFont_ = 0;                  // fontChanges_ when the face was checked
    uint64_t symbolCheckedSerial_ = 0;
    bool symbolChecked_ = false;
    bool symbolFace_ = false;

    using FontKey = std::tuple<std::u16string, double, bool, bool>;
    std::map<FontKey, std::unique_ptr<FontMeasures>> kept_;
    FontSpec lastSpec_;
    FontMeasures* last_ = nullptr;
    double keptTpp_ = 0;
    uint64_t keptFontSet_ = 0;  // FontSetChanges() when the measures were kept
};

// How a picture keeps its pixels: in colour (RGB32) for the page and the preview, or in grey
// (one byte a pixel, a quarter of the memory) for a picture that only ever holds black marks on
// white, such as the glyph cache.
enum class PicturePixels { kColour, kGrey };

// The page picture and the preview picture: an image, one pixel per screen pixel.
class QtImageDevice : public QtPainterDevice {
public:
    QtImageDevice(int width, int height, double twipsPerPixel,
                  PicturePixels pixels = PicturePixels::kColour);
    ~QtImageDevice() override;

    double TwipsPerPixelX() const override { return tpp_; }
    double TwipsPerPixelY() const override { return tpp_; }
    int WidthPixels() const override { return image_.width(); }
    int HeightPixels() const override { return image_.height(); }

    // Text whose ink lies wholly right of or below the picture is not laid out at all.
    void DrawText(int x, int y, std::u16string_view text) override;
    // A new size; the picture is white afterwards.
    void Resize(int width, int height);
    bool ResizePixels(int width, int height) override {
        Resize(width, height);
        return true;
    }
    // The picture as drawn so far (the painter is flushed).
    const QImage& Picture();
    // A count that grows whenever the picture may have changed (a drawing call, a new size):
    // a window that shows the picture repaints only when it differs from the count it showed.
    uint64_t Changes() const { return changes_; }

protected:
    // A picture measures the same texts in the same few fonts at every redraw.
    bool KeepsFontMeasures() const override { return true; }
    QPainter* Painter() override;
    QPaintDevice* PaintDevice() const override { return const_cast<QImage*>(&image_); }
    QImage* Image() override {
        ++changes_;
        return &image_;
    }

private:
    void EndPainting();
    uint64_t changes_ = 0;
    QImage image_;
    double tpp_;
    PicturePixels pixels_;
    std::unique_ptr<QPainter> painter_;
};

// The paper a printer device draws on, and what the device asks of it: the file of Qt's PDF
// writer (device_qt.cpp), or a system printer (printer_qt.cpp, with Qt's printer support, which
// a program that only writes PDF files does not load).
class PrinterPaper {
public:
    virtual ~PrinterPaper() = default;
    virtual QPagedPaintDevice& Paper() = 0;
    virtual int Resolution() const = 0;
    virtual void SetResolution(int dotsPerInch) = 0;
    virtual bool IsValid() const = 0;
};

// The printer. In tests it writes a PDF file.
class QtPrinterDevice : public QtPainterDevice {
public:
    // Prints into a PDF file at the given resolution (dots per inch). A file needs no print
    // system: Qt's PDF writer serves, without the printer support loading the system's print
    // plugin and asking it for its printers.
    QtPrinterDevice(const QString& pdfPath, int dotsPerInch = 600);
    // Prints on a printer set up elsewhere (by the printer dialog); defined in printer_qt.cpp.
    explicit QtPrinterDevice(std::unique_ptr<QPrinter> printer);
    explicit QtPrinterDevice(std::unique_ptr<PrinterPaper> paper);
    ~QtPrinterDevice() override;

    bool IsPrinter() const override { return true; }
    double TwipsPerPixelX() const override;
    double TwipsPerPixelY() const override;
    int WidthPixels() const override;
    int HeightPixels() const override;
    void NewPage() override;
    void EndDocument() override;
    bool HasFailed() const override { return failed_; }
    bool IsValid() const;
    void SetLandscape(bool landscape);
    // The paper the printer measures and draws on.
    QPaintDevice& Paper() { return *paper_; }
    // Until painting begins the resolution may still be changed, as the printer dialog does.
    void SetResolution(int dotsPerInch);

    // Symbol-face characters are written as characters of the real fonts their glyphs come from
    // (the music font above all), which the file holds once, with each glyph it uses once; a
    // page refers to a glyph by its index, as it does for any text. Their glyphs gather in one
    // run a font and their lines in one outline, with the other ink of their colour. Set, the printer writes the outline of each part of a
    // character wherever it stands, each filled on its own; tests and benchmarks set it to
    // compare the two.
    bool glyphOutlines = false;
    void DrawText(int x, int y, std::u16string_view text) override;

protected:
    bool KeepsFontMeasures() const override { return true; }
    // Writes what is gathered first: whatever is drawn next stands over it, as it would have.
    QPainter* Painter() override;
    QPaintDevice* PaintDevice() const override { return paper_; }
    // Texts in one font and colour are gathered into one run of glyphs and written as one text
    // object of the PDF that Qt spools, instead of one object with its own font and colour
    // set-up for every digit. Each glyph keeps the position the text's own drawing gives it.
    bool GatherText(const QFont& font, QPointF baseline, std::u16string_view text) override;

public:
    // Lines are gathered as well, one path per pen, while everything gathered has one colour:
    // ink of one colour covers the same pixels in whatever order it is laid down.
    void LineTo(int x, int y) override;

private:
    QPainter* OpenPainter();
    int Resolution() const;
    FontMeasures::Layout LayOut(const QFont& font, std::u16string_view text);
    void WriteGatheredText();
    // Writes the glyphs of texts gathered, without the lines.
    void WriteGatheredRun();
    // A mark of `colour` joins what is gathered; what is gathered in another colour is written
    // first.
    void GatherColour(const QColor& colour);
    // Glyphs gathered in one font, written as one run.
    struct GatheredRun {
        QRawFont font;
        QGlyphRun::GlyphRunFlags flags;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // The run that gathers glyphs of `font` with `flags`: the one gathering, or a new one once
    // what is gathered in another font is written.
    GatheredRun& RunOf(const QRawFont& font, QGlyphRun::GlyphRunFlags flags);
    // The real font of a symbol character's glyph at `pixelSize`, one for the job.
    const QRawFont& SymbolFont(const char16_t* family, double pixelSize);
    // The fonts SymbolFont gave lately, and what each was asked for: a page's glyphs come from
    // a few families and sizes, asked for in turn.
    struct RecentSymbolFont {
        const char16_t* family;
        double pixelSize;
        const QRawFont* font;
    };
    std::vector<RecentSymbolFont> recentSymbolFonts_;
    bool NothingGathered() const;
    // The run that gathers the glyphs of symbol characters in `font`. Each font has its own
    // while the colour lasts, so that a page of notes and accidentals in two sizes of the music
    // font is written as two runs, not as a run for every change of size.
    GatheredRun& SymbolRunOf(const QRawFont& font);
    void WriteRun(GatheredRun& run);
    // Lines gathered for one pen.
    struct GatheredLines {
        PenLook look;
        QPen pen;
        QList<QLineF> segments;  // in real numbers, as the PDF writer takes them
    };
    std::vector<GatheredLines> gatheredLines_;
    GatheredRun gathered_;
    std::vector<GatheredRun> symbolRuns_;
    QPainterPath gatheredFill_;  // lines of symbol characters, one winding
    QColor gatheredColour_;
    std::map<std::pair<std::u16string, double>, QRawFont> symbolFonts_;
    // A printer set up by the printer dialog, or the writer of a PDF file, and its paper.
    std::unique_ptr<PrinterPaper> sheet_;
    QPagedPaintDevice* paper_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    int paintingDpi_ = 0;
    bool ended_ = false;
    bool failed_ = false;
};

// The printer probe of the running system (Qt's list of printers).
bool QtPrinterAvailable();

}  // namespace notarion
