#pragma once
#include "platform/fonts.h"

namespace notarion {

// The Qt font database (after the application has added its own font files).
class QtFontCatalog : public FontCatalog {
public:
    std::vector<std::u16string> InstalledFontNames() override;
};

}  // namespace notarion
