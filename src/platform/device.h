#pragma once
// The output device: one small set of drawing primitives that the page picture, the print
// preview and the printer all offer. Coordinates here are device pixels; the drawing layer of
// the renderer converts page twips to them. Colours and fonts are plain values.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    // A 32-bit colour as items store it: red + 256 x green + 65536 x blue.
    static Colour FromRgbLong(int64_t v) {
        return Colour{static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF),
                      static_cast<uint8_t>((v >> 16) & 0xFF)};
    }
    int32_t ToRgbLong() const { return r + (g << 8) + (b << 16); }
    friend bool operator==(const Colour&, const Colour&) = default;
};

// The sixteen-colour standard palette: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta,
// 6 yellow, 7 white, 8 grey, 9 light blue, 10 light green, 11 light cyan, 12 light red,
// 13 light magenta, 14 light yellow, 15 bright white. Other indexes give black.
Colour PaletteColour(int index);

struct FontSpec {
    std::u16string face;
    double points = 10.0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A pen of the drawing layer: always solid, flat line ends and bevelled joins.
struct PenSpec {
    Colour colour;
    int width = 1;  // device pixels
    friend bool operator==(const PenSpec&, const PenSpec&) = default;
};

// Pens are device objects: created, selected (which hands back
// the pen that was displaced) and deleted. kDeviceOwnPen is the device's own pen, selected at
// the start, which draws with the device's line width and foreground colour; 0 is no pen.
using PenHandle = int;
inline constexpr PenHandle kDeviceOwnPen = -1;

class OutputDevice {
public:
    virtual ~OutputDevice() = default;

    // Identity and units.
    virtual bool IsPrinter() const { return false; }
    // On a printer, the drawing layer writes every line six times, every music glyph 31 times
    // and every numbered digit six times at the same point while this is set, as it once did on
    // every printer. Off by default: on an unsmoothed page the repeats change no pixel, yet they
    // made print files many times larger and slower. Tests set it to print the old picture and
    // compare it with the new one; the printer then also writes every mark on its own, as it
    // once did, instead of gathering texts and lines of one colour.
    bool overstrikeMarks = false;
    virtual double TwipsPerPixelX() const = 0;
    virtual double TwipsPerPixelY() const = 0;
    virtual int WidthPixels() const = 0;
    virtual int HeightPixels() const = 0;

    // Font of text output and measuring.
    virtual void SetFont(const FontSpec& font) = 0;
    virtual const FontSpec& Font() const = 0;
    // The font's face and size set, its bold and italic kept: what SetFont gives with them.
    virtual void SetFontFaceAndSize(std::u16string_view face, double points) {
        const FontSpec& now = Font();
        SetFont(FontSpec{std::u16string(face), points, now.bold, now.italic});
    }

    // Pens.
    virtual PenHandle CreatePen(const PenSpec& pen) = 0;
    virtual PenHandle SelectPen(PenHandle pen) = 0;  // returns the displaced pen
    virtual void DeletePen(PenHandle pen) = 0;
    virtual int LivePenCount() const = 0;  // pens created and not deleted

    // The device's own line width (pixels) and foreground colour, used by its own drawing
    // (circles, outlines) and by lines while no layer pen is selected; text uses the colour.
    virtual void SetDrawWidth(int pixels) = 0;
    virtual int DrawWidth() const = 0;
    virtual void SetForeColour(Colour c) = 0;
    virtual Colour ForeColour() const = 0;
    virtual void SetTransparentText(bool on) = 0;
    // Line style of the device's own pen (dotted or solid) and the fill of the circles the
    // device draws (solid in its foreground colour, or none).
    virtual void SetOwnPenDotted(bool on) { ownPenDotted_ = on; }
    bool OwnPenDotted() const { return ownPenDotted_; }
    virtual void SetSolidFill(bool on) { solidFill_ = on; }
    bool SolidFill() const { return solidFill_; }

    // Drawing, in device pixels.
    virtual void Clear(Colour background) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void DrawCircle(int cx, int cy, int radius) = 0;
    // Arc of a circle from angle a1 to a2 (radians, counter-clockwise from 3 o'clock).
    virtual void DrawArc(int cx, int cy, int radius, double a1, double a2) = 0;
    // Arc of an ellipse with horizontal radius rx and vertical radius ry, angles as DrawArc,
    // with the selected pen. Devices without ellipses draw the circle of radius rx.
    virtual void DrawEllipseArc(int cx, int cy, int rx, int /*ry*/, double a1, double a2) {
        DrawArc(cx, cy, rx, a1, a2);
    }
    // Cubic Bezier curves through 1 + 3n points, with the selected pen.
    virtual void DrawBezier(const std::vector<std::pair<int, int>>& points) = 0;
    virtual void DrawRectOutline(int x1, int y1, int x2, int y2) = 0;
    // Fills the rectangle from (x1, y1) up to (x2, y2), right and bottom edges excluded, in
    // one colour, without touching the pen, the foreground colour or the line width. Devices
    // without a fill draw it as rows of lines.
    virtual void FillRect(int x1, int y1, int x2, int y2, Colour colour);
    // Writes the text with the top-left corner of its first character cell at (x, y).
    virtual void DrawText(int x, int y, std::u16string_view text) = 0;
    // Copies a rectangle of `source` here, combining destination = destination AND source.
    // False when the two devices cannot exchange pixels.
    virtual bool CopyAnd(const OutputDevice& source, int sx, int sy, int w, int h, int dx,
                         int dy) = 0;
    // A picture of a new size, white afterwards; false where the device has a fixed size.
    virtual bool ResizePixels(int /*width*/, int /*height*/) { return false; }
    // Printer pages; other devices ignore these.
    virtual void NewPage() {}
    virtual void EndDocument() {}
    // True once the device could not take its output (a printer that failed to start a page).
    virtual bool HasFailed() const { return false; }

