#pragma once
// The pieces the generated MIDI files of the tests are built of: a draw from a fixed seed (the
// same numbers each time), a variable-length quantity, a chunk, and the header of a format 1
// file.
#include <cstdint>
#include <string>

namespace notarion::midi_bytes {

// Numbers drawn one after the other from a fixed seed.
class SeededDraw {
public:
    explicit SeededDraw(uint32_t seed) : state_(seed) {}
    // 0 .. range - 1.
    int operator()(int range) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % static_cast<uint32_t>(range));
    }

private:
    uint32_t state_;
};

// `v` appended to `out` as a variable-length quantity.
inline void AppendVlq(std::string& out, uint32_t v) {
    char buf[5];
    int n = 0;
    buf[n++] = static_cast<char>(v & 0x7F);
    while ((v >>= 7) != 0) buf[n++] = static_cast<char>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

// A chunk: its tag, the body's length and the body.
inline std::string Chunk(const std::string& tag, const std::string& body) {
    std::string s = tag;
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((body.size() >> (8 * i)) & 0xFF));
    return s + body;
}

// The header chunk of a format 1 file of `tracks` tracks and `division` ticks a quarter.
inline std::string Format1Header(int tracks, int division) {
    std::string file = "MThd";
    file += std::string("\0\0\0\6\0\1", 6);
    file.push_back(static_cast<char>((tracks >> 8) & 0xFF));
    file.push_back(static_cast<char>(tracks & 0xFF));
    file.push_back(static_cast<char>(division >> 8));
    file.push_back(static_cast<char>(division & 0xFF));
    return file;
}

}  // namespace notarion::midi_bytes
