#pragma once
// File associations of the score files: a per-user desktop entry and MIME types for ".mjp",
// ".mus" and ".mjw" under the user's data folder, written once when missing, never system-wide.
#include <filesystem>

namespace notarion {

// The user's share folder (UserShareDir: $XDG_DATA_HOME, else ~/.local/share with the home
// folder of the password database when HOME is unset); empty when there is none.
std::filesystem::path UserDataHome();
// Writes "applications/notarion.desktop" and "mime/packages/notarion.xml" under `dataHome`
// for `executable` when nothing is at those names (a link, even a dangling one, counts: none
// is written through). An empty or relative `dataHome` writes nothing. True when something
// was written; failures are ignored (the program works without associations).
bool RegisterFileTypes(const std::filesystem::path& dataHome,
                       const std::filesystem::path& executable);

}  // namespace notarion
