#include "platform/device_qt.h"
#include "platform/qt_text.h"

#include <QFontMetricsF>
#include <QPageSize>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/device_symbols.h"
#include "platform/metrics_qt.h"

namespace notarion {

namespace {
// Texts whose measures or glyphs one kept font holds at most; past that it starts afresh, so
// that the lyrics of a long score cannot grow it without end.
constexpr size_t kKeptTexts = 4096;
// The lines a path of the PDF writer holds when Qt hands it lines of whole numbers.
constexpr qsizetype kLinesPerPath = 256;
QColor ToQColor(Colour c) { return QColor(c.r, c.g, c.b); }
bool IsSymbolFace(std::u16string_view face) {
    const SymbolFaceMap* map = CurrentSymbolFaceMap();
    return map != nullptr && map->IsSymbolFace(face);
}
}  // namespace

// ---- shared painter device ----

QtPainterDevice::FontMeasures::FontMeasures(const QFont& f, QPaintDevice* device)
    : font(f), metrics(f, device), ascent(metrics.ascent()), height(metrics.height()) {}

QtPainterDevice::FontMeasures* QtPainterDevice::KeptMeasures() {
    if (!KeepsFontMeasures()) return nullptr;
    // Measures hold for the resolution they were taken at.
    const double tpp = TwipsPerPixelY();
    const uint64_t fontSet = FontSetChanges();
    if (tpp != keptTpp_ || fontSet != keptFontSet_) {
        kept_.clear();
        last_ = nullptr;
        keptTpp_ = tpp;
        keptFontSet_ = fontSet;
    }
    // A face is a symbol face or not by the table in use, whatever it was when last kept.
    if (FontIsSymbolFace()) return nullptr;
    if (last_ != nullptr && lastSpec_ == font_) return last_;
    if (kept_.size() > 64) kept_.clear();
    auto& slot = kept_[FontKey(font_.face, font_.points, font_.bold, font_.italic)];
    if (!slot) slot = std::make_unique<FontMeasures>(MakeQFont(font_, PaintDevice()), PaintDevice());
    lastSpec_ = font_;
    last_ = slot.get();
    return last_;
}

bool QtPainterDevice::FontIsSymbolFace() {
    const uint64_t serial = SymbolFaceMapSerial();
    if (!symbolChecked_ || symbolCheckedSerial_ != serial || symbolCheckedFont_ != fontChanges_) {
        symbolFace_ = IsSymbolFace(font_.face);
        symbolCheckedFont_ = fontChanges_;
        symbolCheckedSerial_ = serial;
        symbolChecked_ = true;
    }
    return symbolFace_;
}

double QtPainterDevice::SymbolAdvance(char16_t code) {
    const double tpp = TwipsPerPixelY();
    const uint64_t serial = SymbolFaceMapSerial();
    const auto fits = [&](const SymbolAdvances& t) {
        return t.points == font_.points && t.tpp == tpp && t.serial == serial && t.face == font_.face;
    };
    // The table found last serves while the font has not changed since.
    const bool lastFits =
        lastSymbolAdvances_ < symbolAdvances_.size() &&
        (lastSymbolAdvancesFont_ == fontChanges_
             ? symbolAdvances_[lastSymbolAdvances_].tpp == tpp && symbolAdvances_[lastSymbolAdvances_].serial == serial
             : fits(symbolAdvances_[lastSymbolAdvances_]));
    if (!lastFits) {
        auto found = std::find_if(symbolAdvances_.begin(), symbolAdvances_.end(), fits);
        if (found == symbolAdvances_.end()) {
            // A score uses a handful of sizes; a table outgrown starts afresh.
            if (symbolAdvances_.size() >= 32) symbolAdvances_.clear();
            SymbolAdvances fresh{font_.face, font_.points, tpp, serial, {}};
            fresh.advance.fill(-1.0);
            symbolAdvances_.push_back(std::move(fresh));
            found = symbolAdvances_.end() - 1;
        }
        lastSymbolAdvances_ = static_cast<size_t>(found - symbolAdvances_.begin());
    }
    lastSymbolAdvancesFont_ = fontChanges_;
    double& advance = symbolAdvances_[lastSymbolAdvances_].advance[code];
    if (advance < 0) advance = QtCharAdvance(font_, PaintDevice(), tpp, code);
    return advance;
}

const QtPainterDevice::LiveFont& QtPainterDevice::Live() {
    const QPaintDevice* device = PaintDevice();
    const double tpp = TwipsPerPixelY();
    if (!live_ || live_->device != device || live_->tpp != tpp || !(live_->spec == font_)) {
        QFont f = MakeQFont(font_, device);
        QFontMetricsF metrics(f, const_cast<QPaintDevice*>(device));
        live_ = std::make_unique<LiveFont>(LiveFont{font_, device, tpp, std::move(f), std::move(metrics)});
    }
    return *live_;
}

PenHandle QtPainterDevice::CreatePen(const PenSpec& pen) {
    PenHandle h = nextPen_++;
    pens_[h] = pen;
    return h;
}

PenHandle QtPainterDevice::SelectPen(PenHandle pen) {
    PenHandle old = selected_;
    if (pen == kDeviceOwnPen || pens_.count(pen)) selected_ = pen;
    return old;
}

void QtPainterDevice::DeletePen(PenHandle pen) {
    if (pen != selected_) pens_.erase(pen);  // a selected pen cannot be deleted
}

QtPainterDevice::PenLook QtPainterDevice::CurrentPenLook() const {
    PenSpec spec{fore_, drawWidth_};
    auto it = pens_.find(selected_);
    if (it != pens_.end()) spec = it->second;
    return PenLook{spec.colour, std::max(0, spec.width), selected_ == kDeviceOwnPen && ownPenDotted_};
}

QPen QtPainterDevice::CurrentPen() const {
    const PenLook look = CurrentPenLook();
    QPen pen(ToQColor(look.colour));
    pen.setWidth(look.width);
    pen.setStyle(look.dotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

void QtPainterDevice::Clear(Colour background) {
    if (QImage* img = Image()) {
        if (QPainter* p = Painter()) {
            p->save();
            p->setCompositionMode(QPainter::CompositionMode_Source);
            p->fillRect(QRect(0, 0, img->width(), img->height()), ToQColor(background));
            p->restore();
        }
        return;
    }
    if (QPainter* p = Painter()) {
        p->fillRect(QRect(0, 0, WidthPixels(), HeightPixels()), ToQColor(background));
    }
}

void QtPainterDevice::MoveTo(int x, int y) { pos_ = QPoint(x, y); }

void QtPainterDevice::LineTo(int x, int y) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    p->setPen(CurrentPen());
    p->drawLine(pos_, QPoint(x, y));
    pos_ = QPoint(x, y);
}

void QtPainterDevice::DrawCircle(int cx, int cy, int radius) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    QPen pen(ToQColor(fore_));
    pen.setWidth(std::max(0, drawWidth_));
    p->setPen(pen);
    if (solidFill_) p->setBrush(ToQColor(fore_));
    else p->setBrush(Qt::NoBrush);
    p->drawEllipse(QPoint(cx, cy), radius, radius);
}

void QtPainterDevice::DrawArc(int cx, int cy, int radius, double a1, double a2) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    p->setPen(CurrentPen());
    p->setBrush(Qt::NoBrush);
    const double deg = 180.0 / M_PI;
    p->drawArc(QRect(cx - radius, cy - radius, 2 * radius, 2 * radius),
               static_cast<int>(std::lround(a1 * deg * 16)),
               static_cast<int>(std::lround((a2 - a1) * deg * 16)));
}

