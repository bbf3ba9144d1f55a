/*
 * Holds the shared parts of the output devices, and a device that turns drawing calls into text
 * for tests. The base class builds PrintText and FillRect from the virtual primitives, so a device
 * gets both without code of its own. The recording device paints nothing: its setters store state
 * and log the change, and its drawing calls join their arguments, often with that state, into one
 * string appended to calls, so the log keeps the drawing order. The printer probe and the symbol
 * face map are process-wide pointers, not owned here.
 */
#include "platform/device.h"

#include <atomic>

#include <algorithm>
#include <cstdio>

#include "base/numeric.h"
#include "base/text.h"
#include "platform/device_symbols.h"

namespace notarion {

uint64_t OutputDevice::NextSerial() {
    // Atomic, so devices made on different threads still get different numbers; counting from 1
    // leaves 0 free.
    static std::atomic<uint64_t> next{1};
    return next++;
}

namespace {
const SymbolFaceMap* gSymbolFaceMap = nullptr;

std::string ColourText(Colour c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}
}  // namespace

PrinterProbe gPrinterProbe = nullptr;
void SetPrinterProbe(PrinterProbe probe) { gPrinterProbe = probe; }
bool PrinterAvailable() { return gPrinterProbe == nullptr || gPrinterProbe(); }

const SymbolFaceMap* CurrentSymbolFaceMap() { return gSymbolFaceMap; }
namespace {
uint64_t gSymbolFaceMapSerial = 0;
}  // namespace
void SetSymbolFaceMap(const SymbolFaceMap* map) {
    gSymbolFaceMap = map;
    // Counts up even when the same map is set again, so comparing serials also reveals a map
    // changed in place and set anew.
    ++gSymbolFaceMapSerial;
}
uint64_t SymbolFaceMapSerial() { return gSymbolFaceMapSerial; }

Colour PaletteColour(int index) {
    static constexpr Colour kPalette[16] = {
        {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128},
        {128, 0, 0},   {128, 0, 128}, {128, 128, 0}, {192, 192, 192},
        {128, 128, 128}, {0, 0, 255}, {0, 255, 0},   {0, 255, 255},
        {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};
    if (index < 0 || index > 15) return Colour{};
    return kPalette[index];
}

void OutputDevice::PrintText(std::u16string_view text) {
    const int x = RoundToLong(currentX / TwipsPerPixelX());
    const int y = RoundToLong(currentY / TwipsPerPixelY());
    DrawText(x, y, text);
    currentX = 0.0;
    // An empty text would give no glyph to measure, so X stands in and a blank line still moves
    // down. On a recording device at 10 points and 15 twips per pixel, a line is 15 pixels high
    // and adds 225 twips.
    currentY += TextHeight(text.empty() ? std::u16string_view(u"X") : text) * TwipsPerPixelY();
}

RecordingDevice::RecordingDevice(double twipsPerPixelX, double twipsPerPixelY, bool printer,
                                 int width, int height)
    : tppX_(twipsPerPixelX), tppY_(twipsPerPixelY), printer_(printer), width_(width),
      height_(height) {}

int RecordingDevice::Count(std::string_view prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
        // A plain prefix match: "line" also counts the "linestyle" entries, while "line " with its
        // space does not. An empty prefix counts the whole log.
        return c.compare(0, prefix.size(), prefix) == 0;
    }));
}

std::string RecordingDevice::PenText() const {
    // The own pen takes its width and colour from the device at the moment of drawing, while a
    // created pen keeps those of its PenSpec. A selected handle that is not in pens_, such as 0,
    // gives "?".
    if (selected_ == kDeviceOwnPen)
        return "own w" + std::to_string(drawWidth_) + " c" + ColourText(fore_) +
               (ownPenDotted_ ? " dotted" : "");
    for (const auto& [h, spec] : pens_) {
        if (h == selected_) return "w" + std::to_string(spec.width) + " c" + ColourText(spec.colour);
    }
    return "?";
}

double RecordingDevice::PointsToPixels() const { return font_.points * 20.0 / tppY_; }

