#pragma once
// The collision check of drawn pages: a page picture that, besides painting, keeps the ink box
// of every mark drawn on it (glyphs from the glyph cache by their inked pixels, music-face
// characters by their outlines, text by its font metrics, lines with their width) with the kind
// of the mark, and the pairs of marks of different kinds whose ink boxes overlap, less the joins
// the notation makes.
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/device_qt.h"

namespace notarion {

// Kinds of marks, from what the page draws.
enum class MarkKind {
    kStaffLine,   // a long horizontal line: staff lines, row rules
    kHLine,       // a short horizontal line: ledger lines, volta and bracket arms
    kVLine,       // a vertical line: barlines, volta hooks, system frame
    kSlopedLine,  // beams, hairpins
    kArc,         // slurs, ties, tuplet brackets (curves and circle arcs)
    kDigit,       // a numbered note, a meter or tempo number, any text of digits
    kStroke,      // the numbered notation's duration line: a dash after a digit or an underline
    kDot,         // octave and augmentation dots, repeat dots
    kAccidental,  // sharps, flats, naturals: the notes' and the key signatures'
    kClef,
    kHead,  // staff note heads
    kStem,  // stems with their flags
    kRest,
    kKeyText,    // "1=D" and its kin
    kTempoNote,  // the note of the tempo mark
    kLyric,      // lyric syllables (text in the lyric font)
    kText,       // titles, labels and other texts
    kMark,       // other music-face marks (ornaments, dynamics, repeat dots, braces)
    kGuide,      // screen aids in colour (row guides, selection): never checked
};

const char* MarkKindName(MarkKind kind);

struct InkMark {
    MarkKind kind;
    QRectF box;        // device pixels, ink only
    std::string what;  // the text or glyph code, for messages
    int row = -1;      // the shown row whose drawing made it; -1 for the page's own (headings)
    std::vector<QPointF> curve;  // a Bezier curve's line, flattened (device pixels); empty else
};

// A page picture that keeps the ink box of every mark drawn on it. The checks read the ink boxes
// only, never the picture's pixels: the picture tells the drawing
// the page's size in pixels but paints on a picture of one pixel, so that a printed page of
// 600 dpi costs no picture of 140 MB to fill and clip against.
class InkBoxDevice : public QtImageDevice {
public:
    InkBoxDevice(int width, int height, double twipsPerPixel)
        : QtImageDevice(1, 1, twipsPerPixel), width_(std::max(1, width)), height_(std::max(1, height)) {}

    int WidthPixels() const override { return width_; }
    int HeightPixels() const override { return height_; }
    bool ResizePixels(int width, int height) override {
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        Resize(1, 1);
        return true;
    }

    std::vector<InkMark> marks;
    // True for a picture that stands for the printer's page: the drawing then converts lengths
    // and sizes as it does for a printer, so the marks stand where the printer puts them.
    bool standsForPrinter = false;

    bool IsPrinter() const override { return standsForPrinter; }

    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void DrawCircle(int cx, int cy, int radius) override;
    void DrawArc(int cx, int cy, int radius, double a1, double a2) override;
    void DrawEllipseArc(int cx, int cy, int rx, int ry, double a1, double a2) override;
    void DrawBezier(const std::vector<std::pair<int, int>>& points) override;
    void FillRect(int x1, int y1, int x2, int y2, Colour colour) override;
    void DrawText(int x, int y, std::u16string_view text) override;
    bool CopyAnd(const OutputDevice& source, int sx, int sy, int w, int h, int dx, int dy) override;

private:
    void Add(MarkKind kind, const QRectF& box, std::string what);
    bool InColour() const;
    int width_, height_;
    int x_ = 0, y_ = 0;
};

struct Collision {
    InkMark a, b;
    bool known = false;  // a meeting a fixture keeps on purpose, reported but not failing
    std::string Describe() const;
};

// True for a repeat sign's dot: a filled circle on the screen, the music face's dot when printed.
bool IsRepeatDotMark(const InkMark& m);

// The marks with each vertical line at the left or right edge of a staff head, reaching to it,
// taken as that head's stem.
std::vector<InkMark> WithStems(const std::vector<InkMark>& marks);

// True when two kinds may touch: the joins the notation makes (a closed list).
bool JoinAllowed(MarkKind a, MarkKind b);
// Every pair of marks of different kinds (or of kinds that may not meet their own kind) whose
// ink boxes overlap by more than `slack` pixels each way, less the allowed joins. `pixelScale` is
// the picture's pixels to a screen pixel at zoom 1 (the printed page's are smaller): the room
// some kinds keep between them is measured in screen pixels.
std::vector<Collision> FindCollisions(const std::vector<InkMark>& marks, double slack = 0.5, double pixelScale = 1.0);
// The picture's pixels to a screen pixel at zoom 1.
double PixelScaleOf(const QtImageDevice& picture);

}  // namespace notarion