void QtPainterDevice::DrawEllipseArc(int cx, int cy, int rx, int ry, double a1, double a2) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    p->setPen(CurrentPen());
    p->setBrush(Qt::NoBrush);
    const double deg = 180.0 / M_PI;
    p->drawArc(QRect(cx - rx, cy - ry, 2 * rx, 2 * ry), static_cast<int>(std::lround(a1 * deg * 16)),
               static_cast<int>(std::lround((a2 - a1) * deg * 16)));
}

void QtPainterDevice::DrawBezier(const std::vector<std::pair<int, int>>& points) {
    QPainter* p = Painter();
    if (p == nullptr || points.size() < 4) return;
    QPainterPath path(QPointF(points[0].first, points[0].second));
    for (size_t i = 1; i + 2 < points.size(); i += 3) {
        path.cubicTo(points[i].first, points[i].second, points[i + 1].first,
                     points[i + 1].second, points[i + 2].first, points[i + 2].second);
    }
    p->setPen(CurrentPen());
    p->setBrush(Qt::NoBrush);
    p->drawPath(path);
}

void QtPainterDevice::DrawRectOutline(int x1, int y1, int x2, int y2) {
    QPainter* p = Painter();
    if (p == nullptr) return;
    QPen pen(ToQColor(fore_));
    pen.setWidth(std::max(0, drawWidth_));
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
}

