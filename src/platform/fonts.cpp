/*
 * Compares family names against the installed list and keeps the process-wide choice of catalogue:
 * the one set explicitly wins, otherwise the default.
 */
#include "platform/fonts.h"

namespace notarion {

namespace {
FakeFontCatalog gEmptyCatalog;
FontCatalog* gDefault = &gEmptyCatalog;
FontCatalog* gCatalog = nullptr;

// Only A to Z fold; other characters, accented letters included, must match exactly.
char16_t Fold(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }
}  // namespace

bool FontCatalog::HasFont(std::u16string_view name) {
    for (const auto& n : InstalledFontNames()) {
        if (n.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < n.size() && same; ++i) same = Fold(n[i]) == Fold(name[i]);
        if (same) return true;
    }
    return false;
}

FontCatalog& CurrentFontCatalog() { return gCatalog ? *gCatalog : *gDefault; }
void SetFontCatalog(FontCatalog* catalog) { gCatalog = catalog; }
// Null becomes the empty catalogue, so gDefault can be dereferenced without a check.
void SetDefaultFontCatalog(FontCatalog* catalog) { gDefault = catalog ? catalog : &gEmptyCatalog; }

}  // namespace notarion
