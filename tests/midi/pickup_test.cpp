// The score's first measure is one measure for every voice. Its length is that of the fullest
// first measure among the voices that hold notes or rests there, kept as written (an eighth
// stays an eighth); a voice whose first measure is empty is silent for that long, so that a
// voice entering later stays in step; a first measure empty in every voice is a whole measure of
// silence. Every mark that ends a measure, a repeat end or "D.C." too, ends the first measure.
// An empty or short measure takes its time on every pass, whichever barline closes it and
// wherever it stands in a repeat, so that the music after it, in its voice and in the others,
// stays on its beat. Checked in playback's event queues and in the exported file alike, before
// and after a save and reopen.
#include <gtest/gtest.h>

#include <map>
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

namespace notarion::pickup_test {
namespace {

constexpr int kWholeCode = 3, kQuarterCode = 12, kEighthCode = 24;
constexpr int kJianpuRestFlag = 128;
constexpr int kTempo = 60;         // a beat lasts 1000 ms in playback
constexpr int kTicks = 96;         // of a beat, the export's division
constexpr int kMeasureColumns = 5;  // four columns of music, then the barline
constexpr int kDegreeFlag[8] = {kJianpuRestFlag, 1, 2, 4, 8, 16, 32, 64};
constexpr int kDegreeKey[8] = {0, 60, 62, 64, 65, 67, 69, 71};

// One voice, measure by measure, in the case's meter (4/4 unless it names another): a digit is a quarter note of that degree (0 a rest), a
// digit followed by "w" a whole note, by "e" an eighth. The last character of a measure may name
// the mark that closes it: ":" a repeat end, ";" an end-and-start barline ("::"), "[" a repeat
// start, "=" a double barline, ">" "D.C."; the last measure without one is closed by the final
// barline, any other by a plain barline. A measure starting with "(" and a digit is an ending
// of that number: the first ending's bracket opens on the barline before it, a later one's on
// its first cell; each closes on the measure's barline. An empty measure holds nothing.
struct PickupCase {
    const char* name;
    std::vector<std::vector<std::string>> voices;
    // Per voice: (tick, degree) of every note heard, in order, and the tick the voice ends on.
    std::vector<std::vector<std::pair<int, int>>> heard;
    std::vector<int> endTicks;
    int numerator = 4, denominator = 4;  // the score's meter
};

void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }

using Notes = std::vector<std::pair<int, int>>;  // (tick, key)

class PickupTest : public WorldTest, public ::testing::WithParamInterface<PickupCase> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    static void Write(const PickupCase& c) {
        const int voices = static_cast<int>(c.voices.size());
        ScoreBuilder().Voices(voices).LastLine(voices - 1).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(voices + 32);
        SetAudibleStart(kTempo);
        MeasureStateAt(0).meterNumerator = c.numerator;
        MeasureStateAt(0).meterDenominator = c.denominator;
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
        for (int v = 0; v < voices; ++v) {
            const auto& measures = c.voices[static_cast<size_t>(v)];
            int column = gFirstNoteColumn;
            for (size_t m = 0; m < measures.size(); ++m) {
                std::string text = measures[m];
                int32_t barline = m + 1 == measures.size() ? kCodeFinalBarline : kCodeBarline;
                static const std::map<char, int32_t> kMarks = {{':', kCodeRepeatEnd},
                                                               {';', kCodeRepeatEndStart},
                                                               {'[', kCodeRepeatStart},
                                                               {'=', kCodeDoubleBarline},
                                                               {'>', kCodeDaCapo}};
                if (!text.empty() && kMarks.count(text.back())) {
                    barline = kMarks.at(text.back());
                    text.pop_back();
                }
                if (text.size() >= 2 && text[0] == '(') {
                    const char16_t number[3] = {static_cast<char16_t>(text[1]), u'.', 0};
                    const int start = text[1] == '1' ? column - 1 : column;
                    SetItemAttr(start, v, kSlotMarkAbove, 2, kCodeVoltaStart);
                    SetItemAttr(start, v, kSlotMarkAbove, 4, std::u16string(number));
                    SetItemAttr(column + kMeasureColumns - 1, v, kSlotMarkAbove, 2, kCodeVoltaEnd);
                    text.erase(0, 2);
                }
                int at = column;
                for (size_t k = 0; k < text.size(); ++k) {
                    if (text[k] == ' ') continue;
                    int duration = kQuarterCode;
                    if (k + 1 < text.size() && text[k + 1] == 'w') duration = kWholeCode;
                    if (k + 1 < text.size() && text[k + 1] == 'e') duration = kEighthCode;
                    Note(at++, v, kDegreeFlag[text[k] - '0'], duration);
                    if (duration != kQuarterCode) ++k;
                }
                Bar(column + kMeasureColumns - 1, v, barline);
                column += kMeasureColumns;
            }
        }
        RenumberMeasures();
    }

