#pragma once
// What the window tests compare: the notes of a MIDI file (the program's export and abc2midi's
// file) and of the playback queues, each note-on paired with its release, in ticks of 1/96 beat,
// rounded to 1/24 beat; and abc2midi itself.
//
// Two kinds of reader:
// - the whole tune in one list: `NotesOfMidiFile` (every track) and `PlayedNotes` (one voice's
//   queue, each tone as long as its written value), for comparing with abc2midi's file;
// - voice by voice: `PlayedVoiceNotes` (every voice's queue, each tone as long as it sounds, from
//   its strike to its release) and `VoiceNotesOfMidiFile` (track v of the file holds voice v),
//   which give equal lists for a score and its export, and where each voice ends
//   (`QueuedVoiceEnds`, `VoiceEndsOfMidiFile`). The window fixture's `ExportedVoiceNotes` exports
//   the open score through the export's own save and reads it so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "midi/midi_file_reader.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/score_store.h"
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

// Orders notes by start, then key; notes equal in both keep their order.
inline void SortByStartAndKey(std::vector<SoundingNote>& notes) {
    std::stable_sort(notes.begin(), notes.end(), [](const SoundingNote& a, const SoundingNote& b) {
        return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
    });
}

// The start ticks of notes, in their order.
inline std::vector<int64_t> StartsOf(const std::vector<SoundingNote>& notes) {
    std::vector<int64_t> out;
    for (const SoundingNote& n : notes) out.push_back(std::get<1>(n));
    return out;
}

// The notes of one track of a MIDI file, in file order of their strikes: each strike paired with
// the first release of its key after it (a key struck again before its release is released
// first at its first strike's release).
inline std::vector<SoundingNote> NotesOfTrack(const MidiTrackData& track, double division) {
    std::vector<SoundingNote> out;
    std::vector<std::pair<int, size_t>> held;  // key, index into `out` of a strike not yet released
    for (const auto& e : track.events) {
        if (e.指令 != 8 && e.指令 != 9) continue;
        if (e.类别 == 1) {
            held.emplace_back(e.音高, out.size());
            out.emplace_back(e.音高, e.tick, -1);
            continue;
        }
        const auto it = std::find_if(held.begin(), held.end(), [&e](const auto& h) { return h.first == e.音高; });
        if (it == held.end()) continue;
        std::get<2>(out[it->second]) = e.tick - std::get<1>(out[it->second]);
        held.erase(it);
    }
    // A strike never released is left out.
    std::erase_if(out, [](const SoundingNote& n) { return std::get<2>(n) < 0; });
    for (SoundingNote& n : out) {
        std::get<2>(n) = OnGrid(static_cast<double>(std::get<2>(n)), division);
        std::get<1>(n) = OnGrid(static_cast<double>(std::get<1>(n)), division);
    }
    return out;
}

// The notes of a MIDI file read by the program's own reader, every track together, ordered by
// start and key.
inline std::vector<SoundingNote> NotesOfMidiFile(const std::filesystem::path& file) {
    std::vector<SoundingNote> out;
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    for (const auto& track : read.data->tracks)
        for (const SoundingNote& n : NotesOfTrack(track, static_cast<double>(read.data->division))) out.push_back(n);
    SortByStartAndKey(out);
    return out;
}

// Each voice's notes, voice 1 first.
using VoiceNotes = std::vector<std::vector<SoundingNote>>;

// The notes of each of the first `voices` voices in a MIDI file the program exported: track v
// (from 1; track 0 holds the tempo map) holds voice v. A voice without a track has no notes.
// Each voice's notes ordered by start and key.
inline VoiceNotes VoiceNotesOfMidiFile(const std::filesystem::path& file, int voices) {
    VoiceNotes out(static_cast<size_t>(std::max(voices, 0)));
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    for (size_t t = 1; t < read.data->tracks.size() && t <= out.size(); ++t) {
        out[t - 1] = NotesOfTrack(read.data->tracks[t], static_cast<double>(read.data->division));
        SortByStartAndKey(out[t - 1]);
    }
    return out;
}

// Where each of the first `voices` voices ends in a MIDI file the program exported: the tick of
// its track's last event (the end of the track, after any closing silence), in ticks of 1/96
// beat rounded to 1/24 beat. A voice without a track ends at 0.
inline std::vector<int64_t> VoiceEndsOfMidiFile(const std::filesystem::path& file, int voices) {
    std::vector<int64_t> out(static_cast<size_t>(std::max(voices, 0)), 0);
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    for (size_t t = 1; t < read.data->tracks.size() && t <= out.size(); ++t)
        if (const auto& events = read.data->tracks[t].events; !events.empty())
            out[t - 1] = OnGrid(static_cast<double>(events.back().tick), static_cast<double>(read.data->division));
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

// How long a tone of a playback queue lasts: to the end of its written value (a tie head's to
// the end of the last note it holds), or to its release (the note gate and the articulation
// shorten it; what is heard, and what an export holds).
enum class ToneLength { Written, Sounding };

// The notes the queue of voice `voice` (from 0) strikes as the queues stand, in the queue's
// order; a rest's silent strike left out.
inline std::vector<SoundingNote> QueuedNotes(int voice, ToneLength length) {
    const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kNoteTicks;
    std::vector<SoundingNote> out;
    double at = 0;
    for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(voice + 1)].events) {
        for (size_t i = 0; i < e.noteOns.size(); ++i) {
            if (((e.noteOns[i] >> 16) & 0x7F) == 0) continue;  // a rest is struck at velocity 0
            const double lasts = length == ToneLength::Written ? (i < e.noteLengths.size() ? e.noteLengths[i] : e.length)
                                                               : (i < e.noteGates.size() ? e.noteGates[i] : e.gate);
            out.emplace_back((e.noteOns[i] >> 8) & 0x7F, OnGrid(at / msPerTick, kNoteTicks),
                             OnGrid(lasts / msPerTick, kNoteTicks));
        }
        at += e.length;
    }
    return out;
}

// Where each voice's playback queue ends as the queues stand, at the score's tempo: the sum of
// its events' lengths (closing silences included), as `VoiceEndsOfMidiFile` reads the export.
inline std::vector<int64_t> QueuedVoiceEnds() {
    const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / kNoteTicks;
    std::vector<int64_t> out;
    for (int v = 0; v < gVoiceCount; ++v) {
        double ms = 0;
        for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v + 1)].events) ms += e.length;
        out.push_back(OnGrid(ms / msPerTick, kNoteTicks));
    }
    return out;
}

// The score compiled and its playback queues built as the play button builds them.
inline void BuildQueuesAsPlayed() {
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
}

// The notes the playback queue of voice `voice` (from 0) strikes, at the score's tempo, with the
// score compiled as the play button compiles it; each tone as long as its written value.
inline std::vector<SoundingNote> PlayedNotes(int voice = 0) {
    BuildQueuesAsPlayed();
    return QueuedNotes(voice, ToneLength::Written);
}

// The notes every voice's playback queue strikes (voice 1 first), with the score compiled as the
// play button compiles it; each tone from its strike to its release, each voice's notes ordered
// by start and key: what `VoiceNotesOfMidiFile` reads from the score's export.
inline VoiceNotes PlayedVoiceNotes() {
    BuildQueuesAsPlayed();
    VoiceNotes out;
    for (int v = 0; v < gVoiceCount; ++v) {
        out.push_back(QueuedNotes(v, ToneLength::Sounding));
        SortByStartAndKey(out.back());
    }
    return out;
}

}  // namespace notarion::abc_notes