void QtPainterDevice::FillRect(int x1, int y1, int x2, int y2, Colour colour) {
    QPainter* p = Painter();
    if (p == nullptr || x2 <= x1 || y2 <= y1) return;
    p->fillRect(QRect(x1, y1, x2 - x1, y2 - y1), ToQColor(colour));
}

void QtPainterDevice::DrawText(int x, int y, std::u16string_view text) {
    if (text.empty()) return;
    FontMeasures* kept = KeptMeasures();
    if (kept != nullptr && GatherText(kept->font, QPointF(x, y + kept->ascent), text)) return;
    if (kept == nullptr && !FontIsSymbolFace() &&
        GatherText(Live().font, QPointF(x, y + Live().metrics.ascent()), text))
        return;
    QPainter* p = Painter();
    if (p == nullptr) return;
    const double tpp = TwipsPerPixelY();
    if (FontIsSymbolFace()) {
        const double k = SymbolPixelsPerSpace(font_.points, tpp);
        const double baseline = y + kSymbolCellHeight / 2.0 * k;
        double left = x;
        p->save();
        p->setRenderHint(QPainter::Antialiasing, true);
        for (char16_t c : text) {
            const SymbolShape& shape = SymbolShapeOf(font_.face, c);
            QTransform t;
            t.translate(left, baseline);
            t.scale(k, k);
            p->fillPath(t.map(shape.path), ToQColor(fore_));
            left += shape.advance * k;
        }
        p->restore();
        return;
    }
    if (kept != nullptr) {
        p->setFont(kept->font);
        p->setPen(ToQColor(fore_));
        p->drawText(QPointF(x, y + kept->ascent), Q(text));
        return;
    }
    const LiveFont& live = Live();
    p->setFont(live.font);
    p->setPen(ToQColor(fore_));
    p->drawText(QPointF(x, y + live.metrics.ascent()), Q(text));
}

bool QtPainterDevice::CopyAnd(const OutputDevice& source, int sx, int sy, int w, int h, int dx,
                              int dy) {
    auto* src = dynamic_cast<QtImageDevice*>(const_cast<OutputDevice*>(&source));
    if (src == nullptr || Image() == nullptr || w <= 0 || h <= 0) return false;
    const QImage& pic = src->Picture();
    QPainter* p = Painter();
    if (p == nullptr) return false;
    p->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p->drawImage(QPoint(dx, dy), pic, QRect(sx, sy, w, h));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    return true;
}

double QtPainterDevice::CharAdvance(char16_t code) {
    if (code < 256 && FontIsSymbolFace()) return SymbolAdvance(code);
    if (FontMeasures* kept = KeptMeasures()) {
        auto [at, added] = kept->advances.try_emplace(code, 0.0);
        if (added) at->second = kept->metrics.horizontalAdvance(QChar(code));
        return at->second;
    }
    if (FontIsSymbolFace()) return QtCharAdvance(font_, PaintDevice(), TwipsPerPixelY(), code);
    return Live().metrics.horizontalAdvance(QChar(code));
}

