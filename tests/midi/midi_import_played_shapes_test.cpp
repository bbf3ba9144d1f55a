// Played shapes imported through "调入MIDI", numbered and staff, at the divisions files come in
// (96, 120, 480, 960, 1024 ticks a beat), each export compared with the export of the score
// saved and opened again:
//   - A chord struck a little before a barline, one tone on it, under a note held into it and
//     released anywhere from the chord's first strike to past the barline, is one chord on the
//     barline and the note before it keeps its whole length.
//   - A roll under a note held into it and released between the roll's strikes: every tone a
//     thirty-second or more into the roll is written at the thirty-second nearest it.
//   - Runs, trills and grace notes of sixteenths and thirty-seconds struck a little off their
//     points (up to a 48th of a beat) are one note per point, no chord.
//   - A shape whose times a division holds exactly comes in as the same score at that division.
//   - A rolled chord after a legato chord is a roll of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "midi_test_support.h"
#include "model/voices.h"

namespace notarion::played_shapes {
namespace {

using miditest::FileNote;
using miditest::NotationCase;
using miditest::Sounding;

constexpr int64_t kExport = 96;  // the export's ticks a beat
constexpr int64_t kGiven = 480;  // the ticks a beat the performances below are given in

// Ticks of a file of `division` ticks a beat for `ticks` at 480 a beat, to the nearest tick.
int64_t At(int division, int64_t ticks) { return (ticks * division + kGiven / 2) / kGiven; }

// A performance given at 480 ticks a beat, at the division.
std::vector<FileNote> Scaled(int division, const std::vector<FileNote>& notes) {
    std::vector<FileNote> out;
    for (const FileNote& n : notes) out.push_back({n.key, At(division, n.on), At(division, n.off), n.velocity});
    return out;
}

// Whether the division holds every time of a performance given at 480 ticks a beat exactly.
bool Holds(int division, const std::vector<FileNote>& notes) {
    return std::all_of(notes.begin(), notes.end(), [division](const FileNote& n) {
        return (n.on * division) % kGiven == 0 && (n.off * division) % kGiven == 0;
    });
}

// The notes as "key on-off" lines, in ticks of the export.
std::string Times(const std::vector<Sounding>& notes) {
    std::string s;
    for (const Sounding& n : notes)
        s += std::to_string(n.key) + " " + std::to_string(n.on) + "-" + std::to_string(n.off) + "\n";
    return s;
}

// Where the export strikes `key` first at or after `from`, in its ticks; -1 when it does not.
int64_t StartOf(const std::vector<Sounding>& notes, int key, int64_t from = 0) {
    for (const Sounding& n : notes)
        if (n.key == key && n.on >= from) return n.on;
    return -1;
}

std::string PrintedNotation(const ::testing::TestParamInfo<std::tuple<int, NotationCase>>& info) {
    return std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
}

const auto kDivisions = ::testing::Values(96, 120, 480, 960, 1024);
const auto kNotations =
    ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff});

class PlayedShapes : public miditest::MidiImportWorldTest,
                     public ::testing::WithParamInterface<std::tuple<int, NotationCase>> {
protected:
    // Imports the one-track file of the notes into a score of the notation and returns what its
    // export holds right after the import, which the score saved and opened again must export
    // the same.
    std::vector<Sounding> ImportSaveAndReopen(int notation, int division, const std::vector<FileNote>& notes) {
        StartScore(notation);
        Import(miditest::NotesFile(division, {notes}));
        const std::vector<Sounding> imported = miditest::NotesOfBytes(Export());
        SaveAndReopen();
        EXPECT_EQ(miditest::FirstDifference(miditest::NotesOfBytes(Export()), imported), "")
            << "after save and reopen\n" << Times(imported);
        return imported;
    }
    // The same for a performance given at 480 ticks a beat, at the test's division; each file
    // once, where the division makes two performances one.
    bool ImportOnce(const std::vector<FileNote>& given, std::vector<Sounding>& imported) {
        const auto& [division, notation] = GetParam();
        const std::vector<FileNote> notes = Scaled(division, given);
        std::vector<std::tuple<int, int64_t, int64_t>> key;
        for (const FileNote& n : notes) key.emplace_back(n.key, n.on, n.off);
        if (!seen.insert(key).second) return false;
        imported = ImportSaveAndReopen(notation.notation, division, notes);
        return true;
    }
    std::set<std::vector<std::tuple<int, int64_t, int64_t>>> seen;
};

// --- The shapes, as played ---------------------------------------------------------------------

// Keys of the shapes below.
constexpr int kChord[] = {60, 62, 67, 72};
constexpr int kRoll[] = {60, 64, 67, 72, 76, 79};
constexpr int kScale[] = {60, 62, 64, 65, 67, 69, 71, 72, 74};
constexpr int kTrill[] = {72, 74, 72, 74, 72, 74, 72, 74, 76};

// At `d` ticks a beat: C3 a dotted half, E3 on the fourth beat held into a chord struck a little
// before the barline (C4 D4 G4 C5, each at its distance from the barline in `spread`) and
// released at `released`; the chord held `held` ticks (then a rest), then G3 a quarter three
// beats after the barline.
std::vector<FileNote> HeldIntoAChord(int64_t d, const std::vector<int64_t>& spread, int64_t held, int64_t released) {
    const int64_t bar = 4 * d;
    std::vector<FileNote> notes = {{48, 0, 3 * d}, {52, 3 * d, released}};
    for (size_t i = 0; i < spread.size(); ++i) notes.push_back({kChord[i], bar + spread[i], bar + spread[i] + held});
    notes.push_back({55, bar + 3 * d, bar + 4 * d});
    return notes;
}

