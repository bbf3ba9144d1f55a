// The rows of an import read as a page of printed music. Played pieces of real size (two piano
// staves in 2/4, four staves in 2/4, a fugue of three voices in 4/4 with accidentals in its
// sixteenth runs, a waltz, a pickup, rolled chords, notes tied over barlines) and abcMIDI's tunes
// turned into MIDI files, imported with "调入MIDI" into staff and numbered scores:
//   - every system starts at one moment in every voice, right after a barline all its lines
//     share, in the row's first column;
//   - a column of a system holds notes of one moment in every voice;
//   - every row but the last holds whole measures and ends with its barline within a column of
//     its right edge;
//   - playback started from any system's first line plays what the run from the first line
//     plays from that moment on, every voice in step;
//   - the score strikes the file's keys in every voice, and plays as imported after a save and
//     reopen, its rows as they were.
// A short file shows the fault of a row that took the room of its signs: the measure after it
// stays whole in the next row; four voices on sixty-fourths make measures wider than a row, which
// break where every voice starts a note.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/abc_midi_notes.h"
#include "midi_test_support.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "support/abc_examples.h"
#include "support/played_pieces.h"

namespace notarion::import_rows {
namespace {

namespace fs = std::filesystem;

using miditest::NotesOfBytes;
using miditest::Sounding;

using played::kDivision;
using played::PlayedPiece;

const PlayedPiece kPieces[] = {played::kTwoPianoStaves, played::kFourStaves, played::kFugueWithAPickup,
                               played::kWaltzOfRolledChords, played::kOneVoiceOfSixteenthRuns};

using miditest::NotationCase;
using abc_notes::SoundingNote;

// The notes the playback queue of voice `voice` (from 0) strikes as the queues stand, each from
// its strike to its release, in ticks of 1/96 beat (a sixty-fourth is 6), ordered by start and key.
std::vector<SoundingNote> QueuedNotes(int voice) {
    const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / abc_notes::kNoteTicks;
    std::vector<SoundingNote> out;
    double at = 0;
    for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(voice + 1)].events) {
        for (size_t i = 0; i < e.noteOns.size(); ++i) {
            if (((e.noteOns[i] >> 16) & 0x7F) == 0) continue;  // a rest is struck at velocity 0
            const double lasts = i < e.noteGates.size() ? e.noteGates[i] : e.gate;
            out.emplace_back((e.noteOns[i] >> 8) & 0x7F, std::llround(at / msPerTick), std::llround(lasts / msPerTick));
        }
        at += e.length;
    }
    abc_notes::SortByStartAndKey(out);
    return out;
}

