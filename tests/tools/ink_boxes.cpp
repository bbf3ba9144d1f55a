#include "ink_boxes.h"

#include "render/page_redraw_port.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/device_symbols.h"
#include "platform/metrics_qt.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "render/glyph_cache.h"

namespace notarion {

namespace {

// A horizontal line at least this long (pixels at zoom 1 on the screen) is a staff line or a row
// rule.
constexpr double kStaffLineLength = 150.0;
// Twips of a screen pixel.
constexpr double kScreenTwipsPerPixel = 15.0;
// Pixels of the glyph cache darker than this are ink.
constexpr int kInkGrey = 160;

MarkKind KindOfGlyph(int code) {
    if (code == 30 || (code >= 34 && code <= 41) || (code >= 235 && code <= 242)) return MarkKind::kDigit;
    if (code == 81) return MarkKind::kStroke;
    if (code == 93 || code == 96) return MarkKind::kDot;
    if (code >= 51 && code <= 55) return MarkKind::kAccidental;
    if (code >= 128 && code <= 139) return MarkKind::kStem;
    if (code >= 140 && code <= 148) return MarkKind::kHead;
    if (code >= 155 && code <= 161) return MarkKind::kRest;
    if (code >= 164 && code <= 168) return MarkKind::kClef;
    if (code == 91) return MarkKind::kTempoNote;
    return MarkKind::kMark;
}

MarkKind KindOfText(std::u16string_view text, const FontSpec& font) {
    // The labels of the arc hints ("t2", "s1"): a letter and the arc's number.
    if (text.size() >= 2 && text[0] >= u'a' && text[0] <= u'z' &&
        text.find_first_not_of(u"0123456789", 1) == std::u16string_view::npos)
        return MarkKind::kArc;
    const FontRole& lyric = gZoomedLyricFont;
    if (font.face == lyric.face && std::abs(font.points - lyric.size * gFontZoom) < 0.01) return MarkKind::kLyric;
    bool digits = false, other = false;
    for (char16_t c : text) {
        if (c == u' ') continue;
        if (c >= u'0' && c <= u'9') digits = true;
        else other = true;
    }
    if (digits && !other) return MarkKind::kDigit;
    if (text.find(u'=') != std::u16string_view::npos) return MarkKind::kKeyText;
    if (text == u"—" || text == u"-") return MarkKind::kStroke;
    return MarkKind::kText;
}

std::string Utf8(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)).toStdString(); }

// The code whose glyph-cache rectangle starts at (x, y), or -1.
int CachedCodeAt(int x, int y) {
    for (int code = 0; code < kGlyphRectCount; ++code) {
        const GlyphRect& r = GlyphRectOf(code);
        if (r.width > 0 && r.x == x && r.y == y) return code;
    }
    return -1;
}

}  // namespace

const char* MarkKindName(MarkKind kind) {
    switch (kind) {
        case MarkKind::kStaffLine: return "staff line";
        case MarkKind::kHLine: return "short line";
        case MarkKind::kVLine: return "vertical line";
        case MarkKind::kSlopedLine: return "sloped line";
        case MarkKind::kArc: return "arc";
        case MarkKind::kDigit: return "digit";
        case MarkKind::kStroke: return "dash";
        case MarkKind::kDot: return "dot";
        case MarkKind::kAccidental: return "accidental";
        case MarkKind::kClef: return "clef";
        case MarkKind::kHead: return "note head";
        case MarkKind::kStem: return "stem";
        case MarkKind::kRest: return "rest";
        case MarkKind::kKeyText: return "key text";
        case MarkKind::kTempoNote: return "tempo note";
        case MarkKind::kLyric: return "lyric";
        case MarkKind::kText: return "text";
        case MarkKind::kMark: return "mark";
        case MarkKind::kGuide: return "guide";
    }
    return "?";
}

void InkBoxDevice::Add(MarkKind kind, const QRectF& box, std::string what) {
    if (box.isEmpty() && box.width() <= 0 && box.height() <= 0) return;
    // The row being drawn, as the page redraw tells its window.
    int row = -1;
    if (auto* window = dynamic_cast<RecordingPageRedrawWindow*>(&CurrentPageRedrawWindow())) row = window->drawingRow;
    marks.push_back(InkMark{kind, box, std::move(what), row, {}});
}

// Screen aids are drawn in colour; the notation is black.
bool InkBoxDevice::InColour() const {
    const QColor c = CurrentPen().color();
    return !(c.red() == c.green() && c.green() == c.blue() && c.red() < 128);
}

void InkBoxDevice::MoveTo(int x, int y) {
    x_ = x;
    y_ = y;
    QtImageDevice::MoveTo(x, y);
}

