// The score's first measure is one measure for every voice. Its length is that of the fullest
// first measure among the voices that hold notes or rests there, kept as written (an eighth
// stays an eighth); a voice whose first measure is empty is silent for that long, so that a
// voice entering later stays in step; a first measure empty in every voice is a whole measure of
// silence. Every mark that ends a measure, a repeat end or "D.C." too, ends the first measure.
// An empty or short measure takes its time on every pass, whichever barline closes it and
// wherever it stands in a repeat, so that the music after it, in its voice and in the others,
// stays on its beat. A "D.S." arrives on the measure after the segno, in every voice, and a
// tied note that a jump arrives at sounds on that pass. Checked as the playback engine sends it
// (its queues' times, every tone from its strike to its release) and in the exported file alike,
// before and after a save and reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>
#include <string>
#include <utility>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"

namespace notarion::pickup_test {
namespace {

constexpr int kWholeCode = 3, kQuarterCode = 12, kEighthCode = 24;
constexpr int kJianpuRestFlag = 128;
constexpr int kTempo = 60;         // a beat lasts 1000 ms in playback
constexpr int kTicks = 96;         // of a beat, the export's division
constexpr int kMeasureColumns = 5;  // four columns of music, then the barline
constexpr int kDegreeFlag[8] = {kJianpuRestFlag, 1, 2, 4, 8, 16, 32, 64};
constexpr int kDegreeKey[8] = {0, 60, 62, 64, 65, 67, 69, 71};
constexpr int kStaffC4 = 29;  // the treble staff's position of degree 1; a degree higher is one up
const std::u16string kStaffArcTail = u"~0001~U~-0.00~0.00~-0.00~0.00";
const std::u16string kStaffTieHead = u"~延音头" + kStaffArcTail, kStaffTieTail = u"~延音尾" + kStaffArcTail;
const std::u16string kJianpuTieHead = u"~YY0000~AT0000~SS0000", kJianpuTieTail = u"~YY0000~AW0000~SS0000";

// A note heard: its start and length in ticks and its degree (a quarter unless it says).
struct Heard {
    int tick = 0;
    int degree = 0;
    int length = kTicks;
};

// One voice, measure by measure, in the case's meter (4/4 unless it names another): a digit is a quarter note of that degree (0 a rest), a
// digit followed by "w" a whole note, by "e" an eighth, and then by "~" tied to the voice's next
// note (by "_" a note such a tie holds on through to the next). The last character of a measure may name
// the mark that closes it: ":" a repeat end, ";" an end-and-start barline ("::"), "[" a repeat
// start, "=" a double barline, "|" a final barline, ">" "D.C.", "D" "D.S.", "S" the segno, "F" "FINE"; the last
// measure without one is closed by the final
// barline, any other by a plain barline. A measure starting with "(" and a digit is an ending
// of that number: the first ending's bracket opens on the barline before it (on its first cell
// at a row's start), a later one's on its first cell; each closes on the measure's barline, or,
// with "&" after the digit, on the barline of the first measure after it closed by a repeat
// end, a double or final barline, or the voice's last. A measure starting with "/" starts the
// voice's next row. An empty measure holds nothing.
struct PickupCase {
    const char* name;
    std::vector<std::vector<std::string>> voices;
    // Per voice: every note heard, in order, and the tick the voice ends on.
    std::vector<std::vector<Heard>> heard = {};
    std::vector<int> endTicks = {};
    int numerator = 4, denominator = 4;  // the score's meter
    int notation = kVoiceJianpu;         // of every voice
    // Measures (counted from 0 along the score) whose record changes every voice's program.
    std::vector<std::pair<int, int>> programs = {};
};

void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.name; }

// A tone sounded: start, key and length in ticks.
struct Tone {
    int tick, key, length;
    bool operator==(const Tone&) const = default;
    bool operator<(const Tone& o) const { return std::tie(tick, key, length) < std::tie(o.tick, o.key, o.length); }
};
void PrintTo(const Tone& t, std::ostream* os) { *os << "key " << t.key << " at " << t.tick << " for " << t.length; }
using Notes = std::vector<Tone>;
// A tone's strike: its tick, key and velocity.
struct Strike {
    int tick, key, velocity;
    bool operator==(const Strike&) const = default;
    bool operator<(const Strike& o) const { return std::tie(tick, key, velocity) < std::tie(o.tick, o.key, o.velocity); }
};
void PrintTo(const Strike& s, std::ostream* os) { *os << "key " << s.key << " at " << s.tick << " velocity " << s.velocity; }
using Strikes = std::vector<Strike>;

// Writes a case's score and hears it as playback sends it and as the export holds it.
class ScoreRuns : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    static void Write(const PickupCase& c) {
        const int voices = static_cast<int>(c.voices.size());
        int rows = 1;
        for (const auto& measures : c.voices)
            rows = std::max(rows, 1 + static_cast<int>(std::count_if(measures.begin(), measures.end(), [](const std::string& m) {
                                      return !m.empty() && m[0] == '/';
                                  })));
        const bool staff = c.notation == kVoiceStaff;
        ScoreBuilder().Voices(voices).LastLine(rows * voices - 1).Notation(c.notation).Build();
        ResetCellDataPool(rows * voices + 32);
        SetAudibleStart(kTempo);
        gNormalGateSlider = 8;
        MeasureStateAt(0).meterNumerator = c.numerator;
        MeasureStateAt(0).meterDenominator = c.denominator;
        for (size_t v = 0; v < 32; ++v) gSettingsFloats[kSettingPanFirst + v] = 64;
        for (int v = 0; v < voices; ++v) {
            const auto& measures = c.voices[static_cast<size_t>(v)];
            int column = gFirstNoteColumn;
            int line = v;
            if (staff)
                for (int row = 0; row < rows; ++row) StaffHead(row * voices + v, 0, 0);
            bool tied = false;  // the next note ends a tie
            bool endingRunsOn = false;  // an ending's bracket waits for the barline it closes on
            for (size_t m = 0; m < measures.size(); ++m) {
                std::string text = measures[m];
                if (!text.empty() && text[0] == '/') {
                    text.erase(0, 1);
                    line += voices;
                    column = gFirstNoteColumn;
                }
                int32_t barline = m + 1 == measures.size() ? kCodeFinalBarline : kCodeBarline;
                static const std::map<char, int32_t> kMarks = {{':', kCodeRepeatEnd},
                                                               {';', kCodeRepeatEndStart},
                                                               {'[', kCodeRepeatStart},
                                                               {'=', kCodeDoubleBarline},
                                                               {'|', kCodeFinalBarline},
                                                               {'>', kCodeDaCapo},
                                                               {'D', kCodeDalSegno},
                                                               {'S', kCodeSegno},
                                                               {'F', kCodeFine}};
                if (!text.empty() && kMarks.count(text.back())) {
                    barline = kMarks.at(text.back());
                    text.pop_back();
                }
                bool endingOpens = false;
                if (text.size() >= 2 && text[0] == '(') {
                    const char16_t number[3] = {static_cast<char16_t>(text[1]), u'.', 0};
                    const int start = text[1] == '1' && column > gFirstNoteColumn ? column - 1 : column;
                    SetItemAttr(start, line, kSlotMarkAbove, 2, kCodeVoltaStart);
                    SetItemAttr(start, line, kSlotMarkAbove, 4, std::u16string(number));
                    endingRunsOn = text.size() >= 3 && text[2] == '&';
                    endingOpens = true;
                    text.erase(0, endingRunsOn ? 3 : 2);
                }
                const bool endingCloses =
                    (endingOpens && !endingRunsOn) ||
                    (endingRunsOn && (barline == kCodeRepeatEnd || barline == kCodeDoubleBarline ||
                                      barline == kCodeFinalBarline || m + 1 == measures.size()));
                if (endingCloses) {
                    SetItemAttr(column + kMeasureColumns - 1, line, kSlotMarkAbove, 2, kCodeVoltaEnd);
                    endingRunsOn = false;
                }
                int at = column;
                for (size_t k = 0; k < text.size(); ++k) {
                    if (text[k] == ' ') continue;
                    const int degree = text[k] - '0';
                    int duration = kQuarterCode;
                    if (k + 1 < text.size() && text[k + 1] == 'w') duration = kWholeCode;
                    if (k + 1 < text.size() && text[k + 1] == 'e') duration = kEighthCode;
                    if (duration != kQuarterCode) ++k;
                    const bool tieHead = k + 1 < text.size() && text[k + 1] == '~';
                    // A note the tie holds on through, with no mark of its own (as a tie chain
                    // the MIDI import writes).
                    const bool heldThrough = tied && k + 1 < text.size() && text[k + 1] == '_';
                    if (tieHead || heldThrough) ++k;
                    const int slot = staff ? kStaffC4 - (degree - 1) : kSlotMiddle;
                    if (staff) StaffNote(at, line, slot, duration);
                    else Note(at, line, kDegreeFlag[degree], duration);
                    if ((tied || tieHead) && !heldThrough)
                        SetItemAttr(at, line, slot, kAttrText,
                                    staff ? (tied ? kStaffTieTail : kStaffTieHead) : (tied ? kJianpuTieTail : kJianpuTieHead));
                    tied = tieHead || heldThrough;
                    ++at;
                }
                Bar(column + kMeasureColumns - 1, line, barline);
                column += kMeasureColumns;
            }
        }
        for (const auto& [measure, program] : c.programs) {
            MeasureState& state = MeasureStateAt(measure);
            state = MeasureStateAt(0);
            for (size_t v = 0; v < 32; ++v) state.voiceProgram[v] = program;
        }
        RenumberMeasures();
    }

