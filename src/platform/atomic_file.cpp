#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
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

// A temporary file is named kSaveTempPrefix, the id of the process that writes it, "-" and
// six characters chosen by mkostemp. Returns the process id of such a name, or 0 for any other
// name (a user's file that merely starts with the prefix is never taken for one of ours).
pid_t WriterOfTempName(std::string_view name) {
    constexpr std::string_view prefix = kSaveTempPrefix;
    constexpr size_t kRandomPart = 6;
    if (!name.starts_with(prefix)) return 0;
    name.remove_prefix(prefix.size());
    const size_t dash = name.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9) return 0;
    if (name.size() != dash + 1 + kRandomPart) return 0;
    long pid = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        pid = pid * 10 + (name[i] - '0');
    }
    for (size_t i = dash + 1; i < name.size(); ++i) {
        const char c = name[i];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return 0;
    }
    return static_cast<pid_t>(pid);
}

// True when the process is known to be gone. A process of another user answers EPERM and
// counts as alive.
bool ProcessIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes temporary files of saves that were killed, and only those: the name must be one this
// module gives (with the writer's process id), the writer must be gone, the file must be a
// plain file of this user with no other name, untouched for kLeftoverAgeSeconds, and nobody may
// hold its lock. Anything else in the folder is left alone, whatever its name.
void RemoveLeftoverTempFiles(const fs::path& folder) {
    const time_t now = ::time(nullptr);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const pid_t writer = WriterOfTempName(name);
        if (writer <= 0 || writer == ::getpid() || !ProcessIsGone(writer)) continue;
        struct stat seen {};
        if (::lstat(it->path().c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
            seen.st_uid != ::geteuid() || seen.st_nlink != 1 ||
            now - seen.st_mtime < kLeftoverAgeSeconds)
            continue;
        // Non-blocking and without following links: the name may have changed since lstat.
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_dev == seen.st_dev && info.st_ino == seen.st_ino &&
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

SaveProblem SaveFileAtomically(const fs::path& requested, std::string_view bytes, SaveLinks links) {
    if (requested.empty()) return SaveProblem::FolderMissing;
    int linkError = 0;
    const fs::path path = links == SaveLinks::Follow ? FinalTarget(requested, linkError) : requested;
    if (linkError != 0) return SaveProblemOfErrno(linkError);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");

    struct stat old {};
    bool replacing = ::lstat(path.c_str(), &old) == 0;
    // A link that is not followed is replaced as if there were no file: nothing of the file it
    // points to (mode, owner) is taken over.
    if (replacing && S_ISLNK(old.st_mode)) {
        replacing = false;
        errno = ENOENT;
    }
    if (!replacing && errno != ENOENT) return SaveProblemOfErrno(errno);
    if (replacing && S_ISDIR(old.st_mode)) return SaveProblem::IsFolder;
    // A pipe, socket or device of that name is not replaced by a file.
    if (replacing && !S_ISREG(old.st_mode)) return SaveProblem::NotRegularFile;
    // A file the user made read-only is not replaced behind their back.
    if (replacing && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == EACCES || errno == EROFS ? SaveProblem::ReadOnlyFile
                                                 : SaveProblemOfErrno(errno);
    if (path.filename().string().size() > static_cast<size_t>(NAME_MAX))
        return SaveProblem::NameTooLong;

    RemoveLeftoverTempFiles(folder);
    std::string tmpl =
        (folder / (std::string(kSaveTempPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkostemp creates the file with O_EXCL: an existing name (a planted pipe or link among
    // them) is never opened, another name is tried.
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

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, SaveLinks links) {
    return SaveFileAtomically(path, bytes, links) == SaveProblem::None;
}

}  // namespace notarion
