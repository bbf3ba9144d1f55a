#pragma once
// Replacing a file whole: the bytes go to a temporary file in the same folder, which is flushed
// and renamed over the old file, and the folder is flushed after it, so that a crash or a power
// loss leaves either the old or the new file. A failure leaves the old file as it was and says
// why.
#include <filesystem>
#include <string_view>

namespace notarion {

enum class SaveProblem {
    None,
    ReadOnlyFile,   // the file, or the file system, may not be written
    NoPermission,   // the folder may not be written
    FolderMissing,  // the folder does not exist
    NameTooLong,    // the name exceeds what the file system allows
    IsFolder,       // a folder has the name
    DiskFull,       // no space left (or the file size limit of the process reached)
    NotRegularFile, // a pipe, socket or device has the name
    Other,
};

// Writes bytes to `path`. A symbolic link is followed: the file it points to is replaced and
// the link stays. The replaced file keeps its permission bits, and its owner and group where
// the process may set them; a new file is readable by all and writable by its owner.
// Temporary files that a killed save of this user left in the folder are removed on the way
// (see kLeftoverAgeSeconds); no other file is touched.
enum class SaveLinks {
    Follow,   // a link at the name is followed (files the user chose)
    Replace,  // a link at the name is replaced by the file (the per-user data folder, whose
              // files are never written through a link)
};
SaveProblem SaveFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                               SaveLinks links = SaveLinks::Follow);

// The same, true on success.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         SaveLinks links = SaveLinks::Follow);

// The cause of a failed call, from its errno value.
SaveProblem SaveProblemOfErrno(int error);

// Name of the temporary files of this module: the prefix, the id of the writing process, "-"
// and six random characters (".notarion-save-4711-a8Zq0c"). Short, so that a file name at the
// length limit can still be saved.
inline constexpr char kSaveTempPrefix[] = ".notarion-save-";
// A temporary file is a leftover of a killed save when its writer is gone and it has not been
// touched for this long.
inline constexpr long kLeftoverAgeSeconds = 60;

}  // namespace notarion
