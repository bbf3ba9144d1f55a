// Where the music ends when the voices end at different systems: playback and the exported file
// both hold every note of every voice, whichever voice was written shorter; playback ends with the
// music, the file with the score's last line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voices.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "support/midi_meta_ticks.h"

namespace notarion {
namespace {

constexpr int kVoices = 3;
constexpr int kSystems = 4;
constexpr int kNotesPerSystem = 4;
constexpr int kBarColumn = 7;  // after the four quarter notes in columns 3 to 6
// Degree flags of the numbered notes and their keys in 1=C.
constexpr int kToneFlag[] = {1, 2, 4, 8, 16, 32, 64};
constexpr int kToneKey[] = {60, 62, 64, 65, 67, 69, 71};

struct EndCase {
    const char* name;
    int systems[kVoices];  // systems written in each voice, from the first
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// What a voice holds: how many notes and the key of the last.
struct Heard {
    int count = 0;
    int lastKey = 0;
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Heard& h) {
    return os << h.count << " notes, last key " << h.lastKey;
}

class VoiceEndsTest : public WorldTest, public ::testing::WithParamInterface<EndCase> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    // Every voice gets a measure of four quarter notes in each system it is written in; every
    // line of every system keeps its barline, as the new-score wizard leaves them. A voice's
    // last note has its own key (the seventh degree), its others cycle through the first six.
    static std::vector<Heard> Write(const EndCase& c) {
        ScoreBuilder().Voices(kVoices).LastLine(kVoices * kSystems - 1).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(kVoices * kSystems + 32);
        SetAudibleStart(120);
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
        std::vector<Heard> written(kVoices);
        for (int v = 0; v < kVoices; ++v) {
            const int notes = c.systems[v] * kNotesPerSystem;
            for (int k = 0; k < notes; ++k) {
                const int degree = k == notes - 1 ? 6 : (k + v) % 6;
                const int line = (k / kNotesPerSystem) * kVoices + v;
                Note(gFirstNoteColumn + k % kNotesPerSystem, line, kToneFlag[degree], 12);
                written[static_cast<size_t>(v)] = {k + 1, kToneKey[degree]};
            }
        }
        for (int line = 0; line < kVoices * kSystems; ++line) Bar(kBarColumn, line);
        return written;
    }

    static std::vector<Heard> PlaybackQueues() {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        std::vector<Heard> heard(kVoices);
        for (int v = 1; v <= kVoices; ++v)
            for (const auto& e : gVoiceQueues[static_cast<size_t>(v)].events)
                for (int32_t on : e.noteOns) {
                    ++heard[static_cast<size_t>(v - 1)].count;
                    heard[static_cast<size_t>(v - 1)].lastKey = (on >> 8) & 0x7F;
                }
        return heard;
    }

    static std::vector<Heard> ExportedTracks() {
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        std::vector<Heard> heard(kVoices);
        if (!bytes) return heard;
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return heard;
        EXPECT_EQ(read.data->tracks.size(), static_cast<size_t>(kVoices + 1)) << "a conductor track and one per voice";
        for (size_t t = 1; t < read.data->tracks.size() && t <= kVoices; ++t)
            for (const auto& e : read.data->tracks[t].events)
                if (e.类别 == 1) {
                    ++heard[t - 1].count;
                    heard[t - 1].lastKey = e.音高;
                }
        return heard;
    }
};

TEST_P(VoiceEndsTest, EveryVoicePlaysAndExportsAllItsNotes) {
    const EndCase& c = GetParam();
    const std::vector<Heard> written = Write(c);
    EXPECT_EQ(PlaybackQueues(), written) << "playback queues";
    EXPECT_EQ(ExportedTracks(), written) << "exported tracks";
}

// Music in the first two of four systems, a barline on every line: the file goes on to the
// score's last line, so each voice track ends after the four measures, the last two as rests,
// while playback ends with the music.
TEST_F(VoiceEndsTest, TheFileRunsToTheScoresLastLineWithTheEmptyMeasuresAsRests) {
    const std::vector<Heard> written = Write(EndCase{"MusicInTwoSystems", {2, 2, 2}});
    const auto bytes = BuildMidiFileBytes();
    ASSERT_TRUE(bytes.has_value());
    const std::vector<int64_t> ends = MidiTrackEndTicks(*bytes);
    ASSERT_EQ(ends.size(), static_cast<size_t>(kVoices + 1));
    constexpr int64_t kMeasureTicks = 4 * kMidiExportDivision;
    for (int v = 1; v <= kVoices; ++v) EXPECT_EQ(ends[static_cast<size_t>(v)], kSystems * kMeasureTicks) << "voice " << v;
    EXPECT_EQ(ExportedTracks(), written);
    EXPECT_EQ(PlaybackQueues(), written);
    for (int v = 1; v <= kVoices; ++v) {
        const auto& events = gVoiceQueues[static_cast<size_t>(v)].events;
        ASSERT_FALSE(events.empty());
        EXPECT_LT(events.back().line, 2 * kVoices) << "playback stops after the music's last system";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, VoiceEndsTest,
    ::testing::Values(EndCase{"FirstVoiceShorter", {1, 4, 4}}, EndCase{"MiddleVoiceShorter", {4, 2, 4}},
                      EndCase{"LastVoiceShorter", {4, 4, 1}}, EndCase{"LastTwoVoicesShorter", {4, 3, 1}},
                      EndCase{"EachVoiceEndsElsewhere", {2, 4, 3}}, EndCase{"AllVoicesEqual", {4, 4, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
