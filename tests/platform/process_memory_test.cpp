#include "platform/process_memory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/zeroed_pages.h"

namespace notarion {
namespace {

// The reading follows the pages the process touches: 16 MB written show up in it, and a
// reading is never zero while /proc is there. The block is mapped fresh from the system, so its
// pages are not resident before they are written (a heap block may reuse pages another test
// left resident).
TEST(ProcessMemory, ResidentKilobytesFollowTheTouchedPages) {
    constexpr std::size_t kBytes = 16u << 20;
    char* const block = static_cast<char*>(AllocateZeroedPages(kBytes));
    ASSERT_NE(block, nullptr);
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    std::memset(block, 1, kBytes);
    const long after = ResidentKilobytes();
    EXPECT_GE(after - before, static_cast<long>(kBytes / 1024) * 3 / 4);
    EXPECT_EQ(block[kBytes - 1], 1);
    FreeZeroedPages(block, kBytes);
}

// The resident kilobytes of the mapping that starts at `start`, from /proc/self/smaps; -1 when
// it is not there.
long MappingResidentKb(const void* start) {
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (smaps == nullptr) return -1;
    char line[4096];
    bool inside = false;
    long kb = -1;
    while (std::fgets(line, sizeof line, smaps) != nullptr) {
        unsigned long long from = 0, to = 0;
        char perms[8] = {};
        if (std::sscanf(line, "%llx-%llx %7s", &from, &to, perms) == 3 && std::strlen(perms) == 4) {
            inside = from == reinterpret_cast<std::uintptr_t>(start);
            continue;
        }
        long value = 0;
        if (inside && std::sscanf(line, "Rss: %ld kB", &value) == 1) {
            kb = value;
            break;
        }
    }
    std::fclose(smaps);
    return kb;
}

// The release gives back the pages of read-only font file mappings and of nothing else: a
// mapping with written pages of its own, and a file that is no font, keep theirs. Every
// mapping reads the same bytes after it.
TEST(ProcessMemory, ReleaseFontFilePagesDropsOnlyCleanFontMappings) {
    struct Case {
        const char* name;
        bool written;  // a page written through a private copy, then made read-only
        bool released;
    };
    const Case cases[] = {
        {"Face.TTC", false, true},
        {"face.otf", true, false},
        {"samples.dat", false, false},
    };
    constexpr std::size_t kBytes = 1u << 20;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("notarion-font-pages-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<char> pattern(kBytes);
    for (std::size_t i = 0; i < kBytes; ++i) pattern[i] = static_cast<char>(i * 7 + 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / c.name;
        std::ofstream(file, std::ios::binary).write(pattern.data(), static_cast<std::streamsize>(kBytes));
        const int fd = ::open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        auto* map = static_cast<char*>(
            mmap(nullptr, kBytes, PROT_READ | (c.written ? PROT_WRITE : 0), MAP_PRIVATE, fd, 0));
        ::close(fd);
        ASSERT_NE(map, MAP_FAILED);
        long sum = 0;
        for (std::size_t i = 0; i < kBytes; i += 4096) sum += map[i];
        if (c.written) {
            map[5] = 42;
            ASSERT_EQ(mprotect(map, kBytes, PROT_READ), 0);
        }
        const long before = MappingResidentKb(map);
        ASSERT_GE(before, 512) << sum;
        ReleaseFontFilePages();
        const long after = MappingResidentKb(map);
        if (c.released) EXPECT_EQ(after, 0);
        else EXPECT_EQ(after, before);
        EXPECT_EQ(map[5], c.written ? 42 : pattern[5]);
        EXPECT_EQ(std::memcmp(map + 4096, pattern.data() + 4096, kBytes - 4096), 0);
        munmap(map, kBytes);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace notarion