    static Notes Expected(const PickupCase& c, size_t voice) {
        Notes out;
        for (const auto& [tick, degree] : c.heard[voice]) out.emplace_back(tick, kDegreeKey[degree]);
        return out;
    }

    // The notes and the end of every voice as playback's event queues time them, in ticks.
    static std::pair<std::vector<Notes>, std::vector<int>> Played(int voices) {
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::vector<int> ends(static_cast<size_t>(voices));
        const auto ticks = [](double ms) { return static_cast<int>(ms * kTicks / 1000 + 0.5); };
        for (int v = 1; v <= voices; ++v) {
            double ms = 0;
            for (const auto& e : gVoiceQueues[static_cast<size_t>(v)].events) {
                for (int32_t on : e.noteOns)
                    if ((on >> 16) > 0) notes[static_cast<size_t>(v - 1)].emplace_back(ticks(ms), (on >> 8) & 0x7F);
                ms += e.length;
            }
            ends[static_cast<size_t>(v - 1)] = ticks(ms);
        }
        return {notes, ends};
    }

    // The notes and the end of every voice's track of the exported file, in ticks.
    static std::pair<std::vector<Notes>, std::vector<int>> Exported(int voices) {
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::vector<int> ends(static_cast<size_t>(voices));
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        if (!bytes) return {notes, ends};
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return {notes, ends};
        EXPECT_EQ(read.data->tracks.size(), static_cast<size_t>(voices + 1));
        for (size_t t = 1; t < read.data->tracks.size() && t <= static_cast<size_t>(voices); ++t) {
            const auto& events = read.data->tracks[t].events;
            for (const auto& e : events)
                if (e.类别 == 1) notes[t - 1].emplace_back(static_cast<int>(e.tick), e.音高);
            if (!events.empty()) ends[t - 1] = static_cast<int>(events.back().tick);
        }
        return {notes, ends};
    }

    // Every voice's notes and end in playback and in the export, as the case states them; then
    // the same after the score is saved and opened again.
    void CheckWrittenTimes(const PickupCase& c) {
        const int voices = static_cast<int>(c.voices.size());
        for (const bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "after a save and reopen" : "as written");
            if (reopened) {
                const std::filesystem::path file = folder.path / "measures.mjp";
                ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
                ASSERT_TRUE(OpenScoreFile(file.u16string()));
                ASSERT_EQ(gVoiceCount, voices);
            }
            const auto [played, playedEnds] = Played(voices);
            const auto [exported, exportedEnds] = Exported(voices);
            for (int v = 0; v < voices; ++v) {
                SCOPED_TRACE("voice " + std::to_string(v + 1));
                const Notes expected = Expected(c, static_cast<size_t>(v));
                EXPECT_EQ(played[static_cast<size_t>(v)], expected) << "playback";
                EXPECT_EQ(exported[static_cast<size_t>(v)], expected) << "export";
                EXPECT_EQ(playedEnds[static_cast<size_t>(v)], c.endTicks[static_cast<size_t>(v)]) << "playback";
                EXPECT_EQ(exportedEnds[static_cast<size_t>(v)], c.endTicks[static_cast<size_t>(v)]) << "export";
            }
        }
    }

    miditest::TempFolder folder;
};

TEST_P(PickupTest, EveryVoiceStartsItsSecondMeasureWhereTheScoresFirstMeasureEnds) {
    const PickupCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(c));
    CheckWrittenTimes(c);
}

constexpr int B = kTicks;  // a beat

