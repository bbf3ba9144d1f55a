#include "app/startup_fonts.h"

#include "app/app_services.h"
#include "base/text.h"
#include "layout/layout_params.h"
#include "platform/fonts.h"
#include "platform/paths.h"
#include "texts/texts_services.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

AppFontRegistrar& Registrar() {
    static AppFontRegistrar registrar;
    return registrar;
}

struct FaceFile {
    std::u16string_view face;
    const char* file;
};
constexpr FaceFile kFontFiles[] = {
    {u"ZIZOV3I", "Fangzheng.ttf"},
    {u"Duduvoz1", "Duduvoz1.ttf"},
    {u"Ntfontw2", "Ntfontw2.ttf"},
    {u"Ntfontw3", "Ntfontw3.ttf"},
};

bool IsMusicFace(std::u16string_view face) {
    return face == u"Duduvoz1" || face == u"Ntfontw2" || face == u"Ntfontw3";
}

}  // namespace

void SetAppFontRegistrar(AppFontRegistrar registrar) { Registrar() = std::move(registrar); }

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

void LoadMissingFontFiles() {
    if (!Registrar()) return;
    bool musicMissing = false;
    for (const auto& f : kFontFiles) {
        if (IsFontInstalled(f.face)) continue;
        const std::filesystem::path file = FindFileNoCase(ResourceDir() / "fonts", f.file);
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec)) {
            Registrar()(file);
        } else if (IsMusicFace(f.face)) {
            musicMissing = true;
        }
    }
    if (musicMissing && !IsFontInstalled(kFreeMusicFace)) {
        const std::filesystem::path bravura = MusicFontDir() / "bravura.otf";
        std::error_code ec;
        if (std::filesystem::is_regular_file(bravura, ec)) Registrar()(bravura);
    }
}

void LoadUiFontsDefault() {
    gDefaultFontName = InterfaceFontName(gLanguage);
    gDefaultChineseFontName = InstalledFaceOr(u"ZIZOV3I");
    struct RoleDefault {
        std::u16string face;
        float size;
        int32_t bold;
    };
    const std::u16string f = gDefaultFontName;
    const std::u16string music = InstalledFaceOr(u"Duduvoz1");
    const RoleDefault roles[kFontRoleCount + 1] = {
        {},
        {f, 20, 0},
        {f, 10, 0},
        {gDefaultChineseFontName, 14, gLanguage == 0 ? 0 : -1},
        {music, 20, 0},
        {music, 20, 0},
        {f, 9, 0},
        {f, 12, 0},
        {f, 15, 0},
        {f, 10, 0},
        {f, 7, 0},
        {f, 10, 0},
    };
    for (int role = 1; role <= kFontRoleCount; ++role) {
        gSavedFonts[role].face = roles[role].face;
        gSavedFonts[role].size = roles[role].size;
        gSavedFonts[role].bold = roles[role].bold;
    }
}

}  // namespace notarion