// The cells of a score as its rows hold them and the moments the run from the first line
// strikes them at.
class ImportedRows {
public:
    ImportedRows() {
        abc_notes::BuildQueuesAsPlayed();
        const double msPerTick = 60000.0 / gSettingsFloats[kSettingTempo] / abc_notes::kNoteTicks;
        for (int v = 0; v < gVoiceCount; ++v) {
            double at = 0;
            for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v + 1)].events) {
                moments_[{e.column, e.line}] = std::llround(at / msPerTick);
                at += e.length;
            }
            played_.push_back(QueuedNotes(v));
        }
    }

    // What the page shows wrong, one line each.
    std::vector<std::string> Faults(bool wholeMeasures = true) {
        std::vector<std::string> faults;
        const int32_t voices = gVoiceCount;
        const int32_t systems = ScoreLastLine() / voices + 1;
        for (int32_t s = 0; s < systems; ++s) {
            const std::string system = "system " + std::to_string(s + 1);
            // Where each line's music starts and ends, and when each voice comes to the system.
            int32_t lastColumn = 0;
            std::set<int32_t> firstColumns;
            std::set<int64_t> starts;
            std::set<std::set<int32_t>> barlines;
            std::map<int32_t, std::set<int64_t>> columnMoments;
            for (int32_t v = 0; v < voices; ++v) {
                const int32_t line = s * voices + v;
                int32_t first = -1, lastNote = -1, lastBar = -1;
                std::set<int32_t> bars;
                for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
                    if (IsBarline(column, line)) {
                        bars.insert(column);
                        lastBar = column;
                    }
                    const auto moment = moments_.find({column, line});
                    if (moment == moments_.end() || !HoldsNoteOrRest(column, line)) continue;
                    if (first < 0) {
                        first = column;
                        starts.insert(moment->second);
                    }
                    lastNote = column;
                    columnMoments[column].insert(moment->second);
                }
                if (first >= 0) firstColumns.insert(first);
                lastColumn = std::max({lastColumn, lastNote, lastBar});
                barlines.insert(bars);
                if (wholeMeasures && s + 1 < systems && lastNote > lastBar)
                    faults.push_back(system + " voice " + std::to_string(v + 1) + " ends inside a measure");
            }
            if (starts.size() > 1)
                faults.push_back(system + " starts at " + std::to_string(starts.size()) + " moments in its voices");
            if (firstColumns.size() > 1) faults.push_back(system + "'s voices start in different columns");
            if (barlines.size() > 1) faults.push_back(system + "'s lines have their barlines in different columns");
            for (const auto& [column, at] : columnMoments)
                if (at.size() > 1)
                    faults.push_back(system + " column " + std::to_string(column) + " holds notes of " +
                                     std::to_string(at.size()) + " moments");
            if (s + 1 < systems && gEndColumn - 1 - lastColumn > 1)
                faults.push_back(system + " ends " + std::to_string(gEndColumn - 1 - lastColumn) +
                                 " columns before its right edge");
        }
        return faults;
    }

    // The systems whose run from their first line plays otherwise than the run from the first
    // line from the moment it comes to them, every voice counted from that moment: a note tied
    // over into the system sounds from its start for what is left of it.
    std::vector<std::string> RunsFromEachSystem() {
        std::vector<std::string> faults;
        const int32_t voices = gVoiceCount;
        const int32_t systems = ScoreLastLine() / voices + 1;
        for (int32_t s = 1; s < systems; ++s) {
            const auto moment = moments_.find({FirstColumnOf(s * voices), s * voices});
            if (moment == moments_.end()) continue;
            const int64_t from = moment->second;
            CompilePlayOrder(kCompilePlayback);
            if (BuildPlaybackQueues(s * voices + 1) != WalkResult::Complete) {
                faults.push_back("the run from system " + std::to_string(s + 1) + " did not finish");
                continue;
            }
            for (int32_t v = 0; v < voices; ++v) {
                std::vector<SoundingNote> expected;
                for (const auto& [key, start, length] : played_[static_cast<size_t>(v)]) {
                    if (start >= from) expected.emplace_back(key, start - from, length);
                    else if (start + length > from) expected.emplace_back(key, 0, start + length - from);
                }
                const std::vector<SoundingNote> heard = QueuedNotes(v);
                abc_notes::SortByStartAndKey(expected);
                if (heard != expected)
                    faults.push_back("from system " + std::to_string(s + 1) + " voice " + std::to_string(v + 1) +
                                     " plays " + std::to_string(heard.size()) + " notes against " +
                                     std::to_string(expected.size()) + Mismatch(heard, expected));
            }
        }
        return faults;
    }

private:
    static bool IsBarline(int32_t column, int32_t line) {
        return CellInGrid(column, line) && GetItemCode(column, line, kSlotBarline, kAttrCode) == kCodeBarline;
    }
    static bool HoldsNoteOrRest(int32_t column, int32_t line) {
        for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item != nullptr && (item->code == kCodeStaffNote || item->code == kCodeJianpuNote)) return true;
        }
        return false;
    }
    int32_t FirstColumnOf(int32_t line) const {
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column)
            if (moments_.count({column, line}) != 0 && HoldsNoteOrRest(column, line)) return column;
        return -1;
    }
    static std::string Mismatch(const std::vector<SoundingNote>& a, const std::vector<SoundingNote>& b) {
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i])
                return ", first at " + std::to_string(std::get<1>(a[i])) + " against " + std::to_string(std::get<1>(b[i]));
        return "";
    }

    std::map<std::pair<int32_t, int32_t>, int64_t> moments_;  // (column, line) -> tick of the run
    std::vector<std::vector<SoundingNote>> played_;
};

// The bytes of a file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The keys each voice strikes, as many times as it strikes them: where its notes stand in
// the rows takes none of them away and gives none to another voice.
std::map<std::pair<size_t, int>, int> StrikesByVoiceAndKey(const std::vector<Sounding>& notes) {
    std::map<std::pair<size_t, int>, int> out;
    for (const Sounding& n : notes) ++out[{n.track, n.key}];
    return out;
}

