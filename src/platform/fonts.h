#pragma once
// The installed screen fonts, by family name.
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

class FontCatalog {
public:
    virtual ~FontCatalog() = default;
    virtual std::vector<std::u16string> InstalledFontNames() = 0;
    bool HasFont(std::u16string_view name);  // case-insensitive
};

// Test double: a fixed list of names.
class FakeFontCatalog : public FontCatalog {
public:
    std::vector<std::u16string> InstalledFontNames() override { return names; }
    std::vector<std::u16string> names;
};

// The catalogue in use: the Qt font database once the application runs.
FontCatalog& CurrentFontCatalog();
void SetFontCatalog(FontCatalog* catalog);         // nullptr restores the default
void SetDefaultFontCatalog(FontCatalog* catalog);  // installed by the application

}  // namespace notarion
