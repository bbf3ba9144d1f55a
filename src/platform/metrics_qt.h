#pragma once
// Measuring and shaping of text and symbol-face characters on Qt paint devices.
#include <QFont>
#include <QPainterPath>
#include <QPaintDevice>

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

// The outline of a symbol-face character in staff spaces (y down, baseline at 0) and its
// advance in staff spaces. Codes without a recipe give a small box.
struct SymbolShape {
    QPainterPath path;
    double advance = 1.2;
    bool placeholder = false;
};
const SymbolShape& SymbolShapeOf(std::u16string_view face, int code);

// Pixels of one staff space of a symbol face at the given size on a device.
double SymbolPixelsPerSpace(double points, double twipsPerPixelY);

// Measuring in device pixels for the font on a Qt paint device.
double QtCharAdvance(const FontSpec& spec, const QPaintDevice* device, double tppY, char16_t code);
double QtTextWidth(const FontSpec& spec, const QPaintDevice* device, double tppY,
                   std::u16string_view text);
double QtTextHeight(const FontSpec& spec, const QPaintDevice* device, double tppY);
double QtAscent(const FontSpec& spec, const QPaintDevice* device);

}  // namespace notarion
