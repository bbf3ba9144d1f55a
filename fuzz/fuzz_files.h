#pragma once
// Set-up shared by the fuzz targets that read the program's own files: a private data folder
// for the process, and the fuzz input written as a whole file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace notarion::fuzz {

// A folder of this process under the system's temporary folder, named after `tag` and six
// characters the system picks (mkdtemp), made empty: what the target writes and lists there is its
// own, whatever an earlier run, another process of the target or another program left in the
// temporary folder. No process number or time goes into the name, and its length is the same in
// every run, so that the code the target runs on paths in it takes the same branches everywhere.
inline std::filesystem::path PrivateFolder(const char* tag) {
    std::string name = (std::filesystem::temp_directory_path() / ("notarion-fuzz-" + std::string(tag) + "-XXXXXX")).string();
    if (::mkdtemp(name.data()) == nullptr) {
        std::perror("notarion fuzz: no private folder in the temporary folder");
        std::abort();
    }
    return name;
}

// Points NOTARION_DATA_DIR at the private folder of this process named after `tag`, once, and
// returns that folder. A target calls it from LLVMFuzzerInitialize where it can, so that making
// the folder counts as coverage of no input.
inline const std::filesystem::path& UsePrivateDataDir(const char* tag) {
    static const std::filesystem::path dir = [tag] {
        auto made = PrivateFolder(tag);
        setenv("NOTARION_DATA_DIR", made.c_str(), 1);
        return made;
    }();
    // Gone when the run ends without a failure (registered after the folder's name, so it runs
    // before the name is destroyed); a failing run leaves it to look at.
    static const bool removedAtExit = std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }) == 0;
    (void)removedAtExit;
    return dir;
}

// Replaces the file at `path` with the `size` bytes at `data`.
inline void WriteInputFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace notarion::fuzz
