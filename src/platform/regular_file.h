#pragma once
// Reading a file that must be a plain file. The open never waits: a named pipe, a socket or a
// device is opened non-blocking (or not at all) and refused after fstat, so a file name that
// someone pointed at a pipe cannot hang the program. Every reader of an outside or per-user
// file goes through here.
#include <cstdint>
#include <filesystem>
#include <string>

namespace notarion {

enum class FileReadProblem {
    None,
    Missing,         // no such file (or a folder on the way is missing)
    NoPermission,    // the file may not be read
    Folder,          // a folder has the name
    NotRegularFile,  // a pipe, socket or device has the name
    Link,            // a symbolic link where none is accepted (see FileOpen::NoLinks)
    TooLarge,        // larger than the reader's limit
    NoMemory,
    Unreadable,      // any other failure of the system
};

enum class FileOpen {
    FollowLinks,
    NoLinks,  // the last part of the name must not be a symbolic link (O_NOFOLLOW)
};

// Opens `path` for reading and checks that it is a regular file. Returns the descriptor (to
// be closed by the caller), or -1 with `problem` set.
int OpenRegularFile(const std::filesystem::path& path, FileReadProblem& problem,
                    FileOpen how = FileOpen::FollowLinks);

// Reads the whole regular file, refusing one larger than `limit` bytes without reading it.
FileReadProblem ReadRegularFile(const std::filesystem::path& path, uint64_t limit,
                                std::string& bytes, FileOpen how = FileOpen::FollowLinks);

// Reads at most the first `count` bytes of a regular file.
FileReadProblem ReadRegularFileHead(const std::filesystem::path& path, size_t count,
                                    std::string& bytes);

// Reads on from where `fd` stands, appending to `bytes` until it holds `limit` bytes or the
// file ends. With `refuseMore` a file that holds more is TooLarge (found while reading, so a
// file that grows while it is read is refused too); without it the read simply stops there.
FileReadProblem ReadUpTo(int fd, uint64_t limit, bool refuseMore, std::string& bytes);

// The cause of a failed open or read, from its errno value.
FileReadProblem FileReadProblemOfErrno(int error);

}  // namespace notarion