// The first lines of a list, to print.
std::string FirstOf(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size() && i < 8; ++i) s += lines[i] + "\n";
    return s;
}

class MidiImportRowsTest : public miditest::MidiImportWorldTest {
protected:
    // The page checks of the open import; `wholeMeasures` where every measure fits in a row.
    void ExpectRowsOfPrintedMusic(bool wholeMeasures = true) {
        ImportedRows rows;
        const auto faults = rows.Faults(wholeMeasures);
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << FirstOf(faults);
        const auto runs = rows.RunsFromEachSystem();
        EXPECT_TRUE(runs.empty()) << runs.size() << " runs:\n" << FirstOf(runs);
    }
};

class PlayedPieces : public MidiImportRowsTest,
                     public ::testing::WithParamInterface<std::tuple<PlayedPiece, NotationCase>> {};

TEST_P(PlayedPieces, ImportIntoRowsOfWholeMeasuresWithTheirVoicesInStep) {
    const auto& [piece, notation] = GetParam();
    StartScore(notation.notation);
    const std::string file = played::PlayedPieceFile(piece);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ASSERT_EQ(gVoiceCount, static_cast<int32_t>(piece.voices.size()));
    ASSERT_GE(ScoreLastLine() / gVoiceCount + 1, 8) << "a piece of many systems";
    const std::vector<Sounding> imported = NotesOfBytes(Export());
    EXPECT_EQ(StrikesByVoiceAndKey(imported), StrikesByVoiceAndKey(NotesOfBytes(file)));
    ExpectRowsOfPrintedMusic();
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(miditest::FirstDifference(NotesOfBytes(Export()), imported), "") << "after save and reopen";
    ExpectRowsOfPrintedMusic();
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PlayedPieces,
    ::testing::Combine(::testing::ValuesIn(kPieces),
                       ::testing::Values(NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// abcMIDI's example tunes, turned into MIDI files by abc2midi.
class AbcTunes : public MidiImportRowsTest, public ::testing::WithParamInterface<std::tuple<const char*, NotationCase>> {};

TEST_P(AbcTunes, ImportIntoRowsOfWholeMeasuresWithTheirVoicesInStep) {
    const auto& [tune, notation] = GetParam();
    ASSERT_NO_FATAL_FAILURE(abc_notes::RequireAbc2Midi());
    const fs::path abc = test::kAbcExamples / (std::string(tune) + ".abc");
    ASSERT_TRUE(fs::exists(abc)) << test::MissingAbcExample(std::string(tune) + ".abc");
    const fs::path mid = folder.path / (std::string(tune) + ".mid");
    ASSERT_TRUE(abc_notes::RunAbc2Midi(abc, mid));
    const std::string file = ReadBytes(mid);
    StartScore(notation.notation);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ExpectRowsOfPrintedMusic();
}

INSTANTIATE_TEST_SUITE_P(
    Tunes, AbcTunes,
    ::testing::Combine(::testing::Values("araber", "baym_rebin", "boys", "coleraine", "daramud", "dergasn"),
                       ::testing::Values(NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
    });

// The items of the note or rest of a cell, nullptr where it holds none.
const ScoreItem* NoteOf(int32_t column, int32_t line) {
    for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item != nullptr && item->code == kCodeStaffNote) return item;
    }
    return nullptr;
}

// Nine measures of one voice in 4/4: four quarters; four sixteenths C sharp, C, B flat, B and
// three quarters, whose signs take empty columns; three quarters G and four sixteenths G A B C,
// which no longer fit the first row after them; then six measures of quarters. That measure
// stands whole at the second row's start, its sixteenths beamed and its barline after them, and
// the first row ends with its barline at its right edge.
TEST_F(MidiImportRowsTest, AMeasureThatNoLongerFitsARowWidenedForSignsStandsWholeInTheNext) {
    std::vector<std::pair<int, int>> notes = {{60, 480}, {62, 480}, {64, 480}, {65, 480}};
    for (int key : {61, 60, 58, 59}) notes.push_back({key, 120});
    for (int key : {62, 64, 65, 67, 67, 67}) notes.push_back({key, 480});
    for (int key : {67, 69, 71, 72}) notes.push_back({key, 120});
    for (int m = 0; m < 6; ++m)
        for (int key : {60, 64, 67, 72}) notes.push_back({key, 480});
    const std::string file = miditest::Header(1, 1, kDivision) + miditest::Line(notes, 0);
    StartScore(kVoiceStaff);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ASSERT_EQ(gVoiceCount, 1);
    const auto columnsOf = [](int32_t line, bool barlines) {
        std::vector<int32_t> out;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            const bool bar = CellInGrid(column, line) && GetItemCode(column, line, kSlotBarline, kAttrCode) == kCodeBarline;
            if (barlines ? bar : NoteOf(column, line) != nullptr) out.push_back(column);
        }
        return out;
    };
    const auto firstRowBars = columnsOf(0, true), secondRowBars = columnsOf(1, true);
    ASSERT_EQ(columnsOf(0, false).size(), 11u) << "the first row holds the first two measures";
    ASSERT_EQ(firstRowBars.size(), 2u);
    EXPECT_EQ(firstRowBars.back(), gEndColumn - 1) << "the first row ends with its barline at its right edge";
    const auto second = columnsOf(1, false);
    ASSERT_GE(second.size(), 7u);
    ASSERT_FALSE(secondRowBars.empty());
    EXPECT_LT(second[6], secondRowBars.front()) << "the third measure's notes before its barline";
    for (size_t i = 3; i < 7; ++i) {
        const ScoreItem* sixteenth = NoteOf(second[i], 1);
        EXPECT_EQ(sixteenth->duration, kDurationSixteenth) << "note " << i + 1 << " of the third measure";
        EXPECT_NE(sixteenth->group, kGroupMarkNone) << "note " << i + 1 << " of the third measure is beamed";
    }
    // Every sign has an empty column before it.
    for (size_t i = 1; i < 8; ++i) {
        const int32_t column = columnsOf(0, false)[i];
        if (NoteOf(column, 0)->accidental != 0) {
            EXPECT_EQ(NoteOf(column - 1, 0), nullptr) << "the sign of note " << i + 1;
        }
    }
    EXPECT_EQ(StrikesByVoiceAndKey(NotesOfBytes(Export())), StrikesByVoiceAndKey(NotesOfBytes(file)));
    ExpectRowsOfPrintedMusic();
}

// Four voices in 4/4 whose notes start on sixty-fourths the others' do not (dotted
// thirty-seconds and the notes after them, exactly as the file holds them): fourteen moments a
// beat, so that every measure needs more columns than a row holds and runs on into the next
// row, broken at a beat, where every voice starts a note, so that every system still starts at
// one moment in all four.
TEST_F(MidiImportRowsTest, AMeasureWiderThanARowBreaksWhereEveryVoiceStartsANote) {
    // Each voice's notes of a beat, in sixty-fourths of 30 ticks.
    const std::vector<std::vector<int>> beats = {{3, 5, 3, 5}, {2, 3, 3, 2, 3, 3}, {4, 3, 3, 6}, {6, 3, 3, 4}};
    std::string file = miditest::Header(1, static_cast<int>(beats.size()), kDivision);
    for (size_t v = 0; v < beats.size(); ++v) {
        std::vector<std::pair<int, int>> notes;
        for (int beat = 0; beat < 12; ++beat)
            for (size_t i = 0; i < beats[v].size(); ++i)
                notes.push_back({48 + 7 * static_cast<int>(v) + static_cast<int>(i + beat) % 5, beats[v][i] * kDivision / 16});
        file += miditest::Line(notes, static_cast<int>(v));
    }
    for (const NotationCase notation : {NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu}}) {
        SCOPED_TRACE(notation.name);
        StartScore(notation.notation);
        ASSERT_NO_FATAL_FAILURE(Import(file));
        ASSERT_EQ(gVoiceCount, 4);
        ASSERT_GE(ScoreLastLine() / 4 + 1, 4) << "three measures in more rows";
        EXPECT_EQ(StrikesByVoiceAndKey(NotesOfBytes(Export())), StrikesByVoiceAndKey(NotesOfBytes(file)));
        ExpectRowsOfPrintedMusic(false);
    }
}

}  // namespace
}  // namespace notarion::import_rows