INSTANTIATE_TEST_SUITE_P(
    Cases, PickupTest,
    ::testing::Values(
        // The second voice enters in measure 2: it is silent through measure 1.
        PickupCase{"AVoiceEnteringLater",
                   {{"1234", "1234", "1234"}, {"", "5671", "5671"}},
                   {{{0, 1}, {B, 2}, {2 * B, 3}, {3 * B, 4}, {4 * B, 1}, {5 * B, 2}, {6 * B, 3}, {7 * B, 4},
                     {8 * B, 1}, {9 * B, 2}, {10 * B, 3}, {11 * B, 4}},
                    {{4 * B, 5}, {5 * B, 6}, {6 * B, 7}, {7 * B, 1}, {8 * B, 5}, {9 * B, 6}, {10 * B, 7},
                     {11 * B, 1}}},
                   {12 * B, 12 * B}},
        // A whole rest fills its first measure as notes do.
        PickupCase{"AWholeRestInTheFirstMeasure",
                   {{"1234", "1234"}, {"0w", "5671"}},
                   {{{0, 1}, {B, 2}, {2 * B, 3}, {3 * B, 4}, {4 * B, 1}, {5 * B, 2}, {6 * B, 3}, {7 * B, 4}},
                    {{4 * B, 5}, {5 * B, 6}, {6 * B, 7}, {7 * B, 1}}},
                   {8 * B, 8 * B}},
        // A one-beat pickup in the first voice, nothing in the second's first measure: both
        // reach measure 2 after one beat.
        PickupCase{"APickupBesideAnEmptyFirstMeasure",
                   {{"5", "1234"}, {"", "3456"}},
                   {{{0, 5}, {B, 1}, {2 * B, 2}, {3 * B, 3}, {4 * B, 4}},
                    {{B, 3}, {2 * B, 4}, {3 * B, 5}, {4 * B, 6}}},
                   {5 * B, 5 * B}},
        // Pickups of two beats and of one: the score's is the longer, the shorter voice's beat
        // is followed by the silence that completes it.
        PickupCase{"PickupsOfDifferentLengths",
                   {{"56", "1234"}, {"3", "3456"}},
                   {{{0, 5}, {B, 6}, {2 * B, 1}, {3 * B, 2}, {4 * B, 3}, {5 * B, 4}},
                    {{0, 3}, {2 * B, 3}, {3 * B, 4}, {4 * B, 5}, {5 * B, 6}}},
                   {6 * B, 6 * B}},
        // A one-voice score whose first measure is empty plays that measure as silence.
        PickupCase{"AnEmptyFirstMeasure", {{"", "1234"}}, {{{4 * B, 1}, {5 * B, 2}, {6 * B, 3}, {7 * B, 4}}}, {8 * B}},
        // An eighth-note pickup sounds, and measure 2 starts half a beat in.
        PickupCase{"AnEighthNotePickup",
                   {{"5e", "1234"}},
                   {{{0, 5}, {B / 2, 1}, {3 * B / 2, 2}, {5 * B / 2, 3}, {7 * B / 2, 4}}},
                   {9 * B / 2}},
        // A quarter pickup in one voice or in both plays as it always did.
        PickupCase{"AQuarterPickup", {{"5", "1234"}}, {{{0, 5}, {B, 1}, {2 * B, 2}, {3 * B, 3}, {4 * B, 4}}}, {5 * B}},
        PickupCase{"AQuarterPickupInBothVoices",
                   {{"5", "1234"}, {"3", "5671"}},
                   {{{0, 5}, {B, 1}, {2 * B, 2}, {3 * B, 3}, {4 * B, 4}},
                    {{0, 3}, {B, 5}, {2 * B, 6}, {3 * B, 7}, {4 * B, 1}}},
                   {5 * B, 5 * B}},
        // Whole notes C | G with a repeat end on both barlines, then an empty measure: the first
        // measure is a measure (not a pickup), and each repeat end without a start goes back
        // to the voice's start: C C G C G.
        PickupCase{"RepeatEndsWithoutAStart",
                   {{"1w:", "5w:", ""}},
                   {{{0, 1}, {4 * B, 1}, {8 * B, 5}, {12 * B, 1}, {16 * B, 5}}},
                   {24 * B}},
        // "D.C." at the end of the first measure ends it too: C, C again, then G.
        PickupCase{"DaCapoAfterTheFirstMeasure",
                   {{"1w>", "5w", ""}},
                   {{{0, 1}, {4 * B, 1}, {8 * B, 5}}},
                   {16 * B}}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });


// Quarter notes of the degrees, one a beat, from each of the beats given.
std::vector<std::pair<int, int>> Quarters(const std::string& degrees, std::initializer_list<int> starts) {
    std::vector<std::pair<int, int>> out;
    for (const int beat : starts)
        for (size_t k = 0; k < degrees.size(); ++k) out.emplace_back((beat + static_cast<int>(k)) * B, degrees[k] - '0');
    return out;
}
std::vector<std::pair<int, int>> Join(std::initializer_list<std::vector<std::pair<int, int>>> parts) {
    std::vector<std::pair<int, int>> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Empty and short measures closed by each kind of barline, inside and around repeats, in one
// voice and beside another voice that plays where they are empty: each takes its measure's time
// on every pass, and the music after it in both voices comes on its beat.
class MeasureEndTest : public PickupTest {};

TEST_P(MeasureEndTest, AnEmptyOrShortMeasureTakesItsTimeOnEveryPass) {
    const PickupCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(c));
    CheckWrittenTimes(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureEndTest,
    ::testing::Values(
        PickupCase{"AfterAPlainBarline", {{"1234", "", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, {12 * B}},
        PickupCase{"AfterAPlainBarlineBesideAVoice", {{"1234", "", "5555"}, {"", "6712", "3"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})}),
                    Join({Quarters("6712", {4}), Quarters("3", {8})})},
                   {12 * B, 12 * B}},
        PickupCase{"ClosedByARepeatStart", {{"1234", "[", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, {12 * B}},
        PickupCase{"ClosedByARepeatStartBesideAVoice", {{"1234", "[", "5555"}, {"", "6712[", "3"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})}),
                    Join({Quarters("6712", {4}), Quarters("3", {8})})},
                   {12 * B, 12 * B}},
        PickupCase{"ClosedByADoubleBarline", {{"1234", "=", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, {12 * B}},
        PickupCase{"ClosedByADoubleBarlineBesideAVoice", {{"1234", "=", "5555"}, {"", "6712=", "3"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})}),
                    Join({Quarters("6712", {4}), Quarters("3", {8})})},
                   {12 * B, 12 * B}},
        // A first measure closed by a repeat end without a start plays twice.
        PickupCase{"AFirstMeasureClosedByARepeatEnd", {{":", "5555"}}, {Quarters("5555", {8})}, {12 * B}},
        PickupCase{"AFirstMeasureClosedByARepeatEndBesideAVoice", {{"1234:", "5555"}, {":", "6712"}},
                   {Join({Quarters("1234", {0, 4}), Quarters("5555", {8})}), Quarters("6712", {8})},
                   {12 * B, 12 * B}},
        PickupCase{"AFirstMeasureClosedByAnEndAndStartBarline", {{";", "5555:"}}, {Quarters("5555", {8, 12})},
                   {16 * B}},
        PickupCase{"AFirstMeasureClosedByAnEndAndStartBarlineBesideAVoice", {{"1234;", "5555:"}, {";", "6712:"}},
                   {Join({Quarters("1234", {0, 4}), Quarters("5555", {8, 12})}), Quarters("6712", {8, 12})},
                   {16 * B, 16 * B}},
        PickupCase{"InsideARepeat", {{"1234[", ":", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {12})})}, {16 * B}},
        PickupCase{"InsideARepeatBesideAVoice", {{"1234[", ":", "5555"}, {"[", "6712:", "3"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {12})}),
                    Join({Quarters("6712", {4, 8}), Quarters("3", {12})})},
                   {16 * B, 16 * B}},
        PickupCase{"TwoInsideARepeat", {{"1234[", "", ":", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {20})})}, {24 * B}},
        PickupCase{"TwoInsideARepeatBesideAVoice", {{"1234[", "", ":", "5555"}, {"[", "6712", "3456:", "7"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {20})}),
                    Join({Quarters("6712", {4}), Quarters("3456", {8}), Quarters("6712", {12}),
                          Quarters("3456", {16}), Quarters("7", {20})})},
                   {24 * B, 24 * B}},
        // A quarter note, then the silence that fills its measure, on both passes.
        PickupCase{"AShortMeasureInsideARepeat", {{"1234[", "1:", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("1", {4, 8}), Quarters("5555", {12})})}, {16 * B}},
        PickupCase{"AShortMeasureInsideARepeatBesideAVoice", {{"1234[", "1:", "5555"}, {"[", "6712:", "3"}},
                   {Join({Quarters("1234", {0}), Quarters("1", {4, 8}), Quarters("5555", {12})}),
                    Join({Quarters("6712", {4, 8}), Quarters("3", {12})})},
                   {16 * B, 16 * B}},
        // Two repeated parts joined by "::", the first empty, the second short; beside a voice
        // whose second part is empty.
        PickupCase{"RepeatedPartsJoinedByAnEndAndStartBarline", {{"1234[", ";", "2:", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("2", {12, 16}), Quarters("5555", {20})})}, {24 * B}},
        PickupCase{"RepeatedPartsJoinedByAnEndAndStartBarlineBesideAVoice",
                   {{"1234[", ";", "2:", "5555"}, {"[", "6712;", ":", "7"}},
                   {Join({Quarters("1234", {0}), Quarters("2", {12, 16}), Quarters("5555", {20})}),
                    Join({Quarters("6712", {4, 8}), Quarters("7", {20})})},
                   {24 * B, 24 * B}},
        // A repeated empty measure, four empty measures, then music; beside a voice that plays
        // the repeated measure.
        PickupCase{"EmptyMeasuresAfterARepeat", {{"1234[", ":", "", "", "", "", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {28})})}, {32 * B}},
        PickupCase{"EmptyMeasuresAfterARepeatBesideAVoice",
                   {{"1234[", ":", "", "", "", "", "5555"}, {"[", "1234:", "", "", "", "", ""}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {28})}), Quarters("1234", {4, 8})},
                   {32 * B, 32 * B}},
        // A short first ending: its silence on the first pass, none on the second, which goes
        // on to the second ending; beside a voice whose endings are empty.
        PickupCase{"AShortFirstEnding", {{"1234[", "2222", "(13:", "(25555", "6"}},
                   {Join({Quarters("1234", {0}), Quarters("2222", {4}), Quarters("3", {8}), Quarters("2222", {12}),
                          Quarters("5555", {16}), Quarters("6", {20})})},
                   {24 * B}},
        PickupCase{"AShortFirstEndingBesideAVoice",
                   {{"1234[", "2222", "(13:", "(25555", "6"}, {"[", "", "(1:", "(2", "7"}},
                   {Join({Quarters("1234", {0}), Quarters("2222", {4}), Quarters("3", {8}), Quarters("2222", {12}),
                          Quarters("5555", {16}), Quarters("6", {20})}),
                    Quarters("7", {20})},
                   {24 * B, 24 * B}},
        // "D.C." after an empty measure: the empty measure on both passes.
        PickupCase{"ClosedByDaCapo", {{"1234", ">", "5555"}},
                   {Join({Quarters("1234", {0, 8}), Quarters("5555", {16})})}, {20 * B}},
        PickupCase{"ClosedByDaCapoBesideAVoice", {{"1234", ">", "5555"}, {"", "6712>", "3"}},
                   {Join({Quarters("1234", {0, 8}), Quarters("5555", {16})}),
                    Join({Quarters("6712", {4, 12}), Quarters("3", {16})})},
                   {20 * B, 20 * B}}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