void InkBoxDevice::LineTo(int x, int y) {
    const double w = std::max(1.0, CurrentPen().widthF());
    const double dx = std::abs(x - x_), dy = std::abs(y - y_);
    MarkKind kind;
    if (InColour()) kind = MarkKind::kGuide;
    else if (dy <= 1) kind = dx * TwipsPerPixelX() >= kStaffLineLength * kScreenTwipsPerPixel ? MarkKind::kStaffLine : MarkKind::kHLine;
    else if (dx <= 1) kind = MarkKind::kVLine;
    else kind = MarkKind::kSlopedLine;
    // The pen is centred on the line; a line of width w covers w/2 either side.
    QRectF box(QPointF(std::min(x, x_), std::min(y, y_)), QPointF(std::max(x, x_), std::max(y, y_)));
    box.adjust(-w / 2, -w / 2, w / 2, w / 2);
    char what[64];
    std::snprintf(what, sizeof what, "line %d,%d-%d,%d", x_, y_, x, y);
    Add(kind, box, what);
    x_ = x;
    y_ = y;
    QtImageDevice::LineTo(x, y);
}

void InkBoxDevice::DrawCircle(int cx, int cy, int radius) {
    // A filled circle is a dot (the repeat signs' dots on the screen); an open one a curve.
    const MarkKind kind = InColour() ? MarkKind::kGuide : SolidFill() ? MarkKind::kDot : MarkKind::kArc;
    Add(kind, QRectF(cx - radius, cy - radius, 2 * radius, 2 * radius), SolidFill() ? "filled circle" : "circle");
    QtImageDevice::DrawCircle(cx, cy, radius);
}

void InkBoxDevice::DrawArc(int cx, int cy, int radius, double a1, double a2) {
    DrawEllipseArc(cx, cy, radius, radius, a1, a2);
}

void InkBoxDevice::DrawEllipseArc(int cx, int cy, int rx, int ry, double a1, double a2) {
    QPainterPath path;
    const QRectF r(cx - rx, cy - ry, 2 * rx, 2 * ry);
    const double deg = 180.0 / M_PI;
    path.arcMoveTo(r, a1 * deg);
    path.arcTo(r, a1 * deg, (a2 - a1) * deg);
    Add(InColour() ? MarkKind::kGuide : MarkKind::kArc, path.boundingRect(), "arc");
    QtImageDevice::DrawEllipseArc(cx, cy, rx, ry, a1, a2);
}

void InkBoxDevice::DrawBezier(const std::vector<std::pair<int, int>>& points) {
    if (points.size() >= 4) {
        QPainterPath path(QPointF(points[0].first, points[0].second));
        for (size_t i = 1; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second,
                         points[i + 2].first, points[i + 2].second);
        const size_t before = marks.size();
        Add(InColour() ? MarkKind::kGuide : MarkKind::kArc, path.boundingRect(), "curve");
        if (marks.size() > before)
            for (const QPolygonF& polygon : path.toSubpathPolygons())
                marks.back().curve.insert(marks.back().curve.end(), polygon.begin(), polygon.end());
    }
    QtImageDevice::DrawBezier(points);
}

void InkBoxDevice::FillRect(int x1, int y1, int x2, int y2, Colour colour) {
    const bool black = colour.r == colour.g && colour.g == colour.b && colour.r < 128;
    if (x2 > x1 && y2 > y1) {
        const MarkKind kind = !black ? MarkKind::kGuide : (y2 - y1 <= 2 ? MarkKind::kHLine : MarkKind::kSlopedLine);
        if (colour.r != 255 || colour.g != 255 || colour.b != 255) Add(kind, QRectF(x1, y1, x2 - x1, y2 - y1), "fill");
    }
    QtImageDevice::FillRect(x1, y1, x2, y2, colour);
}

