#pragma once
// Where the meta events of a Standard MIDI File stand, read straight from its bytes, for tests
// that check where an export or a file ends and where its tempo changes. Running status and
// system exclusive events are followed, so files from other programs read as well as the exports.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

// The ticks of the meta events of type `type` (0x51 a tempo, 0x2F a track's end) of each track,
// tracks in file order.
inline std::vector<std::vector<int64_t>> MidiMetaTicks(const std::string& file, uint8_t type) {
    std::vector<std::vector<int64_t>> ticks;
    size_t pos = 14;  // past the header chunk
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(file.at(at)); };
    const auto varLen = [&](size_t& at) {
        int64_t value = 0;
        for (;;) {
            const uint8_t b = byte(at++);
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return value;
        }
    };
    while (pos + 8 <= file.size()) {
        const size_t length = (size_t{byte(pos + 4)} << 24) | (size_t{byte(pos + 5)} << 16) |
                              (size_t{byte(pos + 6)} << 8) | byte(pos + 7);
        size_t at = pos + 8;
        const size_t end = at + length;
        int64_t tick = 0;
        uint8_t running = 0;
        ticks.emplace_back();
        while (at < end) {
            tick += varLen(at);
            uint8_t status = byte(at);
            if (status & 0x80) ++at;
            else status = running;
            if (status == 0xFF) {
                const uint8_t meta = byte(at++);
                at += static_cast<size_t>(varLen(at));
                if (meta == type) ticks.back().push_back(tick);
            } else if (status == 0xF0 || status == 0xF7) {
                at += static_cast<size_t>(varLen(at));
            } else {
                running = status;
                at += (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            }
        }
        pos = end;
    }
    return ticks;
}

// The tick at which each track ends (its end-of-track event), tracks in file order.
inline std::vector<int64_t> MidiTrackEndTicks(const std::string& file) {
    std::vector<int64_t> ends;
    for (const std::vector<int64_t>& track : MidiMetaTicks(file, 0x2F))
        if (!track.empty()) ends.push_back(track.back());
    return ends;
}

}  // namespace notarion
