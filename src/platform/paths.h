#pragma once
// Where the program keeps its files.
#include <filesystem>
#include <string>

namespace notarion {

// Per-user writable data: $NOTARION_DATA_DIR if set, else $XDG_DATA_HOME/notarion, else
// ~/.local/share/notarion. Created when missing.
std::filesystem::path UserDataDir();

// Read-only program files (tips, templates, style libraries).
std::filesystem::path ResourceDir();

// Folder that holds the music font and its metadata.
std::filesystem::path MusicFontDir();

// Finds `name` in `folder` ignoring letter case; returns folder/name when nothing matches.
std::filesystem::path FindFileNoCase(const std::filesystem::path& folder, const std::string& name);

}  // namespace notarion
