#pragma once
// Interface fonts on this system: the faces the design names, or their installed substitutes.
#include <string>
#include <string_view>

namespace notarion {

class FontCatalog;

// The Noto CJK faces that stand in for the design's Chinese faces.
inline constexpr std::u16string_view kSimplifiedUiFont = u"Noto Sans CJK SC";
inline constexpr std::u16string_view kTraditionalUiFont = u"Noto Sans CJK TC";

// The interface font of a script: "宋体" under simplified characters; under traditional
// characters "MingLiU", else "SimSun". A face that is not installed is replaced by Noto Sans
// CJK SC or TC, as the script asks.
std::u16string InterfaceFontName(int language, FontCatalog& fonts);
std::u16string InterfaceFontName(int language);  // with the current font catalogue

// An installed face for one the design names: the face itself when installed; the Noto CJK face
// of its script for the known Chinese system faces; otherwise the face unchanged.
std::u16string SubstituteFontFace(std::u16string_view face, FontCatalog& fonts);
std::u16string SubstituteFontFace(std::u16string_view face);

}  // namespace notarion
