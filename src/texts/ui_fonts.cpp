#include "texts/ui_fonts.h"

#include <array>

#include "platform/fonts.h"

namespace notarion {

namespace {

// Chinese system faces that score files name, by the script their glyphs follow.
constexpr std::array<std::u16string_view, 8> kSimplifiedFaces = {
    u"宋体", u"宋體", u"SimSun", u"新宋体", u"NSimSun", u"黑体", u"黑體", u"SimHei"};
constexpr std::array<std::u16string_view, 6> kTraditionalFaces = {
    u"MingLiU", u"PMingLiU", u"細明體", u"新細明體", u"微軟正黑體", u"Microsoft JhengHei"};

template <size_t N>
bool Contains(const std::array<std::u16string_view, N>& faces, std::u16string_view face) {
    for (auto f : faces) {
        if (f == face) return true;
    }
    return false;
}

}  // namespace

std::u16string InterfaceFontName(int language, FontCatalog& fonts) {
    if (language == 0) {
        return fonts.HasFont(u"宋体") ? u"宋体" : std::u16string(kSimplifiedUiFont);
    }
    if (fonts.HasFont(u"MingLiU")) return u"MingLiU";
    if (fonts.HasFont(u"SimSun")) return u"SimSun";
    return std::u16string(kTraditionalUiFont);
}

std::u16string InterfaceFontName(int language) { return InterfaceFontName(language, CurrentFontCatalog()); }

std::u16string SubstituteFontFace(std::u16string_view face, FontCatalog& fonts) {
    if (face.empty() || fonts.HasFont(face)) return std::u16string(face);
    if (Contains(kSimplifiedFaces, face)) return std::u16string(kSimplifiedUiFont);
    if (Contains(kTraditionalFaces, face)) return std::u16string(kTraditionalUiFont);
    return std::u16string(face);
}

std::u16string SubstituteFontFace(std::u16string_view face) { return SubstituteFontFace(face, CurrentFontCatalog()); }

std::u16string gDefaultFontName;
std::u16string gDefaultChineseFontName;

bool IsMusicFace(std::u16string_view face) {
    return face == u"Duduvoz1" || face == u"Ntfontw2" || face == u"Ntfontw3";
}

bool IsFontInstalled(std::u16string_view name) {
    for (const auto& installed : CurrentFontCatalog().InstalledFontNames())
        if (installed == name) return true;
    return false;
}

std::u16string PickInstalledFont(std::u16string_view name) {
    return IsFontInstalled(name) ? std::u16string(name) : std::u16string(u"SimSun");
}

std::u16string InstalledFaceOr(std::u16string_view face) {
    if (IsFontInstalled(face)) return std::u16string(face);
    std::u16string_view free;
    if (face == u"ZIZOV3I") free = kFreeDigitFace;
    else if (IsMusicFace(face)) free = kFreeMusicFace;
    else return SubstituteFontFace(face);
    if (IsFontInstalled(free)) return std::u16string(free);
    return std::u16string(face);
}

}  // namespace notarion
