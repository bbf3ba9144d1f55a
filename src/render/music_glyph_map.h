#pragma once
// The map from the character codes of the score's music faces to glyphs we may use: the base
// music face to SMuFL glyphs of the music font (or composites of a stem line and a flag), the
// Chinese extended set to technique characters and signs, the Western extended set to SMuFL
// articulations, ornaments, dynamics, fermatas, breath and pedal marks.
#include <string_view>
#include <vector>

#include "platform/device_symbols.h"

namespace notarion {

inline constexpr char16_t kBaseMusicFace[] = u"Duduvoz1";
inline constexpr char16_t kChineseSymbolFace[] = u"Ntfontw2";
inline constexpr char16_t kWesternSymbolFace[] = u"Ntfontw3";

enum class MusicFace { kBase = 0, kChinese = 1, kWestern = 2 };

// One mapped character code, for listings and checks.
struct MusicGlyphInfo {
    MusicFace face;
    int code;
    const char* smuflName;  // SMuFL name of the main glyph, or nullptr (composites, CJK)
    const SymbolGlyph* glyph;
};

class MusicGlyphMap : public SymbolFaceMap {
public:
    bool IsSymbolFace(std::u16string_view face) const override;
    const SymbolGlyph* Find(std::u16string_view face, int code) const override;
    const SymbolGlyph* Find(MusicFace face, int code) const;  // bounds checked; nullptr if none
};

// The map every device uses from now on (installs it as the current symbol-face map).
const MusicGlyphMap& InstallMusicGlyphMap();

// Every mapped code of a face, in ascending order.
std::vector<MusicGlyphInfo> MappedMusicGlyphs(MusicFace face);

}  // namespace notarion
