#pragma once
// Interface fonts on this system: the faces the design names, or their installed substitutes.
#include <string>
#include <string_view>

namespace notarion {

class FontCatalog;

// The free CJK faces that stand in for the Windows faces scores and the interface name.
inline constexpr std::u16string_view kSimplifiedUiFont = u"Noto Serif CJK SC";
inline constexpr std::u16string_view kTraditionalUiFont = u"Noto Serif CJK TC";

// The interface font of a script: "宋体" under simplified characters; under traditional
// characters "MingLiU", else "SimSun". A face that is not installed is replaced through the
// Windows face map (Noto Serif CJK SC or TC, as the script asks).
std::u16string InterfaceFontName(int language, FontCatalog& fonts);
std::u16string InterfaceFontName(int language);  // with the current font catalogue

// The installed free face that stands in for a Windows face a score or the interface names
// (宋体, 黑体, 楷体, MingLiU, …), chosen by the face's kind (serif, sans, kai) and script; empty
// when the face is not in the map or no face of its kind is installed.
std::u16string MappedFontFace(std::u16string_view face, FontCatalog& fonts);
std::u16string MappedFontFace(std::u16string_view face);

// A face for one the design names: the face itself when installed; for a face of the Windows
// face map its installed stand-in, else the map's first free face of that kind; otherwise the
// face unchanged.
std::u16string SubstituteFontFace(std::u16string_view face, FontCatalog& fonts);
std::u16string SubstituteFontFace(std::u16string_view face);
// The free face that first stands in for a face of the Windows face map, whatever is installed
// (the face the program's template files name for it); empty for a face not in the map.
std::u16string FirstFreeStandIn(std::u16string_view face);

// The interface font face of the current script and the numbered-notation digit face; set by
// LoadUiFontsDefault at start-up and at every language switch.
extern std::u16string gDefaultFontName;
extern std::u16string gDefaultChineseFontName;

// True when a screen font of exactly that name (letter case included) is installed.
bool IsFontInstalled(std::u16string_view name);
// `name` when a screen font of exactly that name is installed, else "SimSun".
std::u16string PickInstalledFont(std::u16string_view name);
// The face a role should use: the face itself when installed, else the free face that stands
// in for it (the Noto CJK faces for the Chinese system faces, Bravura for the music faces), else
// the face unchanged.
std::u16string InstalledFaceOr(std::u16string_view face);

// The faces of the free fonts that stand in for the program's faces.
inline constexpr char16_t kFreeDigitFace[] = u"Noto Sans CJK SC";
inline constexpr char16_t kFreeMusicFace[] = u"Bravura";

// The music faces the program names (`Duduvoz1`, `Ntfontw2`, `Ntfontw3`).
bool IsMusicFace(std::u16string_view face);

}  // namespace notarion
