#include "platform/metrics_qt.h"
#include "platform/qt_text.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/device_symbols.h"
#include "platform/paths.h"

namespace notarion {

namespace {


bool IsMetricsSymbolFace(std::u16string_view face) {
    const SymbolFaceMap* map = CurrentSymbolFaceMap();
    return map != nullptr && map->IsSymbolFace(face);
}

// Real fonts at a fixed pixel size of 100, one per family.
const QRawFont& RawFontOf(const char16_t* family) {
    static std::mutex mutex;
    static std::map<std::u16string, QRawFont> cache;
    std::lock_guard lock(mutex);
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    QFont f(Q(family));
    f.setPixelSize(100);
    f.setStyleStrategy(QFont::NoFontMerging);
    return cache.emplace(family, QRawFont::fromFont(f)).first->second;
}

QPainterPath LinePath(const SymbolPart& part) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double dx = part.x2 - part.x, dy = part.y2 - part.y;
    const double len = std::hypot(dx, dy);
    if (len <= 0) return path;
    // The corners go round the same way whichever end the line starts at.
    const double nx = -dy / len * part.thickness / 2, ny = dx / len * part.thickness / 2;
    QPolygonF poly;
    poly << QPointF(part.x + nx, -(part.y + ny)) << QPointF(part.x2 + nx, -(part.y2 + ny))
         << QPointF(part.x2 - nx, -(part.y2 - ny)) << QPointF(part.x - nx, -(part.y - ny));
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// The outline of a font-glyph part placed in its cell; `origin` takes where the glyph's own
// origin ends up and `index` its glyph index (0 when the font lacks the character).
QPainterPath GlyphPath(const SymbolPart& part, QPointF& origin, quint32& index) {
    QPainterPath path;
    index = 0;
    const QRawFont& raw = RawFontOf(part.family);
    if (!raw.isValid()) return path;
    const QString text = QString::fromUcs4(&part.codepoint, 1);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    if (glyphs.isEmpty() || glyphs.first() == 0) return path;
    index = glyphs.first();
    QPainterPath glyph = raw.pathForGlyph(index);
    QTransform place;
    place.translate(part.x, -part.y);
    place.scale(part.em / 100.0, part.em / 100.0);
    glyph = place.map(glyph);
    origin = QPointF(part.x, -part.y);
    if (part.clip != 0) {
        // Keep the half above (clip 1) or below (clip -1) the cell's baseline.
        const QRectF b = glyph.boundingRect().adjusted(-1, -1, 1, 1);
        QPainterPath keep;
        if (part.clip > 0) keep.addRect(QRectF(QPointF(b.left(), b.top()), QPointF(b.right(), 0.0)));
        else keep.addRect(QRectF(QPointF(b.left(), 0.0), QPointF(b.right(), b.bottom())));
        glyph = glyph.intersected(keep);
    }
    if (part.centred) {
        // The ink's vertical middle on the line y; the kept half of a cut glyph on the baseline.
        const double line = part.clip != 0 ? 0.0 : part.y;
        const double shift = -line - glyph.boundingRect().center().y();
        glyph.translate(0.0, shift);
        origin.ry() += shift;
    }
    return glyph;
}

SymbolShape Placeholder() {
    SymbolShape s;
    QPainterPath box;
    box.setFillRule(Qt::OddEvenFill);
    box.addRect(QRectF(0.2, -1.2, 0.8, 0.8));
    box.addRect(QRectF(0.32, -1.08, 0.56, 0.56));
    s.path = box;
    s.parts = {box};
    s.cut = box;
    s.advance = 1.2;
    s.placeholder = true;
    return s;
}

}  // namespace

bool LoadNotationFonts() {
    static bool loaded = false;
    static bool ok = false;
    if (loaded) return ok;
    loaded = true;
    const auto otf = MusicFontDir() / "bravura.otf";
    ok = QFontDatabase::addApplicationFont(QString::fromStdString(otf.string())) >= 0;
    // The jianpu digit face of scores is drawn with a free font whose digits are all equally wide.
    QFont::insertSubstitution(QStringLiteral("ZIZOV3I"), Q(kJianpuDigitFamily));
    return ok;
}

QRawFont SymbolPartFont(const char16_t* family, double pixelSize) {
    QRawFont raw = RawFontOf(family);
    raw.setPixelSize(pixelSize);
    return raw;
}

double SymbolPixelsPerSpace(double points, double twipsPerPixelY) {
    return points * 20.0 / twipsPerPixelY / kSymbolSpacesPerEm;
}

namespace {

// The shapes each face's codes came to under the table in use, so that a page measuring and
// drawing a glyph at every note finds its shape with one lookup by code, without a string made
// or compared for every call.
struct FaceShapes {
    std::u16string face;
    std::unordered_map<int, const SymbolShape*> shapes;
};

// The shape of the code by the table in use: kept in `cache` once made; `placeholder` where the
// table has no recipe for it or the real font lacks the character.
const SymbolShape& ShapeFromTable(std::map<std::pair<std::u16string, int>, SymbolShape>& cache,
                                  const SymbolShape& placeholder, std::u16string_view face, int code);

}  // namespace

namespace {
const SymbolShape& FindSymbolShape(std::u16string_view face, int code);
}  // namespace

const SymbolShape& SymbolShapeOf(std::u16string_view face, int code) {
    // The shapes found last on this thread, by code, for their face and the table in use: a page
    // draws and measures the same few characters again and again, and a shape once found stays
    // where it is.
    struct Found {
        std::u16string face;
        int code = -1;
        uint64_t serial = 0;
        const SymbolShape* shape = nullptr;
    };
    thread_local std::array<Found, 16> recent;
    const uint64_t serial = SymbolFaceMapSerial();
    Found& slot = recent[static_cast<size_t>(code) & 15u];
    if (slot.shape != nullptr && slot.code == code && slot.serial == serial && slot.face == face) return *slot.shape;
    const SymbolShape& shape = FindSymbolShape(face, code);
    slot.face.assign(face);
    slot.code = code;
    slot.serial = serial;
    slot.shape = &shape;
    return shape;
}

namespace {

const SymbolShape& FindSymbolShape(std::u16string_view face, int code) {
    static std::mutex mutex;
    static std::map<std::pair<std::u16string, int>, SymbolShape> cache;
    static const SymbolShape placeholder = Placeholder();
    static std::vector<FaceShapes> found;
    static uint64_t foundSerial = 0;
    std::lock_guard lock(mutex);
    if (foundSerial != SymbolFaceMapSerial()) {
        found.clear();
        foundSerial = SymbolFaceMapSerial();
    }
    auto faceShapes = std::find_if(found.begin(), found.end(), [face](const FaceShapes& f) { return f.face == face; });
    if (faceShapes == found.end()) faceShapes = found.insert(found.end(), FaceShapes{std::u16string(face), {}});
    const auto [known, added] = faceShapes->shapes.try_emplace(code, nullptr);
    if (!added) return *known->second;
    const SymbolShape& shape = ShapeFromTable(cache, placeholder, face, code);
    known->second = &shape;
    return shape;
}

}  // namespace

namespace {

const SymbolShape& ShapeFromTable(std::map<std::pair<std::u16string, int>, SymbolShape>& cache,
                                  const SymbolShape& placeholder, std::u16string_view face, int code) {
    const SymbolFaceMap* map = CurrentSymbolFaceMap();
    const SymbolGlyph* glyph = map ? map->Find(face, code) : nullptr;
    if (glyph == nullptr || glyph->partCount <= 0) return placeholder;
    auto key = std::make_pair(std::u16string(face), code);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    LoadNotationFonts();
    SymbolShape shape;
    shape.lines.setFillRule(Qt::WindingFill);
    for (int i = 0; i < glyph->partCount; ++i) {
        const SymbolPart& part = glyph->parts[i];
        if (part.kind == SymbolPart::kLine) {
            const QPainterPath line = LinePath(part);
            shape.path.addPath(line);
            if (!line.isEmpty()) shape.parts.push_back(line);
            shape.lines.addPath(line);
            continue;
        }
        QPointF origin;
        quint32 index = 0;
        const QPainterPath outline = GlyphPath(part, origin, index);
        shape.path.addPath(outline);
        if (outline.isEmpty()) continue;
        shape.parts.push_back(outline);
        if (part.clip != 0) shape.cut.addPath(outline);
        else shape.glyphs.push_back(SymbolFontGlyph{part.family, index, part.em, origin});
    }
    if (shape.path.isEmpty()) {
        shape = placeholder;  // the real font lacks the character
    } else if (glyph->advance > 0) {
        shape.advance = glyph->advance;
    } else {
        // No advance of its own: the ink starts the cell and fills it, so that centring the
        // cell centres the ink.
        const QRectF ink = shape.path.boundingRect();
        shape.path.translate(-ink.left(), 0.0);
        for (QPainterPath& outline : shape.parts) outline.translate(-ink.left(), 0.0);
        shape.lines.translate(-ink.left(), 0.0);
        shape.cut.translate(-ink.left(), 0.0);
        for (SymbolFontGlyph& g : shape.glyphs) g.origin.rx() -= ink.left();
        shape.advance = ink.width();
    }
    return cache.emplace(key, shape).first->second;
}

}  // namespace

namespace {
std::atomic<uint64_t> gFontSetChanges{0};
}  // namespace

uint64_t FontSetChanges() {
    static const bool watched = [] {
        if (qGuiApp == nullptr) return false;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++gFontSetChanges; });
        return true;
    }();
    if (!watched) return ++gFontSetChanges;
    return gFontSetChanges.load();
}

