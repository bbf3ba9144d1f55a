#include "platform/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace notarion {

long ResidentKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, status) != nullptr)
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
    std::fclose(status);
    return kb;
}

void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

// The file name endings of the outline and bitmap font files the font engine maps.
bool IsFontFile(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string ending = path.substr(dot + 1);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* font : {"ttf", "ttc", "otf", "otc", "pfb", "pfa"})
        if (ending == font) return true;
    return false;
}

// One mapping of /proc/self/smaps, with the fields the release needs.
struct Mapping {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    bool readOnly = false;
    bool font = false;
    long residentKb = 0;
    long anonymousKb = -1;  // unknown until its line is read: never released then
};

std::vector<Mapping> FontMappings() {
    std::vector<Mapping> out;
    std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
    if (smaps == nullptr) return out;
    std::string line;
    char buffer[4096];
    Mapping current;
    bool have = false;
    auto finish = [&] {
        if (have && current.font) out.push_back(current);
        have = false;
    };
    while (std::fgets(buffer, sizeof buffer, smaps) != nullptr) {
        line = buffer;
        // A line longer than the buffer (a very long path) arrives in pieces.
        while (!line.empty() && line.back() != '\n' &&
               std::fgets(buffer, sizeof buffer, smaps) != nullptr)
            line += buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        unsigned long long start = 0, end = 0;
        char perms[8] = {};
        int pathAt = -1;
        // "start-end perms offset dev inode [path]"
        if (std::sscanf(line.c_str(), "%llx-%llx %7s %*s %*s %*s %n", &start, &end, perms,
                        &pathAt) >= 3 &&
            std::strlen(perms) == 4) {
            finish();
            have = true;
            current = Mapping{};
            current.start = static_cast<std::uintptr_t>(start);
            current.end = static_cast<std::uintptr_t>(end);
            current.readOnly = perms[0] == 'r' && perms[1] != 'w';
            current.font = pathAt > 0 && IsFontFile(line.substr(static_cast<size_t>(pathAt)));
            continue;
        }
        long kb = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) current.residentKb = kb;
        else if (std::sscanf(line.c_str(), "Anonymous: %ld kB", &kb) == 1) current.anonymousKb = kb;
    }
    finish();
    std::fclose(smaps);
    return out;
}

}  // namespace

long ReleaseFontFilePages() {
    long released = 0;
    for (const Mapping& m : FontMappings()) {
        // A mapping with pages of its own (written once, copied on write) would lose them.
        if (!m.readOnly || m.anonymousKb != 0 || m.residentKb == 0) continue;
        if (madvise(reinterpret_cast<void*>(m.start), m.end - m.start, MADV_DONTNEED) == 0)
            released += m.residentKb;
    }
    return released;
}

}  // namespace notarion
