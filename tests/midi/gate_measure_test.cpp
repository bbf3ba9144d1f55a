// The note gate ("普通音符演奏時間", 1/8 to 8/8) and the staccato gate shorten the notes they act
// on, never the time a measure takes: an empty or short measure, inside a repeat or not, lasts
// its whole missing length at every setting, so the music after it comes on its beat in the
// playback queues, in what the engine strikes and where the row markers move (run on the fake
// clock), and in the exported file alike, in one voice and beside a second; each note sounds
// for the fraction of its length the slider gives. Checked as written and after a save and
// reopen.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "files/score_file.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/performance_dialogs.h"
#include "playback/performance_walk.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"

namespace notarion::gate_measure_test {
namespace {

constexpr int kTempo = 60;          // a beat lasts 1000 ms in playback
constexpr int kTicks = 96;          // of a beat, the export's division
constexpr int B = kTicks;           // a beat
constexpr int kMeasureColumns = 5;  // four columns of music, then the barline
constexpr int kQuarterCode = 12;
constexpr int kMarkSlot = 20;  // where a staccato mark stands above a numbered note
constexpr int kDegreeFlag[8] = {128, 1, 2, 4, 8, 16, 32, 64};
constexpr int kDegreeKey[8] = {0, 60, 62, 64, 65, 67, 69, 71};

// One voice, measure by measure, 4/4: a digit is a quarter note of that degree, a digit followed
// by "'" a quarter with a staccato mark. The last character of a measure may name the barline
// that closes it: ":" a repeat end, "[" a repeat start; the last measure is closed by the final
// barline, any other by a plain barline. An empty measure holds nothing.
struct GateCase {
    const char* name;
    std::vector<std::vector<std::string>> voices;
    // Per voice: (tick, degree, staccato) of every note heard, in order.
    std::vector<std::vector<std::tuple<int, int, bool>>> heard;
    int endTick;  // where every voice ends
    // Where the run ends, when its last measure is silent: after that measure's whole time, at
    // every gate (-1: not checked).
    int runEnd = -1;
};

void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }

// A note as it sounds: its start and length in ticks, its key.
struct Heard {
    int start, length, key;
    bool operator==(const Heard&) const = default;
};
void PrintTo(const Heard& h, std::ostream* os) { *os << "{key " << h.key << " at " << h.start << " for " << h.length << "}"; }
using Notes = std::vector<Heard>;

int Ticks(double ms) { return static_cast<int>(std::lround(ms * kTicks / 1000)); }

class GateMeasureTest : public WorldTest, public ::testing::WithParamInterface<GateCase> {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
        ResetPlayCommands();
    }
    void TearDown() override {
        ResetPlayCommands();
        WorldTest::TearDown();
    }

    static void Write(const GateCase& c) {
        const int voices = static_cast<int>(c.voices.size());
        ScoreBuilder().Voices(voices).LastLine(voices - 1).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(voices + 32);
        SetAudibleStart(kTempo);
        for (int v = 0; v < voices; ++v) {
            const auto& measures = c.voices[static_cast<size_t>(v)];
            int column = gFirstNoteColumn;
            for (size_t m = 0; m < measures.size(); ++m) {
                std::string text = measures[m];
                int32_t barline = m + 1 == measures.size() ? kCodeFinalBarline : kCodeBarline;
                if (!text.empty() && text.back() == ':') barline = kCodeRepeatEnd;
                if (!text.empty() && text.back() == '[') barline = kCodeRepeatStart;
                if (barline == kCodeRepeatEnd || barline == kCodeRepeatStart) text.pop_back();
                int at = column;
                for (size_t k = 0; k < text.size(); ++k) {
                    Note(at, v, kDegreeFlag[text[k] - '0'], kQuarterCode);
                    if (k + 1 < text.size() && text[k + 1] == '\'') {
                        SetItemAttr(at, v, kMarkSlot, kAttrCode, kCodeStaccato);
                        ++k;
                    }
                    ++at;
                }
                Bar(column + kMeasureColumns - 1, v, barline);
                column += kMeasureColumns;
            }
        }
        RenumberMeasures();
    }

    // The sliders of "普通音符演奏時間" and "斷音記號調整" moved to the values, through the model of
    // the window that sets them.
    static void SetGates(int normal, int staccato) {
        for (const auto& [kind, value] : {std::pair{4, normal}, std::pair{3, staccato}}) {
            gArticulationKind = kind;
            ArticulationDialog dialog;
            dialog.Load(1);
            dialog.SliderChanged(value);
        }
        gArticulationKind = 0;
    }