QFont MakeQFont(const FontSpec& spec, const QPaintDevice* device) {
    QFont f(Q(spec.face));
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    // Points become pixels by the resolution of the device the font is used on.
    (void)device;
    f.setPointSizeF(spec.points > 0.0 ? spec.points : 1.0);
    return f;
}

double QtCharAdvance(const FontSpec& spec, const QPaintDevice* device, double tppY, char16_t code) {
    if (IsMetricsSymbolFace(spec.face)) {
        return SymbolShapeOf(spec.face, code).advance * SymbolPixelsPerSpace(spec.points, tppY);
    }
    QFontMetricsF fm(MakeQFont(spec, device), const_cast<QPaintDevice*>(device));
    return fm.horizontalAdvance(QChar(code));
}

double QtTextWidth(const FontSpec& spec, const QPaintDevice* device, double tppY,
                   std::u16string_view text) {
    if (IsMetricsSymbolFace(spec.face)) {
        double w = 0;
        for (char16_t c : text) w += QtCharAdvance(spec, device, tppY, c);
        return w;
    }
    QFontMetricsF fm(MakeQFont(spec, device), const_cast<QPaintDevice*>(device));
    return fm.horizontalAdvance(Q(text));
}

double QtTextHeight(const FontSpec& spec, const QPaintDevice* device, double tppY) {
    if (IsMetricsSymbolFace(spec.face)) return kSymbolCellHeight * SymbolPixelsPerSpace(spec.points, tppY);
    QFontMetricsF fm(MakeQFont(spec, device), const_cast<QPaintDevice*>(device));
    return fm.height();
}

double QtAscent(const FontSpec& spec, const QPaintDevice* device) {
    QFontMetricsF fm(MakeQFont(spec, device), const_cast<QPaintDevice*>(device));
    return fm.ascent();
}

}  // namespace notarion
