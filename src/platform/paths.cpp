#include "platform/paths.h"

#include <cstdlib>
#include <system_error>

namespace notarion {

namespace fs = std::filesystem;

namespace {
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}
}  // namespace

fs::path UserDataDir() {
    fs::path dir;
    if (auto d = Env("NOTARION_DATA_DIR"); !d.empty()) {
        dir = d;
    } else if (auto x = Env("XDG_DATA_HOME"); !x.empty()) {
        dir = fs::path(x) / "notarion";
    } else if (auto h = Env("HOME"); !h.empty()) {
        dir = fs::path(h) / ".local" / "share" / "notarion";
    } else {
        dir = fs::temp_directory_path() / "notarion";
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path ResourceDir() {
    if (auto d = Env("NOTARION_RESOURCE_DIR"); !d.empty()) return d;
    std::error_code ec;
    fs::path built = NOTARION_RESOURCE_DIR;
    if (fs::is_directory(built, ec)) return built;
    return fs::path("/usr/local/share/notarion");
}

fs::path MusicFontDir() {
    if (auto d = Env("NOTARION_FONT_DIR"); !d.empty()) return d;
    return fs::path(NOTARION_FONT_DIR);
}

fs::path FindFileNoCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    fs::path exact = folder / name;
    if (fs::exists(exact, ec)) return exact;
    const std::string want = Lower(name);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (Lower(it->path().filename().string()) == want) return it->path();
    }
    return exact;
}

}  // namespace notarion
