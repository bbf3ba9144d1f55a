#pragma once
// A played MIDI file of several voices and many measures, as a performer's recording has them:
// chords of one to three tones, every start a few ticks off the grid, notes released early,
// legato notes held into the next, odd silences, and in every measure of every voice a chord
// struck on the last half beat and held over the barline (each of its tones a tie in a staff
// score). Built from a fixed seed: the same bytes each time. The tests and the benchmarks of
// the MIDI import share it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "support/midi_file_bytes.h"

namespace notarion::performed {

inline constexpr int kDivision = 480;       // ticks of a quarter
inline constexpr int kMeasure = 4 * kDivision;  // 4/4

// Format 1: a tempo track (120, 4/4) and one track for each voice on channels 0, 1, ….
inline std::string PerformedMidiFile(int voices, int measures, uint32_t seed = 20261215) {
    midi_bytes::SeededDraw next(seed);
    std::string file = midi_bytes::Format1Header(voices + 1, kDivision);
    // Tempo 120 and 4/4.
    file += midi_bytes::Chunk("MTrk", std::string("\0\xFF\x51\x03\x07\xA1\x20\0\xFF\x58\x04\x04\x02\x18\x08\0\xFF\x2F\0", 19));

    // The rhythms of the first three and a half beats, in eighths after the first (which the
    // chord held over the barline before fills); a 0 is a silence of one eighth.
    static const std::vector<std::vector<int>> kRhythms = {
        {2, 2, 2}, {1, 1, 2, 2}, {3, 3}, {2, 1, 1, 2}, {4, 2}, {1, 1, 1, 1, 2}, {2, 0, 1, 2}, {6},
    };
    for (int v = 0; v < voices; ++v) {
        const int low = v % 4 == 0 ? 62 : v % 4 == 1 ? 57 : v % 4 == 2 ? 50 : 43;  // each voice its range
        // (start, end, key) of every tone, in ticks.
        std::vector<std::tuple<int64_t, int64_t, int>> tones;
        const auto strike = [&](int64_t at, int64_t length, bool legato) {
            const int count = 1 + next(3);
            const int64_t start = std::max<int64_t>(at + next(13) - 6, 0);
            // Released early (up to 40 ticks), or held into the next note (legato).
            const int64_t end = legato ? at + length + 10 + next(20) : at + length - 5 - next(36);
            int key = low + next(12);
            for (int i = 0; i < count; ++i, key += 3 + next(3)) tones.emplace_back(start, std::max(end, start + 20), key);
        };
        for (int m = 0; m < measures; ++m) {
            const int64_t bar = int64_t{m} * kMeasure;
            int64_t at = bar + kDivision / 2;
            const auto& rhythm = kRhythms[static_cast<size_t>(next(static_cast<int>(kRhythms.size())))];
            for (size_t i = 0; i < rhythm.size(); ++i) {
                const int eighths = rhythm[i];
                if (eighths == 0) {  // an odd silence
                    at += kDivision / 2;
                    continue;
                }
                const int64_t length = int64_t{eighths} * kDivision / 2;
                strike(at, length, next(4) == 0 && i + 1 < rhythm.size() && rhythm[i + 1] != 0);
                at += length;
            }
            // The chord over the barline: from the last half beat to the first of the next measure.
            strike(bar + kMeasure - kDivision / 2, kDivision, false);
        }
        std::vector<std::tuple<int64_t, int, int>> events;  // tick, 0 off / 1 on, key
        for (const auto& [start, end, key] : tones) {
            events.emplace_back(start, 1, key);
            events.emplace_back(end, 0, key);
        }
        std::stable_sort(events.begin(), events.end());
        std::string track;
        int64_t now = 0;
        for (const auto& [tick, on, key] : events) {
            midi_bytes::AppendVlq(track, static_cast<uint32_t>(tick - now));
            now = tick;
            track.push_back(static_cast<char>((on ? 0x90 : 0x80) + v % 16));
            track.push_back(static_cast<char>(key));
            track.push_back(static_cast<char>(on ? 64 + next(40) : 0));
        }
        track += std::string("\0\xFF\x2F\0", 4);
        file += midi_bytes::Chunk("MTrk", track);
    }
    return file;
}

}  // namespace notarion::performed
