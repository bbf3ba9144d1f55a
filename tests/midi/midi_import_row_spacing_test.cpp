// How an import fills its rows and shares a row's spare columns among its notes: a row holds
// the measures whose least room fits it, and its spare columns go over its beats, every voice of
// a system alike, so that notes of one written length stand equally apart in a row (within a
// column where whole columns fall evenly, else within two), a longer note never in fewer columns
// than a shorter one and no heap of empty columns after a barline, while every row but the last
// ends with its barline at its right edge.
//   - ShareRowSpareColumns on small rows: a row of quarters beside a measure of sixteenths, two
//     voices whose notes split each other's, thirty-seconds beside sixteenths and eighths, rows
//     given every count of spare columns (where whole columns fall evenly, within a column), and
//     whether the share of a quarter over thirty-seconds beside sixteenths kept its notes within
//     two columns;
//   - played pieces of real size imported as staff and numbered scores, one to four voices in
//     2/4, 3/4 and 4/4, with thirty-seconds and sixteenths beside eighths and quarters, counted
//     from the score as the import writes it and as it opens again after a save: the empty
//     columns after each inner barline, each note's room beyond the narrowest layout its
//     system's music allows, and rows that end a measure short though the next row's first
//     measure fits them.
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
#include "model/column_room.h"
#include "model/element_codes.h"
#include "model/staff_chord.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/staff_chord.h"
#include "model/untouched_rows.h"
#include "model/voices.h"
#include "support/page_systems.h"
#include "support/played_pieces.h"