double QtPainterDevice::TextWidth(std::u16string_view text) {
    if (FontMeasures* kept = KeptMeasures()) {
        if (kept->widths.size() > kKeptTexts) kept->widths.clear();
        auto [at, added] = kept->widths.try_emplace(std::u16string(text), 0.0);
        if (added) at->second = kept->metrics.horizontalAdvance(Q(text));
        return at->second;
    }
    if (FontIsSymbolFace()) return QtTextWidth(font_, PaintDevice(), TwipsPerPixelY(), text);
    return Live().metrics.horizontalAdvance(Q(text));
}

double QtPainterDevice::TextHeight(std::u16string_view) {
    if (FontIsSymbolFace()) return kSymbolCellHeight * SymbolPixelsPerSpace(font_.points, TwipsPerPixelY());
    if (FontMeasures* kept = KeptMeasures()) return kept->height;
    return Live().metrics.height();
}

void QtPainterDevice::InkRows(std::u16string_view text, double& top, double& bottom) {
    if (FontIsSymbolFace() || text.empty()) {
        OutputDevice::InkRows(text, top, bottom);
        return;
    }
    const QFontMetricsF& fm = Live().metrics;
    const QRectF ink = fm.tightBoundingRect(Q(text));
    const double ascent = fm.ascent();
    top = ascent + ink.top();
    bottom = ascent + ink.bottom();
}

// ---- page and preview pictures ----

QtImageDevice::QtImageDevice(int width, int height, double twipsPerPixel, PicturePixels pixels)
    : tpp_(twipsPerPixel), pixels_(pixels) {
    LoadNotationFonts();
    Resize(width, height);
}

QtImageDevice::~QtImageDevice() { EndPainting(); }

