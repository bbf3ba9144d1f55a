#pragma once
// What the ABC window tests compare: the notes of a MIDI file (the program's export and
// abc2midi's file) and of the playback queues, each note-on paired with its release, in ticks
// of 1/96 beat; and abc2midi itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_file_reader.h"
#include "model/measures.h"
#include "model/settings.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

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

// abc2midi is part of the test setup: a missing one is a failure, not a skip.
inline constexpr const char* kAbc2MidiMissing =
    "abc2midi (Debian package abcmidi, installed by tools/setup.sh) is missing";
inline bool HaveAbc2Midi() { return std::system("command -v abc2midi >/dev/null 2>&1") == 0; }
inline void RequireAbc2Midi() { ASSERT_TRUE(HaveAbc2Midi()) << kAbc2MidiMissing; }

// Runs abc2midi on the tune file, writing `mid`; false when it fails.
inline bool RunAbc2Midi(const std::filesystem::path& tune, const std::filesystem::path& mid) {
    const std::string run = "abc2midi '" + tune.string() + "' -o '" + mid.string() + "' >/dev/null 2>&1";
    return std::system(run.c_str()) == 0;
}

// The notes the playback queue of voice `voice` (from 0) strikes, at the score's tempo, with the
// score compiled as the play button compiles it.
inline std::vector<SoundingNote> PlayedNotes(int voice = 0) {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
    const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kNoteTicks;
    std::vector<SoundingNote> out;
    double at = 0;
    for (const PlayEvent& e : gVoiceQueues[voice + 1].events) {
        for (size_t i = 0; i < e.noteOns.size(); ++i) {
            if (((e.noteOns[i] >> 16) & 0x7F) == 0) continue;  // a rest is struck at velocity 0
            // A tone's own length: a tie head's reaches past its event.
            const double length = i < e.noteLengths.size() ? e.noteLengths[i] : e.length;
            out.emplace_back((e.noteOns[i] >> 8) & 0x7F, OnGrid(at / msPerTick, kNoteTicks),
                             OnGrid(length / msPerTick, kNoteTicks));
        }
        at += e.length;
    }
    return out;
}

}  // namespace notarion::abc_notes
