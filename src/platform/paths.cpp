#include "platform/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

namespace {

// The folder named by the variables, or by the home folder of the password database.
fs::path ChosenDataDir() {
    if (auto d = Env("NOTARION_DATA_DIR"); !d.empty()) return d;
    const fs::path share = UserShareDir();
    return share.empty() ? fs::path() : share / "notarion";
}

// Makes the folder and the missing folders above it, each readable by its owner alone.
void MakeFolders(const fs::path& dir) {
    fs::path partial;
    for (const fs::path& part : dir) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

}  // namespace

fs::path UserShareDir() {
    if (auto x = Env("XDG_DATA_HOME"); !x.empty() && fs::path(x).is_absolute()) return x;
    std::string home = Env("HOME");
    if (home.empty()) {
        // Without HOME the home folder comes from the password database, never from the
        // current folder or a folder that all users share.
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::string buffer(static_cast<size_t>(size > 0 ? size : 16384), '\0');
        struct passwd entry {};
        struct passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
            found != nullptr && found->pw_dir != nullptr)
            home = found->pw_dir;
    }
    if (home.empty() || !fs::path(home).is_absolute()) return {};
    return fs::path(home) / ".local" / "share";
}

DataDirStatus CheckUserDataDir() {
    DataDirStatus status;
    status.path = ChosenDataDir();
    if (status.path.empty()) {
        status.problem = DataDirProblem::NoHome;
        return status;
    }
    struct stat info {};
    if (::lstat(status.path.c_str(), &info) != 0) {
        MakeFolders(status.path);
    }
    // The folder is judged by what it is once opened, so that a link swapped in between the
    // check and the use changes nothing: a link is accepted only to a folder of this user.
    const int fd = ::open(status.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        status.problem = errno == ENOENT ? DataDirProblem::NotCreated : DataDirProblem::NotAFolder;
        if (errno == EACCES) status.problem = DataDirProblem::ForeignOwner;
        return status;
    }
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known || !S_ISDIR(info.st_mode)) {
        status.problem = DataDirProblem::NotAFolder;
    } else if (info.st_uid != ::geteuid()) {
        status.problem = DataDirProblem::ForeignOwner;
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        status.problem = DataDirProblem::OpenToOthers;
    }
    return status;
}

fs::path UserDataDir() {
    DataDirStatus status = CheckUserDataDir();
    return status.problem == DataDirProblem::None ? status.path : fs::path();
}

fs::path UserDataFile(const fs::path& name) {
    const fs::path dir = UserDataDir();
    return dir.empty() ? fs::path() : dir / name;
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
    if (folder.empty()) return {};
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
