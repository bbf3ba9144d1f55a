/*
 * Reads regular files into memory up to a size limit and reports each failure as a
 * FileReadProblem. OpenRegularFile refuses folders, pipes and devices, and ReadUpTo does the
 * reading for both the whole-file and the head reader. Both readers empty the caller's string
 * first and leave it empty when they return a problem.
 */
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

namespace notarion {

namespace {

// Closes the descriptor on every way out of a reader, exceptions included; a negative one means
// nothing was opened.
struct FdCloser {
    int fd;
    ~FdCloser() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

// Appends to bytes, which must not already be longer than limit, or the unsigned room would wrap
// around. After a failure the part already read stays in bytes, and the callers discard it.
FileReadProblem ReadUpTo(int fd, uint64_t limit, bool refuseMore, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const uint64_t room = limit - bytes.size();
        size_t want = sizeof buffer;
        // When more is refused, the read is not cut to the room left, so that an excess shows.
        // With limit 10 and a file of 10 bytes, the second read has room 0 and gets 0 bytes, which
        // is success; an eleventh byte would give n = 1 and TooLarge.
        if (!refuseMore && room < want) want = static_cast<size_t>(room);
        if (want == 0) return FileReadProblem::None;
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileReadProblemOfErrno(errno);
        }
        if (n == 0) return FileReadProblem::None;
        if (static_cast<uint64_t>(n) > room) return FileReadProblem::TooLarge;  // it grew
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

FileReadProblem FileReadProblemOfErrno(int error) {
    switch (error) {
        case 0: return FileReadProblem::None;
        case ENOENT:
        case ENOTDIR: return FileReadProblem::Missing;
        case EACCES:
        case EPERM: return FileReadProblem::NoPermission;
        case EISDIR: return FileReadProblem::Folder;
        // Comes from O_NOFOLLOW meeting a link, and also from links that lead in a circle.
        case ELOOP: return FileReadProblem::Link;
        case ENXIO:  // a socket, or a device without its driver
        case ENODEV: return FileReadProblem::NotRegularFile;
        case ENOMEM: return FileReadProblem::NoMemory;
        case EFBIG:
        case EOVERFLOW: return FileReadProblem::TooLarge;
        default: return FileReadProblem::Unreadable;
    }
}

int OpenRegularFile(const std::filesystem::path& path, FileReadProblem& problem, FileOpen how) {
    problem = FileReadProblem::None;
    if (path.empty()) {
        problem = FileReadProblem::Missing;
        return -1;
    }
    // O_NONBLOCK: opening a named pipe with no writer, or some devices, would otherwise wait
    // forever. It changes nothing for a regular file, which is all that is kept.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    // Concerns only the last part of the path; links among the folders above it are still
    // followed.
    if (how == FileOpen::NoLinks) flags |= O_NOFOLLOW;
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        problem = FileReadProblemOfErrno(errno);
        return -1;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer holds for the very file that
    // will be read.
    if (::fstat(fd, &info) != 0) {
        problem = FileReadProblemOfErrno(errno);
    } else if (S_ISDIR(info.st_mode)) {
        problem = FileReadProblem::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        problem = FileReadProblem::NotRegularFile;
    }
    if (problem != FileReadProblem::None) {
        ::close(fd);
        return -1;
    }
    return fd;
}

FileReadProblem ReadRegularFile(const std::filesystem::path& path, uint64_t limit,
                                std::string& bytes, FileOpen how) {
    bytes.clear();
    FileReadProblem problem = FileReadProblem::None;
    FdCloser file{OpenRegularFile(path, problem, how)};
    if (file.fd < 0) return problem;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return FileReadProblemOfErrno(errno);
    // Refuses a large file before reserving or reading anything; growth after this point is caught
    // by ReadUpTo.
    if (static_cast<uint64_t>(info.st_size) > limit) return FileReadProblem::TooLarge;
    try {
        bytes.reserve(static_cast<size_t>(info.st_size));
        problem = ReadUpTo(file.fd, limit, true, bytes);
    } catch (const std::bad_alloc&) {
        problem = FileReadProblem::NoMemory;
    }
    if (problem != FileReadProblem::None) bytes = std::string();
    return problem;
}

// A file shorter than count is no problem: bytes then holds all of it.
FileReadProblem ReadRegularFileHead(const std::filesystem::path& path, size_t count,
                                    std::string& bytes) {
    bytes.clear();
    FileReadProblem problem = FileReadProblem::None;
    FdCloser file{OpenRegularFile(path, problem)};
    if (file.fd < 0) return problem;
    problem = ReadUpTo(file.fd, count, false, bytes);
    if (problem != FileReadProblem::None) bytes.clear();
    return problem;
}

}  // namespace notarion
