#pragma once
// Set-up shared by the fuzz targets that read the program's own files: a private data folder
// for the process, and the fuzz input written as a whole file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace notarion::fuzz {

// The process's number in ten digits: names made with it are unique to the process and of one
// length whatever the number, so that a path's length (which the score's title and the code that
// shortens it see) is the same in every run.
inline std::string ProcessTag() {
    std::string digits = std::to_string(getpid());
    return std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

// A folder of this process under the system's temporary folder, named after `tag`, made empty
// on first use: what the target writes and lists there is its own, whatever an earlier run or
// another program left in the temporary folder.
inline std::filesystem::path PrivateFolder(const char* tag) {
    const auto dir = std::filesystem::temp_directory_path() / ("notarion-fuzz-" + std::string(tag) + "-" + ProcessTag());
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    return dir;
}

// Points NOTARION_DATA_DIR at the private folder of this process named after `tag`, once, and
// returns that folder.
inline const std::filesystem::path& UsePrivateDataDir(const char* tag) {
    static const std::filesystem::path dir = [tag] {
        auto made = PrivateFolder(tag);
        setenv("NOTARION_DATA_DIR", made.c_str(), 1);
        return made;
    }();
    return dir;
}

// Replaces the file at `path` with the `size` bytes at `data`.
inline void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace notarion::fuzz
