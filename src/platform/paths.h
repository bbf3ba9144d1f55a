#pragma once
// Where the program keeps its files.
#include <filesystem>
#include <string>

namespace notarion {

// Why the per-user data folder cannot be used.
enum class DataDirProblem {
    None,
    NoHome,         // no variable names it and the password database knows no home folder
    NotCreated,     // it is missing and could not be made
    NotAFolder,     // the name is a file, or a link to something other than a folder
    ForeignOwner,   // the folder belongs to another user
    OpenToOthers,   // others (group or everyone) may write into it
};

struct DataDirStatus {
    std::filesystem::path path;  // the folder the program looked at (may be empty)
    DataDirProblem problem = DataDirProblem::None;
};

// The user's share folder: $XDG_DATA_HOME when it is an absolute path, else .local/share in
// the home folder ($HOME, else the home folder of the password database). Empty when neither
// gives an absolute path: never a folder relative to where the program was started.
std::filesystem::path UserShareDir();

// Per-user writable data: $NOTARION_DATA_DIR if set, else $XDG_DATA_HOME/notarion (an absolute
// path), else .local/share/notarion in the home folder ($HOME, else the password database).
// A missing folder is made with mode 0700. It is used only when it is a folder owned by this
// user that nobody else may write into; otherwise the status says why.
DataDirStatus CheckUserDataDir();

// The data folder when it may be used, else an empty path.
std::filesystem::path UserDataDir();

// A file in the data folder; an empty path when the folder may not be used, so that readers
// find nothing and writers refuse, and the program runs without per-user files.
std::filesystem::path UserDataFile(const std::filesystem::path& name);

// Read-only program files (tips, templates, style libraries).
std::filesystem::path ResourceDir();

// Folder that holds the music font and its metadata.
std::filesystem::path MusicFontDir();

// Finds `name` in `folder` ignoring letter case; returns folder/name when nothing matches.
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, const std::string& name);

}  // namespace notarion
