// Playback started from a system's first line plays what the run from the first line plays from
// that moment on, note for note and velocity for velocity: a tone tied over into the system
// sounds at the pitch its chain was struck at (an accidental of the measure before, a key
// signature or clef that the new system changes, a chain over two barlines), and the notes after
// it at their own. Every tone of a chord, staff or numbered, is struck at the velocity of the
// beat the chord stands on, in playback and in the export alike. Typed scores of staff, numbered
// and mixed voices, and played pieces imported with "调入MIDI", directly and after a save and
// reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "playback/performance_records.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "support/played_pieces.h"

namespace notarion::system_start_play {
namespace {

constexpr int kQuarter = 12, kHalf = 6, kWhole = 3;
constexpr int kTempo = 120;  // 500 ms a beat
constexpr int kTreble = 0, kBass = 2;

// A note as a queue or a file strikes it: key, start and sounding length in milliseconds at the
// score's tempo (files: converted from ticks), velocity.
struct Strike {
    int key;
    int64_t start, length;
    int velocity;
    bool operator==(const Strike&) const = default;
    bool operator<(const Strike& o) const {
        return std::tie(start, key, length, velocity) < std::tie(o.start, o.key, o.length, o.velocity);
    }
};
using Strikes = std::vector<Strike>;

// The notes the playback queue of voice `voice` (from 1) strikes, with the moment every cell of
// the voice is reached at.
Strikes QueueStrikes(int voice, std::map<std::pair<int32_t, int32_t>, int64_t>* moments = nullptr) {
    Strikes out;
    double at = 0;
    for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(voice)].events) {
        if (moments) moments->emplace(std::make_pair(e.column, e.line), std::llround(at));
        for (size_t i = 0; i < e.noteOns.size(); ++i) {
            const int velocity = (e.noteOns[i] >> 16) & 0x7F;
            if (velocity == 0) continue;
            const double lasts = i < e.noteGates.size() ? e.noteGates[i] : e.gate;
            out.push_back({(e.noteOns[i] >> 8) & 0x7F, std::llround(at), std::llround(lasts), velocity});
        }
        at += e.length;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The notes of the exported file's track of voice `voice` (from 1), in milliseconds at the
// score's tempo.
Strikes ExportStrikes(int voice) {
    Strikes out;
    const std::optional<MidiFileData> data = miditest::ExportedMidiData();
    if (!data) return out;
    const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / data->division;
    int track = 0;
    for (const auto& t : data->tracks) {
        if (!t.hasNotes) continue;
        if (++track != voice) continue;
        std::map<int, std::vector<std::pair<int64_t, int>>> sounding;
        for (const auto& e : t.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[e.音高];
            if (e.类别 == 1) {
                starts.emplace_back(e.tick, e.力度 - 100);
            } else if (!starts.empty()) {
                const auto [from, velocity] = starts.front();
                out.push_back({e.音高, std::llround(from * msPerTick), std::llround((e.tick - from) * msPerTick), velocity});
                starts.erase(starts.begin());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What differs between two lists of notes, the first few lines of it.
std::string Difference(const Strikes& heard, const Strikes& expected) {
    std::string s;
    int shown = 0;
    for (size_t i = 0; i < std::max(heard.size(), expected.size()) && shown < 6; ++i) {
        const auto line = [](const Strikes& l, size_t n) {
            if (n >= l.size()) return std::string("none");
            const Strike& x = l[n];
            return "key " + std::to_string(x.key) + " at " + std::to_string(x.start) + " for " +
                   std::to_string(x.length) + " vel " + std::to_string(x.velocity);
        };
        if (i < heard.size() && i < expected.size() && heard[i] == expected[i]) continue;
        s += "  heard " + line(heard, i) + ", expected " + line(expected, i) + "\n";
        ++shown;
    }
    return s;
}

// The first line of every system after the first that holds music in the first voice.
std::vector<int32_t> SystemStarts() {
    std::vector<int32_t> rows;
    for (int32_t line = gVoiceCount; line <= ScoreLastLine(); line += gVoiceCount) rows.push_back(line);
    return rows;
}

// Every system's run, as the play button builds it from the system's first line, against the run
// from the first line from the moment it comes to that system; and the run from the first line
// against the export. One line a fault.
std::vector<std::string> RunFaults() {
    std::vector<std::string> faults;
    RenumberMeasures();
    CompilePlayOrder(kCompilePlayback);
    if (BuildPlaybackQueues(1) != WalkResult::Complete) return {"the run from the first line did not finish"};
    std::map<std::pair<int32_t, int32_t>, int64_t> moments;
    std::vector<Strikes> top(static_cast<size_t>(gVoiceCount) + 1);
    for (int32_t v = 1; v <= gVoiceCount; ++v) top[static_cast<size_t>(v)] = QueueStrikes(v, &moments);
    for (const int32_t first : SystemStarts()) {
        int64_t from = -1;
        for (int32_t column = gFirstNoteColumn; column < gEndColumn && from < 0; ++column) {
            const auto m = moments.find({column, first});
            if (m != moments.end()) from = m->second;
        }
        if (from < 0) continue;
        const std::string system = "from system " + std::to_string(first / gVoiceCount + 1);
        CompilePlayOrder(kCompilePlayback);
        if (BuildPlaybackQueues(first + 1) != WalkResult::Complete) {
            faults.push_back(system + ": the run did not finish");
            continue;
        }
        for (int32_t v = 1; v <= gVoiceCount; ++v) {
            Strikes expected;
            for (const Strike& s : top[static_cast<size_t>(v)]) {
                if (s.start >= from) expected.push_back({s.key, s.start - from, s.length, s.velocity});
                // A tone held over the system's start is struck there for what is left of it.
                else if (s.start + s.length > from) expected.push_back({s.key, 0, s.start + s.length - from, s.velocity});
            }
            const Strikes heard = QueueStrikes(v);
            std::sort(expected.begin(), expected.end());
            if (heard != expected)
                faults.push_back(system + " voice " + std::to_string(v) + ":\n" + Difference(heard, expected));
        }
    }
    // The export sounds what the run from the first line sounds, velocities included.
    for (int32_t v = 1; v <= gVoiceCount; ++v) {
        const Strikes exported = ExportStrikes(v);
        Strikes played = top[static_cast<size_t>(v)];
        if (exported.size() != played.size()) {
            faults.push_back("voice " + std::to_string(v) + ": the export strikes " + std::to_string(exported.size()) +
                             " notes, the run " + std::to_string(played.size()) + "\n" + Difference(played, exported));
            continue;
        }
        // Milliseconds from ticks round differently from the queue's own sums: within 2 ms.
        for (size_t i = 0; i < played.size(); ++i) {
            const Strike& p = played[i];
            const Strike& x = exported[i];
            if (p.key != x.key || std::abs(p.start - x.start) > 2 || std::abs(p.length - x.length) > 2 ||
                p.velocity != x.velocity) {
                faults.push_back("voice " + std::to_string(v) + ": the export differs from the run\n" +
                                 Difference({p}, {x}));
                break;
            }
        }
    }
    return faults;
}

// --- Typed scores ------------------------------------------------------------------------------

// A tone of a cell: a staff position (staff voices) or degree flag (numbered voices), its
// accidental, its chord slot on a numbered row, and whether a tie begins or ends on it.
struct Tone {
    int pitch;
    int accidental = 0;
    int slot = kSlotMiddle;
    int tie = 0;  // 1 a tie begins here, 2 it ends here
};
// A cell of tones of one duration, or a barline.
struct Cell {
    std::vector<Tone> tones;
    int duration = kQuarter;
};
const Cell kBar{{}, 0};
// One voice's row of one system: its clef and key signature (staff) and its cells.
struct Row {
    int clef = kTreble, key = 0;
    std::vector<Cell> cells;
};
struct VoiceMusic {
    int notation;
    std::vector<Row> systems;
};
// A score of typed voices and the keys the tied tones that open its later systems must sound,
// voice by voice (from 1), in the order of the systems.
struct TypedCase {
    const char* name;
    std::vector<VoiceMusic> voices;
    std::vector<std::pair<int, int>> heldKeys;  // (voice, key) of each tone held over a system's start
};

Cell Q(int pitch, int accidental = 0, int tie = 0) { return {{{pitch, accidental, kSlotMiddle, tie}}, kQuarter}; }
Cell H(int pitch, int accidental = 0, int tie = 0) { return {{{pitch, accidental, kSlotMiddle, tie}}, kHalf}; }
Cell W(int pitch, int accidental = 0, int tie = 0) { return {{{pitch, accidental, kSlotMiddle, tie}}, kWhole}; }

// Treble staff positions: C4 29, D4 28, E4 27, F4 26, G4 25, A4 24, B4 23, C5 22, D5 21, E5 20,
// F5 19. Numbered degrees: 1 do, 2 re, 4 mi, 8 fa, 16 sol, 32 la, 64 si.
constexpr int kC4 = 29, kD4 = 28, kE4 = 27, kF4 = 26, kG4 = 25, kA4 = 24, kB4 = 23, kC5 = 22, kD5 = 21,
              kE5 = 20, kF5 = 19;
constexpr int kDo = 1, kRe = 2, kMi = 4, kSol = 16;
constexpr int kSharp = kAccidentalSharp, kNatural = kAccidentalNatural;

const std::u16string kArcTail = u"~U~-0.00~0.00~-0.00~0.00";
std::u16string StaffTie(int end, int id) {
    std::u16string n = u"000" + std::u16string(1, static_cast<char16_t>(u'0' + id % 10));
    return (end == 1 ? u"~延音头~" : u"~延音尾~") + n + kArcTail;
}

void BuildTyped(const TypedCase& c) {
    const int voices = static_cast<int>(c.voices.size());
    const int systems = static_cast<int>(c.voices.front().systems.size());
    ScoreBuilder().Voices(voices).LastLine(voices * systems - 1).Build();
    for (int v = 0; v < voices; ++v)
        gVoiceInfo[static_cast<size_t>(v)] = VoiceInfo{c.voices[static_cast<size_t>(v)].notation, 0};
    ResetCellDataPool(64);
    SetAudibleStart(kTempo);
    gNormalGateSlider = 8;
    // Beats of one measure at distinct velocities, so that a tone struck on the wrong beat shows.
    MeasureState& opening = MeasureStateAt(0);
    const int velocities[] = {112, 64, 96, 48};
    for (int b = 0; b < 4; ++b) opening.beatVelocity[static_cast<size_t>(b)] = velocities[b];
    int tieId = 0;
    std::map<int, int> openTies;  // voice -> the id of its open staff tie
    for (int v = 0; v < voices; ++v) {
        const VoiceMusic& music = c.voices[static_cast<size_t>(v)];
        const bool staff = music.notation == kVoiceStaff;
        for (int s = 0; s < systems; ++s) {
            const int line = s * voices + v;
            const Row& row = music.systems[static_cast<size_t>(s)];
            if (staff) StaffHead(line, row.clef, row.key);
            int column = gFirstNoteColumn;
            for (const Cell& cell : row.cells) {
                if (cell.duration == 0) {
                    Bar(column++, line, s + 1 == systems && &cell == &row.cells.back() ? kCodeFinalBarline : kCodeBarline);
                    continue;
                }
                for (const Tone& t : cell.tones) {
                    if (staff) {
                        StaffNote(column, line, t.pitch, cell.duration, t.accidental);
                        if (t.tie == 1) openTies[v] = ++tieId;
                        if (t.tie != 0) SetItemAttr(column, line, t.pitch, kAttrText, StaffTie(t.tie, openTies[v]));
                    } else {
                        Note(column, line, t.pitch, cell.duration, t.slot);
                        if (t.accidental) SetItemAttr(column, line, t.slot, kAttrAccidental, t.accidental);
                        if (t.tie != 0)
                            SetItemAttr(column, line, t.slot, kAttrText,
                                        t.tie == 1 ? u"~YY0000~AT0000~SS0000" : u"~YY0000~AW0000~SS0000");
                    }
                }
                ++column;
            }
        }
    }
}

// Staff: C sharp 5 held over the system's start, the C's after it natural again.
const VoiceMusic kStaffSharpOverSystem{
    kVoiceStaff,
    {{kTreble, 0, {Q(kC4), Q(kE4), H(kC5, kSharp, 1), kBar}}, {kTreble, 0, {Q(kC5, 0, 2), Q(kC5), H(kD5), kBar}}}};
// Staff in two flats: B natural 4 held over, the B after it flat again.
const VoiceMusic kStaffNaturalInFlatKey{
    kVoiceStaff,
    {{kTreble, -2, {Q(kD4), Q(kF4), H(kB4, kNatural, 1), kBar}}, {kTreble, -2, {Q(kB4, 0, 2), Q(kB4), H(kC5), kBar}}}};
// One sharp, then none: F sharp 5 held into a system without it.
const VoiceMusic kStaffKeyChangeAtSystem{
    kVoiceStaff,
    {{kTreble, 1, {Q(kG4), Q(kA4), H(kF5, 0, 1), kBar}}, {kTreble, 0, {Q(kF5, 0, 2), Q(kF5), H(kE5), kBar}}}};
// A treble G4 held into a system in the bass clef, its tail at the tie's place.
const VoiceMusic kStaffClefChangeAtSystem{
    kVoiceStaff,
    {{kTreble, 0, {Q(kC5), Q(kD5), H(kG4, 0, 1), kBar}}, {kBass, 0, {Q(kG4, 0, 2), Q(kC4), H(kC4), kBar}}}};
// C sharp 5 tied over two barlines: through a whole measure where its accidental would lapse, and
// over the system's start into the next.
const VoiceMusic kStaffChainOverTwoBarlines{
    kVoiceStaff,
    {{kTreble, 0, {H(kC4), H(kC5, kSharp, 1), kBar, W(kC5), kBar}},
     {kTreble, 0, {H(kC5, 0, 2), Q(kC5), Q(kE5), kBar}}}};
// The same chain with the system's start inside it: held through a whole measure of the new system.
const VoiceMusic kStaffChainIntoASystem{
    kVoiceStaff,
    {{kTreble, 0, {H(kC4), H(kC5, kSharp, 1), kBar}}, {kTreble, 0, {W(kC5), kBar, Q(kC5, 0, 2), Q(kC5), H(kE5), kBar}}}};
// Numbered: sharp do held over, the do after it plain.
const VoiceMusic kNumberedSharpOverSystem{
    kVoiceJianpu,
    {{0, 0, {Q(kMi), Q(kSol), H(kDo, kSharp, 1), kBar}}, {0, 0, {Q(kDo, 0, 2), Q(kDo), H(kRe), kBar}}}};
// Numbered: the same chain with the system's start inside it.
const VoiceMusic kNumberedChainIntoASystem{
    kVoiceJianpu,
    {{0, 0, {H(kMi), H(kDo, kSharp, 1), kBar}}, {0, 0, {W(kDo), kBar, Q(kDo, 0, 2), Q(kDo), H(kRe), kBar}}}};
// Staff chords on every beat, one held over the system's start.
const VoiceMusic kStaffChords{
    kVoiceStaff,
    {{kTreble, 0, {{{{kC4}, {kE4}, {kG4}}, kQuarter}, {{{kD4}, {kF4}}, kQuarter}, {{{kE4}, {kG4}, {kC5}}, kQuarter},
                   {{{kF4, kSharp, kSlotMiddle, 1}, {kA4}}, kQuarter}, kBar}},
     {kTreble, 0, {{{{kF4, 0, kSlotMiddle, 2}, {kB4}}, kHalf}, {{{kE4}, {kC5}, {kE5}}, kHalf}, kBar}}}};
// Numbered chords: the main tone and tones below it in their own slots.
const VoiceMusic kNumberedChords{
    kVoiceJianpu,
    {{0, 0, {{{{kSol}, {kMi, 0, 17}, {kDo, 0, 11}}, kQuarter}, {{{kRe}, {kSol, 0, 17}}, kQuarter},
              {{{kMi}, {kDo, 0, 17}}, kQuarter}, {{{kDo, kSharp, kSlotMiddle, 1}, {kMi, 0, 17}}, kQuarter}, kBar}},
     {0, 0, {{{{kDo, 0, kSlotMiddle, 2}, {kSol, 0, 17}}, kHalf}, {{{kMi}, {kDo, 0, 17}}, kHalf}, kBar}}}};

const TypedCase kTypedCases[] = {
    {"StaffSharpOverASystemStart", {kStaffSharpOverSystem}, {{1, 73}}},
    {"StaffNaturalInAFlatKey", {kStaffNaturalInFlatKey}, {{1, 71}}},
    {"StaffKeySignatureChangedAtTheSystem", {kStaffKeyChangeAtSystem}, {{1, 78}}},
    {"StaffClefChangedAtTheSystem", {kStaffClefChangeAtSystem}, {{1, 67}}},
    {"StaffChainOverTwoBarlines", {kStaffChainOverTwoBarlines}, {{1, 73}}},
    {"StaffChainIntoASystem", {kStaffChainIntoASystem}, {{1, 73}}},
    {"NumberedSharpOverASystemStart", {kNumberedSharpOverSystem}, {{1, 61}}},
    {"TwoStaffVoices", {kStaffSharpOverSystem, kStaffNaturalInFlatKey}, {{1, 73}, {2, 71}}},
    {"NumberedChainIntoASystem", {kNumberedChainIntoASystem}, {{1, 61}}},
    {"MixedStaffAndNumbered", {kStaffChainIntoASystem, kNumberedChainIntoASystem}, {{1, 73}, {2, 61}}},
    {"StaffChords", {kStaffChords}, {{1, 66}}},
    {"NumberedChords", {kNumberedChords}, {{1, 61}}},
    {"MixedChords", {kStaffChords, kNumberedChords}, {{1, 66}, {2, 61}}},
};

class SystemStartPlayTest : public miditest::MidiImportWorldTest {};

// The keys of the tones a run from each later system strikes at its start that the run from the
// first line holds over it.
std::vector<std::pair<int, int>> HeldKeysStruck() {
    std::vector<std::pair<int, int>> keys;
    for (const int32_t first : SystemStarts()) {
        CompilePlayOrder(kCompilePlayback);
        if (BuildPlaybackQueues(first + 1) != WalkResult::Complete) continue;
        for (int32_t v = 1; v <= gVoiceCount; ++v) {
            const auto& events = gVoiceQueues[static_cast<size_t>(v)].events;
            // The run's first sounding event: the tones it strikes that the cell's own entry
            // does not (they belong to a tie), which are those a tie holds over.
            for (const PlayEvent& e : events) {
                if (e.noteOns.empty()) continue;
                for (size_t i = 0; i < e.noteOns.size(); ++i) {
                    const int key = (e.noteOns[i] >> 8) & 0x7F;
                    const CellDataRecord& rec = CellRecordOrZero(e.column, e.line);
                    bool tied = false;
                    for (int32_t n = 1; n < static_cast<int32_t>(rec.items.size()); ++n)
                        if (rec.items[static_cast<size_t>(n)].Key == key && rec.items[static_cast<size_t>(n)].Length == 0 &&
                            rec.TiedOver(n) != nullptr)
                            tied = true;
                    if (tied) keys.emplace_back(v, key);
                }
                break;
            }
        }
    }
    return keys;
}

TEST_F(SystemStartPlayTest, EverySystemPlaysFromItsFirstLineAsTheRunFromTheTopAndAsTheExport) {
    for (const TypedCase& c : kTypedCases) {
        SCOPED_TRACE(c.name);
        BuildTyped(c);
        for (const bool reopened : {false, true}) {
            if (reopened) {
                ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
                gNormalGateSlider = 8;
            }
            const auto faults = RunFaults();
            EXPECT_TRUE(faults.empty()) << (reopened ? "after save and reopen\n" : "")
                                        << (faults.empty() ? "" : faults.front());
            EXPECT_EQ(HeldKeysStruck(), c.heldKeys) << (reopened ? "after save and reopen" : "");
        }
    }
}

// Every tone of a chord is struck at the velocity of the beat the chord stands on: the velocities
// a voice's chords take, beat by beat, in the run and the export.
TEST_F(SystemStartPlayTest, EveryToneOfAChordTakesTheVelocityOfItsBeat) {
    struct ChordCase {
        const char* name;
        VoiceMusic music;
        // (start in ms, velocity) of every tone struck in the first system, by beat.
        std::vector<std::pair<int64_t, int>> tones;
    };
    const ChordCase cases[] = {
        {"staff", kStaffChords, {{0, 112}, {0, 112}, {0, 112}, {500, 64}, {500, 64}, {1000, 96}, {1000, 96}, {1000, 96},
                                  {1500, 48}, {1500, 48}}},
        {"numbered", kNumberedChords, {{0, 112}, {0, 112}, {0, 112}, {500, 64}, {500, 64}, {1000, 96}, {1000, 96},
                                        {1500, 48}, {1500, 48}}},
    };
    for (const ChordCase& c : cases) {
        SCOPED_TRACE(c.name);
        BuildTyped({c.name, {c.music}, {}});
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        ASSERT_EQ(BuildPlaybackQueues(1), WalkResult::Complete);
        const Strikes played = QueueStrikes(1);
        const Strikes exported = ExportStrikes(1);
        for (const auto& [name, strikes] : {std::make_pair("playback", played), std::make_pair("export", exported)}) {
            std::vector<std::pair<int64_t, int>> first;
            for (const Strike& s : strikes)
                if (s.start < 2000) first.emplace_back(s.start, s.velocity);
            std::sort(first.begin(), first.end());
            EXPECT_EQ(first, c.tones) << name;
        }
    }
}

// Played pieces imported staff and numbered: every system plays from its first line as the run
// from the top, and the run as the export, velocities included.
class ImportedPieces : public SystemStartPlayTest,
                       public ::testing::WithParamInterface<std::tuple<played::PlayedPiece, miditest::NotationCase>> {};

TEST_P(ImportedPieces, PlayFromEverySystemAsFromTheTopAndAsTheExport) {
    const auto& [piece, notation] = GetParam();
    StartScore(notation.notation);
    ASSERT_NO_FATAL_FAILURE(Import(played::PlayedPieceFile(piece)));
    for (const bool reopened : {false, true}) {
        if (reopened) {
            ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
        }
        const auto faults = RunFaults();
        EXPECT_TRUE(faults.empty()) << (reopened ? "after save and reopen: " : "") << faults.size() << " faults\n"
                                    << (faults.empty() ? "" : faults.front());
    }
}

// Chromatic lines whose measures' last notes are often held into the next: ties carrying
// accidentals over barlines and system starts.
const played::PlayedPiece kTiedChromaticLines = {"TiedChromaticLines", 4, 40,
                                                 {{62, 81, {{4, 4, 4, 4}, {2, 2, 4, 8}, {4, 8, 4}}, 80, 30, false, 60},
                                                  {43, 60, {{8, 8}, {4, 4, 8}, {16}}, 80, 0, false, 60}},
                                                 0, 107};

INSTANTIATE_TEST_SUITE_P(
    Pieces, ImportedPieces,
    ::testing::Combine(::testing::Values(played::kTwoPianoStaves, played::kFugueWithAPickup,
                                         played::kWaltzOfRolledChords, kTiedChromaticLines),
                       ::testing::Values(miditest::NotationCase{"Staff", kVoiceStaff},
                                         miditest::NotationCase{"Numbered", kVoiceJianpu})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace notarion::system_start_play
