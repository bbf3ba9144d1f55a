// How an import shares a row's spare columns among its notes: by time, every voice of a system
// alike, so that notes of one written length stand equally apart in a row (within a column)
// and a longer note never gets less room than a shorter one, while every row but the last ends
// with its barline at its right edge.
//   - ShareRowSpareColumns on small rows: a row of quarters beside a measure of sixteenths, two
//     voices whose notes split each other's, a row whose whole columns cannot be shared evenly;
//   - played pieces of real size imported as staff and numbered scores, one to four voices,
//     counted from the score as the import writes it and as it opens again after a save: the
//     columns each note gets beyond the narrowest layout its system's music allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "midi/import_row_spacing.h"
#include "midi_test_support.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "support/played_pieces.h"

namespace notarion::import_row_spacing {
namespace {

using miditest::NotationCase;
using played::PlayedPiece;

// The spare columns of each note of a row: its reach after the sharing less its reach before.
std::vector<int32_t> SpareOf(const std::vector<RowPlace>& narrow, const std::vector<RowPlace>& spread,
                             const std::vector<RowNote>& notes) {
    std::vector<int32_t> out;
    for (const RowNote& n : notes)
        out.push_back((spread[n.to].position - spread[n.from].position) - (narrow[n.to].position - narrow[n.from].position));
    return out;
}

// What is uneven in the spare columns of notes of the given lengths: lengths whose notes differ
// by more than one, and shorter notes with more than a longer one.
std::vector<std::string> Unevenness(const std::vector<std::pair<int64_t, int32_t>>& lengthAndSpare) {
    std::map<int64_t, std::pair<int32_t, int32_t>> range;  // length -> least, most
    for (const auto& [length, spare] : lengthAndSpare) {
        auto [it, added] = range.try_emplace(length, spare, spare);
        it->second.first = std::min(it->second.first, spare);
        it->second.second = std::max(it->second.second, spare);
    }
    std::vector<std::string> faults;
    int32_t shorter = -1000;
    int64_t shorterLength = 0;
    for (const auto& [length, r] : range) {
        if (r.second - r.first > 1)
            faults.push_back("notes of " + std::to_string(length) + " got " + std::to_string(r.first) + " to " +
                             std::to_string(r.second) + " spare columns");
        if (shorter > r.first)
            faults.push_back("a note of " + std::to_string(shorterLength) + " got " + std::to_string(shorter) +
                             ", one of " + std::to_string(length) + " " + std::to_string(r.first));
        if (r.second > shorter) {
            shorter = r.second;
            shorterLength = length;
        }
    }
    return faults;
}

// A row of one voice: notes of the given ticks, each as many positions as its sixteenths
// (at least one), a barline after every `measure` ticks; the notes, narrow.
struct OneVoiceRow {
    std::vector<RowPlace> places;
    std::vector<RowNote> notes;
    std::vector<int64_t> lengths;
};
OneVoiceRow RowOf(const std::vector<int64_t>& ticks, int64_t measure, const std::vector<int32_t>& room = {}) {
    OneVoiceRow row;
    int64_t at = 0;
    int32_t position = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const auto from = static_cast<uint32_t>(row.places.size());
        row.places.push_back({at, position, false});
        at += ticks[i];
        position += std::max<int32_t>(static_cast<int32_t>(ticks[i] / 24), 1) + (i < room.size() ? room[i] : 0);
        if (at % measure == 0) {
            row.notes.push_back({from, static_cast<uint32_t>(row.places.size())});
            row.places.push_back({at, position, true});
            ++position;
        } else {
            row.notes.push_back({from, static_cast<uint32_t>(row.places.size())});
        }
        row.lengths.push_back(ticks[i]);
    }
    return row;
}

struct ShareCase {
    const char* name;
    std::vector<int64_t> ticks;  // of the notes, 96 a quarter
    std::vector<int32_t> room;   // empty columns each note has after it for a sign or flag
    int32_t spare;
};
void PrintTo(const ShareCase& c, std::ostream* os) { *os << c.name; }

class SharedByTime : public ::testing::TestWithParam<ShareCase> {};

// Every note's spare columns by its length are even, the last barline moves by all of them,
// and nothing moves left or onto the place before it.
TEST_P(SharedByTime, NotesOfOneLengthGetEvenSpareColumnsAndTheLastBarlineEndsTheRow) {
    const ShareCase& c = GetParam();
    const OneVoiceRow narrow = RowOf(c.ticks, 384, c.room);
    std::vector<RowPlace> spread = narrow.places;
    ShareRowSpareColumns(spread, narrow.notes, c.spare);
    EXPECT_EQ(spread.back().position, narrow.places.back().position + c.spare);
    for (size_t e = 1; e < spread.size(); ++e) {
        EXPECT_GE(spread[e].position - spread[e - 1].position, narrow.places[e].position - narrow.places[e - 1].position)
            << "place " << e;
    }
    const std::vector<int32_t> spare = SpareOf(narrow.places, spread, narrow.notes);
    std::vector<std::pair<int64_t, int32_t>> byLength;
    for (size_t i = 0; i < spare.size(); ++i) byLength.emplace_back(narrow.lengths[i], spare[i]);
    const auto faults = Unevenness(byLength);
    EXPECT_TRUE(faults.empty()) << faults.front();
    int32_t total = 0;
    for (int32_t s : spare) total += s;
    EXPECT_GT(total, c.spare / 2) << "most spare columns go to the notes";
}

const std::vector<int64_t> kQuarters = {96, 96, 96, 96};
const std::vector<int64_t> kSixteenths(16, 24);
std::vector<int64_t> Join(std::initializer_list<std::vector<int64_t>> parts) {
    std::vector<int64_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SharedByTime,
    ::testing::Values(
        ShareCase{"QuartersBesideSixteenths", Join({kQuarters, kSixteenths}), {}, 17},
        // The second measure's sixteenths have signs after four of them: their room is theirs,
        // the spare columns the same as their neighbours'.
        ShareCase{"SixteenthsWithSignsBesideQuarters", Join({kSixteenths, kQuarters}), {1, 0, 1, 0, 0, 1, 0, 1}, 9},
        ShareCase{"EighthsAndQuartersFewColumns", Join({{48, 48, 96, 96, 48, 48}, kQuarters, {48, 48, 48, 48, 192}}), {}, 5},
        ShareCase{"DottedRhythms", Join({{72, 24, 72, 24, 144, 48}, {96, 72, 24, 192}}), {}, 11},
        ShareCase{"OneMeasure", {48, 24, 24, 96, 192}, {}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Two voices whose notes split each other's: a quarter above four sixteenths, a half above two
// quarters. Every moment of one voice stands where the same moment of the other does, and a
// quarter gets four times a sixteenth's spare columns, within one column.
TEST(ShareRowSpareColumns, VoicesOfASystemMoveTogether) {
    // Moments in sixteenths 0 1 2 3 4 8 12, the barline at 16.
    std::vector<RowPlace> narrow = {{0, 0, false},  {24, 1, false},  {48, 2, false},  {72, 3, false},
                                    {96, 4, false}, {192, 8, false}, {288, 12, false}, {384, 16, true}};
    // Voice 1: quarter, quarter, half; voice 2: four sixteenths, half, quarter.
    const std::vector<RowNote> voiceNotes = {{0, 4}, {4, 5}, {5, 7}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 6}, {6, 7}};
    const std::vector<int64_t> lengths = {96, 96, 192, 24, 24, 24, 24, 192, 96};
    std::vector<RowPlace> spread = narrow;
    ShareRowSpareColumns(spread, voiceNotes, 16);
    EXPECT_EQ(spread.back().position, 32);
    const std::vector<int32_t> spare = SpareOf(narrow, spread, voiceNotes);
    std::vector<std::pair<int64_t, int32_t>> byLength;
    for (size_t i = 0; i < spare.size(); ++i) byLength.emplace_back(lengths[i], spare[i]);
    const auto faults = Unevenness(byLength);
    EXPECT_TRUE(faults.empty()) << faults.front();
    EXPECT_EQ(spare[0], 4) << "a quarter of a row sharing one column a sixteenth gets four";
    EXPECT_EQ(spare[3], 1);
}

// A row whose whole columns cannot go to its notes by time without a shorter note getting one
// more than a longer one: the few left over stand after its inner barline, which no note
// reaches over, and the notes stay even.
TEST(ShareRowSpareColumns, ColumnsThatWouldMakeNotesUnevenStandAfterAnInnerBarline) {
    const OneVoiceRow narrow = RowOf(Join({{24, 72, 48, 48, 96, 96}, {48, 48, 48, 24, 24, 96, 96}}), 384);
    for (int32_t spare = 1; spare <= 12; ++spare) {
        SCOPED_TRACE(spare);
        std::vector<RowPlace> spread = narrow.places;
        ShareRowSpareColumns(spread, narrow.notes, spare);
        EXPECT_EQ(spread.back().position, narrow.places.back().position + spare);
        std::vector<std::pair<int64_t, int32_t>> byLength;
        const std::vector<int32_t> got = SpareOf(narrow.places, spread, narrow.notes);
        for (size_t i = 0; i < got.size(); ++i) byLength.emplace_back(narrow.lengths[i], got[i]);
        const auto faults = Unevenness(byLength);
        EXPECT_TRUE(faults.empty()) << faults.front();
    }
}

// --- Imports of real size -------------------------------------------------------------------

// The written length of a note or rest in 1/32 of a quarter (a quarter 32, a dotted eighth 24).
int64_t WrittenUnits(const ScoreItem& item) {
    if (item.duration == 0) return 0;
    int64_t units = 384 / item.duration, add = units;
    for (int d = 0; d < item.dots; ++d) {
        add /= 2;
        units += add;
    }
    return units;
}

// A note or rest column of a line, or a barline.
struct Written {
    int32_t column = 0;
    int64_t at = 0;      // from the system's start, in the units of WrittenUnits
    int64_t length = 0;  // 0: a barline
    int32_t positions = 0;
    bool note = false, sign = false, flag = false, dot = false;
};

// The note or rest columns and the barlines of a line, in order.
std::vector<Written> WrittenOf(int32_t line) {
    std::vector<Written> out;
    int64_t at = 0;
    for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
        if (!CellInGrid(column, line)) continue;
        if (GetItemCode(column, line, kSlotBarline, kAttrCode) == kCodeBarline) out.push_back({column, at, 0, 0});
        Written w{column, at};
        bool beamed = false, found = false;
        for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item == nullptr || (item->code != kCodeStaffNote && item->code != kCodeJianpuNote)) continue;
            if (!found) {
                w.length = WrittenUnits(*item);
                // A sixteenth one position, a quarter four, the shortest one.
                const int64_t sixteenths = (384 / item->duration) / 8;
                int64_t positions = sixteenths;
                if (item->dots == 1) positions += sixteenths / 2;
                w.positions = static_cast<int32_t>(std::max<int64_t>(positions, 1));
                found = true;
            }
            w.dot = w.dot || item->dots > 0;
            // A numbered digit's sign (a rest is drawn without one).
            if (item->code == kCodeJianpuNote && item->pitch != 128) w.sign = w.sign || item->accidental != 0;
            const bool rest = item->code == kCodeStaffNote && item->pitch == kStaffKindRest;
            if (item->code == kCodeStaffNote && !rest) {
                w.note = true;
                w.sign = w.sign || item->accidental != 0;
                beamed = beamed || item->group != kGroupMarkNone;
                w.flag = w.flag || item->duration > kDurationEighth;
            }
        }
        if (!found || w.length == 0) continue;
        w.flag = w.flag && !beamed;
        out.push_back(w);
        at += w.length;
    }
    return out;
}