namespace notarion::import_row_spacing {
namespace {

using miditest::NotationCase;
using played::PlayedPiece;

// The room of each note of a row: the columns its length takes and the spare columns the sharing
// gave it (its reach after the sharing less its reach before).
std::vector<int32_t> RoomOf(const std::vector<RowPlace>& narrow, const std::vector<RowPlace>& spread,
                            const std::vector<RowNote>& notes) {
    std::vector<int32_t> out;
    for (const RowNote& n : notes)
        out.push_back(n.columns + (spread[n.to].position - spread[n.from].position) -
                      (narrow[n.to].position - narrow[n.from].position));
    return out;
}

// What is uneven in the room of notes of the given lengths: lengths whose notes differ by more
// than `apart` columns, and longer notes in fewer columns than a shorter one.
std::vector<std::string> Unevenness(const std::vector<std::pair<int64_t, int32_t>>& lengthAndRoom,
                                    int32_t apart = 1) {
    std::map<int64_t, std::pair<int32_t, int32_t>> range;  // length -> least, most
    for (const auto& [length, room] : lengthAndRoom) {
        auto [it, added] = range.try_emplace(length, room, room);
        it->second.first = std::min(it->second.first, room);
        it->second.second = std::max(it->second.second, room);
    }
    std::vector<std::string> faults;
    int32_t shorter = -1000;
    int64_t shorterLength = 0;
    for (const auto& [length, r] : range) {
        if (r.second - r.first > apart)
            faults.push_back("notes of " + std::to_string(length) + " got " + std::to_string(r.first) + " to " +
                             std::to_string(r.second) + " columns");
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
// (at least one) and the empty columns `room` gives it, a barline after every `measure` ticks;
// the notes, narrow.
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
        const int32_t columns = std::max<int32_t>(static_cast<int32_t>(ticks[i] / 24), 1);
        position += columns + (i < room.size() ? room[i] : 0);
        row.notes.push_back({from, static_cast<uint32_t>(row.places.size()), columns});
        if (at % measure == 0) {
            row.places.push_back({at, position, true});
            ++position;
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

// A shared row against its narrow layout: its last place moves by all `spare` columns, nothing
// moves left or onto the place before it, notes of one length stand within a column of each
// other in room and a longer note never in fewer columns than a shorter one, and no inner
// barline has more than two spare columns after it. Returns the spare columns the notes got.
int32_t ExpectSharedOverBeats(const std::vector<RowPlace>& narrow, const std::vector<RowPlace>& spread,
                              const std::vector<RowNote>& notes, const std::vector<int64_t>& lengths, int32_t spare) {
    EXPECT_EQ(spread.back().position, narrow.back().position + spare);
    for (size_t e = 1; e < spread.size(); ++e) {
        const int32_t added = (spread[e].position - spread[e - 1].position) - (narrow[e].position - narrow[e - 1].position);
        EXPECT_GE(added, 0) << "place " << e;
        if (narrow[e - 1].bar && e + 1 < spread.size()) {
            EXPECT_LE(added, 2) << "after the barline at place " << e - 1;
        }
    }
    const std::vector<int32_t> room = RoomOf(narrow, spread, notes);
    std::vector<std::pair<int64_t, int32_t>> byLength;
    int32_t given = 0;
    for (size_t i = 0; i < room.size(); ++i) {
        byLength.emplace_back(lengths[i], room[i]);
        given += room[i] - notes[i].columns;
    }
    const auto faults = Unevenness(byLength);
    EXPECT_TRUE(faults.empty()) << faults.front();
    return given;
}

class SharedByTime : public ::testing::TestWithParam<ShareCase> {};

TEST_P(SharedByTime, NotesOfOneLengthGetEvenRoomAndTheLastBarlineEndsTheRow) {
    const ShareCase& c = GetParam();
    const OneVoiceRow narrow = RowOf(c.ticks, 384, c.room);
    std::vector<RowPlace> spread = narrow.places;
    EXPECT_TRUE(ShareRowSpareColumns(spread, narrow.notes, c.spare));
    const int32_t given = ExpectSharedOverBeats(narrow.places, spread, narrow.notes, narrow.lengths, c.spare);
    EXPECT_GT(given, c.spare / 2) << "most spare columns go to the notes";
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
        ShareCase{"OneMeasure", {48, 24, 24, 96, 192}, {}, 7},
        // Thirty-seconds and sixteenths take a column each: with less than a spare column a
        // sixteenth, a thirty-second gets none that a sixteenth goes without.
        ShareCase{"ThirtySecondsBesideSixteenthsAndEighths",
                  Join({{12, 12, 12, 12, 24, 24, 48, 48, 96, 96}, {24, 24, 24, 24, 12, 12, 12, 12, 24, 24, 48, 48, 96}}), {}, 6},
        ShareCase{"SixteenthRunsBesideEighths", Join({kSixteenths, {48, 48, 48, 48, 24, 24, 24, 24, 48, 48}}), {}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Two voices whose notes split each other's: a quarter above four sixteenths, a half above two
// quarters. Every moment of one voice stands where the same moment of the other does, and a
// quarter gets four times a sixteenth's spare columns, within one column.
TEST(ShareRowSpareColumns, VoicesOfASystemMoveTogether) {
    // Moments in sixteenths 0 1 2 3 4 8 12, the barline at 16.
    std::vector<RowPlace> narrow = {{0, 0, false},  {24, 1, false},  {48, 2, false},  {72, 3, false},
                                    {96, 4, false}, {192, 8, false}, {288, 12, false}, {384, 16, true}};
    // Voice 1: quarter, quarter, half; voice 2: four sixteenths, half, quarter.
    const std::vector<RowNote> voiceNotes = {{0, 4, 4}, {4, 5, 4}, {5, 7, 8}, {0, 1, 1}, {1, 2, 1},
                                             {2, 3, 1}, {3, 4, 1}, {4, 6, 8}, {6, 7, 4}};
    const std::vector<int64_t> lengths = {96, 96, 192, 24, 24, 24, 24, 192, 96};
    std::vector<RowPlace> spread = narrow;
    EXPECT_TRUE(ShareRowSpareColumns(spread, voiceNotes, 16));
    EXPECT_EQ(ExpectSharedOverBeats(narrow, spread, voiceNotes, lengths, 16), 32) << "each voice's notes get all 16";
    const std::vector<int32_t> room = RoomOf(narrow, spread, voiceNotes);
    EXPECT_EQ(room[0], 8) << "a quarter of a row sharing one column a sixteenth gets four, eight in all";
    EXPECT_EQ(room[3], 2);
}

// Rows of short notes beside longer ones given every count of spare columns from one to two a
// note: the notes stay even in room and no inner barline gets more than two of them.
TEST(ShareRowSpareColumns, EveryCountOfSpareColumnsGoesToTheBeats) {
    const std::vector<int64_t> rows[] = {
        Join({{24, 72, 48, 48, 96, 96}, {48, 48, 48, 24, 24, 96, 96}}),
        Join({{12, 12, 24, 48, 24, 24, 48, 48, 12, 12, 12, 12, 48, 48}, {24, 24, 24, 24, 96, 72, 24, 96}, kSixteenths}),
        Join({kSixteenths, {12, 12, 12, 12, 12, 12, 12, 12, 96, 48, 48, 96}, {36, 12, 48, 96, 192}})};
    for (const auto& ticks : rows) {
        const OneVoiceRow narrow = RowOf(ticks, 384);
        for (int32_t spare = 1; spare <= static_cast<int32_t>(ticks.size()) * 2; ++spare) {
            SCOPED_TRACE(spare);
            std::vector<RowPlace> spread = narrow.places;
            EXPECT_TRUE(ShareRowSpareColumns(spread, narrow.notes, spare));
            ExpectSharedOverBeats(narrow.places, spread, narrow.notes, narrow.lengths, spare);
        }
    }
}

// Measures of two voices in 4/4 where a quarter stands over eight thirty-seconds, each in a
// column of its own, and three quarters over twelve sixteenths: the row as narrow as they allow,
// its notes and their lengths.
struct ManyVoiceRow {
    std::vector<RowPlace> places;
    std::vector<RowNote> notes;
    std::vector<int64_t> lengths;
};
ManyVoiceRow QuarterOverThirtySeconds(int measures) {
    ManyVoiceRow row;
    int32_t position = 0;
    for (int m = 0; m < measures; ++m) {
        const int64_t at = m * 384;
        const auto first = static_cast<uint32_t>(row.places.size());
        for (int k = 0; k < 8; ++k) row.places.push_back({at + 12 * k, position++, false});
        for (int k = 0; k < 12; ++k) row.places.push_back({at + 96 + 24 * k, position++, false});
        row.places.push_back({at + 384, position++, true});
        for (uint32_t k = 0; k < 20; ++k) {
            row.notes.push_back({first + k, first + k + 1, 1});
            row.lengths.push_back(k < 8 ? 12 : 24);
        }
        for (uint32_t q = 0; q < 4; ++q) {
            row.notes.push_back({q == 0 ? first : first + 4 + 4 * q, first + 8 + 4 * q, 4});
            row.lengths.push_back(96);
        }
    }
    return row;
}

// The share says whether it kept the notes within two columns of each other, a longer note
// never narrower than a shorter one. A measure where a quarter stands over eight thirty-seconds
// beside twelve sixteenths cannot be so with 7 to 13 spare columns: the sixteenths must each get
// one before a thirty-second may (or it would stand wider than a sixteenth), so with fewer than
// twelve the quarter over the thirty-seconds gets none and the other three quarters two at most
// (six columns), and with twelve or thirteen the sixteenths take twelve, that quarter one at most
// and the others four each. Two such measures cannot with 15 to 27, two of them after the inner
// barline.
TEST(ShareRowSpareColumns, SaysWhetherItsNotesGotEvenRoom) {
    for (const int measures : {1, 2}) {
        const ManyVoiceRow narrow = QuarterOverThirtySeconds(measures);
        std::vector<int32_t> unevenAt;
        for (int32_t spare = 1; spare <= 40; ++spare) {
            SCOPED_TRACE(std::to_string(measures) + " measures, " + std::to_string(spare) + " spare columns");
            std::vector<RowPlace> spread = narrow.places;
            const bool even = ShareRowSpareColumns(spread, narrow.notes, spare);
            const std::vector<int32_t> room = RoomOf(narrow.places, spread, narrow.notes);
            std::vector<std::pair<int64_t, int32_t>> byLength;
            for (size_t i = 0; i < room.size(); ++i) byLength.emplace_back(narrow.lengths[i], room[i]);
            const auto faults = Unevenness(byLength, 2);
            EXPECT_EQ(even, faults.empty()) << (faults.empty() ? std::string("even") : faults.front());
            EXPECT_EQ(spread.back().position, narrow.places.back().position + spare);
            if (!even) unevenAt.push_back(spare);
        }
        std::vector<int32_t> band;
        for (int32_t spare = measures == 1 ? 7 : 15; spare <= (measures == 1 ? 13 : 27); ++spare) band.push_back(spare);
        EXPECT_EQ(unevenAt, band) << measures << " measures";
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
    int32_t signColumns = 0;  // the columns a staff chord's signs stand in
    bool flagUp = false;      // an unbeamed note of an eighth or shorter whose stem points up
};

// The note or rest columns and the barlines of a line, in order.
std::vector<Written> WrittenOf(int32_t line) {
    std::vector<Written> out;
    int64_t at = 0;
    for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
        if (!CellInGrid(column, line)) continue;
        if (miditest::IsPlainOrFinal(GetItemCode(column, line, kSlotBarline, kAttrCode))) out.push_back({column, at, 0, 0});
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
                w.flagUp = w.flagUp || (item->group == kGroupMarkNone && item->duration >= kDurationEighth &&
                                        LayerStemDirection(item->layer, item->stem) != kStemDown);
            }
        }
        if (!found || w.length == 0) continue;
        w.flag = w.flag && !beamed;
        w.signColumns = SignColumnsOfCell(column, line);
        w.flagUp = w.flagUp && !beamed;
        out.push_back(w);
        at += w.length;
    }
    return out;
}

// The columns of a system: each line's note or rest columns and barlines, where each moment's
// barline (0) and columns (1) stand, and where they would stand in the narrowest layout its
// music allows: each note at least its positions from the next column of its voice (or its
// barline), and the empty columns the room rule of model/column_room.h wants for signs, heads
// beside their stems, flags and dots there (before the barline for the signs of the note after
// it), as the import gives them.
struct SystemColumns {
    using Place = std::pair<int64_t, int>;
    std::vector<std::vector<Written>> lines;
    std::map<Place, int32_t> places, narrow;
    int32_t outOfStep = 0;  // moments that stand in different columns in different lines
};
SystemColumns ColumnsOfSystem(int32_t system) {
    SystemColumns c;
    const int32_t voices = gVoiceCount;
    const bool staff = IsStaffVoiceRow(0);
    for (int32_t v = 0; v < voices; ++v) {
        c.lines.push_back(WrittenOf(system * voices + v));
        for (const Written& w : c.lines.back()) {
            const auto [it, added] = c.places.try_emplace({w.at, w.length > 0 ? 1 : 0}, w.column);
            if (!added && it->second != w.column) ++c.outOfStep;
        }
    }
    // Each place as near the one before as the notes reaching it let it be.
    std::map<SystemColumns::Place, std::vector<std::pair<SystemColumns::Place, int32_t>>> reaches;
    for (size_t v = 0; v < c.lines.size(); ++v) {
        const auto& line = c.lines[v];
        const int32_t l = system * voices + static_cast<int32_t>(v);
        for (size_t k = 0; k + 1 < line.size(); ++k) {
            const Written& w = line[k];
            if (w.length == 0) continue;
            const Written& next = line[k + 1];
            const ColumnMarks marks = MarksOfColumn(w.column, l);
            int32_t least = w.positions;
            if (next.length > 0) {
                least += RoomAfterColumns(marks, MarksOfColumn(next.column, l), staff, w.positions);
            } else {
                if (w.positions == 1) least += RoomBeforeBarline(marks, staff);
                // The signs of the note right after the barline want their room before it.
                if (k + 2 < line.size() && line[k + 2].length > 0)
                    least += RoomAfterBarline(MarksOfColumn(line[k + 2].column, l), staff, w.positions);
            }
            reaches[{next.at, next.length > 0 ? 1 : 0}].push_back({{w.at, 1}, least});
        }
    }
    int32_t before = -1;
    for (const auto& [place, column] : c.places) {
        int32_t at = before + 1;
        for (const auto& [from, least] : reaches[place]) at = std::max(at, c.narrow[from] + least);
        c.narrow[place] = before = at;
    }
    return c;
}

// What an import's rows show of how they are filled and their room shared, counted over every
// system: inner barlines followed by more than two empty columns beyond those a sign needs
// (before the next note or rest of any line of the system), lengths whose notes differ by more
// than two columns in room (and the most any length's notes differ by), lengths with a note in
// fewer columns than a shorter note (the room of a note being the columns its length takes and
// the spare columns its row gave it: what a sign, flag or dot needs, or the notes of another
// voice, aside), rows but the last whose barline does not end them at their right edge, rows
// but the last that end a measure short (they and the next row's first measure, each as narrow
// as its music allows, fit the row), moments out of step between the lines of a system, and
// pages that cut a system.
struct RoomCounts {
    int32_t heaps = 0, uneven = 0, inverted = 0, rowEnds = 0, rowsShort = 0, outOfStep = 0, pagesCut = 0;
    int32_t unevenSystems = 0;  // the systems holding uneven lengths
    int32_t mostApart = 0;      // the most columns by which notes of one length differ in room
    std::vector<std::string> first;  // the first faults, to print
    void Fault(int32_t& count, const std::string& what) {
        ++count;
        if (first.size() < 6) first.push_back(what);
    }
};

// The systems of a piece whose lengths no share keeps within two columns, and the most their
// notes stand apart. In the seventh system of the four voices of runs in 4/4 a dotted sixteenth
// (one column) stands over three thirty-seconds of another voice, and the row's second measure
// runs twelve sixteenths under a half, with twelve spare columns in the staff row: a
// thirty-second given one would stand wider than the dotted sixteenth or a sixteenth unless
// every sixteenth got one, which takes all twelve and leaves the first measure's half none
// against the run's half four; with none for the thirty-seconds the dotted sixteenth and with it
// every sixteenth gets none, and the twelve columns go to the few eighths, quarters and halves
// over no shorter note, after the inner barline two at most, which puts the halves four columns
// apart, in the numbered row three.
struct WideRows {
    int32_t systems = 0, apart = 2;
};
WideRows WideRowsOf(const PlayedPiece& piece) {
    if (std::string(piece.name) == played::kFourVoicesOfRunsInFourFour.name) return {1, 4};
    return {};
}
// Nothing wrong but what `wide` allows.
bool NoneBut(const RoomCounts& c, const WideRows& wide) {
    return c.heaps + c.inverted + c.rowEnds + c.rowsShort + c.outOfStep + c.pagesCut == 0 &&
           c.unevenSystems <= wide.systems && c.mostApart <= wide.apart;
}
void PrintTo(const RoomCounts& c, std::ostream* os) {
    *os << c.heaps << " heaps after barlines, " << c.uneven << " uneven lengths in " << c.unevenSystems
        << " systems (at most " << c.mostApart << " columns apart), " << c.inverted << " longer notes in fewer columns, " << c.rowEnds
        << " rows short of their edge, " << c.rowsShort << " rows a measure short, " << c.outOfStep
        << " moments out of step, " << c.pagesCut << " pages cutting a system";
    for (const std::string& f : c.first) *os << "\n  " << f;
}
// The columns the first measure of a system takes as narrow as its music allows, its barline
// with it (0 where the system holds no barline, a piece of a measure wider than a row).
int32_t FirstMeasureColumns(SystemColumns& c) {
    for (const auto& [place, column] : c.places)
        if (place.second == 0) return c.narrow[place] + 1;
    return 0;
}
RoomCounts CountRoom() {
    RoomCounts counts;
    const int32_t systems = ScoreLastLine() / gVoiceCount + 1;
    std::vector<SystemColumns> columns;
    for (int32_t s = 0; s < systems; ++s) columns.push_back(ColumnsOfSystem(s));
    for (int32_t s = 0; s < systems; ++s) {
        const std::string system = "system " + std::to_string(s + 1) + ": ";
        SystemColumns& c = columns[static_cast<size_t>(s)];
        if (c.outOfStep > 0) counts.Fault(counts.outOfStep, system + std::to_string(c.outOfStep) + " moments");
        if (c.places.empty()) continue;
        for (auto it = std::next(c.places.begin()); it != c.places.end(); ++it) {
            const auto next = std::next(it);
            if (it->first.second != 0 || next == c.places.end()) continue;
            const int32_t empty = (next->second - it->second) - (c.narrow[next->first] - c.narrow[it->first]);
            if (empty > 2)
                counts.Fault(counts.heaps, system + std::to_string(empty) + " empty columns after the barline in column " +
                                               std::to_string(it->second));
        }
        if (s + 1 < systems)
            for (const auto& line : c.lines)
                if (line.empty() || line.back().length != 0 || line.back().column != gEndColumn - 1) {
                    counts.Fault(counts.rowEnds, system + "ends in column " +
                                                     std::to_string(line.empty() ? 0 : line.back().column));
                    break;
                }
        // The row's columns, from its first to its last barline's at the staff's end, against
        // its music and the next row's first measure, each as narrow as it allows.
        if (s + 1 < systems) {
            const int32_t row = gEndColumn - c.places.begin()->second;
            const int32_t held = c.narrow.rbegin()->second + 1;
            int32_t next = FirstMeasureColumns(columns[static_cast<size_t>(s) + 1]);
            // Joined to this row, the next row's first notes want their signs' room before the
            // barline between them.
            int32_t signs = 0;
            const SystemColumns& after = columns[static_cast<size_t>(s) + 1];
            for (size_t v = 0; v < c.lines.size() && v < after.lines.size(); ++v) {
                const auto lastNote = std::find_if(c.lines[v].rbegin(), c.lines[v].rend(),
                                                   [](const Written& w) { return w.length > 0; });
                const auto firstNote = std::find_if(after.lines[v].begin(), after.lines[v].end(),
                                                    [](const Written& w) { return w.length > 0; });
                if (lastNote == c.lines[v].rend() || firstNote == after.lines[v].end()) continue;
                const int32_t line = (s + 1) * gVoiceCount + static_cast<int32_t>(v);
                signs = std::max(signs, RoomAfterBarline(MarksOfColumn(firstNote->column, line), IsStaffVoiceRow(0),
                                                         lastNote->positions));
            }
            if (next > 0) next += signs;
            if (next > 0 && held + next <= row)
                counts.Fault(counts.rowsShort, system + "holds " + std::to_string(held) + " of its " +
                                                   std::to_string(row) + " columns, the next row's first measure " +
                                                   std::to_string(next));
        }
        std::vector<std::pair<int64_t, int32_t>> byLength;
        for (const auto& line : c.lines)
            for (size_t k = 0; k + 1 < line.size(); ++k) {
                const Written& w = line[k];
                if (w.length == 0) continue;
                const SystemColumns::Place from{w.at, 1}, to{line[k + 1].at, line[k + 1].length > 0 ? 1 : 0};
                const int32_t spare = (c.places[to] - c.places[from]) - (c.narrow[to] - c.narrow[from]);
                byLength.emplace_back(w.length, w.positions + spare);
            }
        bool uneven = false;
        for (const std::string& fault : Unevenness(byLength, 2)) {
            uneven = uneven || fault.rfind("notes of", 0) == 0;
            counts.Fault(fault.rfind("notes of", 0) == 0 ? counts.uneven : counts.inverted, system + fault);
        }
        if (uneven) ++counts.unevenSystems;
        std::map<int64_t, std::pair<int32_t, int32_t>> range;  // length -> least, most
        for (const auto& [length, room] : byLength) {
            auto [it, added] = range.try_emplace(length, room, room);
            it->second = {std::min(it->second.first, room), std::max(it->second.second, room)};
        }
        for (const auto& [length, r] : range) counts.mostApart = std::max(counts.mostApart, r.second - r.first);
    }
    for (const std::string& cut : PagesCuttingSystems("")) counts.Fault(counts.pagesCut, cut);
    return counts;
}


const PlayedPiece kPieces[] = {played::kTwoPianoStaves,
                               played::kFourStaves,
                               played::kFugueWithAPickup,
                               played::kWaltzOfRolledChords,
                               played::kOneVoiceOfSixteenthRuns,
                               played::kQuartersBesideSixteenthRuns,
                               played::kThirtySecondsInOneVoice,
                               played::kThirtySecondsOverEighthsInTwoFour,
                               played::kThreeVoicesOfRunsInThreeFour,
                               played::kFourVoicesOfRunsInFourFour,
                               played::kTwoVoicesOfDottedRunsInTwoFour,
                               played::kOneVoiceOfDottedRunsInFourFour};

class PlayedRows : public miditest::MidiImportWorldTest,
                   public ::testing::WithParamInterface<std::tuple<PlayedPiece, NotationCase>> {};

class DottedEndsOfMeasures : public miditest::MidiImportWorldTest, public ::testing::WithParamInterface<NotationCase> {};

// Every row holds the measures that fit it and shares its room over its beats: no heap of empty
// columns after an inner barline, notes of one length within two columns of each other in room
// (but where no share can, WideRowsOf), a longer note never in fewer columns than a shorter one;
// rows end at their right edge, none a measure short, voices in step, whole systems on every
// page. Imported, and opened again after a save, the score playing the same notes.
TEST_P(PlayedRows, ShareTheirRoomOverTheirBeats) {
    const auto& [piece, notation] = GetParam();
    StartScore(notation.notation);
    ASSERT_NO_FATAL_FAILURE(Import(played::PlayedPieceFile(piece)));
    ASSERT_EQ(gVoiceCount, static_cast<int32_t>(piece.voices.size()));
    ASSERT_GE(ScoreLastLine() / gVoiceCount + 1, 6) << "a piece of many systems";
    const WideRows wide = WideRowsOf(piece);
    const RoomCounts imported = CountRoom();
    EXPECT_TRUE(NoneBut(imported, wide)) << "imported: " << ::testing::PrintToString(imported);
    const std::vector<miditest::Sounding> notes = miditest::NotesOfBytes(Export());
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    const RoomCounts reopened = CountRoom();
    EXPECT_TRUE(NoneBut(reopened, wide)) << "saved and opened again: " << ::testing::PrintToString(reopened);
    EXPECT_EQ(miditest::FirstDifference(miditest::NotesOfBytes(Export()), notes), "");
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

// The same measures, then a last measure cut short (the piece ends inside it, so no barline of
// its own follows its last note) of up to fourteen sixteenths and a dotted sixteenth, which bring
// that last note to the last row's end (eight after six measures in staff, thirteen in numbered
// rows) or the last measure to a row of its own: the column before the final barline, which a
// save puts at the row's end, stays empty, so that the dot stands clear of it.
TEST_P(DottedEndsOfMeasures, TheLastStandsAColumnClearOfTheFinalBarline) {
    for (int measures : {6, 7}) {
        for (int sixteenths = 0; sixteenths <= 14; ++sixteenths) {
            SCOPED_TRACE(std::to_string(measures) + " measures, " + std::to_string(sixteenths) + " sixteenths");
            std::vector<std::pair<int, int>> notes;
            for (int m = 0; m < measures; ++m)
                for (const auto& [key, ticks] : std::vector<std::pair<int, int>>{{60, 480}, {62, 480}, {64, 480}, {65, 240}, {67, 60}, {69, 180}})
                    notes.emplace_back(key + m % 3, ticks);
            for (int k = 0; k < sixteenths; ++k) notes.emplace_back(60 + k % 5, 120);
            notes.emplace_back(67, 180);
            StartScore(GetParam().notation);
            ASSERT_NO_FATAL_FAILURE(Import(miditest::Header(1, 1, played::kDivision) + miditest::Line(notes, 0)));
            const int32_t last = ScoreLastLine();
            int32_t lastNote = 0;
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
                if (CellInGrid(column, last) && CellHasNote(column, last)) lastNote = column;
            ASSERT_NE(lastNote, 0);
            const int32_t finalBarline = ColumnTakingFinalBarline(FirstLineOfSystem(last));
            EXPECT_GE(finalBarline - lastNote, 2) << "the last note at column " << lastNote << ", the final barline at "
                                                   << finalBarline;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, DottedEndsOfMeasures,
                         ::testing::Values(NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::import_row_spacing

