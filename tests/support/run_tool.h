#pragma once
// Runs a shell command for the tests that read a printed PDF with poppler's tools.
#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace notarion {

// What the command writes to its standard output; empty when it cannot start.
inline std::string RunTool(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) out.append(buffer.data(), n);
    return out;
}

inline bool HavePdftotext() { return !RunTool("command -v pdftotext").empty(); }

}  // namespace notarion
