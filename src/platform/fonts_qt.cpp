#include "platform/fonts_qt.h"

#include <QFontDatabase>
#include <QStringList>

#include "platform/metrics_qt.h"

namespace notarion {

std::vector<std::u16string> QtFontCatalog::InstalledFontNames() {
    LoadNotationFonts();
    std::vector<std::u16string> out;
    bool music = false;
    bool digits = false;
    for (const QString& f : QFontDatabase::families()) {
        out.push_back(f.toStdU16String());
        if (out.back() == kMusicFontFamily) music = true;
        if (out.back() == kJianpuDigitFamily) digits = true;
    }
    // Faces that scores name and the program draws itself: the three symbol faces through the
    // music-glyph map on the free music font, the numbered-notation digit face through a free
    // font with equally wide digits. They count as installed when those free fonts are there, so
    // a score naming them keeps them and draws its symbols and digits.
    if (music) {
        for (const char16_t* face : {u"Duduvoz1", u"Ntfontw2", u"Ntfontw3"}) out.emplace_back(face);
    }
    if (digits) out.emplace_back(u"ZIZOV3I");
    return out;
}

}  // namespace notarion
