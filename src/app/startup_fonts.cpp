/*
 * Registers font files that ship with the program for faces that are not installed, through a
 * callback the application has to set first. Each missing face is looked up by file name under the
 * resource folder. A missing music face without a file there is only noted, and one shared music
 * font is tried for all such faces after the loop.
 */
#include "app/startup_fonts.h"

#include "base/text.h"
#include "platform/fonts.h"
#include "platform/paths.h"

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

}  // namespace

void SetAppFontRegistrar(AppFontRegistrar registrar) { Registrar() = std::move(registrar); }

void LoadMissingFontFiles() {
    // Calling an empty std::function would throw, so without a registrar nothing is tried.
    if (!Registrar()) return;
    bool musicMissing = false;
    for (const auto& f : kFontFiles) {
        if (IsFontInstalled(f.face)) continue;
        const std::filesystem::path file = FindFileNoCase(ResourceDir() / "fonts", f.file);
        std::error_code ec;
        // With the error_code form, a path that cannot be checked counts as no file instead of
        // throwing.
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

}  // namespace notarion