    // The notes of every voice as its playback queue holds them: each from its event's start,
    // for its own gate.
    static std::vector<Notes> Queued(int voices) {
        std::vector<Notes> out(static_cast<size_t>(voices));
        for (int v = 1; v <= voices; ++v) {
            double ms = 0;
            for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v)].events) {
                for (size_t i = 0; i < e.noteOns.size(); ++i) {
                    if ((e.noteOns[i] >> 16) == 0) continue;
                    const int32_t gate = i < e.noteGates.size() ? e.noteGates[i] : e.gate;
                    out[static_cast<size_t>(v - 1)].push_back({Ticks(ms), Ticks(gate), (e.noteOns[i] >> 8) & 0x7F});
                }
                ms += e.length;
            }
        }
        return out;
    }

    // What the engine does with the queues on the fake clock, each cycle run when the engine
    // says the next thing is due: the notes each voice's channel sounds (strike to release), and
    // per voice the times at which the row marker moved.
    std::pair<std::vector<Notes>, std::vector<std::vector<int>>> Performed(int voices, int* runEnd = nullptr) {
        ScopedUiPoster ui;
        ScopedPlaybackView view;
        ScopedRecordingMidiOut midi;
        FakeClock& fake = clock.clock;
        gStartRow = 1;
        // Compiled afresh, as the play button compiles before a run: a walk marks the repeats
        // it took.
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        PrepareFreshRun();
        std::map<int, int> voiceOfChannel;
        for (int v = voices; v >= 1; --v) voiceOfChannel[gVoiceChannel[v] & 0x0F] = v;
        midi.backend->messages.clear();
        const uint32_t t0 = fake.now;
        std::vector<std::vector<int>> moves(static_cast<size_t>(voices));
        size_t movesSeen = 0;
        CycleResult result = CycleResult::Going;
        for (int cycles = 0; cycles < 20000 && result == CycleResult::Going; ++cycles) {
            double due = 0;
            result = RunPlaybackCycle(due);
            ui.poster.RunPosted();
            const auto& seen = view.view.markerMoves;
            for (; movesSeen < seen.size(); ++movesSeen)
                if (seen[movesSeen].line >= 0 && seen[movesSeen].line < voices)
                    moves[static_cast<size_t>(seen[movesSeen].line)].push_back(Ticks(fake.now - t0));
            // Just past the due time: an event is struck once the position has passed it.
            const double ahead = due - GetPlayPosition();
            fake.Advance(ahead > 0 ? static_cast<uint32_t>(std::floor(ahead)) + 1 : 1);
        }
        EXPECT_EQ(result, CycleResult::Ended);
        if (runEnd) *runEnd = Ticks(fake.now - t0);
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::map<std::pair<int, int>, std::pair<uint32_t, size_t>> on;  // (voice, key) -> strike
        for (const auto& m : midi.backend->messages) {
            if (m.bytes.size() != 3 || ((m.bytes[0] & 0xF0) != 0x90 && (m.bytes[0] & 0xF0) != 0x80)) continue;
            const auto found = voiceOfChannel.find(m.bytes[0] & 0x0F);
            if (found == voiceOfChannel.end()) continue;
            const int v = found->second, key = m.bytes[1];
            Notes& list = notes[static_cast<size_t>(v - 1)];
            if ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) {
                on[{v, key}] = {m.time, list.size()};
                list.push_back({Ticks(m.time - t0), -1, key});
            } else if (const auto held = on.find({v, key}); held != on.end()) {
                list[held->second.second].length = Ticks(m.time - held->second.first);
                on.erase(held);
            }
        }
        return {notes, moves};
    }

    // The notes of every voice's track of the exported file and where each track ends.
    static std::pair<std::vector<Notes>, std::vector<int>> Exported(int voices) {
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::vector<int> ends(static_cast<size_t>(voices));
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        if (!bytes) return {notes, ends};
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return {notes, ends};
        for (size_t t = 1; t < read.data->tracks.size() && t <= static_cast<size_t>(voices); ++t) {
            std::map<int, size_t> on;
            for (const auto& e : read.data->tracks[t].events) {
                if (e.指令 != 8 && e.指令 != 9) continue;
                Notes& list = notes[t - 1];
                if (e.类别 == 1) {
                    on[e.音高] = list.size();
                    list.push_back({static_cast<int>(e.tick), -1, e.音高});
                } else if (const auto held = on.find(e.音高); held != on.end()) {
                    list[held->second].length = static_cast<int>(e.tick) - list[held->second].start;
                    on.erase(held);
                }
            }
            if (!read.data->tracks[t].events.empty()) ends[t - 1] = static_cast<int>(read.data->tracks[t].events.back().tick);
        }
        return {notes, ends};
    }

    miditest::TempFolder folder;
};

// Every note of the case at its written start, a quarter shortened to the slider's eighths.
Notes Expected(const GateCase& c, size_t voice, int normal, int staccato) {
    Notes out;
    for (const auto& [tick, degree, marked] : c.heard[voice])
        out.push_back({tick, B * (marked ? staccato : normal) / 8, kDegreeKey[degree]});
    return out;
}
std::vector<int> Starts(const Notes& notes) {
    std::vector<int> out;
    for (const Heard& h : notes) out.push_back(h.start);
    return out;
}