void InkBoxDevice::DrawText(int x, int y, std::u16string_view text) {
    const FontSpec& font = Font();
    const bool colour = !(ForeColour().r == ForeColour().g && ForeColour().g == ForeColour().b && ForeColour().r < 128);
    if (!text.empty()) {
        const SymbolFaceMap* map = CurrentSymbolFaceMap();
        if (map != nullptr && map->IsSymbolFace(font.face)) {
            const double k = SymbolPixelsPerSpace(font.points, TwipsPerPixelY());
            const double baseline = y + kSymbolCellHeight / 2.0 * k;
            double left = x;
            for (char16_t c : text) {
                const SymbolShape& shape = SymbolShapeOf(font.face, c);
                QTransform t;
                t.translate(left, baseline);
                t.scale(k, k);
                Add(colour ? MarkKind::kGuide : KindOfGlyph(c), t.map(shape.path).boundingRect(),
                    "glyph " + std::to_string(static_cast<int>(c)));
                left += shape.advance * k;
            }
        } else {
            const QFont f = MakeQFont(font, PaintDevice());
            const QFontMetricsF m(f, PaintDevice());
            const QString all = QString::fromStdU16String(std::u16string(text));
            const double baseline = y + QtAscent(font, PaintDevice());
            const MarkKind kind = colour ? MarkKind::kGuide : KindOfText(text, font);
            if (kind == MarkKind::kKeyText) {
                // A key text counts by its characters: "1", "=" and the letter must stand apart
                // from each other as from a flat glyph set between them.
                for (qsizetype i = 0; i < all.size(); ++i) {
                    if (all[i].isSpace()) continue;
                    QRectF ink = m.tightBoundingRect(all.mid(i, 1));
                    ink.translate(x + m.horizontalAdvance(all.left(i)), baseline);
                    Add(kind, ink, "key text part \"" + all.mid(i, 1).toStdString() + "\" of \"" + Utf8(text) + "\"");
                }
            } else {
                QRectF ink = m.tightBoundingRect(all);
                ink.translate(x, baseline);
                Add(kind, ink, "text \"" + Utf8(text) + "\"");
            }
        }
    }
    QtImageDevice::DrawText(x, y, text);
}

bool InkBoxDevice::CopyAnd(const OutputDevice& source, int sx, int sy, int w, int h, int dx, int dy) {
    auto* cache = dynamic_cast<QtImageDevice*>(const_cast<OutputDevice*>(&source));
    if (cache != nullptr && w > 0 && h > 0) {
        const QImage& pic = cache->Picture();
        int left = w, right = -1, top = h, bottom = -1;
        for (int yy = 0; yy < h; ++yy) {
            for (int xx = 0; xx < w; ++xx) {
                const int px = sx + xx, py = sy + yy;
                if (px < 0 || py < 0 || px >= pic.width() || py >= pic.height()) continue;
                if (qGray(pic.pixel(px, py)) >= kInkGrey) continue;
                left = std::min(left, xx);
                right = std::max(right, xx);
                top = std::min(top, yy);
                bottom = std::max(bottom, yy);
            }
        }
        if (right >= 0) {
            const int code = CachedCodeAt(sx, sy);
            Add(KindOfGlyph(code), QRectF(dx + left, dy + top, right - left + 1, bottom - top + 1),
                "glyph " + std::to_string(code));
        }
    }
    return QtImageDevice::CopyAnd(source, sx, sy, w, h, dx, dy);
}

std::string Collision::Describe() const {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s (%s) at %.0f,%.0f %.0fx%.0f meets %s (%s) at %.0f,%.0f %.0fx%.0f%s",
                  MarkKindName(a.kind), a.what.c_str(), a.box.x(), a.box.y(), a.box.width(), a.box.height(),
                  MarkKindName(b.kind), b.what.c_str(), b.box.x(), b.box.y(), b.box.width(), b.box.height(),
                  known ? " [kept by the fixture]" : "");
    return buf;
}

namespace {

constexpr int kMarkKinds = static_cast<int>(MarkKind::kGuide) + 1;

// The joins the notation makes, as a table by the two kinds, filled once from the list.
struct JoinTable {
    bool allowed[kMarkKinds][kMarkKinds] = {};
    JoinTable() {
        using K = MarkKind;
        struct Pair {
            K a, b;
        };
        // The joins the notation makes.
        static constexpr Pair kJoins[] = {
            // Staff lines carry what stands on the staff: barlines, heads, stems, accidentals, clefs,
            // rests, dots, the meter's digits, ledger and volta lines, beams and other marks.
            {K::kStaffLine, K::kStaffLine},  // the system frame's rules meet the staff lines
            {K::kStaffLine, K::kHLine},      {K::kStaffLine, K::kVLine},      {K::kStaffLine, K::kSlopedLine},
            {K::kStaffLine, K::kDigit},      {K::kStaffLine, K::kDot},        {K::kStaffLine, K::kAccidental},
            {K::kStaffLine, K::kClef},       {K::kStaffLine, K::kHead},       {K::kStaffLine, K::kStem},
            {K::kStaffLine, K::kRest},       {K::kStaffLine, K::kMark},
            // Lines meet lines: barlines and volta or bracket arms, double barlines, ledger lines.
            {K::kHLine, K::kHLine},          {K::kHLine, K::kVLine},          {K::kHLine, K::kSlopedLine},
            {K::kVLine, K::kVLine},          {K::kVLine, K::kSlopedLine},     {K::kSlopedLine, K::kSlopedLine},
            // A ledger line and its head; a stem and its beam; the repeat dots beside their barline.
            {K::kHLine, K::kHead},           {K::kHLine, K::kStem},           {K::kSlopedLine, K::kStem},
            {K::kVLine, K::kMark},
            // A stem and its head; heads and stems of one chord.
            {K::kHead, K::kStem},            {K::kHead, K::kHead},            {K::kStem, K::kStem},
            // The underlines of a group meet each other.
            {K::kStroke, K::kStroke},
            // The syllables of a verse are set one full-width character a column, solid like a line
            // of text; where the face's characters fill their em the ink of neighbours may touch.
            {K::kLyric, K::kLyric},
        };
        for (const Pair& j : kJoins) {
            allowed[static_cast<int>(j.a)][static_cast<int>(j.b)] = true;
            allowed[static_cast<int>(j.b)][static_cast<int>(j.a)] = true;
        }
        // Screen aids are never checked.
        for (int k = 0; k < kMarkKinds; ++k) {
            allowed[k][static_cast<int>(K::kGuide)] = true;
            allowed[static_cast<int>(K::kGuide)][k] = true;
        }
    }
};

}  // namespace