// At `d` ticks a beat: C3 held from the start into a roll, released at `released`; the roll's
// tones (C4 E4 G4 C5 E5 G5) struck from `first`, each `after` its first, held to the second beat
// after the last strike's, where D3 follows for a beat.
std::vector<FileNote> HeldIntoARoll(int64_t d, int64_t first, const std::vector<int64_t>& after, int64_t released) {
    const int64_t release = ((first + after.back()) / d + 2) * d;
    std::vector<FileNote> notes = {{48, 0, released}};
    for (size_t i = 0; i < after.size(); ++i) notes.push_back({kRoll[i], first + after[i], release});
    notes.push_back({50, release, release + d});
    return notes;
}

// Each tone's strike after the first of a roll of `tones` tones at the steps taken in turn.
std::vector<int64_t> RollSteps(int tones, const std::vector<int64_t>& steps) {
    std::vector<int64_t> after = {0};
    for (int i = 1; i < tones; ++i) after.push_back(after.back() + steps[static_cast<size_t>(i - 1) % steps.size()]);
    return after;
}

// How the notes of a run are released: held into the next strike by a 48th of a beat, released
// on it, or a 48th of a beat before it.
enum class Touch { Legato, OnTheNext, Detached };
const char* Name(Touch t) { return t == Touch::Legato ? "legato" : t == Touch::OnTheNext ? "released on the next" : "detached"; }

// How far off its point each strike of a shape is: steps of -1, 0 or 1 times an amount of ticks,
// taken in turn.
struct Offsets {
    const char* name;
    std::vector<int> steps;
};
const Offsets kOffsets[] = {
    {"all late", {1}},         {"all early", {-1}},       {"late, early", {1, -1}},  {"early, late", {-1, 1}},
    {"the second early", {0, -1, 0, 0, 0, 0, 0, 0, 0}}, {"the second late", {0, 1, 0, 0, 0, 0, 0, 0, 0}},
    {"uneven", {0, -1, 1, 1, -1, 0, -1, 1}},
};

// At `d` ticks a beat: C3 a quarter, then from the second beat eight notes of `length` ticks
// (`keys`, a scale or a trill) and the ninth a quarter on the beat after them, each struck off
// its point by the offsets times `amount` ticks and released as `touch` says.
std::vector<FileNote> RunOrTrill(int64_t d, int64_t length, const int* keys, Touch touch, const Offsets& offsets, int64_t amount) {
    const int64_t lean = std::max<int64_t>(1, d / 48);
    std::vector<int64_t> on;
    for (size_t i = 0; i < 9; ++i)
        on.push_back(d + static_cast<int64_t>(i) * length + offsets.steps[i % offsets.steps.size()] * amount);
    std::vector<FileNote> notes = {{48, 0, on[0]}};
    for (size_t i = 0; i < 8; ++i) {
        const int64_t off = touch == Touch::Legato ? on[i + 1] + lean : touch == Touch::OnTheNext ? on[i + 1] : on[i + 1] - lean;
        notes.push_back({keys[i], on[i], off});
    }
    notes.push_back({keys[8], on[8], 2 * d + 8 * length});
    return notes;
}

// How a grace note is released: on its main note's strike, a 48th of a beat into it, or with it.
enum class GraceTouch { OnTheMain, Into, Through };
const char* Name(GraceTouch t) {
    return t == GraceTouch::OnTheMain ? "released on" : t == GraceTouch::Into ? "held into" : "held through";
}

// At `d` ticks a beat: C4 a quarter, then E4 a grace note `lead` ticks before the second beat
// and its main note D4 on it, held a beat, then C4 a quarter: the grace note and its main note
// struck off their points by the first two offsets times `amount` ticks.
std::vector<FileNote> GraceAndMain(int64_t d, int64_t lead, GraceTouch touch, const Offsets& offsets, int64_t amount) {
    const int64_t lean = std::max<int64_t>(1, d / 48);
    const int64_t grace = d - lead + offsets.steps[0] * amount;
    const int64_t main = d + offsets.steps[1 % offsets.steps.size()] * amount;
    const int64_t graceOff = touch == GraceTouch::OnTheMain ? main : touch == GraceTouch::Into ? main + lean : 2 * d;
    return {{60, 0, grace}, {64, grace, graceOff}, {62, main, 2 * d}, {60, 2 * d, 3 * d}};
}

// --- A chord struck before a barline under a held note ---------------------------------------

// The chord's tones struck from 29 ticks before the barline to 25 after it (at 480 a beat), one
// exactly on it, E3 released at every tick from the chord's first strike to three ticks past
// the barline (at every third tick, and on the barline, where the chord is spread wider than 6
// ticks before it), the chord held a third of a beat or two beats: the chord is one chord on the
// barline, E3 a whole beat. (Given at 480 ticks a beat, the same share of a beat at the other
// divisions.)
using ChordBeforeABarlineUnderAHeldNote = PlayedShapes;

