#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

namespace notarion {

namespace fs = std::filesystem;

namespace {

// A chain of links longer than this is a loop (the same bound the kernel uses).
constexpr int kMaxLinkDepth = 40;

// The file a path finally names, following symbolic links (a dangling link names the file it
// would create). Sets `error` when the chain cannot be followed.
fs::path FinalTarget(fs::path path, int& error) {
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::error_code ec;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            error = ec.value();
            return path;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    error = ELOOP;
    return path;
}

// Removes temporary files of saves that were killed. A save holds a lock on its temporary file
// while it runs, so a file whose lock can be taken belongs to no running save.
void RemoveLeftoverTempFiles(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kSaveTempPrefix)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
        ::close(fd);
    }
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

// Flushes the folder's entries, so that the rename survives a power loss.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveProblem SaveProblemOfErrno(int error) {
    switch (error) {
        case 0: return SaveProblem::None;
        case EROFS:
        case ETXTBSY: return SaveProblem::ReadOnlyFile;
        case EACCES:
        case EPERM: return SaveProblem::NoPermission;
        case ENOENT:
        case ENOTDIR: return SaveProblem::FolderMissing;
        case ENAMETOOLONG: return SaveProblem::NameTooLong;
        case EISDIR: return SaveProblem::IsFolder;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return SaveProblem::DiskFull;
        default: return SaveProblem::Other;
    }
}

SaveProblem SaveFileAtomically(const fs::path& requested, std::string_view bytes) {
    if (requested.empty()) return SaveProblem::FolderMissing;
    int linkError = 0;
    const fs::path path = FinalTarget(requested, linkError);
    if (linkError != 0) return SaveProblemOfErrno(linkError);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    struct stat old {};
    const bool replacing = ::stat(path.c_str(), &old) == 0;
    if (!replacing && errno != ENOENT) return SaveProblemOfErrno(errno);
    if (replacing && S_ISDIR(old.st_mode)) return SaveProblem::IsFolder;
    // A file the user made read-only is not replaced behind their back.
    if (replacing && ::access(path.c_str(), W_OK) != 0)
        return errno == EACCES || errno == EROFS ? SaveProblem::ReadOnlyFile
                                                 : SaveProblemOfErrno(errno);
    if (path.filename().string().size() > static_cast<size_t>(NAME_MAX))
        return SaveProblem::NameTooLong;

    RemoveLeftoverTempFiles(folder);
    std::string tmpl = (folder / (std::string(kSaveTempPrefix) + "XXXXXX")).string();
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return SaveProblemOfErrno(errno);
    const fs::path tmp(tmpl);
    ::flock(fd, LOCK_EX | LOCK_NB);  // marks the file as in use until it is closed

    int error = 0;
    if (!WriteAll(fd, bytes)) error = errno;
    if (error == 0) {
        if (replacing) {
            // Owner and group first: changing them may clear the set-id bits of the mode.
            if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
                const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
                (void)ignored;  // keeping the group is a courtesy, not a condition
            }
            if (::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
        } else if (::fchmod(fd, 0644) != 0) {
            error = errno;
        }
    }
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) ::unlink(tmp.c_str());
    ::close(fd);  // after the rename: the lock keeps the cleanup of another save away
    if (error != 0) return SaveProblemOfErrno(error);
    SyncFolder(folder);
    return SaveProblem::None;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    return SaveFileAtomically(path, bytes) == SaveProblem::None;
}

}  // namespace notarion
