#pragma once
// Measuring and shaping of text and symbol-face characters on Qt paint devices.
#include <QFont>
#include <QPainterPath>
#include <QPaintDevice>
#include <QPointF>
#include <QRawFont>
#include <vector>

#include "platform/device.h"

namespace notarion {

// Registers the program's fonts with Qt from where the setup put them (the music font) and
// the substitutions of the score's own face names; nothing is installed system-wide.
// Returns false when the music font file could not be loaded.
bool LoadNotationFonts();

// The face that the jianpu digit face of scores is drawn with.
inline constexpr char16_t kJianpuDigitFamily[] = u"DejaVu Sans";
// The family under which the music font registers.
inline constexpr char16_t kMusicFontFamily[] = u"Bravura";
inline constexpr char16_t kCjkFontFamily[] = u"Noto Sans CJK SC";

QFont MakeQFont(const FontSpec& spec, const QPaintDevice* device);

// A glyph of a real font within a symbol-face character: the family, the glyph's index in that
// font, the font's em and the glyph's origin, in staff spaces (y down, baseline at 0).
struct SymbolFontGlyph {
    const char16_t* family = nullptr;
    quint32 index = 0;
    double em = 0.0;
    QPointF origin;
};

// The outline of a symbol-face character in staff spaces (y down, baseline at 0) and its
// advance in staff spaces. Codes without a recipe give a small box. The whole outline fills
// even-odd: where two parts overlap (a flag over its stem) it has a hole; `parts` holds each
// part's outline on its own. The same ink again, by its pieces: the glyphs of real
// fonts that it shows whole, which a device may write as characters of those fonts; its lines,
// as outlines of one winding (so that, filled together, they cover their union); and what is
// neither (a glyph cut in half, the box), as an outline.
struct SymbolShape {
    QPainterPath path;
    double advance = 1.2;
    bool placeholder = false;
    std::vector<QPainterPath> parts;
    std::vector<SymbolFontGlyph> glyphs;
    QPainterPath lines;
    QPainterPath cut;
};
const SymbolShape& SymbolShapeOf(std::u16string_view face, int code);

// The real font `family` (as a symbol recipe names it) at `pixelSize` pixels an em.
QRawFont SymbolPartFont(const char16_t* family, double pixelSize);

// Pixels of one staff space of a symbol face at the given size on a device.
double SymbolPixelsPerSpace(double points, double twipsPerPixelY);

// A count that grows whenever the application's set of fonts changes (a font added or taken
// away): what a font measured before may not hold after. Where it cannot be watched (no
// application yet), it grows at every call.
uint64_t FontSetChanges();

// Measuring in device pixels for the font on a Qt paint device.
double QtCharAdvance(const FontSpec& spec, const QPaintDevice* device, double tppY, char16_t code);
double QtTextWidth(const FontSpec& spec, const QPaintDevice* device, double tppY,
                   std::u16string_view text);
double QtTextHeight(const FontSpec& spec, const QPaintDevice* device, double tppY);
double QtAscent(const FontSpec& spec, const QPaintDevice* device);

}  // namespace notarion
