// A measure-repeat sign lasts as long as the measure it repeats: the walk plays the previous
// measure again in its place, and the sign's own measure adds no measure of silence after it,
// in playback and in the exported file. A sign with no measure before it, and a sign whose
// measure also holds notes, keep the filler that completes their measure.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>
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

namespace notarion {
namespace {

constexpr int kWholeCode = 3, kQuarterCode = 12;
constexpr int kTempo = 60;           // a beat lasts 1000 ms in playback
constexpr int kTicksPerBeat = 96;    // the export's division
constexpr int kMeasureColumns = 5;   // four columns of music, then the barline
// Degree flags 1 to 7 and their keys in 1=C.
constexpr int kDegreeFlag[8] = {0, 1, 2, 4, 8, 16, 32, 64};
constexpr int kDegreeKey[8] = {0, 60, 62, 64, 65, 67, 69, 71};

// One voice, measure by measure: a measure of one digit is a whole note of that degree, the
// digits of any other measure are quarter notes, "%" is the measure-repeat sign (it stands first in its measure).
// ":" before a measure opens a repeat there, ":" after it closes the repeat.
struct RepeatCase {
    const char* name;
    std::vector<std::vector<const char*>> voices;
    // Per voice: (beat, degree) of every note heard, in order, and the beat the voice ends on.
    std::vector<std::vector<std::pair<int, int>>> heard;
    std::vector<int> endBeats;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }

using Notes = std::vector<std::pair<int, int>>;  // (beat, key)

class MeasureRepeatTest : public WorldTest, public ::testing::WithParamInterface<RepeatCase> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    static void Write(const RepeatCase& c) {
        const int voices = static_cast<int>(c.voices.size());
        ScoreBuilder().Voices(voices).LastLine(voices - 1).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(voices + 32);
        SetAudibleStart(kTempo);
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
        for (int v = 0; v < voices; ++v) {
            const auto& measures = c.voices[static_cast<size_t>(v)];
            int column = gFirstNoteColumn;
            for (size_t m = 0; m < measures.size(); ++m) {
                std::string text = measures[m];
                const bool opens = !text.empty() && text.front() == ':';
                const bool closes = !text.empty() && text.back() == ':';
                if (opens) text.erase(0, 1);
                if (closes) text.pop_back();
                if (opens) {
                    ASSERT_GT(m, 0u);
                    Bar(column - 1, v, kCodeRepeatStart);
                }
                int at = column;
                for (char ch : text) {
                    if (ch == '%') {
                        SetItemAttr(at++, v, kSlotMiddle, kAttrCode, kCodeRepeatMeasure);
                    } else {
                        Note(at++, v, kDegreeFlag[ch - '0'], text.size() == 1 ? kWholeCode : kQuarterCode);
                    }
                }
                const int bar = column + kMeasureColumns - 1;
                Bar(bar, v, closes ? kCodeRepeatEnd : m + 1 == measures.size() ? kCodeFinalBarline : kCodeBarline);
                column += kMeasureColumns;
            }
        }
        RenumberMeasures();
    }

    static Notes Expected(const RepeatCase& c, size_t voice) {
        Notes out;
        for (const auto& [beat, degree] : c.heard[voice]) out.emplace_back(beat, kDegreeKey[degree]);
        return out;
    }

    // The notes and the end of every voice as playback's event queues time them, in beats.
    static std::pair<std::vector<Notes>, std::vector<double>> Played(int voices) {
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::vector<double> ends(static_cast<size_t>(voices));
        for (int v = 1; v <= voices; ++v) {
            double ms = 0;
            for (const auto& e : gVoiceQueues[static_cast<size_t>(v)].events) {
                for (int32_t on : e.noteOns)
                    if ((on >> 16) > 0)
                        notes[static_cast<size_t>(v - 1)].emplace_back(static_cast<int>(ms / 1000 + 0.5),
                                                                       (on >> 8) & 0x7F);
                ms += e.length;
            }
            ends[static_cast<size_t>(v - 1)] = ms / 1000;
        }
        return {notes, ends};
    }

