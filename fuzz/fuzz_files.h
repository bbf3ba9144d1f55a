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

// Points NOTARION_DATA_DIR at a new folder of this process, named after `tag`, once.
inline void UsePrivateDataDir(const char* tag) {
    static const bool ready = [tag] {
        const auto dir = std::filesystem::temp_directory_path() /
                         ("notarion-fuzz-" + std::string(tag) + "-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        setenv("NOTARION_DATA_DIR", dir.c_str(), 1);
        return true;
    }();
    (void)ready;
}

// Replaces the file at `path` with the `size` bytes at `data`.
inline void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace notarion::fuzz
