/*
 * Finds a usable face for a font name that a score or the interface asks for. A constant table
 * gives a Windows face its kind and script, and Candidates turns these into an ordered list of
 * free faces. MappedFontFace takes the first one installed, or nothing; SubstituteFontFace builds
 * on it and still names some face for a non-empty request. The forms without a catalogue argument
 * use the current one. InstalledFaceOr adds the digit and music faces, which the table does not
 * hold.
 */
#include "texts/ui_fonts.h"

#include <vector>

#include "platform/fonts.h"

namespace notarion {

namespace {

// The Windows faces scores and the interface name, by the kind of face that stands in for them
// and the script their glyphs follow.
enum class FaceKind { kSerif, kSans, kKai };
enum class Script { kSimplified, kTraditional };

struct WindowsFace {
    std::u16string_view name;
    FaceKind kind;
    Script script;
};

// Spellings of one face are separate rows, such as 宋体, 宋體 and SimSun, because the lookup compares
// names exactly.
constexpr WindowsFace kWindowsFaceMap[] = {
    {u"宋体", FaceKind::kSerif, Script::kSimplified},
    {u"宋體", FaceKind::kSerif, Script::kSimplified},
    {u"新宋体", FaceKind::kSerif, Script::kSimplified},
    {u"SimSun", FaceKind::kSerif, Script::kSimplified},
    {u"NSimSun", FaceKind::kSerif, Script::kSimplified},
    {u"仿宋", FaceKind::kSerif, Script::kSimplified},
    {u"仿宋_GB2312", FaceKind::kSerif, Script::kSimplified},
    {u"FangSong", FaceKind::kSerif, Script::kSimplified},
    {u"MingLiU", FaceKind::kSerif, Script::kTraditional},
    {u"PMingLiU", FaceKind::kSerif, Script::kTraditional},
    {u"细明体", FaceKind::kSerif, Script::kTraditional},
    {u"細明體", FaceKind::kSerif, Script::kTraditional},
    {u"新細明體", FaceKind::kSerif, Script::kTraditional},
    {u"黑体", FaceKind::kSans, Script::kSimplified},
    {u"黑體", FaceKind::kSans, Script::kSimplified},
    {u"SimHei", FaceKind::kSans, Script::kSimplified},
    {u"微软雅黑", FaceKind::kSans, Script::kSimplified},
    {u"Microsoft YaHei", FaceKind::kSans, Script::kSimplified},
    {u"幼圆", FaceKind::kSans, Script::kSimplified},
    {u"YouYuan", FaceKind::kSans, Script::kSimplified},
    {u"微軟正黑體", FaceKind::kSans, Script::kTraditional},
    {u"Microsoft JhengHei", FaceKind::kSans, Script::kTraditional},
    {u"楷体", FaceKind::kKai, Script::kSimplified},
    {u"楷体_GB2312", FaceKind::kKai, Script::kSimplified},
    {u"KaiTi", FaceKind::kKai, Script::kSimplified},
    {u"隶书", FaceKind::kKai, Script::kSimplified},
    {u"LiSu", FaceKind::kKai, Script::kSimplified},
    {u"标楷体", FaceKind::kKai, Script::kTraditional},
    {u"標楷體", FaceKind::kKai, Script::kTraditional},
    {u"DFKai-SB", FaceKind::kKai, Script::kTraditional},
};

const WindowsFace* FindWindowsFace(std::u16string_view face) {
    for (const auto& f : kWindowsFaceMap) {
        // The pointer leads into the constant table, so it never dangles. A name that differs in
        // letter case, such as simsun, is not found.
        if (f.name == face) return &f;
    }
    return nullptr;
}

// The free faces of each kind, best first: a kai face falls back on the serif face, a serif face
// on the sans face of its script.
std::vector<std::u16string_view> Candidates(const WindowsFace& f) {
    const bool tc = f.script == Script::kTraditional;
    const std::u16string_view serif = tc ? kTraditionalUiFont : kSimplifiedUiFont;
    const std::u16string_view sans = tc ? u"Noto Sans CJK TC" : u"Noto Sans CJK SC";
    switch (f.kind) {
        case FaceKind::kSerif: return {serif, sans};
        case FaceKind::kSans: return {sans};
        case FaceKind::kKai: return {tc ? u"AR PL UKai TW" : u"AR PL UKai CN", serif};
    }
    // Reached only by a value outside the enum. Callers take front() of the result unchecked, so a
    // new kind must return at least one face above.
    return {};
}

}  // namespace

std::u16string MappedFontFace(std::u16string_view face, FontCatalog& fonts) {
    const WindowsFace* f = FindWindowsFace(face);
    if (f == nullptr) return {};
    // For 楷体 without AR PL UKai CN, the loop goes on to Noto Serif CJK SC and returns that if it
    // is installed.
    for (auto candidate : Candidates(*f)) {
        if (fonts.HasFont(candidate)) return std::u16string(candidate);
    }
    return {};
}

std::u16string MappedFontFace(std::u16string_view face) { return MappedFontFace(face, CurrentFontCatalog()); }

std::u16string InterfaceFontName(int language, FontCatalog& fonts) {
    if (language == 0) {
        return fonts.HasFont(u"宋体") ? u"宋体" : SubstituteFontFace(u"宋体", fonts);
    }
    // Any language but 0 comes here. An installed SimSun wins over Noto Serif CJK TC, which is
    // tried only when both Windows faces are missing.
    if (fonts.HasFont(u"MingLiU")) return u"MingLiU";
    if (fonts.HasFont(u"SimSun")) return u"SimSun";
    return SubstituteFontFace(u"MingLiU", fonts);
}

std::u16string InterfaceFontName(int language) { return InterfaceFontName(language, CurrentFontCatalog()); }

std::u16string SubstituteFontFace(std::u16string_view face, FontCatalog& fonts) {
    // An empty name is returned as it is, without asking the catalogue.
    if (face.empty() || fonts.HasFont(face)) return std::u16string(face);
    const WindowsFace* f = FindWindowsFace(face);
    if (f == nullptr) return std::u16string(face);
    std::u16string mapped = MappedFontFace(face, fonts);
    // With none of its kind installed, the first free face is named still: the font system
    // then picks the nearest installed one.
    return mapped.empty() ? std::u16string(Candidates(*f).front()) : mapped;
}

std::u16string SubstituteFontFace(std::u16string_view face) { return SubstituteFontFace(face, CurrentFontCatalog()); }

// Asks no catalogue, so 黑体 gives Noto Sans CJK SC even on a system without that font.
std::u16string FirstFreeStandIn(std::u16string_view face) {
    const WindowsFace* f = FindWindowsFace(face);
    return f == nullptr ? std::u16string() : std::u16string(Candidates(*f).front());
}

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
    // SimSun is returned without a check that it is installed itself.
    return IsFontInstalled(name) ? std::u16string(name) : std::u16string(u"SimSun");
}

std::u16string InstalledFaceOr(std::u16string_view face) {
    if (IsFontInstalled(face)) return std::u16string(face);
    std::u16string_view free;
    if (face == u"ZIZOV3I") free = kFreeDigitFace;
    else if (IsMusicFace(face)) free = kFreeMusicFace;
    else return SubstituteFontFace(face);
    if (IsFontInstalled(free)) return std::u16string(free);
    // Without Bravura, for example, Duduvoz1 comes back unchanged.
    return std::u16string(face);
}

}  // namespace notarion