TEST_P(ChordBeforeABarlineUnderAHeldNote, IsOneChordOnTheBarlineAndTheNoteBeforeIsWhole) {
    const int64_t d = kGiven, bar = 4 * d;
    const std::vector<std::vector<int64_t>> spreads = {
        {-6, -4, 0}, {-4, -6, 0}, {-20, 0, 25}, {-10, 0, 10, 20}, {-29, -15, 0}};
    for (const std::vector<int64_t>& spread : spreads)
        for (const int64_t held : {int64_t{160}, 2 * d}) {
            const int64_t first = bar + *std::min_element(spread.begin(), spread.end());
            const int64_t every = first < bar - 6 ? 3 : 1;
            for (int64_t released = first; released <= bar + 3; ++released) {
                if ((released - first) % every != 0 && released != bar) continue;
                std::vector<Sounding> imported;
                if (!ImportOnce(HeldIntoAChord(d, spread, held, released), imported)) continue;
                SCOPED_TRACE("struck " + testing::PrintToString(spread) + ", held " + std::to_string(held) +
                             ", E3 released at " + std::to_string(released) + "\n" + Times(imported));
                ASSERT_GE(imported.size(), 3u + spread.size());
                EXPECT_EQ(Times({imported[0], imported[1]}), "48 0-288\n52 288-384\n");
                for (size_t i = 0; i < spread.size(); ++i) EXPECT_EQ(StartOf(imported, kChord[i]), 384) << kChord[i];
                EXPECT_EQ(Times({imported.back()}), "55 672-768\n");
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Divisions, ChordBeforeABarlineUnderAHeldNote, ::testing::Combine(kDivisions, kNotations),
                         PrintedNotation);

// --- A roll under a held note -------------------------------------------------------------------

// The thirty-second nearest `t` ticks of the file (`g` ticks a thirty-second), in thirty-seconds;
// exactly halfway between two, the even one (on the coarser grid).
int64_t NearestThirtySecond(int64_t t, int64_t g) {
    const int64_t k = t / g, r = t % g;
    if (2 * r < g) return k;
    if (2 * r > g) return k + 1;
    return k % 2 == 0 ? k : k + 1;
}

// Rolls of three, four and six tones struck at steps of 40 to 70 ticks (at 480 a beat; the same share
// at the other divisions), from the second beat or with the middle tone on the barline, and at
// steps of 20 to 30 ticks with the last tone on the barline, under C3 held into the roll and
// released on each of its strikes or halfway between two. Every tone a thirty-second or more
// after the roll's first is written at the thirty-second nearest its strike (the tones nearest
// the barline on it, as one chord); one within the first thirty-second with the first tone or
// at its own nearest thirty-second. C3 lasts up to the roll's first written tone, and D3 after
// it keeps its beat.
using RollUnderAHeldNote = PlayedShapes;

TEST_P(RollUnderAHeldNote, EveryToneAThirtySecondIntoTheRollIsAtItsNearestThirtySecond) {
    const auto& [division, notation] = GetParam();
    const int64_t d = kGiven, fileG = division / 8;
    enum class Where { FromTheSecondBeat, MiddleOnTheBarline, LastOnTheBarline };
    const std::vector<std::pair<std::vector<int64_t>, std::vector<Where>>> rolls = {
        {{40}, {Where::FromTheSecondBeat, Where::MiddleOnTheBarline}},
        {{57, 58}, {Where::FromTheSecondBeat, Where::MiddleOnTheBarline}},
        {{45, 65, 50}, {Where::FromTheSecondBeat, Where::MiddleOnTheBarline}},
        {{20}, {Where::LastOnTheBarline}},
        {{25}, {Where::LastOnTheBarline}},
        {{30}, {Where::LastOnTheBarline}},
    };
    for (const int tones : {3, 4, 6})
        for (const auto& [steps, places] : rolls)
            for (const Where where : places) {
                const std::vector<int64_t> after = RollSteps(tones, steps);
                const int64_t first = where == Where::FromTheSecondBeat    ? d
                                      : where == Where::MiddleOnTheBarline ? 4 * d - after[static_cast<size_t>(tones / 2)]
                                                                           : 4 * d - after.back();
                std::vector<int64_t> releases;
                for (size_t i = 0; i < after.size(); ++i) {
                    releases.push_back(first + after[i]);
                    if (i + 1 < after.size()) releases.push_back(first + (after[i] + after[i + 1]) / 2);
                }
                for (const int64_t released : releases) {
                    const std::vector<FileNote> notes = HeldIntoARoll(d, first, after, released);
                    std::vector<Sounding> imported;
                    if (!ImportOnce(notes, imported)) continue;
                    SCOPED_TRACE(std::to_string(tones) + " tones at steps of " + testing::PrintToString(steps) + " from " +
                                 std::to_string(first) + ", C3 released at " + std::to_string(released) + "\n" +
                                 Times(imported));
                    const int64_t firstAt = At(division, first);
                    const int64_t firstPoint = NearestThirtySecond(firstAt, fileG) * kExport / 8;
                    EXPECT_EQ(Times({imported.front()}), "48 0-" + std::to_string(firstPoint) + "\n");
                    for (int i = 0; i < tones; ++i) {
                        const int64_t struck = At(division, first + after[static_cast<size_t>(i)]);
                        const int64_t nearest = NearestThirtySecond(struck, fileG) * kExport / 8;
                        const int64_t at = StartOf(imported, kRoll[i]);
                        if (struck - firstAt >= fileG)
                            EXPECT_EQ(at, nearest) << kRoll[i] << " struck at " << struck;
                        else
                            EXPECT_TRUE(at == firstPoint || at == nearest) << kRoll[i] << " struck at " << struck;
                    }
                    const FileNote& last = notes.back();
                    EXPECT_EQ(Times({imported.back()}), "50 " + std::to_string(last.on * kExport / d) + "-" +
                                                            std::to_string(last.off * kExport / d) + "\n");
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Divisions, RollUnderAHeldNote, ::testing::Combine(kDivisions, kNotations), PrintedNotation);

// --- Runs, trills and grace notes struck off their points ----------------------------------------

// How far off its point a strike is here, in ticks of the file: one and two at 96 and at 120
// ticks a beat (up to a 48th of a beat at 96), and three and six 480ths of a beat at the finer
// divisions.
std::vector<int64_t> Amounts(int division) {
    if (division <= 120) return {1, 2};
    return {(3 * division + kGiven / 2) / kGiven, (6 * division + kGiven / 2) / kGiven};
}

// The offsets the runs and grace notes are struck off by: all early, late and early by turns, the
// second note early, and unevenly.
const Offsets* const kRunOffsets[] = {&kOffsets[1], &kOffsets[2], &kOffsets[4], &kOffsets[6]};

using RunsTrillsAndGraces = PlayedShapes;

// Eight sixteenths or thirty-seconds, a scale or a trill, and a quarter after them, each struck
// off its point as the offsets say, held a little into the next strike, released on it or a
// little before it: every note comes in at its point, as long as the distance to the next.
TEST_P(RunsTrillsAndGraces, EveryNoteOfARunOrTrillIsAtItsPoint) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division;
    for (const int64_t length : {d / 4, d / 8})
        for (const int* keys : {kScale, kTrill})
            for (const Touch touch : {Touch::Legato, Touch::OnTheNext, Touch::Detached})
                for (const Offsets* offsets : kRunOffsets)
                    for (const int64_t amount : Amounts(division)) {
                        SCOPED_TRACE(std::string(keys == kScale ? "scale" : "trill") + " of " + std::to_string(length) +
                                     " ticks, " + Name(touch) + ", " + offsets->name + " by " + std::to_string(amount));
                        const std::vector<Sounding> imported = ImportSaveAndReopen(
                            notation.notation, division, RunOrTrill(d, length, keys, touch, *offsets, amount));
                        std::string expected = "48 0-96\n";
                        const int64_t step = length * kExport / d;
                        for (int64_t i = 0; i < 9; ++i)
                            expected += std::to_string(keys[i]) + " " + std::to_string(96 + i * step) + "-" +
                                        std::to_string(i < 8 ? 96 + (i + 1) * step : 192 + 8 * step) + "\n";
                        EXPECT_EQ(Times(imported), expected);
                    }
}

// A grace note a thirty-second or a sixteenth before the second beat, released on its main
// note, a little into it or with it, the grace note and its main note each struck off
// its point as the offsets say: the grace note comes in at its point, taken from the quarter
// before it, the main note on its beat.
TEST_P(RunsTrillsAndGraces, AGraceNoteAndItsMainNoteAreEachAtTheirPoints) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division;
    for (const int64_t lead : {d / 8, d / 4})
        for (const GraceTouch touch : {GraceTouch::OnTheMain, GraceTouch::Into, GraceTouch::Through})
            for (size_t o = 0; o < 6; ++o)  // the offsets of the grace note and its main note in turn
                for (const int64_t amount : Amounts(division)) {
                    const Offsets& offsets = kOffsets[o];
                    SCOPED_TRACE("a grace of " + std::to_string(lead) + " ticks " + Name(touch) + " its main note, " +
                                 offsets.name + " by " + std::to_string(amount));
                    const std::vector<Sounding> imported =
                        ImportSaveAndReopen(notation.notation, division, GraceAndMain(d, lead, touch, offsets, amount));
                    const int64_t at = 96 - lead * kExport / d;
                    EXPECT_EQ(Times(imported), "60 0-" + std::to_string(at) + "\n64 " + std::to_string(at) +
                                                   "-96\n62 96-192\n60 192-288\n");
                }
}

// A grace note struck three quarters of a thirty-second before the second beat (a little late
// of the thirty-second before it), held into its main note or with it, the main note struck 4
// to 24 480ths of a beat late: the main note is written on its beat, not drawn back into the
// grace note's chord a thirty-second early; the grace note at the thirty-second before the beat.
TEST_P(RunsTrillsAndGraces, AMainNoteStruckLateAfterAHeldGraceNoteKeepsItsBeat) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division;
    const Offsets late = {"the main note late", {0, 1}};
    std::set<int64_t> amounts;
    for (const int64_t given : {4, 8, 12, 16, 24}) amounts.insert(At(division, given));
    for (const GraceTouch touch : {GraceTouch::Into, GraceTouch::Through})
        for (const int64_t amount : amounts) {
            SCOPED_TRACE(std::string(Name(touch)) + " its main note, the main note " + std::to_string(amount) + " ticks late");
            const std::vector<Sounding> imported =
                ImportSaveAndReopen(notation.notation, division, GraceAndMain(d, 3 * d / 32, touch, late, amount));
            EXPECT_EQ(Times(imported), "60 0-84\n64 84-96\n62 96-192\n60 192-288\n");
        }
}

INSTANTIATE_TEST_SUITE_P(Divisions, RunsTrillsAndGraces, ::testing::Combine(kDivisions, kNotations), PrintedNotation);

// --- The same score at every division that holds a performance -----------------------------------

// The shapes above, given at 480 ticks a beat with times a coarser division holds too (strikes
// 5 and 10 ticks off, which 96 ticks a beat holds, 4 and 8, which 120 holds, 30, which 1024
// holds), and the rolls of three and six tones at steps of 40 to 70 ticks: imported at every
// division of 96, 120, 192, 240, 384, 480, 960 and 1024 ticks a beat that holds its times
// exactly, it comes in as the same score as at 480.
class SameScoreAtEveryDivisionThatHoldsIt : public miditest::MidiImportWorldTest,
                                            public ::testing::WithParamInterface<NotationCase> {};

TEST_P(SameScoreAtEveryDivisionThatHoldsIt, EachShapeComesInAsAt480) {
    const int64_t d = kGiven, bar = 4 * d;
    std::vector<std::pair<std::string, std::vector<FileNote>>> shapes;
    for (const std::vector<int64_t>& spread : {std::vector<int64_t>{-10, -5, 0}, {-30, -15, 0}, {-20, 0, 20}})
        for (const int64_t held : {int64_t{160}, 2 * d})
            for (const int64_t released : {bar + spread.front(), bar - 5, bar + 5})
                shapes.emplace_back("a chord struck " + testing::PrintToString(spread) + " around a barline, held " +
                                        std::to_string(held) + ", the note before released at " + std::to_string(released),
                                    HeldIntoAChord(d, spread, held, released));
    for (const std::vector<int64_t>& steps : {std::vector<int64_t>{40}, {45, 65, 50}, {30}})
        for (const int tones : {3, 6})
            for (const bool aroundBarline : {false, true}) {
                const std::vector<int64_t> after = RollSteps(tones, steps);
                const int64_t first = aroundBarline ? bar - after[static_cast<size_t>(tones / 2)] : d;
                for (const int64_t released : {first + after[1] / 2, first + after.back()})
                    shapes.emplace_back(std::to_string(tones) + " tones at steps of " + testing::PrintToString(steps) +
                                            " from " + std::to_string(first) + ", the note before released at " +
                                            std::to_string(released),
                                        HeldIntoARoll(d, first, after, released));
            }
    for (int tones = 3; tones <= 6; ++tones)
        for (const std::vector<int64_t>& steps :
             {std::vector<int64_t>{40}, {45}, {50}, {55}, {57}, {58}, {60}, {65}, {70}, {57, 58}, {40, 70}, {70, 40},
              {45, 65, 50}, {58, 57, 60, 55, 56}})
            shapes.emplace_back(std::to_string(tones) + " tones at steps of " + testing::PrintToString(steps),
                                HeldIntoARoll(d, d, RollSteps(tones, steps), d));
    for (const int64_t amount : {5, 10, 4, 8, 30})
        for (const Offsets& offsets : {kOffsets[6]}) {
            for (const int64_t length : {d / 4, d / 8})
                for (const int* keys : {kScale, kTrill})
                    for (const Touch touch : {Touch::Legato, Touch::Detached})
                        shapes.emplace_back(std::string(keys == kScale ? "a scale" : "a trill") + " of " +
                                                std::to_string(length) + " ticks, " + Name(touch) + ", " + offsets.name +
                                                " by " + std::to_string(amount),
                                            RunOrTrill(d, length, keys, touch, offsets, amount));
            for (const int64_t lead : {d / 8, d / 4})
                for (const GraceTouch touch : {GraceTouch::Into, GraceTouch::Through})
                    shapes.emplace_back("a grace of " + std::to_string(lead) + " ticks " + Name(touch) + " its main note, " +
                                            offsets.name + " by " + std::to_string(amount),
                                        GraceAndMain(d, lead, touch, offsets, amount));
        }
    // Every shape is compared at 960 ticks a beat at least, which holds every time of 480.
    size_t compared = 0;
    for (const auto& [name, notes] : shapes) {
        SCOPED_TRACE(name);
        StartScore(GetParam().notation);
        Import(miditest::NotesFile(static_cast<int>(d), {notes}));
        const std::vector<Sounding> at480 = miditest::NotesOfBytes(Export());
        for (const int division : {96, 120, 192, 240, 384, 960, 1024}) {
            if (!Holds(division, notes)) continue;
            StartScore(GetParam().notation);
            Import(miditest::NotesFile(division, {Scaled(division, notes)}));
            EXPECT_EQ(miditest::FirstDifference(miditest::NotesOfBytes(Export()), at480), "")
                << "at " << division << " ticks a beat\n" << Times(at480);
            SaveAndReopen();
            EXPECT_EQ(miditest::FirstDifference(miditest::NotesOfBytes(Export()), at480), "")
                << "at " << division << " ticks a beat, after save and reopen\n" << Times(at480);
            ++compared;
        }
    }
    EXPECT_GT(compared, shapes.size());
}

// --- A rolled chord after a legato chord ----------------------------------------------------------

// C4 a quarter, then C3 E3 G3 a sixteenth on the second beat held a 48th of a beat into a chord
// rolled a sixteenth after it (C4 E4 G4, up or down, over up to 45 ticks at 480 a beat) held an
// eighth, then D4 a quarter on the third beat: the rolled chord is a roll of its own, one chord
// on its sixteenth, not the tail of a roll begun with the legato chord.
using RolledChordAfterALegatoChord = PlayedShapes;

TEST_P(RolledChordAfterALegatoChord, IsOneChordOnItsSixteenth) {
    const int64_t d = kGiven, sixteenth = d / 4;
    static const int kLow[] = {48, 52, 55}, kHigh[] = {60, 64, 67};
    for (const std::vector<int64_t>& spread :
         {std::vector<int64_t>{0, 20, 45}, {45, 20, 0}, {0, 15, 30}, {0, 25, 40}, {40, 25, 0}}) {
        std::vector<FileNote> notes = {{60, 0, d}};
        for (const int key : kLow) notes.push_back({key, d, d + sixteenth + d / 48});
        for (size_t i = 0; i < 3; ++i) notes.push_back({kHigh[i], d + sixteenth + spread[i], d + sixteenth + d / 2});
        notes.push_back({62, 2 * d, 3 * d});
        std::vector<Sounding> imported;
        if (!ImportOnce(notes, imported)) continue;
        SCOPED_TRACE("rolled " + testing::PrintToString(spread) + "\n" + Times(imported));
        EXPECT_EQ(Times(imported), "60 0-96\n48 96-120\n52 96-120\n55 96-120\n60 120-168\n64 120-168\n67 120-168\n62 192-288\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Divisions, RolledChordAfterALegatoChord, ::testing::Combine(kDivisions, kNotations),
                         PrintedNotation);

// --- A roll played into a barline, and two shapes at every division -------------------------------

// Every division the shapes below are imported at.
const auto kEveryDivision = ::testing::Values(96, 120, 192, 240, 384, 480, 960, 1024);

// G3 B-flat3 B3 D4 E-flat4 F-sharp4, rolled up.
constexpr int kRolledUp[] = {55, 58, 59, 62, 63, 66};

// At `d` ticks a beat: C3 a half note, E3 from the third beat held into a roll and released at
// `released`; the roll's `tones` tones struck `step` ticks apart, the one numbered `on` (from 0)
// exactly at `point`, all held to two beats after `point`, where D3 follows for a beat.
std::vector<FileNote> RollAroundAPoint(int64_t d, int64_t point, int tones, int on, int64_t step, int64_t released) {
    std::vector<FileNote> notes = {{48, 0, 2 * d}, {52, 2 * d, released}};
    for (int i = 0; i < tones; ++i) notes.push_back({kRolledUp[i], point + (i - on) * step, point + 2 * d});
    notes.push_back({50, point + 2 * d, point + 3 * d});
    return notes;
}

using RollPlayedIntoABarline = PlayedShapes;

// Rolls of four to six tones struck 24 to 36 ticks apart (at 480 a beat; the same share at the
// other divisions), one tone exactly on the barline (or on the second or third beat of the
// second measure), under E3 held into the roll and released a tick before its first strike, on
// its first strike, on the tone before the barline, on the barline, halfway after it or on its
// last strike: the tone struck on the barline or beat is written on it, with the roll's other
// tones nearest it as one chord; every tone a thirty-second or more into the roll at the
// thirty-second nearest its strike (the coarser one exactly halfway), and E3 lasts up to the
// roll's first written tone.
TEST_P(RollPlayedIntoABarline, KeepsTheToneStruckOnTheBarlineOnIt) {
    const auto& [division, notation] = GetParam();
    const int64_t d = kGiven, bar = 4 * d, fileG = division / 8;
    struct Roll {
        int tones, on;
        int64_t step, point;
    };
    std::vector<Roll> rolls;
    for (const int64_t step : {24, 28, 30, 32, 36}) rolls.push_back({6, 3, step, bar});
    for (const int64_t point : {bar + d, bar + 2 * d}) rolls.push_back({6, 3, 30, point});
    for (const int tones : {4, 5, 6})
        for (int on = 1; on < tones; ++on)
            if (tones != 6 || on != 3) rolls.push_back({tones, on, 30, bar});
    for (const Roll& r : rolls) {
        const int64_t first = r.point - r.on * r.step, last = r.point + (r.tones - 1 - r.on) * r.step;
        for (const int64_t released : {first - 1, first, r.point - r.step, r.point, r.point + r.step / 2, last}) {
            std::vector<Sounding> imported;
            if (!ImportOnce(RollAroundAPoint(d, r.point, r.tones, r.on, r.step, released), imported)) continue;
            SCOPED_TRACE(std::to_string(r.tones) + " tones " + std::to_string(r.step) + " ticks apart, tone " +
                         std::to_string(r.on) + " at " + std::to_string(r.point) + ", E3 released at " +
                         std::to_string(released) + "\n" + Times(imported));
            const int64_t firstAt = At(division, first);
            const int64_t firstPoint = NearestThirtySecond(firstAt, fileG) * kExport / 8;
            ASSERT_GE(imported.size(), 3u);
            EXPECT_EQ(Times({imported[0], imported[1]}), "48 0-192\n52 192-" + std::to_string(firstPoint) + "\n");
            // Every tone is written, in staff too: a tone a semitone from one struck with it (B-flat3
            // beside B3, E-flat4 beside D4 in the G major found from the notes) is spelled on a
            // staff place of its own.
            const int64_t onThePoint = r.point * kExport / d;
            EXPECT_EQ(StartOf(imported, kRolledUp[r.on]), onThePoint);
            for (int i = 0; i < r.tones; ++i) {
                const int64_t struck = At(division, r.point + (i - r.on) * r.step);
                const int64_t nearest = NearestThirtySecond(struck, fileG) * kExport / 8;
                const int64_t at = StartOf(imported, kRolledUp[i]);
                if (struck - firstAt >= fileG)
                    EXPECT_EQ(at, nearest) << kRolledUp[i] << " struck at " << struck;
                else
                    EXPECT_TRUE(at == firstPoint || at == nearest) << kRolledUp[i] << " struck at " << struck;
            }
            EXPECT_EQ(Times({imported.back()}), "50 " + std::to_string((r.point + 2 * d) * kExport / d) + "-" +
                                                    std::to_string((r.point + 3 * d) * kExport / d) + "\n");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Divisions, RollPlayedIntoABarline, ::testing::Combine(kEveryDivision, kNotations),
                         PrintedNotation);

using ShortEndsAndEarlyReleases = PlayedShapes;

// C4 a quarter, then from the second beat four sixteenths, each released a 48th of a beat before
// the next strike, and A4 on the third beat held 78, 80 (a sixth of a beat) or 84 ticks (at 480
// a beat) where its track ends: released less than a thirty-second of a beat before a dotted
// thirty-second, the last note takes that length, which ends halfway to the next thirty-second,
// and comes in as a sixteenth at every division.
TEST_P(ShortEndsAndEarlyReleases, TheLastNoteOfADetachedRunHeldASixthOfABeatIsASixteenth) {
    const int64_t d = kGiven, sixteenth = d / 4;
    static const int kRun[] = {62, 64, 65, 67};
    for (const int64_t held : {78, 80, 84}) {
        std::vector<FileNote> notes = {{60, 0, d}};
        for (int64_t i = 0; i < 4; ++i) notes.push_back({kRun[i], d + i * sixteenth, d + (i + 1) * sixteenth - d / 48});
        notes.push_back({69, 2 * d, 2 * d + held});
        std::vector<Sounding> imported;
        if (!ImportOnce(notes, imported)) continue;
        SCOPED_TRACE("the last note held " + std::to_string(held));
        EXPECT_EQ(Times(imported), "60 0-96\n62 96-120\n64 120-144\n65 144-168\n67 168-192\n69 192-216\n");
    }
}

// E3 on the fourth beat, a chord struck a sixty-fourth (or less) before the barline, one tone on
// it or none, and E3 released a tick, five ticks or a fortieth of a beat (at 480 a beat)
// before the chord's first strike: the short silence is E3's, which lasts up to the barline,
// where the chord is written, with no rest between them.
TEST_P(ShortEndsAndEarlyReleases, ANoteReleasedJustBeforeAChordStruckBeforeTheBarlineIsWhole) {
    const int64_t d = kGiven, bar = 4 * d;
    const std::vector<std::vector<int64_t>> spreads = {{-30, -30, -30}, {-30, -30, 0}, {-30, -10, 0}, {-20, -20, -20}};
    for (const std::vector<int64_t>& spread : spreads)
        for (const int64_t held : {int64_t{160}, 2 * d})
            for (const int64_t early : {1, 5, 12}) {
                const int64_t released = bar + *std::min_element(spread.begin(), spread.end()) - early;
                std::vector<Sounding> imported;
                if (!ImportOnce(HeldIntoAChord(d, spread, held, released), imported)) continue;
                SCOPED_TRACE("struck " + testing::PrintToString(spread) + ", held " + std::to_string(held) +
                             ", E3 released at " + std::to_string(released) + "\n" + Times(imported));
                ASSERT_EQ(imported.size(), 3u + spread.size());
                EXPECT_EQ(Times({imported[0], imported[1]}), "48 0-288\n52 288-384\n");
                for (size_t i = 0; i < spread.size(); ++i) EXPECT_EQ(StartOf(imported, kChord[i]), 384) << kChord[i];
                EXPECT_EQ(Times({imported.back()}), "55 672-768\n");
            }
}

INSTANTIATE_TEST_SUITE_P(Divisions, ShortEndsAndEarlyReleases, ::testing::Combine(kEveryDivision, kNotations),
                         PrintedNotation);

// At `d` ticks a beat, the last note of a track released exactly a thirty-second of a beat before
// a dotted thirty-second (at a division of no whole thirty-seconds of a beat, the nearest tick
// within it) and a tick earlier: within the bound it is given that length and comes in as a
// sixteenth, as above; past it, it keeps its own length, a thirty-second.
TEST_P(ShortEndsAndEarlyReleases, AReleaseUpToExactlyAThirtySecondOfABeatEarlyIsTakenBack) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division;
    const int64_t within = (5 * d + 31) / 32;  // a dotted thirty-second (6/32) less 1/32, rounded up
    for (const auto& [held, end] : {std::pair<int64_t, int64_t>{within, 216}, {within - 1, 204}}) {
        SCOPED_TRACE("the last note held " + std::to_string(held) + " of " + std::to_string(d) + " ticks a beat");
        const std::vector<Sounding> imported =
            ImportSaveAndReopen(notation.notation, division, {{60, 0, d}, {62, d, 2 * d}, {69, 2 * d, 2 * d + held}});
        EXPECT_EQ(Times(imported), "60 0-96\n62 96-192\n69 192-" + std::to_string(end) + "\n");
    }
}

// --- A key struck again before its chord lets go -------------------------------------------------

// How long the silence before the next strike is: given at 480 ticks a beat, exactly a
// thirty-second of a beat (at a division of no whole thirty-seconds of a beat, the most ticks
// within it), a tick more, or as long as makes the second D5 and it a dotted quarter.
enum class Silence { Given, AtTheBound, PastTheBound, ToADottedQuarter };

// Ticks at 480 a beat that stand for a thirty-second of a beat at the division (the most whole
// ticks within it), in the chord's spreads below.
constexpr int64_t kAThirtySecond = -1;

// At `d` ticks a beat: C3 up to a chord of C4 and D5 (listed in that order, or D5 first) struck
// 10 ticks (at 480 a beat) before the second beat, the tone listed second `strikesApart` ticks
// after the first; D5 struck again 5 ticks before the half beat, `againBefore` ticks before C4
// lets go and D5 `d5LetsGoAfter` ticks after C4 (before it where negative), and released
// `release` ticks after the third beat's half; then E4 a beat, struck after the silence.
struct Restrike {
    const char* name;
    bool d5First;
    int64_t release;  // ticks at 480 a beat after 2.5 beats
    Silence silence;
    int64_t given;       // the silence at 480 a beat, for Silence::Given
    int64_t d5End, e4At;  // where the second D5 ends and E4 starts, in the export's ticks
    int64_t strikesApart = 0, againBefore = 4, d5LetsGoAfter = 0;  // ticks at 480 a beat, or kAThirtySecond
};

std::vector<FileNote> StruckAgainBeforeTheChordLetsGo(int division, const Restrike& r) {
    const int64_t d = division;
    const auto ticks = [&](int64_t t) {
        if (t == kAThirtySecond) return d / 32;
        if (t == -kAThirtySecond) return -(d / 32);
        return t < 0 ? -At(division, -t) : At(division, t);
    };
    const int64_t chord = d - At(division, 10), again = 3 * d / 2 - At(division, 5);
    const int64_t c4LetsGo = again + ticks(r.againBefore), d5LetsGo = c4LetsGo + ticks(r.d5LetsGoAfter);
    const int64_t release = 5 * d / 2 + At(division, r.release);
    const int64_t silence = r.silence == Silence::Given              ? At(division, r.given)
                            : r.silence == Silence::ToADottedQuarter ? again + 3 * d / 2 - release
                                                                     : d / 32 + (r.silence == Silence::PastTheBound);
    const int64_t second = chord + ticks(r.strikesApart);
    std::vector<FileNote> notes = {{48, 0, chord}};
    if (r.d5First) notes.push_back({74, chord, d5LetsGo});
    notes.push_back({60, r.d5First ? second : chord, c4LetsGo});
    if (!r.d5First) notes.push_back({74, second, d5LetsGo});
    notes.push_back({74, again, release});
    notes.push_back({64, release + silence, release + silence + d});
    return notes;
}

using KeyStruckAgainBeforeItsChordLetsGo = PlayedShapes;

// The second D5 is written from the half beat up to the next strike where the silence before it
// is a thirty-second of a beat or less, wherever that strike is written, and up to its own
// release, a rest after it, where the silence is longer: whichever tone of the chord the file
// lists first, however long the second D5 is held, numbered and staff, directly and after a save.
TEST_P(KeyStruckAgainBeforeItsChordLetsGo, SoundsUpToTheNextStrikeOrItsOwnRelease) {
    const auto& [division, notation] = GetParam();
    static const Restrike kCases[] = {
        // Released 5 ticks before the third beat's half, E4 struck after it.
        {"no silence", false, -5, Silence::Given, 0, 240, 240},
        {"a silence of 5 ticks", false, -5, Silence::Given, 5, 240, 240},
        {"a silence of 12 ticks", false, -5, Silence::Given, 12, 240, 240},
        {"a silence of 12 ticks, D5 listed first", true, -5, Silence::Given, 12, 240, 240},
        {"a silence of a thirty-second of a beat", false, -5, Silence::AtTheBound, 0, 240, 240},
        {"a silence of 45 ticks", false, -5, Silence::Given, 45, 240, 252},
        {"a silence of 45 ticks, D5 listed first", true, -5, Silence::Given, 45, 240, 252},
        // Held a beat and a half, to 5 ticks before the fourth beat.
        {"held longer, no silence", false, 235, Silence::Given, 0, 288, 288},
        {"held longer, a silence of 9 ticks", false, 235, Silence::Given, 9, 288, 288},
        {"held longer, a silence of 45 ticks", false, 235, Silence::Given, 45, 288, 300},
        // Released 20 ticks past the third beat's half: a strike a thirty-second of a beat after
        // it is written on the thirty-second after the half beat, which the note reaches; one a
        // tick later leaves the note at its own release and a thirty-second rest.
        {"released past the half beat, a silence of a thirty-second of a beat", false, 20, Silence::AtTheBound, 0, 252, 252},
        {"released past the half beat, a silence a tick longer", false, 20, Silence::PastTheBound, 0, 240, 252},
        {"released past the half beat, D5 listed first, a silence a tick longer", true, 20, Silence::PastTheBound, 0, 240, 252},
        // A silence longer than a thirty-second of a beat and shorter than the note, the two a
        // standard length: it is the note's, as any note's silence is (a dotted quarter).
        {"held a beat, a silence of half a beat", false, -5, Silence::ToADottedQuarter, 0, 288, 288},
        // The chord's tones struck and let go apart, in either order, up to a thirty-second of a
        // beat: D5 struck again 2 to 6 ticks before C4 lets go, the second D5 held about a beat,
        // E4 struck 0 to 20 ticks after its release.
        {"C4 first, D5 3 ticks after it, C4 let go 2 ticks before D5", false, -5, Silence::Given, 0, 240, 240, 3, 4, 2},
        {"C4 let go a tick before D5, struck again 2 ticks before, a silence of 12 ticks", false, -5, Silence::Given, 12,
         240, 240, 3, 2, 1},
        {"C4 let go 3 ticks before D5, struck again 6 ticks before, a silence of 5 ticks", false, -5, Silence::Given, 5, 240,
         240, 3, 6, 3},
        {"C4 let go 3 ticks before D5, a silence of 20 ticks", false, -5, Silence::Given, 20, 240, 240, 3, 4, 3},
        {"C4 let go 3 ticks before D5, a silence of 45 ticks", false, -5, Silence::Given, 45, 240, 252, 3, 4, 3},
        {"held longer, C4 let go 2 ticks before D5, a silence of 9 ticks", false, 235, Silence::Given, 9, 288, 288, 3, 4,
         2},
        {"D5 struck first, let go 3 ticks before C4", true, -5, Silence::Given, 12, 240, 240, 3, 6, -3},
        {"C4 first, D5 let go first", false, -5, Silence::Given, 0, 240, 240, 3, 6, -2},
        {"struck and let go a thirty-second of a beat apart", false, -5, Silence::Given, 12, 240, 240, kAThirtySecond, 4,
         kAThirtySecond},
        {"D5 first, both a thirty-second of a beat apart, D5 let go first", true, -5, Silence::Given, 0, 240, 240,
         kAThirtySecond, 20, -kAThirtySecond},
        {"let go a thirty-second apart, released past the half beat, a silence a tick longer", false, 20,
         Silence::PastTheBound, 0, 240, 252, 3, 4, kAThirtySecond},
    };
    for (const Restrike& r : kCases) {
        SCOPED_TRACE(r.name);
        const std::vector<Sounding> imported =
            ImportSaveAndReopen(notation.notation, division, StruckAgainBeforeTheChordLetsGo(division, r));
        EXPECT_EQ(Times(imported), "48 0-96\n60 96-144\n74 96-144\n74 144-" + std::to_string(r.d5End) + "\n64 " +
                                       std::to_string(r.e4At) + "-" + std::to_string(r.e4At + 96) + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Divisions, KeyStruckAgainBeforeItsChordLetsGo, ::testing::Combine(kEveryDivision, kNotations),
                         PrintedNotation);

INSTANTIATE_TEST_SUITE_P(Notations, SameScoreAtEveryDivisionThatHoldsIt, kNotations,
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::played_shapes
