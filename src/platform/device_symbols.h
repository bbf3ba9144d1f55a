#pragma once
// Symbol faces: font names whose characters the devices draw from a table of glyph recipes
// instead of from an installed font. The music faces of scores are such faces; the renderer
// installs the table that maps their character codes.
#include <cstdint>
#include <string_view>

namespace notarion {

// Geometry of a symbol face, in staff spaces (sp): one em of the face's point size is
// kSymbolSpacesPerEm staff spaces; every character cell is kSymbolCellHeight high with the
// baseline in its middle, so a glyph drawn "centred on its cell" is centred on its origin line.
inline constexpr double kSymbolSpacesPerEm = 10.0 / 3.0;
inline constexpr double kSymbolCellHeight = 10.0;

// One piece of a glyph recipe. Coordinates are staff spaces from the left end of the cell's
// baseline, y growing upwards (the convention of the music font's metadata).
struct SymbolPart {
    enum Kind : uint8_t { kFontGlyph, kLine };
    Kind kind = kFontGlyph;
    const char16_t* family = nullptr;  // kFontGlyph: family of the real font
    char32_t codepoint = 0;            // kFontGlyph: character of that font
    double em = 4.0;                   // kFontGlyph: the real font's em, in staff spaces
    double x = 0.0, y = 0.0;           // glyph origin, or the start of a line
    bool centred = false;              // kFontGlyph: centre the glyph's ink on (x, y) instead
    int8_t clip = 0;                   // kFontGlyph: 1 keep the part above the baseline, -1 below it
                                       // (a centred cut part has its ink middle on the baseline)
    double x2 = 0.0, y2 = 0.0;         // kLine: the end
    double thickness = 0.0;            // kLine: thickness in staff spaces
};

struct SymbolGlyph {
    const SymbolPart* parts = nullptr;
    int partCount = 0;
    double advance = 0.0;  // staff spaces; 0 = the ink width plus a small margin
};

class SymbolFaceMap {
public:
    virtual ~SymbolFaceMap() = default;
    virtual bool IsSymbolFace(std::u16string_view face) const = 0;
    // The recipe of a character code of a symbol face; nullptr when the code has none, which
    // the devices draw as a small box.
    virtual const SymbolGlyph* Find(std::u16string_view face, int code) const = 0;
};

// The table in use (nullptr: no symbol faces, every face is a real font).
const SymbolFaceMap* CurrentSymbolFaceMap();
void SetSymbolFaceMap(const SymbolFaceMap* map);
// Changes whenever a table is set: what was looked up in the table before may not hold.
uint64_t SymbolFaceMapSerial();

}  // namespace notarion