void RecordingDevice::SetFont(const FontSpec& font) {
    font_ = font;
    char size[32];
    std::snprintf(size, sizeof size, "%g", font.points);
    calls.push_back("font " + ToUtf8(font.face) + " " + size + (font.bold ? " bold" : "") +
                    (font.italic ? " italic" : ""));
}

PenHandle RecordingDevice::CreatePen(const PenSpec& pen) {
    // Handles run upwards from 1 and are not reused after deletion, so they stay apart from 0 and
    // from kDeviceOwnPen, and a logged number names one pen.
    PenHandle h = nextPen_++;
    pens_.emplace_back(h, pen);
    calls.push_back("createpen " + std::to_string(h) + " w" + std::to_string(pen.width) + " c" +
                    ColourText(pen.colour) + " flat bevel");
    return h;
}

PenHandle RecordingDevice::SelectPen(PenHandle pen) {
    PenHandle old = selected_;
    selected_ = pen;
    calls.push_back("selectpen " + std::to_string(pen) + " displaces " + std::to_string(old));
    return old;
}

void RecordingDevice::DeletePen(PenHandle pen) {
    auto it = std::find_if(pens_.begin(), pens_.end(), [&](const auto& p) { return p.first == pen; });
    // A pen that is still selected stays in pens_, so LivePenCount goes on counting it although
    // the call is logged. Callers must select another pen first.
    if (it != pens_.end() && pen != selected_) pens_.erase(it);
    calls.push_back("deletepen " + std::to_string(pen));
}

int RecordingDevice::LivePenCount() const { return static_cast<int>(pens_.size()); }

void RecordingDevice::SetDrawWidth(int pixels) {
    drawWidth_ = pixels;
    calls.push_back("drawwidth " + std::to_string(pixels));
}

void RecordingDevice::SetForeColour(Colour c) {
    fore_ = c;
    calls.push_back("forecolour " + ColourText(c));
}

void RecordingDevice::SetTransparentText(bool on) {
    calls.push_back(std::string("transparent ") + (on ? "1" : "0"));
}

void RecordingDevice::SetOwnPenDotted(bool on) {
    ownPenDotted_ = on;
    calls.push_back(std::string("linestyle ") + (on ? "dotted" : "solid"));
}

void RecordingDevice::SetSolidFill(bool on) {
    solidFill_ = on;
    calls.push_back(std::string("fill ") + (on ? "solid" : "none"));
}

void RecordingDevice::Clear(Colour background) { calls.push_back("clear " + ColourText(background)); }

void RecordingDevice::MoveTo(int x, int y) {
    // Moving is not logged; the position shows up as the start of the next line entry. LineTo
    // leaves it at its end point, so successive calls form a connected path.
    penX_ = x;
    penY_ = y;
}

void RecordingDevice::LineTo(int x, int y) {
    calls.push_back("line " + std::to_string(penX_) + "," + std::to_string(penY_) + " " +
                    std::to_string(x) + "," + std::to_string(y) + " " + PenText());
    penX_ = x;
    penY_ = y;
}

void RecordingDevice::DrawCircle(int cx, int cy, int radius) {
    // Circles use the device's own width and colour even while a created pen is selected, hence no
    // PenText here.
    calls.push_back("circle " + std::to_string(cx) + "," + std::to_string(cy) + " r" +
                    std::to_string(radius) + " w" + std::to_string(drawWidth_) + " c" +
                    ColourText(fore_) + (solidFill_ ? " filled" : ""));
}

void RecordingDevice::DrawArc(int cx, int cy, int radius, double a1, double a2) {
    char buf[64];
    // Four fixed decimals keep tiny rounding differences out of the log: pi is written as 3.1416.
    std::snprintf(buf, sizeof buf, " %.4f %.4f", a1, a2);
    calls.push_back("arc " + std::to_string(cx) + "," + std::to_string(cy) + " r" +
                    std::to_string(radius) + buf + " " + PenText());
}

void RecordingDevice::DrawEllipseArc(int cx, int cy, int rx, int ry, double a1, double a2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, " %.4f %.4f", a1, a2);
    calls.push_back("ellipsearc " + std::to_string(cx) + "," + std::to_string(cy) + " r" +
                    std::to_string(rx) + "," + std::to_string(ry) + buf + " " + PenText());
}

