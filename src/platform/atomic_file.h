#pragma once
// Replacing a file safely.
#include <filesystem>
#include <string_view>

namespace notarion {

// Writes bytes to `path` through a temporary file in the same folder renamed over it. The old
// file stays as it was when anything fails.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace notarion
