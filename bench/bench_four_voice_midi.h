#pragma once
// A played four-part piece as a standard MIDI file, for the benchmarks that import it into a
// staff score: four tracks of 4/4 measures of quarters and pairs of eighths, each track in its
// own range.
#include <cstdint>
#include <string>

namespace notarion {

inline constexpr int kFourVoiceTracks = 4;

inline void AppendMidiNumber(std::string& out, uint32_t v) {
    char buf[5];
    int n = 0;
    buf[n++] = static_cast<char>(v & 0x7F);
    while ((v >>= 7) != 0) buf[n++] = static_cast<char>(0x80 | (v & 0x7F));
    while (n > 0) out.push_back(buf[--n]);
}

inline std::string MidiChunk(const std::string& tag, const std::string& body) {
    std::string s = tag;
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((body.size() >> (8 * i)) & 0xFF));
    return s + body;
}

// The bytes of the file of `measures` measures.
inline std::string FourVoiceMidiFile(int measures) {
    std::string file = "MThd";
    file += std::string("\0\0\0\6\0\1\0", 7);
    file.push_back(static_cast<char>(kFourVoiceTracks));
    file += std::string("\1\xE0", 2);  // 480 ticks a quarter
    for (int track = 0; track < kFourVoiceTracks; ++track) {
        std::string t;
        int i = 0;
        for (int m = 0; m < measures; ++m) {
            for (int beat = 0; beat < 4; ++beat, ++i) {
                const int key = 72 - track * 10 + (i * 3 + track) % 9;
                const bool eighths = (i + track) % 3 == 0;
                for (int half = 0; half < (eighths ? 2 : 1); ++half) {
                    const uint32_t length = eighths ? 240 : 480;
                    AppendMidiNumber(t, 0);
                    t += {static_cast<char>(0x90 + track), static_cast<char>(key + 2 * half), 80};
                    AppendMidiNumber(t, length);
                    t += {static_cast<char>(0x80 + track), static_cast<char>(key + 2 * half), 0};
                }
            }
        }
        AppendMidiNumber(t, 0);
        t += std::string("\xFF\x2F\x00", 3);
        file += MidiChunk("MTrk", t);
    }
    return file;
}

}  // namespace notarion
