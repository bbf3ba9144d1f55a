// The instrument and tempo a repeated measure sounds with: a jump back to a repeat start plays the
// measure the start opens with that measure's own instrument and tempo, in playback as in the
// exported file, not with those a later measure of the repeat changed to.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/voices.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"

namespace notarion::repeat_instruments {
namespace {

constexpr int kWhole = 3;
constexpr int kDegree[] = {0, 1, 2, 4, 8};  // degree flags of 1 to 4
constexpr int kKey[] = {0, 60, 62, 64, 65};  // their keys in 1=C

// (key, program) of each note struck, in the order struck.
using Struck = std::vector<std::pair<int, int>>;

class RepeatInstrumentsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    // 1 |: 2 | 3 :| 4 ||, a whole note a measure; the repeat start gives measure 2 the program
    // `second`, the barline after it gives measure 3 the program `third`; -1 for no change.
    static void Write(int second, int third, int thirdTempo = -1) {
        ScoreBuilder().Voices(1).LastLine(0).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(64);
        SetAudibleStart(120);
        const int columns[] = {3, 6, 9, 12};
        for (int m = 0; m < 4; ++m) Note(columns[m], 0, kDegree[m + 1], kWhole);
        Bar(5, 0, kCodeRepeatStart);
        Bar(8, 0);
        Bar(11, 0, kCodeRepeatEnd);
        Bar(14, 0, kCodeFinalBarline);
        RenumberMeasures();
        for (int32_t m = 1; m <= gMeasureCount + 1; ++m) MeasureStateAt(m) = MeasureState{};
        const auto change = [](int32_t measure, int program) {
            MeasureState& record = MeasureStateAt(measure);
            record = MeasureStateAt(0);
            record.changeFlag = 1;
            record.voiceProgram[0] = program;
        };
        if (second >= 0) change(gCellGrid(5, 0).measureIndex, second);
        if (third >= 0) change(gCellGrid(8, 0).measureIndex, third);
        if (thirdTempo > 0) MeasureStateAt(gCellGrid(8, 0).measureIndex).tempo = thirdTempo;
    }

    static Struck Played() {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        Struck out;
        int program = MeasureStateAt(0).voiceProgram[0];
        for (const auto& e : gVoiceQueues[1].events) {
            if (e.settingsChange)
                for (int32_t pc : e.programChanges) program = (pc >> 8) & 0x7F;
            for (int32_t on : e.noteOns)
                if (on >= 65536) out.emplace_back((on >> 8) & 0x7F, program);
        }
        return out;
    }

    // (key, length) of each note playback strikes: its length is in time, so it tells the tempo.
    static std::vector<std::pair<int, double>> PlayedLengths() {
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        std::vector<std::pair<int, double>> out;
        for (const auto& e : gVoiceQueues[1].events)
            for (int32_t on : e.noteOns)
                if (on >= 65536) out.emplace_back((on >> 8) & 0x7F, e.length);
        return out;
    }

    // (key, program) of each note the exported file strikes, or (key, tempo) with `tempo`.
    static Struck Exported(bool tempo = false) {
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        Struck out;
        if (!bytes) return out;
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data || read.data->tracks.size() < 2) return out;
        std::vector<MidiTempo> tempi = read.data->tempi;
        std::stable_sort(tempi.begin(), tempi.end(), [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
        int program = 0;
        for (const auto& e : read.data->tracks[1].events) {
            if (e.指令 == 11) program = e.音高;
            if (e.类别 != 1) continue;
            int bpm = 0;
            for (const MidiTempo& t : tempi)
                if (t.tick <= e.tick) bpm = t.bpm;
            out.emplace_back(e.音高, tempo ? bpm : program);
        }
        return out;
    }
};

TEST_F(RepeatInstrumentsTest, ARepeatedMeasureSoundsWithItsOwnInstrument) {
    struct Case {
        const char* name;
        int second, third;
        Struck expected;
    };
    const int k1 = kKey[1], k2 = kKey[2], k3 = kKey[3], k4 = kKey[4];
    const Case cases[] = {
        {"a change at the repeat start and one inside the repeat", 40, 50,
         {{k1, 0}, {k2, 40}, {k3, 50}, {k2, 40}, {k3, 50}, {k4, 50}}},
        {"a change inside the repeat only: the start's measure keeps the opening's", -1, 50,
         {{k1, 0}, {k2, 0}, {k3, 50}, {k2, 0}, {k3, 50}, {k4, 50}}},
        {"a change at the repeat start only", 40, -1,
         {{k1, 0}, {k2, 40}, {k3, 40}, {k2, 40}, {k3, 40}, {k4, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.second, c.third);
        EXPECT_EQ(Played(), c.expected) << "playback";
        EXPECT_EQ(Exported(), c.expected) << "export";
    }
}

TEST_F(RepeatInstrumentsTest, ARepeatedMeasurePlaysAtItsOwnTempo) {
    Write(-1, 50, 60);
    const int k1 = kKey[1], k2 = kKey[2], k3 = kKey[3], k4 = kKey[4];
    const int opening = MeasureStateAt(0).tempo;
    ASSERT_GT(opening, 60);
    EXPECT_EQ(Exported(true), (Struck{{k1, opening}, {k2, opening}, {k3, 60}, {k2, opening}, {k3, 60}, {k4, 60}}));
    const std::vector<std::pair<int, double>> played = PlayedLengths();
    ASSERT_EQ(played.size(), 6u);
    const double atOpening = played[0].second, atSixty = played[2].second;
    EXPECT_DOUBLE_EQ(atSixty, atOpening * opening / 60) << "the change's measure is slower";
    EXPECT_EQ(played, (std::vector<std::pair<int, double>>{
                          {k1, atOpening}, {k2, atOpening}, {k3, atSixty}, {k2, atOpening}, {k3, atSixty}, {k4, atSixty}}));
}

}  // namespace
}  // namespace notarion::repeat_instruments