void RecordingDevice::DrawBezier(const std::vector<std::pair<int, int>>& points) {
    std::string s = "bezier";
    for (const auto& [x, y] : points) s += " " + std::to_string(x) + "," + std::to_string(y);
    calls.push_back(s + " " + PenText());
}

void RecordingDevice::DrawRectOutline(int x1, int y1, int x2, int y2) {
    calls.push_back("rect " + std::to_string(x1) + "," + std::to_string(y1) + " " +
                    std::to_string(x2) + "," + std::to_string(y2));
}

void OutputDevice::FillRect(int x1, int y1, int x2, int y2, Colour colour) {
    if (x2 <= x1 || y2 <= y1) return;
    const Colour fore = ForeColour();
    const int width = DrawWidth();
    // The rows must be drawn with the device's own pen, since a created pen would ignore the
    // colour and width set next. All three settings are put back afterwards. A fill from y1 = 0 to
    // y2 = 3 draws rows 0, 1 and 2.
    const PenHandle pen = SelectPen(kDeviceOwnPen);
    SetForeColour(colour);
    SetDrawWidth(1);
    for (int y = y1; y < y2; ++y) {
        MoveTo(x1, y);
        LineTo(x2, y);
    }
    SetDrawWidth(width);
    SetForeColour(fore);
    SelectPen(pen);
}

void RecordingDevice::FillRect(int x1, int y1, int x2, int y2, Colour colour) {
    // Logged as a single entry instead of the base class's rows of lines, and logged even when the
    // rectangle is empty.
    calls.push_back("fill " + std::to_string(x1) + "," + std::to_string(y1) + " " +
                    std::to_string(x2) + "," + std::to_string(y2) + " c" + ColourText(colour));
}

void RecordingDevice::DrawText(int x, int y, std::u16string_view text) {
    std::string codes;
    // Text is logged as decimal UTF-16 codes, so symbol characters stay readable and comparable:
    // "AB" becomes [65,66].
    for (char16_t c : text) codes += (codes.empty() ? "" : ",") + std::to_string(int(c));
    char size[32];
    std::snprintf(size, sizeof size, "%g", font_.points);
    calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " [" + codes + "] " +
                    ToUtf8(font_.face) + " " + size + (font_.bold ? " bold" : "") + " c" +
                    ColourText(fore_));
}

bool RecordingDevice::CopyAnd(const OutputDevice& source, int sx, int sy, int w, int h, int dx,
                              int dy) {
    // The source is used just for its name in the log; a device of another type appears as
    // "image". No pixels move, and the copy always reports success.
    const auto* rec = dynamic_cast<const RecordingDevice*>(&source);
    calls.push_back("copyand " + (rec ? rec->name : std::string("image")) + " " +
                    std::to_string(sx) + "," + std::to_string(sy) + " " + std::to_string(w) +
                    "x" + std::to_string(h) + " -> " + std::to_string(dx) + "," +
                    std::to_string(dy));
    return true;
}

bool RecordingDevice::ResizePixels(int width, int height) {
    width_ = width;
    height_ = height;
    calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    return true;
}

void RecordingDevice::NewPage() { calls.push_back("newpage"); }
void RecordingDevice::EndDocument() { calls.push_back("enddoc"); }

// The factors 20 and 15 cancel at 15 twips per pixel, leaving advancePerPoint times the point
// size: 0.6 x 10 gives 6 pixels. At 7.5 twips per pixel the same font gives 12.
double RecordingDevice::CharAdvance(char16_t) { return advancePerPoint * PointsToPixels() / 20.0 * 15.0; }

double RecordingDevice::TextWidth(std::u16string_view text) {
    // All characters are equally wide here, so the width is the number of UTF-16 units times one
    // advance: three units at 6 pixels make 18.
    return static_cast<double>(text.size()) * CharAdvance(u'0');
}

double RecordingDevice::TextHeight(std::u16string_view) {
    return heightPerPoint * PointsToPixels() / 20.0 * 15.0;
}

}  // namespace notarion