// The rows of an import whose notes got uneven spare columns beyond the narrowest layout their
// system's music allows: each note at least its positions from the next column of its voice (or
// its barline), on a staff an empty column before a sign or after a flag or a dot of a
// one-position note, on a numbered row one after a dot of a one-position note (two before a
// sign), and one before a barline after a one-position note with a flag or a dot, as the import
// gives them. One line a faulty row.
std::vector<std::string> UnevenRows() {
    std::vector<std::string> faults;
    const int32_t voices = gVoiceCount;
    const int32_t systems = ScoreLastLine() / voices + 1;
    const bool staff = IsStaffVoiceRow(0);
    for (int32_t s = 0; s < systems; ++s) {
        std::vector<std::vector<Written>> lines;
        // The system's places: (moment, 0 barline / 1 note) -> the column it stands in.
        std::map<std::pair<int64_t, int>, int32_t> places;
        for (int32_t v = 0; v < voices; ++v) {
            lines.push_back(WrittenOf(s * voices + v));
            for (const Written& w : lines.back()) places[{w.at, w.length > 0 ? 1 : 0}] = w.column;
        }
        std::map<std::pair<int64_t, int>, int32_t> narrow;
        // Each place as near the one before as the notes reaching it let it be.
        std::map<std::pair<int64_t, int>, std::vector<std::pair<std::pair<int64_t, int>, int32_t>>> reaches;
        for (const auto& line : lines)
            for (size_t k = 0; k + 1 < line.size(); ++k) {
                const Written& w = line[k];
                if (w.length == 0) continue;
                const Written& next = line[k + 1];
                int32_t least = w.positions;
                const bool flag = staff && w.note && w.flag;
                if (staff && w.positions == 1 && next.length > 0)
                    least += (next.sign ? 1 : 0) + (flag ? 1 : 0) + (w.dot ? 1 : 0);
                if (!staff && w.positions == 1 && next.length > 0 && w.dot) least += 1 + (next.sign ? 1 : 0);
                if (w.positions == 1 && next.length == 0 && (flag || w.dot)) ++least;
                reaches[{next.at, next.length > 0 ? 1 : 0}].push_back({{w.at, 1}, least});
            }
        int32_t before = -1;
        for (const auto& [place, column] : places) {
            int32_t at = before + 1;
            for (const auto& [from, least] : reaches[place]) at = std::max(at, narrow[from] + least);
            narrow[place] = before = at;
        }
        std::vector<std::pair<int64_t, int32_t>> byLength;
        for (const auto& line : lines)
            for (size_t k = 0; k + 1 < line.size(); ++k) {
                const Written& w = line[k];
                if (w.length == 0) continue;
                const std::pair<int64_t, int> from{w.at, 1}, to{line[k + 1].at, line[k + 1].length > 0 ? 1 : 0};
                byLength.emplace_back(w.length, (places[to] - places[from]) - (narrow[to] - narrow[from]));
            }
        const auto uneven = Unevenness(byLength);
        if (!uneven.empty()) faults.push_back("system " + std::to_string(s + 1) + ": " + uneven.front());
    }
    return faults;
}