bool JoinAllowed(MarkKind a, MarkKind b) {
    static const JoinTable table;
    return table.allowed[static_cast<int>(a)][static_cast<int>(b)];
}

// A vertical line at the left or right edge of a note head, reaching to it, is the head's stem
// (the page draws stems as lines); a barline through a head is not.
std::vector<InkMark> WithStems(const std::vector<InkMark>& marks) {
    std::vector<InkMark> out = marks;
    // The heads by their left edge: a line's head lies among those whose left edge is within the
    // widest head's width (and two pixels) of the line.
    std::vector<const InkMark*> heads;
    double widest = 0.0;
    for (const InkMark& h : marks)
        if (h.kind == MarkKind::kHead) {
            heads.push_back(&h);
            widest = std::max(widest, h.box.width());
        }
    std::sort(heads.begin(), heads.end(),
              [](const InkMark* p, const InkMark* q) { return p->box.left() < q->box.left(); });
    for (InkMark& m : out) {
        if (m.kind != MarkKind::kVLine) continue;
        const double x = m.box.center().x();
        auto from = std::lower_bound(heads.begin(), heads.end(), x - 2.0 - widest - 1.0,
                                     [](const InkMark* p, double left) { return p->box.left() < left; });
        for (auto it = from; it != heads.end() && (*it)->box.left() <= x + 2.0 + 1.0; ++it) {
            const InkMark& h = **it;
            const bool edge = std::abs(x - h.box.left()) <= 2.0 || std::abs(x - h.box.right()) <= 2.0;
            // A stem starts at its head: one of its ends lies within the head's height (a
            // barline beside a head passes it from above to below).
            const auto within = [&](double y) { return y >= h.box.top() - 1.0 && y <= h.box.bottom() + 1.0; };
            const bool reaches = within(m.box.top()) || within(m.box.bottom());
            if (edge && reaches) {
                m.kind = MarkKind::kStem;
                break;
            }
        }
    }
    return out;
}

// Screen dots of repeat signs are filled circles, printed ones the music face's dot glyph.
bool IsRepeatDotMark(const InkMark& m) { return m.what == "filled circle" || m.what == "glyph 121"; }

// Pixels two marks keep between them side by side: an accidental closer to a stem than this
// reads as part of it (a natural as a flat).
double Clearance(MarkKind a, MarkKind b) {
    if (a > b) std::swap(a, b);
    return a == MarkKind::kAccidental && b == MarkKind::kStem ? 2.0 : 0.0;
}

// Screen pixels of white a repeat sign's dots and strokes keep from the notes beside them (heads,
// stems, digits, accidentals): a dot closer reads as a dot of the note (a quarter as a dotted
// quarter), a stroke closer as the note's stem.
constexpr double kRepeatSignWhite = 1.0;

bool IsNoteInk(MarkKind k) {
    return k == MarkKind::kDigit || k == MarkKind::kHead || k == MarkKind::kStem || k == MarkKind::kAccidental;
}

