#pragma once
// Scoped hooks of the test world at the platform layer: a private data folder, a fake clock and
// a fixed font catalogue. Each installs itself for its lifetime and puts back what was there.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/fonts.h"

namespace notarion::testworld {

// The faces the design names for the interface, the numbered notes and the ornaments.
inline const std::vector<std::u16string> kDesignFaces = {u"宋体", u"ZIZOV3I", u"Duduvoz1"};

// A fresh, empty per-user data folder in the temporary directory: NOTARION_DATA_DIR points at
// it while the object lives; afterwards the folder is removed and the variable restored.
class ScopedDataDir {
public:
    ScopedDataDir();
    ~ScopedDataDir();
    ScopedDataDir(const ScopedDataDir&) = delete;
    ScopedDataDir& operator=(const ScopedDataDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

// A fake clock as the program's clock; time moves only when the test says so.
class ScopedClock {
public:
    ScopedClock() { SetClock(&clock); }
    ~ScopedClock() { SetClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
    FakeClock clock;
};

// A fixed list of installed faces (the design's faces unless the test changes `names`).
class ScopedFontCatalog : public FakeFontCatalog {
public:
    ScopedFontCatalog() {
        names = kDesignFaces;
        SetFontCatalog(this);
    }
    ~ScopedFontCatalog() override { SetFontCatalog(nullptr); }
    ScopedFontCatalog(const ScopedFontCatalog&) = delete;
    ScopedFontCatalog& operator=(const ScopedFontCatalog&) = delete;
};

}  // namespace notarion::testworld