    static Notes Expected(const PickupCase& c, size_t voice) {
        Notes out;
        for (const Heard& h : c.heard[voice]) out.push_back({h.tick, kDegreeKey[h.degree], h.length});
        std::sort(out.begin(), out.end());
        return out;
    }

    // The end of every voice as playback's event queues time it, in ticks.
    static std::vector<int> PlayedEnds(int voices) {
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        std::vector<int> ends(static_cast<size_t>(voices));
        for (int v = 1; v <= voices; ++v) {
            double ms = 0;
            for (const auto& e : gVoiceQueues[static_cast<size_t>(v)].events) ms += e.length;
            ends[static_cast<size_t>(v - 1)] = static_cast<int>(ms * kTicks / 1000 + 0.5);
        }
        return ends;
    }

    // What the playback engine sends for every voice, run from the play command's fresh start on
    // a clock the test moves a millisecond a cycle: each tone from its strike to its release; with
    // `programs`, every program change of the voice's channel (its tick, and the program as the
    // key); with `strikes`, every strike of the voice with its velocity.
    static std::vector<Notes> Played(int voices, int startRow = 1, std::vector<Notes>* programs = nullptr,
                                     std::vector<Strikes>* strikes = nullptr) {
        FakeClock clock;
        SetClock(&clock);
        ScopedUiPoster ui;
        ScopedPlaybackView view;
        ScopedRecordingMidiOut midi;
        ResetPlayCommands();
        gStartRow = startRow;
        CompilePlayOrder(kCompilePlayback);
        PrepareFreshRun();
        midi.backend->messages.clear();
        const uint32_t start = clock.now;
        for (int ms = 0; ms < 600000; ++ms) {
            double due = 0;
            if (RunPlaybackCycle(due) != CycleResult::Going) break;
            clock.Advance(1);
        }
        std::vector<Notes> notes(static_cast<size_t>(voices));
        if (strikes) strikes->assign(static_cast<size_t>(voices), {});
        const auto ticks = [start](uint32_t ms) { return static_cast<int>((ms - start) * kTicks / 1000.0 + 0.5); };
        for (int v = 1; v <= voices; ++v) {
            std::map<int, uint32_t> on;  // key: strike time
            for (const auto& m : midi.backend->messages) {
                if (m.bytes.size() != 3 || (m.bytes[0] & 0xF0) != 0x90 || (m.bytes[0] & 0x0F) != (gVoiceChannel[v] & 0x0F))
                    continue;
                const int key = m.bytes[1];
                if (m.bytes[2] > 0) {
                    EXPECT_EQ(on.count(key), 0u) << "voice " << v << ": key " << key << " struck again while it sounds";
                    on[key] = m.time;
                    if (strikes) (*strikes)[static_cast<size_t>(v - 1)].push_back({ticks(m.time), key, m.bytes[2]});
                } else if (on.count(key)) {
                    notes[static_cast<size_t>(v - 1)].push_back({ticks(on[key]), key, ticks(m.time) - ticks(on[key])});
                    on.erase(key);
                }
            }
            EXPECT_TRUE(on.empty()) << "voice " << v << ": a tone is never released";
            std::sort(notes[static_cast<size_t>(v - 1)].begin(), notes[static_cast<size_t>(v - 1)].end());
        }
        if (programs) {
            programs->assign(static_cast<size_t>(voices), {});
            for (int v = 1; v <= voices; ++v)
                for (const auto& m : midi.backend->messages)
                    if (m.bytes.size() >= 2 && m.bytes[0] == (0xC0 | (gVoiceChannel[v] & 0x0F)))
                        (*programs)[static_cast<size_t>(v - 1)].push_back({ticks(m.time), m.bytes[1], 0});
        }
        ResetPlayCommands();
        SetClock(nullptr);
        return notes;
    }