const PlayedPiece kPieces[] = {played::kTwoPianoStaves,         played::kFourStaves,
                               played::kFugueWithAPickup,       played::kWaltzOfRolledChords,
                               played::kOneVoiceOfSixteenthRuns, played::kQuartersBesideSixteenthRuns};

class PlayedRows : public miditest::MidiImportWorldTest,
                   public ::testing::WithParamInterface<std::tuple<PlayedPiece, NotationCase>> {
protected:
    static void ExpectEvenRows(const char* when) {
        const auto faults = UnevenRows();
        std::string first;
        for (size_t i = 0; i < faults.size() && i < 6; ++i) first += faults[i] + "\n";
        EXPECT_TRUE(faults.empty()) << when << ": " << faults.size() << " of " << ScoreLastLine() / gVoiceCount + 1
                                    << " systems uneven:\n"
                                    << first;
    }
};

class DottedEndsOfMeasures : public miditest::MidiImportWorldTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(PlayedRows, NotesOfOneLengthGetTheSameSpareColumnsInEveryRow) {
    const auto& [piece, notation] = GetParam();
    StartScore(notation.notation);
    ASSERT_NO_FATAL_FAILURE(Import(played::PlayedPieceFile(piece)));
    ASSERT_EQ(gVoiceCount, static_cast<int32_t>(piece.voices.size()));
    ASSERT_GE(ScoreLastLine() / gVoiceCount + 1, 6) << "a piece of many systems";
    ExpectEvenRows("imported");
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    ExpectEvenRows("saved and opened again");
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PlayedRows,
    ::testing::Combine(::testing::ValuesIn(kPieces),
                       ::testing::Values(NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Measures of one voice in 4/4 that end with a dotted sixteenth after an eighth and a
// thirty-second, eight times over so that rows fill and end with one: the column before every
// barline, the row's last among them, stays empty, so that the dot stands clear of the barline
// and of the staff's end, in staff and numbered rows.
TEST_P(DottedEndsOfMeasures, StandAColumnClearOfTheBarline) {
    std::vector<std::pair<int, int>> notes;
    for (int m = 0; m < 16; ++m)
        for (const auto& [key, ticks] : std::vector<std::pair<int, int>>{{60, 480}, {62, 480}, {64, 480}, {65, 240}, {67, 60}, {69, 180}})
            notes.emplace_back(key + m % 3, ticks);
    StartScore(GetParam().notation);
    ASSERT_NO_FATAL_FAILURE(Import(miditest::Header(1, 1, played::kDivision) + miditest::Line(notes, 0)));
    ASSERT_EQ(gVoiceCount, 1);
    int32_t barlines = 0, rowEnds = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line) {
        const std::vector<Written> row = WrittenOf(line);
        for (size_t k = 1; k < row.size(); ++k) {
            if (row[k].length != 0) continue;
            ++barlines;
            if (row[k].column == gEndColumn - 1) ++rowEnds;
            const Written& before = row[k - 1];
            ASSERT_NE(before.length, 0);
            EXPECT_TRUE(before.dot) << "line " << line << " column " << before.column;
            EXPECT_GE(row[k].column - before.column, 2) << "line " << line << " column " << before.column;
        }
    }
    EXPECT_GE(barlines, 16);
    EXPECT_GE(rowEnds, 2) << "rows that end with a dotted sixteenth at their right edge";
}

INSTANTIATE_TEST_SUITE_P(Notations, DottedEndsOfMeasures,
                         ::testing::Values(NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::import_row_spacing