TEST_P(GateMeasureTest, EveryMeasureTakesItsTimeAtEveryGateAndOnlyTheNotesAreShortened) {
    const GateCase& c = GetParam();
    const int voices = static_cast<int>(c.voices.size());
    ASSERT_NO_FATAL_FAILURE(Write(c));
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after a save and reopen" : "as written");
        if (reopened) {
            const std::filesystem::path file = folder.path / "gates.mjp";
            ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
            ASSERT_TRUE(OpenScoreFile(file.u16string()));
            ASSERT_EQ(gVoiceCount, voices);
        }
        // The sliders' ends, a middle value, the 6/8 and the full length.
        for (const auto& [normal, staccato] : {std::pair{1, 8}, std::pair{3, 3}, std::pair{6, 1}, std::pair{8, 5}}) {
            SCOPED_TRACE(testing::Message() << "note gate " << normal << "/8, staccato " << staccato << "/8");
            SetGates(normal, staccato);
            ASSERT_EQ(gNormalGateSlider, normal);
            ASSERT_EQ(gStaccatoSlider, staccato);
            RenumberMeasures();
            CompilePlayOrder(kCompilePlayback);
            ASSERT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
            const std::vector<Notes> queued = Queued(voices);
            int runEnd = -1;
            const auto [performed, moves] = Performed(voices, &runEnd);
            if (c.runEnd >= 0) {
                EXPECT_EQ(runEnd, c.runEnd) << "where the run ends";
            }
            const auto [exported, ends] = Exported(voices);
            for (int v = 0; v < voices; ++v) {
                SCOPED_TRACE("voice " + std::to_string(v + 1));
                const Notes expected = Expected(c, static_cast<size_t>(v), normal, staccato);
                EXPECT_EQ(queued[static_cast<size_t>(v)], expected) << "the playback queue";
                EXPECT_EQ(performed[static_cast<size_t>(v)], expected) << "what the engine sounds";
                EXPECT_EQ(moves[static_cast<size_t>(v)], Starts(expected)) << "when the row marker moves";
                EXPECT_EQ(exported[static_cast<size_t>(v)], expected) << "the export";
                EXPECT_EQ(ends[static_cast<size_t>(v)], c.endTick) << "the export's end";
            }
        }
    }
}

// Quarter notes (degree, unmarked) from each of the beats given.
std::vector<std::tuple<int, int, bool>> Quarters(const std::string& degrees, std::initializer_list<int> beats) {
    std::vector<std::tuple<int, int, bool>> out;
    for (const int beat : beats)
        for (size_t k = 0; k < degrees.size(); ++k) out.emplace_back((beat + static_cast<int>(k)) * B, degrees[k] - '0', false);
    return out;
}
std::vector<std::tuple<int, int, bool>> Join(std::initializer_list<std::vector<std::tuple<int, int, bool>>> parts) {
    std::vector<std::tuple<int, int, bool>> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GateMeasureTest,
    ::testing::Values(
        GateCase{"AnEmptyMeasure", {{"1234", "", "5555"}}, {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, 12 * B},
        // The run ends after the silence of an empty last measure, not when a gate would
        // shorten it.
        GateCase{"AnEmptyLastMeasure", {{"1234", ""}}, {Quarters("1234", {0})}, 8 * B, 8 * B},
        GateCase{"AnEmptyLastMeasureBesideAVoice", {{"1234", ""}, {"5671", ""}},
                 {Quarters("1234", {0}), Quarters("5671", {0})}, 8 * B, 8 * B},
        GateCase{"AShortMeasure", {{"1234", "1", "5555"}}, {Join({Quarters("1234", {0}), Quarters("1", {4}), Quarters("5555", {8})})},
                 12 * B},
        GateCase{"AnEmptyMeasureBesideAVoice", {{"1234", "", "5555"}, {"", "6712", "3"}},
                 {Join({Quarters("1234", {0}), Quarters("5555", {8})}), Join({Quarters("6712", {4}), Quarters("3", {8})})}, 12 * B},
        // An empty measure repeated, then six more: 5555 at beat 36.
        GateCase{"AnEmptyMeasureInsideARepeat", {{"1234[", ":", "", "", "", "", "", "", "5555"}},
                 {Join({Quarters("1234", {0}), Quarters("5555", {36})})}, 40 * B},
        GateCase{"AnEmptyMeasureInsideARepeatBesideAVoice",
                 {{"1234[", ":", "", "", "", "", "", "", "5555"}, {"[", "6712:", "", "", "", "", "", "", "3333"}},
                 {Join({Quarters("1234", {0}), Quarters("5555", {36})}), Join({Quarters("6712", {4, 8}), Quarters("3333", {36})})},
                 40 * B},
        GateCase{"AShortMeasureInsideARepeatBesideAVoice", {{"1234[", "1:", "5555"}, {"[", "6712:", "3"}},
                 {Join({Quarters("1234", {0}), Quarters("1", {4, 8}), Quarters("5555", {12})}),
                  Join({Quarters("6712", {4, 8}), Quarters("3", {12})})},
                 16 * B},
        // Staccato notes take the staccato gate, the others the note gate, the short measure its
        // whole time.
        GateCase{"StaccatoNotesBeforeAShortMeasure", {{"1'23'4", "5'", "6666"}},
                 {{{0, 1, true}, {B, 2, false}, {2 * B, 3, true}, {3 * B, 4, false}, {4 * B, 5, true},
                   {8 * B, 6, false}, {9 * B, 6, false}, {10 * B, 6, false}, {11 * B, 6, false}}},
                 12 * B}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::gate_measure_test