// In a meter whose beat is not the quarter, an empty or short measure lasts the meter's length
// (an empty 12/8 measure six quarters, an empty 2/2 measure four), whichever barline closes it,
// in one voice and beside another, and the final barline's short measure ends the voice there.
INSTANTIATE_TEST_SUITE_P(
    Meters, MeasureEndTest,
    ::testing::Values(
        PickupCase{"AnEmptyMeasureIn6_8", {{"123", "", "555"}},
                   {Join({Quarters("123", {0}), Quarters("555", {6})})}, {9 * B}, 6, 8},
        PickupCase{"AShortMeasureIn6_8", {{"123", "4", "555"}},
                   {Join({Quarters("123", {0}), Quarters("4", {3}), Quarters("555", {6})})}, {9 * B}, 6, 8},
        // An eighth and a quarter fill 3/8; the empty measure after them is an eighth and a
        // quarter of silence, the last measure's quarter an eighth more.
        PickupCase{"AnEmptyMeasureIn3_8", {{"1e2", "", "3"}},
                   {{{0, 1}, {B / 2, 2}, {3 * B, 3}}}, {9 * B / 2}, 3, 8},
        PickupCase{"AnEmptyMeasureIn2_2", {{"1234", "", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, {12 * B}, 2, 2},
        // An empty repeated measure in 12/8 beside a voice that plays it twice, then a note in
        // each voice, short of the last measure.
        PickupCase{"InsideARepeatIn12_8BesideAVoice", {{"1w34[", ":", "1"}, {"[", "1w34:", "5"}},
                   {Join({Quarters("1", {0}), Quarters("34", {4}), Quarters("1", {18})}),
                    Join({Quarters("1", {6}), Quarters("34", {10}), Quarters("1", {12}), Quarters("34", {16}),
                          Quarters("5", {18})})},
                   {24 * B, 24 * B}, 12, 8},
        PickupCase{"ClosedByDaCapoIn12_8", {{"1w34", ">", "5"}},
                   {Join({Quarters("1", {0}), Quarters("34", {4}), Quarters("1", {12}), Quarters("34", {16}),
                          Quarters("5", {24})})},
                   {30 * B}, 12, 8}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::pickup_test
