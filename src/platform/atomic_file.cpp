#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace notarion {

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A file the user made read-only is not replaced behind their back.
    if (fs::exists(path, ec) && ::access(path.c_str(), W_OK) != 0) return false;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::string tmpl = (folder / (path.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    const fs::path tmp(tmpl);
    bool ok = true;
    size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) ok = false;
        else written += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok) {
        // Keep the permissions of the file being replaced (mkstemp creates 0600).
        if (fs::exists(path, ec)) {
            fs::permissions(tmp, fs::status(path, ec).permissions(), ec);
        } else {
            fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write |
                                     fs::perms::group_read | fs::perms::others_read, ec);
        }
        fs::rename(tmp, path, ec);
        if (ec) ok = false;
    }
    if (!ok) fs::remove(tmp, ec);
    return ok;
}

}  // namespace notarion