    // The notes and the end of every voice's track of the exported file, in ticks; with
    // `strikes`, every strike of the voice with its velocity.
    static std::pair<std::vector<Notes>, std::vector<int>> Exported(int voices, std::vector<Strikes>* strikes = nullptr) {
        std::vector<Notes> notes(static_cast<size_t>(voices));
        std::vector<int> ends(static_cast<size_t>(voices));
        if (strikes) strikes->assign(static_cast<size_t>(voices), {});
        const auto bytes = BuildMidiFileBytes();
        EXPECT_TRUE(bytes.has_value());
        if (!bytes) return {notes, ends};
        const MidiReadResult read = ParseMidiBytes(*bytes);
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return {notes, ends};
        EXPECT_EQ(read.data->tracks.size(), static_cast<size_t>(voices + 1));
        for (size_t t = 1; t < read.data->tracks.size() && t <= static_cast<size_t>(voices); ++t) {
            const auto& events = read.data->tracks[t].events;
            std::map<int, int> on;  // key: strike tick
            for (const auto& e : events) {
                if (e.指令 != 8 && e.指令 != 9) continue;
                const int tick = static_cast<int>(e.tick);
                if (e.类别 == 1) {
                    EXPECT_EQ(on.count(e.音高), 0u) << "track " << t << ": key " << e.音高 << " struck again while it sounds";
                    on[e.音高] = tick;
                    if (strikes) (*strikes)[t - 1].push_back({tick, e.音高, e.力度 - 100});
                } else if (on.count(e.音高)) {
                    notes[t - 1].push_back({on[e.音高], e.音高, tick - on[e.音高]});
                    on.erase(e.音高);
                }
            }
            std::sort(notes[t - 1].begin(), notes[t - 1].end());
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
                gNormalGateSlider = 8;
            }
            const std::vector<Notes> played = Played(voices);
            const std::vector<int> playedEnds = PlayedEnds(voices);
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

class PickupTest : public ScoreRuns, public ::testing::WithParamInterface<PickupCase> {};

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
                   {{{0, 5, B / 2}, {B / 2, 1}, {3 * B / 2, 2}, {5 * B / 2, 3}, {7 * B / 2, 4}}},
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
                   {{{0, 1, 4 * B}, {4 * B, 1, 4 * B}, {8 * B, 5, 4 * B}, {12 * B, 1, 4 * B}, {16 * B, 5, 4 * B}}},
                   {24 * B}},
        // "D.C." at the end of the first measure ends it too: C, C again, then G.
        PickupCase{"DaCapoAfterTheFirstMeasure",
                   {{"1w>", "5w", ""}},
                   {{{0, 1, 4 * B}, {4 * B, 1, 4 * B}, {8 * B, 5, 4 * B}}},
                   {16 * B}}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });


// Quarter notes of the degrees, one a beat, from each of the beats given.
std::vector<Heard> Quarters(const std::string& degrees, std::initializer_list<int> starts) {
    std::vector<Heard> out;
    for (const int beat : starts)
        for (size_t k = 0; k < degrees.size(); ++k) out.push_back({(beat + static_cast<int>(k)) * B, degrees[k] - '0'});
    return out;
}
// Whole notes of the degree from each of the beats given.
std::vector<Heard> Whole(int degree, std::initializer_list<int> starts) {
    std::vector<Heard> out;
    for (const int beat : starts) out.push_back({beat * B, degree, 4 * B});
    return out;
}
std::vector<Heard> Join(std::initializer_list<std::vector<Heard>> parts) {
    std::vector<Heard> out;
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
        // A final barline that more music follows (a tune's end written into a voice, a note
        // entered after it) closes its measure as a plain barline does.
        PickupCase{"ClosedByAFinalBarline", {{"1234", "|", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, {12 * B}},
        PickupCase{"ClosedByAFinalBarlineBesideAVoice", {{"1234", "|", "5555"}, {"", "6712|", "3"}},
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
                   {{{0, 1, B / 2}, {B / 2, 2}, {3 * B, 3}}}, {9 * B / 2}, 3, 8},
        PickupCase{"AnEmptyMeasureIn2_2", {{"1234", "", "5555"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8})})}, {12 * B}, 2, 2},
        // An empty repeated measure in 12/8 beside a voice that plays it twice, then a note in
        // each voice, short of the last measure.
        PickupCase{"InsideARepeatIn12_8BesideAVoice", {{"1w34[", ":", "1"}, {"[", "1w34:", "5"}},
                   {Join({Whole(1, {0}), Quarters("34", {4}), Quarters("1", {18})}),
                    Join({Whole(1, {6}), Quarters("34", {10}), Whole(1, {12}), Quarters("34", {16}),
                          Quarters("5", {18})})},
                   {24 * B, 24 * B}, 12, 8},
        PickupCase{"ClosedByDaCapoIn12_8", {{"1w34", ">", "5"}},
                   {Join({Whole(1, {0, 12}), Quarters("34", {4, 16}), Quarters("5", {24})})},
                   {30 * B}, 12, 8}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