void QtImageDevice::Resize(int width, int height) {
    EndPainting();
    ++changes_;
    image_ = QImage(std::max(1, width), std::max(1, height),
                    pixels_ == PicturePixels::kGrey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    // Points become pixels at 1440 / twips-per-pixel dots per inch.
    const int dpm = static_cast<int>(std::lround(1440.0 / tpp_ / 0.0254));
    image_.setDotsPerMeterX(dpm);
    image_.setDotsPerMeterY(dpm);
    image_.fill(Qt::white);
}

void QtImageDevice::DrawText(int x, int y, std::u16string_view text) {
    // Ink reaches at most a few ems left of and above the text's corner (a bearing, an italic
    // overhang, a symbol's cell); four ems leave a wide margin.
    const double reach = 4.0 * font_.points * 20.0 / tpp_;
    if (x - reach >= image_.width() || y - reach >= image_.height()) return;
    QtPainterDevice::DrawText(x, y, text);
}

void QtImageDevice::EndPainting() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

QPainter* QtImageDevice::Painter() {
    ++changes_;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return painter_.get();
}

const QImage& QtImageDevice::Picture() {
    EndPainting();
    return image_;
}

// ---- printer ----

namespace {

// Qt's PDF writer takes two buffers of about 16 MB for every page it writes and frees them
// again. With the allocator's own settings each page maps them afresh, faults on every page of
// memory it touches and hands it back: on a long score that costs more than drawing the page.
// While a print job is open, blocks of that size come from the heap and the heap keeps that
// much free at its top, so every page reuses the memory of the page before. When the last job
// ends, the allocator gets its documented defaults back (which also end its own adjusting of
// them) and what is free goes back to the system.
constexpr int kPrintMapThreshold = 32 * 1024 * 1024;
constexpr int kPrintHeapPad = 64 * 1024 * 1024;
constexpr int kDefaultHeapSetting = 128 * 1024;
[[maybe_unused]] int gOpenPrintJobs = 0;

void PrintJobOpens() {
#if defined(__GLIBC__)
    if (gOpenPrintJobs++ == 0) {
        mallopt(M_MMAP_THRESHOLD, kPrintMapThreshold);
        mallopt(M_TOP_PAD, kPrintHeapPad);
    }
#endif
}

void PrintJobEnds() {
#if defined(__GLIBC__)
    if (gOpenPrintJobs > 0 && --gOpenPrintJobs == 0) {
        mallopt(M_TOP_PAD, kDefaultHeapSetting);
        mallopt(M_TRIM_THRESHOLD, kDefaultHeapSetting);
        mallopt(M_MMAP_THRESHOLD, kDefaultHeapSetting);
        malloc_trim(0);
    }
#endif
}

}  // namespace

// Qt's print dialog on Linux always offers printing to a PDF file, with or without a system
// printer, so printing is always available here.
bool QtPrinterAvailable() { return true; }

namespace {

// A PDF file through Qt's PDF writer: A4 unless the layout turns it, the whole sheet drawn from
// its corner, as a printer set to its full page draws on it.
class PdfFilePaper : public PrinterPaper {
public:
    PdfFilePaper(const QString& pdfPath, int dotsPerInch) : file_(pdfPath) {
        QPageLayout sheet(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
        sheet.setMode(QPageLayout::FullPageMode);
        file_.setPageLayout(sheet);
        file_.setResolution(dotsPerInch);
    }
    QPagedPaintDevice& Paper() override { return file_; }
    int Resolution() const override { return file_.resolution(); }
    void SetResolution(int dotsPerInch) override { file_.setResolution(dotsPerInch); }
    bool IsValid() const override { return true; }

private:
    QPdfWriter file_;
};

}  // namespace

QtPrinterDevice::QtPrinterDevice(const QString& pdfPath, int dotsPerInch)
    : QtPrinterDevice(std::make_unique<PdfFilePaper>(pdfPath, dotsPerInch)) {}

QtPrinterDevice::QtPrinterDevice(std::unique_ptr<PrinterPaper> paper) : sheet_(std::move(paper)) {
    paper_ = &sheet_->Paper();
    LoadNotationFonts();
    gatheredFill_.setFillRule(Qt::WindingFill);
}

QtPrinterDevice::~QtPrinterDevice() { EndDocument(); }

void QtPrinterDevice::SetLandscape(bool landscape) {
    paper_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

void QtPrinterDevice::SetResolution(int dotsPerInch) { sheet_->SetResolution(dotsPerInch); }

bool QtPrinterDevice::IsValid() const { return sheet_->IsValid(); }

// The printer's resolution is fixed once painting has begun; asking Qt for it costs a property
// lookup, and the layer asks for every mark.
int QtPrinterDevice::Resolution() const {
    if (painter_) return paintingDpi_;
    return sheet_->Resolution();
}
double QtPrinterDevice::TwipsPerPixelX() const { return 1440.0 / Resolution(); }
double QtPrinterDevice::TwipsPerPixelY() const { return 1440.0 / Resolution(); }
int QtPrinterDevice::WidthPixels() const { return paper_->width(); }
int QtPrinterDevice::HeightPixels() const { return paper_->height(); }

QPainter* QtPrinterDevice::Painter() {
    WriteGatheredText();
    return OpenPainter();
}

bool QtPrinterDevice::GatherText(const QFont& font, QPointF baseline, std::u16string_view text) {
    // A printer that overstrikes prints as the layer once did: every mark on its own.
    if (overstrikeMarks || OpenPainter() == nullptr) return false;
    // The glyphs and positions that drawing the text at `baseline` gives: the same text in the
    // same font lays out the same way every time, so each is laid out once per job.
    FontMeasures::Layout fresh;
    FontMeasures::Layout* layout = &fresh;
    FontMeasures* kept = KeptMeasures();
    if (kept != nullptr && kept->font == font) {
        if (kept->layouts.size() > kKeptTexts) kept->layouts.clear();
        auto [at, added] = kept->layouts.try_emplace(std::u16string(text));
        layout = &at->second;
        if (added) *layout = LayOut(font, text);
    } else {
        fresh = LayOut(font, text);
    }
    if (!layout->valid) return false;
    const QPointF offset(baseline.x() - layout->lineX,
                         baseline.y() - layout->lineAscent - layout->lineY);
    GatherColour(QColor(fore_.r, fore_.g, fore_.b));
    for (const QGlyphRun& run : layout->runs) {
        GatheredRun& into = RunOf(run.rawFont(), run.flags());
        into.glyphs.append(run.glyphIndexes());
        for (const QPointF& at : run.positions()) into.positions.append(at + offset);
    }
    return true;
}

QtPrinterDevice::GatheredRun& QtPrinterDevice::RunOf(const QRawFont& font,
                                                     QGlyphRun::GlyphRunFlags flags) {
    if (gathered_.font == font && gathered_.flags == flags) return gathered_;
    // Another font: the glyphs gathered go out first; the lines of their colour gather on.
    WriteGatheredRun();
    gathered_ = GatheredRun{font, flags, {}, {}};
    return gathered_;
}

QtPrinterDevice::GatheredRun& QtPrinterDevice::SymbolRunOf(const QRawFont& font) {
    for (GatheredRun& run : symbolRuns_)
        if (run.font == font) return run;
    symbolRuns_.push_back(GatheredRun{font, {}, {}, {}});
    return symbolRuns_.back();
}

const QRawFont& QtPrinterDevice::SymbolFont(const char16_t* family, double pixelSize) {
    for (const RecentSymbolFont& recent : recentSymbolFonts_)
        if (recent.family == family && recent.pixelSize == pixelSize) return *recent.font;
    auto key = std::make_pair(std::u16string(family), pixelSize);
    auto at = symbolFonts_.find(key);
    if (at == symbolFonts_.end()) {
        if (symbolFonts_.size() > 64) {
            symbolFonts_.clear();  // a gathered run keeps its own
            recentSymbolFonts_.clear();
        }
        at = symbolFonts_.emplace(std::move(key), SymbolPartFont(family, pixelSize)).first;
    }
    if (recentSymbolFonts_.size() >= 8) recentSymbolFonts_.erase(recentSymbolFonts_.begin());
    recentSymbolFonts_.push_back(RecentSymbolFont{family, pixelSize, &at->second});
    return at->second;
}

void QtPrinterDevice::DrawText(int x, int y, std::u16string_view text) {
    if (text.empty() || !FontIsSymbolFace()) {
        QtPainterDevice::DrawText(x, y, text);
        return;
    }
    if (OpenPainter() == nullptr) return;
    // The cell of each character as the outline drawing places it: its baseline's left end,
    // and the pixels of a staff space.
    const double k = SymbolPixelsPerSpace(font_.points, TwipsPerPixelY());
    double left = x;
    const double baseline = y + kSymbolCellHeight / 2.0 * k;
    const QColor colour = ToQColor(fore_);
    for (char16_t c : text) {
        const SymbolShape& shape = SymbolShapeOf(font_.face, c);
        // The character's outlines are moved to its cell and scaled; a glyph's origin is placed
        // as that transform maps a point (scaled, then moved), without the transform made.
        const auto place = [&] {
            QTransform t;
            t.translate(left, baseline);
            t.scale(k, k);
            return t;
        };
        const auto placed = [&](const QPointF& at) { return QPointF(k * at.x() + left, k * at.y() + baseline); };
        if (glyphOutlines) {
            // Each part's outline filled on its own: where parts overlap (a flag over its
            // stem), the ink covers both.
            if (QPainter* p = Painter())
                for (const QPainterPath& outline : shape.parts) p->fillPath(place().map(outline), colour);
        } else if (!shape.glyphs.empty() || !shape.lines.isEmpty()) {
            GatherColour(colour);
            for (const SymbolFontGlyph& glyph : shape.glyphs) {
                GatheredRun& run = SymbolRunOf(SymbolFont(glyph.family, glyph.em * k));
                run.glyphs.append(glyph.index);
                run.positions.append(placed(glyph.origin));
            }
            if (!shape.lines.isEmpty()) gatheredFill_.addPath(place().map(shape.lines));
        }
        if (!shape.cut.isEmpty()) {
            if (QPainter* p = Painter()) p->fillPath(place().map(shape.cut), colour);
        }
        left += shape.advance * k;
    }
    // A printer that overstrikes writes every mark on its own.
    if (overstrikeMarks) WriteGatheredText();
}

bool QtPrinterDevice::NothingGathered() const {
    return gathered_.glyphs.isEmpty() && symbolRuns_.empty() && gatheredLines_.empty() &&
           gatheredFill_.isEmpty();
}

QtPainterDevice::FontMeasures::Layout QtPrinterDevice::LayOut(const QFont& font,
                                                              std::u16string_view text) {
    FontMeasures::Layout out;
    QTextLayout layout(Q(text), font, paper_);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return out;
    }
    line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    out.valid = true;
    out.lineX = line.x();
    out.lineAscent = line.ascent();
    out.lineY = line.y();
    out.runs = layout.glyphRuns();
    return out;
}

void QtPrinterDevice::GatherColour(const QColor& colour) {
    if (!NothingGathered() && colour != gatheredColour_) WriteGatheredText();
    gatheredColour_ = colour;
}

void QtPrinterDevice::LineTo(int x, int y) {
    if (overstrikeMarks) {
        QtPainterDevice::LineTo(x, y);
        return;
    }
    if (OpenPainter() == nullptr) return;
    // Pens that look alike are one pen: the pen is made only for the first line it draws.
    const PenLook look = CurrentPenLook();
    GatherColour(ToQColor(look.colour));
    auto same = std::find_if(gatheredLines_.begin(), gatheredLines_.end(),
                             [&look](const GatheredLines& lines) { return lines.look == look; });
    if (same == gatheredLines_.end())
        same = gatheredLines_.insert(gatheredLines_.end(), GatheredLines{look, CurrentPen(), {}});
    same->segments.append(QLineF(QPointF(pos_), QPointF(x, y)));
    pos_ = QPoint(x, y);
}

void QtPrinterDevice::WriteGatheredText() {
    if (NothingGathered()) return;
    auto lines = std::move(gatheredLines_);
    gatheredLines_.clear();
    QPainterPath fill;
    fill.setFillRule(Qt::WindingFill);
    std::swap(fill, gatheredFill_);
    QPainter* p = OpenPainter();
    if (p == nullptr) {
        gathered_.glyphs.clear();
        gathered_.positions.clear();
        symbolRuns_.clear();
        return;
    }
    for (const GatheredLines& gathered : lines) {
        p->setPen(gathered.pen);
        // In paths of at most 256 lines each, as Qt's drawing of whole-number lines hands them
        // to the PDF writer: each path is stroked on its own, and where lines of two paths
        // overlap, a viewer's anti-aliased edges add up as they did.
        const qsizetype count = gathered.segments.size();
        for (qsizetype first = 0; first < count; first += kLinesPerPath)
            p->drawLines(gathered.segments.constData() + first, static_cast<int>(std::min(kLinesPerPath, count - first)));
    }
    if (!fill.isEmpty()) p->fillPath(fill, gatheredColour_);
    WriteGatheredRun();
    auto symbols = std::move(symbolRuns_);
    symbolRuns_.clear();
    for (GatheredRun& run : symbols) WriteRun(run);
}

void QtPrinterDevice::WriteGatheredRun() { WriteRun(gathered_); }

void QtPrinterDevice::WriteRun(GatheredRun& gathered) {
    if (gathered.glyphs.isEmpty()) return;
    QGlyphRun run;
    run.setRawFont(gathered.font);
    run.setFlags(gathered.flags);
    run.setGlyphIndexes(gathered.glyphs);
    run.setPositions(gathered.positions);
    gathered.glyphs.clear();
    gathered.positions.clear();
    QPainter* p = OpenPainter();
    if (p == nullptr) return;
    // Text takes only the pen's colour: the last line's pen serves when it has it.
    if (p->pen().color() != gatheredColour_) p->setPen(gatheredColour_);
    p->drawGlyphRun(QPointF(0, 0), run);
}

QPainter* QtPrinterDevice::OpenPainter() {
    if (ended_) return nullptr;
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(paper_)) {
            painter_.reset();
            ended_ = true;
            failed_ = true;
            return nullptr;
        }
        paintingDpi_ = sheet_->Resolution();
        PrintJobOpens();
    }
    return painter_.get();
}

void QtPrinterDevice::NewPage() {
    if (Painter() == nullptr || !paper_->newPage()) failed_ = true;
}

void QtPrinterDevice::EndDocument() {
    WriteGatheredText();
    if (painter_) {
        if (!painter_->end()) failed_ = true;
        painter_.reset();
        PrintJobEnds();
    }
    ended_ = true;
}

}  // namespace notarion