    // The notes and the end of every voice's track of the exported file, in beats.
    static std::pair<std::vector<Notes>, std::vector<double>> Exported(int voices) {
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::vector<double> ends(static_cast<size_t>(voices));
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        if (!bytes) return {notes, ends};
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return {notes, ends};
        EXPECT_EQ(read.data->tracks.size(), static_cast<size_t>(voices + 1));
        for (size_t t = 1; t < read.data->tracks.size() && t <= static_cast<size_t>(voices); ++t) {
            const auto& events = read.data->tracks[t].events;
            for (const auto& e : events) {
                if (e.类别 != 1) continue;
                EXPECT_EQ(e.tick % kTicksPerBeat, 0) << "a note off the beat";
                notes[t - 1].emplace_back(static_cast<int>(e.tick / kTicksPerBeat), e.音高);
            }
            if (!events.empty()) ends[t - 1] = static_cast<double>(events.back().tick) / kTicksPerBeat;
        }
        return {notes, ends};
    }
};

TEST_P(MeasureRepeatTest, PlaysAndExportsTheRepeatedMeasureInPlaceOfTheSign) {
    const RepeatCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(c));
    const int voices = static_cast<int>(c.voices.size());
    const auto [played, playedEnds] = Played(voices);
    const auto [exported, exportedEnds] = Exported(voices);
    for (int v = 0; v < voices; ++v) {
        SCOPED_TRACE("voice " + std::to_string(v + 1));
        const Notes expected = Expected(c, static_cast<size_t>(v));
        EXPECT_EQ(played[static_cast<size_t>(v)], expected) << "playback";
        EXPECT_EQ(exported[static_cast<size_t>(v)], expected) << "export";
        EXPECT_DOUBLE_EQ(playedEnds[static_cast<size_t>(v)], c.endBeats[static_cast<size_t>(v)]) << "playback";
        EXPECT_DOUBLE_EQ(exportedEnds[static_cast<size_t>(v)], c.endBeats[static_cast<size_t>(v)]) << "export";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureRepeatTest,
    ::testing::Values(
        // do | re | (sign) | fa: re twice, every measure four beats after the one before.
        RepeatCase{"SignAfterTwoMeasures", {{"1", "2", "%", "4"}}, {{{0, 1}, {4, 2}, {8, 2}, {12, 4}}}, {16}},
        // The voice with the sign ends with the voice that has notes in that measure.
        RepeatCase{"TwoVoicesStayTogether",
                   {{"1", "2", "%", "4"}, {"3", "4", "5", "6"}},
                   {{{0, 1}, {4, 2}, {8, 2}, {12, 4}}, {{0, 3}, {4, 4}, {8, 5}, {12, 6}}},
                   {16, 16}},
        // A sign in the second voice's second measure plays that voice's first measure again.
        RepeatCase{"SecondVoiceRepeatsItsFirstMeasure",
                   {{"3", "4", "5"}, {"1", "%", "4"}},
                   {{{0, 3}, {4, 4}, {8, 5}}, {{0, 1}, {4, 1}, {8, 4}}},
                   {12, 12}},
        // Inside a repeat the sign plays its measure again on both passes.
        RepeatCase{"SignInsideARepeat",
                   {{"1", ":2", "3", "%:", "5"}},
                   {{{0, 1}, {4, 2}, {8, 3}, {12, 3}, {16, 2}, {20, 3}, {24, 3}, {28, 5}}},
                   {32}},
        // A sign with no measure before it repeats nothing: its measure, the voice's first,
        // holds no notes, and plays as a measure of silence, as any empty first measure.
        RepeatCase{"SignInTheFirstMeasure", {{"%", "2", "4"}}, {{{4, 2}, {8, 4}}}, {12}},
        // A sign beside a counted note: the note's measure is completed by silence, as any other.
        RepeatCase{"SignBesideANote", {{"1", "2", "%3", "4"}}, {{{0, 1}, {4, 2}, {8, 2}, {12, 3}, {16, 4}}}, {20}}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