// "D.S." goes back to the segno barline, which closes the measure before it: the silence that
// fills that measure (empty or short) was played on the way there, and the passage after the
// segno follows the jump at once, in every voice, as after a jump back to a repeat start; the
// segno after a full, an empty or a short measure, or ending a row. The measure "D.S." or "D.C."
// closes takes its silence before the jump on every pass, and the measure "FINE" closes before
// the voice ends. Each in one voice and beside a voice that rests before the segno, or plays on
// after it.
INSTANTIATE_TEST_SUITE_P(
    Jumps, MeasureEndTest,
    ::testing::Values(
        PickupCase{"ASegnoAfterAFullMeasure", {{"1234", "1111S", "5555", "3333D"}},
                   {Join({Quarters("1234", {0}), Quarters("1111", {4}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})})},
                   {24 * B}},
        PickupCase{"ASegnoAfterAFullMeasureBesideAVoiceRestingBeforeIt",
                   {{"1234", "1111S", "5555", "3333D"}, {"6712", "S", "6712", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("1111", {4}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})}),
                    Quarters("6712", {0, 8, 12, 16, 20})},
                   {24 * B, 24 * B}},
        // The one voice: "5555" at beat 16, not 20.
        PickupCase{"ASegnoAfterAnEmptyMeasure", {{"1234", "S", "5555", "3333D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})})}, {24 * B}},
        PickupCase{"ASegnoAfterAnEmptyMeasureBesideAVoicePlayingThere",
                   {{"1234", "S", "5555", "3333D"}, {"", "6712S", "6712", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})}),
                    Quarters("6712", {4, 8, 12, 16, 20})},
                   {24 * B, 24 * B}},
        PickupCase{"ASegnoAfterAShortMeasure", {{"1234", "1S", "5555", "3333D"}},
                   {Join({Quarters("1234", {0}), Quarters("1", {4}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})})},
                   {24 * B}},
        PickupCase{"ASegnoAfterAShortMeasureBesideAVoiceRestingBeforeIt",
                   {{"1234", "1S", "5555", "3333D"}, {"", "S", "6712", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("1", {4}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})}),
                    Quarters("6712", {8, 12, 16, 20})},
                   {24 * B, 24 * B}},
        // The segno on the barline that ends the first row, after an empty measure.
        PickupCase{"ASegnoEndingARow", {{"1234", "S", "/5555", "3333D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})})}, {24 * B}},
        PickupCase{"ASegnoEndingARowBesideAVoice",
                   {{"1234", "S", "/5555", "3333D"}, {"6712", "S", "/6712", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {12, 20})}),
                    Quarters("6712", {0, 8, 12, 16, 20})},
                   {24 * B, 24 * B}},
        // "D.S." closing an empty or a short measure: its silence on both passes.
        PickupCase{"ADalSegnoAfterAnEmptyMeasure", {{"1234S", "5555", "D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {4, 12})})}, {20 * B}},
        PickupCase{"ADalSegnoAfterAnEmptyMeasureBesideAVoice", {{"1234S", "5555", "D"}, {"S", "6712", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {4, 12})}), Quarters("6712", {4, 8, 12, 16})},
                   {20 * B, 20 * B}},
        PickupCase{"ADalSegnoAfterAShortMeasure", {{"1234S", "5555", "3D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {4, 12}), Quarters("3", {8, 16})})}, {20 * B}},
        PickupCase{"ADalSegnoAfterAShortMeasureBesideAVoice", {{"1234S", "5555", "3D"}, {"S", "6712", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {4, 12}), Quarters("3", {8, 16})}),
                    Quarters("6712", {4, 8, 12, 16})},
                   {20 * B, 20 * B}},
        // The two voices: voice 2's second "6712" at beat 12, with voice 1's "5555".
        PickupCase{"ADalSegnoBesideAVoiceRestingBeforeTheSegno", {{"1234S", "", "5555D", "3333"}, {"S", "6712", "D", ""}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {20})}), Quarters("6712", {4, 12})},
                   {24 * B, 24 * B}},
        PickupCase{"ADaCapoAfterAShortMeasure", {{"1234", "1>", "5555"}},
                   {Join({Quarters("1234", {0, 8}), Quarters("1", {4, 12}), Quarters("5555", {16})})}, {20 * B}},
        PickupCase{"ADaCapoAfterAShortMeasureBesideAVoice", {{"1234", "1>", "5555"}, {"", "6712>", "3"}},
                   {Join({Quarters("1234", {0, 8}), Quarters("1", {4, 12}), Quarters("5555", {16})}),
                    Join({Quarters("6712", {4, 12}), Quarters("3", {16})})},
                   {20 * B, 20 * B}},
        // "D.C." al "FINE", the "FINE" after an empty measure: the voice ends after its silence.
        PickupCase{"AFineAfterAnEmptyMeasure", {{"1234", "F", "5555>"}},
                   {Join({Quarters("1234", {0, 12}), Quarters("5555", {8})})}, {20 * B}},
        PickupCase{"AFineAfterAnEmptyMeasureBesideAVoice", {{"1234", "F", "5555>"}, {"", "6712F", "3333>"}},
                   {Join({Quarters("1234", {0, 12}), Quarters("5555", {8})}),
                    Join({Quarters("6712", {4, 16}), Quarters("3333", {8})})},
                   {20 * B, 20 * B}},
        // "D.S." al "FINE", the segno after an empty measure; beside a voice whose "FINE" closes
        // an empty measure.
        PickupCase{"ADalSegnoAlFine", {{"1234", "S", "5555F", "3333D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {12})})}, {20 * B}},
        PickupCase{"ADalSegnoAlFineBesideAVoice", {{"1234", "S", "5555F", "3333D"}, {"6712", "S", "F", "6712D"}},
                   {Join({Quarters("1234", {0}), Quarters("5555", {8, 16}), Quarters("3333", {12})}),
                    Quarters("6712", {0, 12})},
                   {20 * B, 20 * B}}),
    [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

// A tied note that a jump arrives at sounds on that pass, with its own length (a note of a tie
// chain with the rest of its chain), where the pass did not play the note the tie comes from:
// back to a repeat start, on to a second ending after the skip, back to the segno. On the pass
// that plays the tie's start the tie holds as written; a tie over a jump back is released at the
// jump. In numbered and staff scores.
std::vector<PickupCase> TiesAJumpArrivesAt(int notation) {
    const auto in = [notation](PickupCase c) {
        c.notation = notation;
        return c;
    };
    return {
        // "1 2 3 5~|: 5 4 3 2 :| 1111": the tied 5 sounds at beat 8.
        in({"ATieIntoARepeat", {{"1235~[", "5432:", "1111"}},
            {Join({Quarters("123", {0}), {{3 * B, 5, 2 * B}}, Quarters("432", {5, 9}), Quarters("5", {8}),
                   Quarters("1111", {12})})},
            {16 * B}}),
        // A tie from the end of the first ending into the second ending's first note.
        in({"ATieIntoTheSecondEnding", {{"1234[", "2222", "(15675~:", "(25432", "1111"}},
            {Join({Quarters("1234", {0}), Quarters("2222", {4, 12}), Quarters("5675", {8}), Quarters("5432", {16}),
                   Quarters("1111", {20})})},
            {24 * B}}),
        // "1 2 3 5~S| 5 4 3 2 | 6666 D.S.": the tied 5 sounds after the "D.S.".
        in({"ATieIntoTheSegno", {{"1235~S", "5432", "6666D"}},
            {Join({Quarters("123", {0}), {{3 * B, 5, 2 * B}}, Quarters("432", {5, 13}), Quarters("5", {12}),
                   Quarters("6666", {8, 16})})},
            {20 * B}}),
        // A tie over a repeat end: released at the jump, held on the last pass.
        in({"ATieOverARepeatEnd", {{"1234[", "1235~:", "5432"}},
            {Join({Quarters("1234", {0}), Quarters("1235", {4}), Quarters("123", {8}), {{11 * B, 5, 2 * B}},
                   Quarters("432", {13})})},
            {16 * B}}),
        // A tie over "D.S.": released at the jump, held on the pass after the segno.
        in({"ATieOverADalSegno", {{"1234S", "5555~D", "5432"}},
            {Join({Quarters("1234", {0}), Quarters("5555", {4}), Quarters("555", {8}), {{11 * B, 5, 2 * B}},
                   Quarters("432", {13})})},
            {16 * B}}),
        // A chain of three, the repeat start before its second note: on the second pass that
        // note sounds on through the third.
        in({"ATieChainIntoARepeat", {{"1235~[", "5_534:", "1111"}},
            {Join({Quarters("123", {0}), {{3 * B, 5, 3 * B}}, {{8 * B, 5, 2 * B}}, Quarters("34", {6, 10}),
                   Quarters("1111", {12})})},
            {16 * B}}),
    };
}

INSTANTIATE_TEST_SUITE_P(TiesNumbered, MeasureEndTest, ::testing::ValuesIn(TiesAJumpArrivesAt(kVoiceJianpu)),
                         [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(TiesStaff, MeasureEndTest, ::testing::ValuesIn(TiesAJumpArrivesAt(kVoiceStaff)),
                         [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

// A tied note that a jump arrives at, where the pass did not play the note the tie comes from,
// is struck afresh: at the velocity of the beat it stands on (the downbeat's, louder than the
// fourth beat the tie comes from), in playback and in the export, before and after a save and
// reopen; back to a repeat start, on to a second ending after the skip, back to the segno. A
// run started inside the tied tone (the start-row box) sounds the tone its chain holds, at the
// velocity of the note the tie comes from, and strikes it afresh when a jump comes back to it.
// In numbered and staff scores.
struct TiedVelocityCase {
    const char* name;
    std::vector<std::string> measures;  // one voice, written as a PickupCase's
    int startRow = 1;
    Strikes played = {};    // every strike of degree 5 (G4) as the run from the start row plays it
    Strikes exported = {};  // and as the export holds it, from the first row
    int notation = kVoiceJianpu;
};
void PrintTo(const TiedVelocityCase& c, std::ostream* os) { *os << c.name; }

// The beat velocities of the cases' measures, at the voice's full volume.
constexpr int kBeatVelocity[4] = {110, 70, 96, 82};

class TiedVelocityTest : public ScoreRuns, public ::testing::WithParamInterface<TiedVelocityCase> {
protected:
    // The strikes of `key` among a voice's strikes.
    static Strikes Of(const Strikes& all, int key) {
        Strikes out;
        std::copy_if(all.begin(), all.end(), std::back_inserter(out), [key](const Strike& s) { return s.key == key; });
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(TiedVelocityTest, ATiedNoteAJumpArrivesAtIsStruckAtItsBeatsVelocity) {
    const TiedVelocityCase& c = GetParam();
    PickupCase score{c.name, {c.measures}};
    score.notation = c.notation;
    ASSERT_NO_FATAL_FAILURE(Write(score));
    MeasureState& opening = MeasureStateAt(0);
    for (size_t b = 0; b < 4; ++b) opening.beatVelocity[b] = kBeatVelocity[b];
    constexpr int kG4 = kDegreeKey[5];
    for (const bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "after a save and reopen" : "as written");
        if (reopened) {
            const std::filesystem::path file = folder.path / "tied_velocity.mjp";
            ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
            ASSERT_TRUE(OpenScoreFile(file.u16string()));
            gNormalGateSlider = 8;
        }
        std::vector<Strikes> played, exported;
        Played(1, c.startRow, nullptr, &played);
        Exported(1, &exported);
        EXPECT_EQ(Of(played[0], kG4), c.played) << "playback";
        EXPECT_EQ(Of(exported[0], kG4), c.exported) << "export";
    }
}

std::vector<TiedVelocityCase> TiedVelocityCases(int notation) {
    const auto in = [notation](TiedVelocityCase c) {
        c.notation = notation;
        return c;
    };
    const int down = kBeatVelocity[0], fourth = kBeatVelocity[3];
    const int g = kDegreeKey[5];
    return {
        // "1 2 3 5~|: 5 4 3 2 :| 1111": the tie's 5 on the fourth beat; the tied 5 struck on the
        // downbeat after the jump back.
        in({"ATieIntoARepeat", {"1235~[", "5432:", "1111"}, 1, {{3 * B, g, fourth}, {8 * B, g, down}},
            {{3 * B, g, fourth}, {8 * B, g, down}}}),
        // The first ending's last 5 tied into the second ending's first 5: struck on the second
        // ending's downbeat after the skip.
        in({"ATieIntoTheSecondEnding", {"1234[", "2222", "(15675~:", "(25432", "1111"}, 1,
            {{8 * B, g, down}, {11 * B, g, fourth}, {16 * B, g, down}},
            {{8 * B, g, down}, {11 * B, g, fourth}, {16 * B, g, down}}}),
        // "1 2 3 5~S| 5 4 3 2 | 6666 D.S.": the tied 5 struck after the "D.S.".
        in({"ATieIntoTheSegno", {"1235~S", "5432", "6666D"}, 1, {{3 * B, g, fourth}, {12 * B, g, down}},
            {{3 * B, g, fourth}, {12 * B, g, down}}}),
        // Playback started at the second row, inside the tone the tie holds over the row's end:
        // it sounds at the fourth beat's velocity it was struck with; after the jump back to the
        // repeat start it is struck afresh on the downbeat.
        in({"ARunStartedInsideTheTiedTone", {"1235~[", "/5432:", "1111"}, 2, {{0, g, fourth}, {4 * B, g, down}},
            {{3 * B, g, fourth}, {8 * B, g, down}}}),
        // The same without a jump: held at the chain's velocity.
        in({"ARunStartedInsideATiedToneWithoutAJump", {"1235~", "/5432"}, 2, {{0, g, fourth}}, {{3 * B, g, fourth}}}),
    };
}

INSTANTIATE_TEST_SUITE_P(Numbered, TiedVelocityTest, ::testing::ValuesIn(TiedVelocityCases(kVoiceJianpu)),
                         [](const ::testing::TestParamInfo<TiedVelocityCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Staff, TiedVelocityTest, ::testing::ValuesIn(TiedVelocityCases(kVoiceStaff)),
                         [](const ::testing::TestParamInfo<TiedVelocityCase>& info) { return std::string(info.param.name); });

// A run started at any row (the start-row box) plays from there exactly what the run from the
// first row plays from the moment it first comes to that row: the passes of its repeats and
// endings and the jumps taken before it are those of that run, every tone struck from then on
// is struck at the same time after it with the same key and length, a tone a tie holds over into
// the row sounds from the row's start to its end, and every program change after the start is
// sent at the same time. Every row of scores with repeats, endings, "D.S.", "D.C." and "FINE",
// endings and repeats running over row ends, in one voice and two; a row the performance never
// comes to (after the "FINE" it ends at) plays as written from there.
class StartRowTest : public PickupTest {
protected:
    // The tick at which the run from the first row first plays a cell of the system holding
    // `line`; -1 when it never does.
    static int FirstReach(int voices, int line) {
        CompilePlayOrder(kCompilePlayback);
        EXPECT_EQ(BuildPlaybackQueues(), WalkResult::Complete);
        const int first = FirstLineOfSystem(line);
        double reach = -1;
        for (int v = 1; v <= voices; ++v) {
            double ms = 0;
            for (const auto& e : gVoiceQueues[static_cast<size_t>(v)].events) {
                if (e.line >= first && e.line < first + voices) {
                    if (reach < 0 || ms < reach) reach = ms;
                    break;
                }
                ms += e.length;
            }
        }
        return reach < 0 ? -1 : static_cast<int>(reach * kTicks / 1000 + 0.5);
    }
    // What of the run from the first row sounds from `tick` on, as a run starting there hears it.
    static Notes From(const Notes& notes, int tick) {
        Notes out;
        for (const Tone& t : notes) {
            if (t.tick >= tick) out.push_back({t.tick - tick, t.key, t.length});
            else if (t.tick + t.length > tick) out.push_back({0, t.key, t.tick + t.length - tick});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static Notes ProgramsAfter(const Notes& programs, int tick) {
        Notes out;
        for (const Tone& p : programs)
            if (p.tick > tick) out.push_back({p.tick - tick, p.key, 0});
        return out;
    }
};

TEST_P(StartRowTest, EveryStartRowPlaysWhatTheRunFromTheFirstRowPlaysFromThere) {
    const PickupCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Write(c));
    const int voices = static_cast<int>(c.voices.size());
    std::vector<Notes> fromFirstPrograms;
    const std::vector<Notes> fromFirst = Played(voices, 1, &fromFirstPrograms);
    const int lastLine = ScoreLastLine();
    for (int row = 2; row <= lastLine + 2; ++row) {
        SCOPED_TRACE("start row " + std::to_string(row));
        const int reach = FirstReach(voices, std::min(row, lastLine + 1) - 1);
        std::vector<Notes> programs;
        const std::vector<Notes> played = Played(voices, row, &programs);
        if (reach < 0) {
            // Never reached: the row plays as written, not a silent run.
            EXPECT_FALSE(played[0].empty()) << "the row plays";
            continue;
        }
        for (int v = 0; v < voices; ++v) {
            SCOPED_TRACE("voice " + std::to_string(v + 1));
            EXPECT_EQ(played[static_cast<size_t>(v)], From(fromFirst[static_cast<size_t>(v)], reach));
            EXPECT_EQ(ProgramsAfter(programs[static_cast<size_t>(v)], 0),
                      ProgramsAfter(fromFirstPrograms[static_cast<size_t>(v)], reach))
                << "program changes";
        }
    }
}

std::vector<PickupCase> JumpShapes(int notation) {
    const auto in = [notation](PickupCase c) {
        c.notation = notation;
        return c;
    };
    return {
        // "1111 |: 2222 | 3333 | 4444 |1 5555 | 6666 | 7777 :|2 1111 | 2222 |", the first ending
        // on row 2 and its ":|" on row 3.
        in({"AFirstEndingOverARowEnd", {{"1111[", "2222", "3333", "4444", "/(1&5555", "6666", "/7777:", "(2&1111", "2222"}}}),
        in({"AFirstEndingOverARowEndInTwoVoices",
            {{"1111[", "2222", "3333", "4444", "/(1&5555", "6666", "/7777:", "(2&1111", "2222"},
             {"3333[", "4444", "5555", "6666", "/(1&7777", "1111", "/2222:", "(2&3333", "4444"}}}),
        // A repeat whose start and end stand on different rows, a tied note into the second row.
        in({"ARepeatOverRowEnds", {{"1111", "2223~[", "/3333", "4444", "/5555:", "6666"}}}),
        in({"ARepeatOverRowEndsInTwoVoices", {{"1111", "2223~[", "/3333", "4444", "/5555:", "6666"},
                                              {"5555", "6667~[", "/7777", "1111", "/2222:", "3333"}}}),
        // Two repeats joined by "::", each over a row end.
        in({"RepeatsJoinedByAnEndAndStartBarline", {{"1111[", "/2222;", "3333", "/4444:", "5555"}}}),
        // "D.S." back to a segno on the first row, the run crossing rows before and after.
        in({"ADalSegnoToAnEarlierRow", {{"1111S", "2222", "/3333", "4444D", "/5555", "6666"}}}),
        // A "FINE" on a row the run first comes to after its "D.S.": the run from that row ends
        // there too.
        in({"AFineReachedAfterADalSegno", {{"1111S", "2222", "/3333D", "/4444F", "5555"}}}),
        in({"AFineReachedAfterADalSegnoInTwoVoices",
            {{"1111S", "2222", "/3333D", "/4444F", "5555"}, {"5555S", "6666", "/7777D", "/1111F", "2222"}}}),
        // "D.C." al "FINE": the row after the "D.C." is never reached.
        in({"ADaCapoAlFine", {{"1111", "2222F", "/3333", "4444>", "/5555"}}}),
        // "D.S." al "FINE" with endings inside the repeat the segno begins.
        in({"ADalSegnoAlFineOverEndings",
            {{"1111S", "2222[", "/(13333:", "(24444F", "/5555", "6666D", "/7777"}}}),
        // A program change inside a repeat: every pass and every start hears it where the
        // first row's run does.
        in({"AProgramChangeInsideARepeat", {{"1111", "2222[", "/3333", "4444:", "/5555"}}, {}, {}, 4, 4,
            kVoiceJianpu, {{2, 10}, {4, 20}}}),
    };
}

INSTANTIATE_TEST_SUITE_P(Numbered, StartRowTest, ::testing::ValuesIn(JumpShapes(kVoiceJianpu)),
                         [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Staff, StartRowTest,
                         ::testing::Values(PickupCase{"ARepeatOverRowEnds",
                                                      {{"1111", "2223~[", "/3333", "4444", "/5555:", "6666"}},
                                                      {}, {}, 4, 4, kVoiceStaff}),
                         [](const ::testing::TestParamInfo<PickupCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::pickup_test
