// A note held long over a barline is exported whole, however short the piece it starts with:
// the last note of a played tune, struck a few ticks before the barline and held 3.585 beats,
// imported into a numbered and a staff score, is struck once in the export and sounds at least
// 3.5 beats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/score_texts.h"
#include "model/voices.h"

namespace notarion {
namespace {

using miditest::Bytes;

// Quarters C D E F (F released 7 ticks early), then G struck `early` ticks before the barline and
// held 3.585 beats; 480 ticks a beat.
std::string HeldLastNote(int early) {
    std::string t;
    const auto event = [&t](int delta, int status, int key, int velocity) {
        if (delta >= 128) t.push_back(static_cast<char>(0x80 | (delta >> 7)));
        t.push_back(static_cast<char>(delta & 0x7F));
        t += Bytes({status, key, velocity});
    };
    int now = 0;
    const auto at = [&now](int tick) {
        const int delta = tick - now;
        now = tick;
        return delta;
    };
    const int keys[4] = {60, 62, 64, 65};
    for (int i = 0; i < 4; ++i) {
        event(at(480 * i), 0x90, keys[i], 80);
        event(at(480 * (i + 1) - (i == 3 ? 7 : 0)), 0x80, keys[i], 0);
    }
    const int strike = 1920 - early;
    event(at(strike), 0x90, 67, 80);
    event(at(strike + 1721), 0x80, 67, 0);
    return miditest::Header(0, 1, 480) + miditest::Track(t + miditest::kEnd);
}

class ExportTieChainTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
};

TEST_F(ExportTieChainTest, ANoteStruckJustBeforeTheBarlineAndHeldLongIsExportedWhole) {
    for (const int notation : {kVoiceJianpu, kVoiceStaff}) {
        for (const int early : {7, 30}) {
            SCOPED_TRACE(testing::Message() << (notation == kVoiceStaff ? "staff" : "numbered") << ", " << early
                                            << " ticks early");
            ScoreBuilder().Voices(1).LastLine(1).Notation(notation).Build();
            ResetCellDataPool(34);
            gScoreModified = 0;
            const MidiReadResult read = ParseMidiBytes(HeldLastNote(early));
            ASSERT_TRUE(read.data.has_value());
            ASSERT_TRUE(ConvertMidiToScore(*read.data, {}).ok);
            const auto bytes = BuildMidiFileBytes();
            ASSERT_TRUE(bytes.has_value());
            const MidiReadResult exported = ParseMidiBytes(*bytes);
            ASSERT_TRUE(exported.data.has_value());
            const double division = exported.data->division;
            std::vector<std::pair<double, double>> g;  // start and end in beats
            for (const auto& track : exported.data->tracks)
                for (const auto& e : track.events) {
                    if ((e.指令 != 8 && e.指令 != 9) || e.音高 != 67) continue;
                    if (e.类别 == 1) g.emplace_back(e.tick / division, -1);
                    else if (!g.empty() && g.back().second < 0) g.back().second = e.tick / division;
                }
            ASSERT_EQ(g.size(), 1u) << "G is struck once";
            EXPECT_GE(g[0].second - g[0].first, 3.5) << "G sounds at least 3.5 beats, from " << g[0].first;
        }
    }
}

}  // namespace
}  // namespace notarion