    // Measuring in the current font, in device pixels.
    virtual double CharAdvance(char16_t code) = 0;  // advance width, bearings included
    virtual double TextWidth(std::u16string_view text) = 0;
    virtual double TextHeight(std::u16string_view text) = 0;  // height of the text line
    // The rows the text's ink covers, in pixels below the top of its line (where DrawText puts
    // it): the digits of a face stand between their cap height and their baseline, wherever the
    // face puts those in its line. Devices without outlines answer the whole line.
    virtual void InkRows(std::u16string_view text, double& top, double& bottom) {
        top = 0.0;
        bottom = TextHeight(text);
    }

    // The text position, in twips, as the device's own text output uses it.
    double currentX = 0.0;
    double currentY = 0.0;

    // Writes the text at the text position, then moves it to the start of the next text line.
    void PrintText(std::u16string_view text);

    // A number no other device of this run has: tells a new device at an old address apart.
    uint64_t Serial() const { return serial_; }

protected:
    bool ownPenDotted_ = false;
    bool solidFill_ = false;

private:
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
};

// Whether the system has a printer; the application installs the real probe, tests their own.
// Without a probe every printer call is taken to work.
using PrinterProbe = bool (*)();
void SetPrinterProbe(PrinterProbe probe);
bool PrinterAvailable();

// The device that records every call in device units, for tests of drawing code.
// Measuring is synthetic: each character advances `advancePerPoint` pixels per point of the
// font size and a text line is `heightPerPoint` pixels per point high, at 15 twips per pixel
// (scaled by the device's own twips per pixel otherwise).
class RecordingDevice : public OutputDevice {
public:
    explicit RecordingDevice(double twipsPerPixelX = 15.0, double twipsPerPixelY = 15.0,
                             bool printer = false, int width = 1000, int height = 1400);

    std::vector<std::string> calls;  // e.g. "line 10,20 100,20 w1 c0,0,0"
    double advancePerPoint = 0.6;
    double heightPerPoint = 1.5;
    std::string name = "device";
    bool failed = false;  // what HasFailed answers

    // Number of recorded calls that start with `prefix`.
    int Count(std::string_view prefix) const;
    void ClearCalls() { calls.clear(); }

    bool IsPrinter() const override { return printer_; }
    double TwipsPerPixelX() const override { return tppX_; }
    double TwipsPerPixelY() const override { return tppY_; }
    int WidthPixels() const override { return width_; }
    int HeightPixels() const override { return height_; }
    void SetFont(const FontSpec& font) override;
    const FontSpec& Font() const override { return font_; }
    PenHandle CreatePen(const PenSpec& pen) override;
    PenHandle SelectPen(PenHandle pen) override;
    void DeletePen(PenHandle pen) override;
    int LivePenCount() const override;
    void SetDrawWidth(int pixels) override;
    int DrawWidth() const override { return drawWidth_; }
    void SetForeColour(Colour c) override;
    Colour ForeColour() const override { return fore_; }
    void SetTransparentText(bool on) override;
    void SetOwnPenDotted(bool on) override;
    void SetSolidFill(bool on) override;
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
    void NewPage() override;
    void EndDocument() override;
    bool HasFailed() const override { return failed; }
    double CharAdvance(char16_t code) override;
    double TextWidth(std::u16string_view text) override;
    double TextHeight(std::u16string_view text) override;

    bool ResizePixels(int width, int height) override;
    PenHandle SelectedPen() const { return selected_; }

private:
    std::string PenText() const;
    double PointsToPixels() const;

    double tppX_, tppY_;
    bool printer_;
    int width_, height_;
    FontSpec font_;
    std::vector<std::pair<PenHandle, PenSpec>> pens_;  // live pens
    PenHandle nextPen_ = 1;
    PenHandle selected_ = kDeviceOwnPen;
    int drawWidth_ = 1;
    Colour fore_;
    int penX_ = 0, penY_ = 0;
};

}  // namespace notarion
