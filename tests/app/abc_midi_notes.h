#pragma once
// The notes of a MIDI file as the ABC window tests compare them: the program's export and
// abc2midi's file, each note-on paired with its release, in ticks of 1/96 beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "midi/midi_file_reader.h"

namespace notarion::abc_notes {

inline constexpr int kNoteTicks = 96;  // of a beat

// A sounding note: key, start and length in ticks of 1/96 beat.
using SoundingNote = std::tuple<int, int64_t, int64_t>;

// Ticks of a file's division as ticks of 1/96 beat, rounded to 1/24 beat: abc2midi releases
// each note a few ticks early; the tunes' shortest notes are sixteenths (24 ticks).
inline int64_t OnGrid(double ticks, double division) {
    return 4 * std::llround(ticks * kNoteTicks / division / 4);
}

// The notes of a MIDI file read by the program's own reader, ordered by start and key.
inline std::vector<SoundingNote> NotesOfMidiFile(const std::filesystem::path& file) {
    std::vector<SoundingNote> out;
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    const int64_t division = read.data->division;
    for (const auto& track : read.data->tracks) {
        std::map<int, int64_t> on;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            if (e.类别 == 1) {
                on[e.音高] = e.tick;
            } else if (on.count(e.音高)) {
                out.emplace_back(e.音高, OnGrid(on[e.音高], division), OnGrid(e.tick - on[e.音高], division));
                on.erase(e.音高);
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const SoundingNote& a, const SoundingNote& b) {
        return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
    });
    return out;
}

}  // namespace notarion::abc_notes