// The strokes of repeat signs: vertical lines that reach the height of a repeat dot within a few
// screen pixels of it (`pixelScale` picture pixels to a screen pixel).
std::vector<bool> RepeatStrokes(const std::vector<InkMark>& marks, double pixelScale) {
    constexpr double kStrokesFromDots = 13.0;  // screen pixels at zoom 2 and less
    std::vector<bool> strokes(marks.size(), false);
    std::vector<const InkMark*> dots;
    for (const InkMark& d : marks)
        if (IsRepeatDotMark(d)) dots.push_back(&d);
    for (size_t i = 0; i < marks.size() && !dots.empty(); ++i) {
        const InkMark& v = marks[i];
        if (v.kind != MarkKind::kVLine) continue;
        for (const InkMark* dot : dots) {
            const InkMark& d = *dot;
            const bool level = d.box.center().y() >= v.box.top() && d.box.center().y() <= v.box.bottom();
            if (level && std::abs(d.box.center().x() - v.box.center().x()) <= kStrokesFromDots * pixelScale) {
                strokes[i] = true;
                break;
            }
        }
    }
    return strokes;
}

// Room (pixels of the picture) that the boxes of `a` and `b` keep side by side; `aStroke` and
// `bStroke` tell a repeat sign's strokes.
double RoomBetween(const InkMark& a, const InkMark& b, bool aStroke, bool bStroke, double slack, double pixelScale) {
    const bool aSign = IsRepeatDotMark(a) || aStroke, bSign = IsRepeatDotMark(b) || bStroke;
    const bool signAndNote = (aSign && IsNoteInk(b.kind)) || (bSign && IsNoteInk(a.kind));
    // The slack forgives an overlap that small: the white asked for is measured past it. A
    // screen dot's box is its radius; the pen centred on its outline inks half a pixel beyond
    // (at zoom 1 a dot of radius 1 covers three pixels, not two).
    const double pen = a.what == "filled circle" || b.what == "filled circle" ? 0.5 : 0.0;
    if (signAndNote) return std::max((kRepeatSignWhite + pen) * pixelScale + slack, Clearance(a.kind, b.kind) * pixelScale);
    return Clearance(a.kind, b.kind) * pixelScale;
}

double PixelScaleOf(const QtImageDevice& picture) { return kScreenTwipsPerPixel / picture.TwipsPerPixelY(); }

std::vector<Collision> FindCollisions(const std::vector<InkMark>& drawn, double slack, double pixelScale) {
    std::vector<Collision> out;
    const std::vector<InkMark> marks = WithStems(drawn);
    const std::vector<bool> strokes = RepeatStrokes(marks, pixelScale);
    // Two marks can meet only where their boxes, widened by the most room any two kinds keep,
    // overlap side by side: the marks are taken by their left edges, and each is tried against
    // those whose left edge lies before its right edge and that room. The pairs found are then
    // reported in the order of the drawing, each with its earlier mark first.
    const double widest = std::max((kRepeatSignWhite + 0.5) * pixelScale + slack, 2.0 * pixelScale) + 1.0;
    struct Span {
        double left, right;
        size_t index;
    };
    std::vector<Span> spans;
    spans.reserve(marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        const QRectF box = marks[i].box.normalized();
        spans.push_back({box.left(), box.right(), i});
    }
    std::sort(spans.begin(), spans.end(), [](const Span& p, const Span& q) {
        return p.left < q.left || (p.left == q.left && p.index < q.index);
    });
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t s = 0; s < spans.size(); ++s) {
        const double reach = spans[s].right + widest;
        for (size_t t = s + 1; t < spans.size() && spans[t].left < reach; ++t) {
            const size_t i = std::min(spans[s].index, spans[t].index), j = std::max(spans[s].index, spans[t].index);
            const InkMark& a = marks[i];
            const InkMark& b = marks[j];
            if (JoinAllowed(a.kind, b.kind)) continue;
            const double clear = RoomBetween(a, b, strokes[i], strokes[j], slack, pixelScale);
            const QRectF r = a.box.adjusted(-clear, 0, clear, 0).intersected(b.box);
            if (r.width() <= slack || r.height() <= slack) continue;
            // The same mark drawn twice (one glyph over itself) is not a collision, nor are the
            // two outlines of one tie (its upper and lower curve, a pixel apart at most).
            if (a.kind == b.kind && a.box == b.box) continue;
            if (a.kind == MarkKind::kArc && b.kind == MarkKind::kArc &&
                std::abs(a.box.left() - b.box.left()) <= 1 && std::abs(a.box.right() - b.box.right()) <= 1 &&
                std::abs(a.box.top() - b.box.top()) <= 1 && std::abs(a.box.bottom() - b.box.bottom()) <= 1)
                continue;
            pairs.emplace_back(i, j);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    out.reserve(pairs.size());
    for (const auto& [i, j] : pairs) out.push_back(Collision{marks[i], marks[j]});
    return out;
}

}  // namespace notarion
