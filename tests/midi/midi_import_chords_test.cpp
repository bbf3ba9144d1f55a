// Chords and strikes off the grid imported through "调入MIDI": the score plays the same after a
// save and reopen, velocities included, and each strike is written where it is heard.
//   - A key struck again while it sounds, drawn into one chord with its first strike, is one
//     tone of the chord; the voice stays on its beats and the report names the doubled key.
//   - A numbered chord of six tones or more keeps its length: the five tones written last as
//     long as the chord, and the report says how many were left out.
//   - A roll wider than a thirty-second: every tone struck a thirty-second or more after its
//     first is written at the thirty-second nearest it; one struck within the first
//     thirty-second on a thirty-second after the first tone's point, or near one (a 48th of a
//     beat), there, the others with the first tone. A chord struck a little before a barline or
//     beat with one tone exactly on it is one chord there. The same performance comes in as the
//     same score at every division.
//   - A strike exactly halfway between two grid points goes to the one on the coarser grid (a
//     beat before an eighth, before a sixteenth, before a thirty-second).
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "texts/midi_file_texts.h"

namespace notarion::import_chords {
namespace {

using miditest::FileNote;
using miditest::NotationCase;

constexpr int64_t kExport = 96;  // the export's ticks a beat

// A note of MIDI bytes: track, key, strike and release in the file's ticks, and the velocity of
// its strike.
struct Heard {
    size_t track;
    int key;
    int64_t on, off;
    int velocity;
    bool operator<(const Heard& o) const {
        return std::tie(track, on, key, off, velocity) < std::tie(o.track, o.on, o.key, o.off, o.velocity);
    }
    bool operator==(const Heard& o) const { return !(*this < o) && !(o < *this); }
};

std::vector<Heard> HeardOf(const std::string& bytes) {
    std::vector<Heard> out;
    const MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value());
    if (!r.data) return out;
    size_t track = 0;
    for (const auto& t : r.data->tracks) {
        if (!t.hasNotes) continue;
        std::map<int, std::vector<std::pair<int64_t, int>>> sounding;
        for (const auto& e : t.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[e.音高];
            if (e.类别 == 1) {
                starts.emplace_back(e.tick, e.力度);
            } else if (!starts.empty()) {
                out.push_back({track, e.音高, starts.front().first, e.tick, starts.front().second});
                starts.erase(starts.begin());
            }
        }
        ++track;
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string Text(const std::vector<Heard>& notes) {
    std::string s;
    for (const auto& n : notes)
        s += std::to_string(n.track) + ": " + std::to_string(n.key) + " " + std::to_string(n.on) + "-" +
             std::to_string(n.off) + " v" + std::to_string(n.velocity) + "\n";
    return s;
}

// The first note where two exports part, or their counts: "" when they agree (thousands of
// notes make a report too large to print whole).
std::string FirstDifference(const std::vector<Heard>& a, const std::vector<Heard>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a[i] == b[i])) return "note " + std::to_string(i) + ": " + Text({a[i]}) + " against " + Text({b[i]});
    if (a.size() != b.size()) return std::to_string(a.size()) + " notes against " + std::to_string(b.size());
    return "";
}

// The notes of one track as "key on-off" lines, without velocities.
std::string Times(const std::vector<Heard>& notes) {
    std::string s;
    for (const auto& n : notes)
        s += std::to_string(n.key) + " " + std::to_string(n.on) + "-" + std::to_string(n.off) + "\n";
    return s;
}

// A tone of a numbered cell: degree, octave and accidental.
using Tone = std::tuple<int32_t, int32_t, int32_t>;
// The tones of the note columns of a numbered line, in order, each with the tones that start a
// tie and those that end one.
struct NoteColumn {
    int32_t column;
    std::vector<Tone> tones, heads, tails;
};
std::vector<NoteColumn> NoteColumns(int32_t line) {
    std::vector<NoteColumn> columns;
    for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
        NoteColumn c{column, {}, {}, {}};
        for (int32_t slot : kChordSlots) {
            if (!CellInGrid(column, line) || GetItemCode(column, line, slot, kAttrCode) != kCodeJianpuNote) continue;
            const Tone tone{GetItemAttr(column, line, slot, kAttrPitch), GetItemAttr(column, line, slot, kAttrOctave),
                            GetItemAttr(column, line, slot, kAttrAccidental)};
            if (std::get<0>(tone) == 0 || std::get<0>(tone) == 128) continue;
            c.tones.push_back(tone);
            const std::u16string text(GetItemText(column, line, slot, kAttrText));
            if (JianpuArcMarkNames(text, u"延音头")) c.heads.push_back(tone);
            if (JianpuArcMarkNames(text, u"延音尾")) c.tails.push_back(tone);
        }
        for (auto* list : {&c.tones, &c.heads, &c.tails}) std::sort(list->begin(), list->end());
        if (!c.tones.empty()) columns.push_back(c);
    }
    return columns;
}

// Every numbered chord of line 0 holds each tone once, and a chord whose tones start ties is
// held on by the next note column with the same tones, each ending its tie there or tied on.
void ExpectTiedChordsHeldOn() {
    const std::vector<NoteColumn> columns = NoteColumns(0);
    for (size_t i = 0; i < columns.size(); ++i) {
        const NoteColumn& c = columns[i];
        EXPECT_EQ(std::adjacent_find(c.tones.begin(), c.tones.end()), c.tones.end())
            << "a tone twice in column " << c.column;
        if (c.heads.empty()) continue;
        EXPECT_EQ(c.heads, c.tones) << "every tone of the chord in column " << c.column << " starts its tie";
        ASSERT_LT(i + 1, columns.size()) << "the chord in column " << c.column << " is tied on";
        EXPECT_EQ(columns[i + 1].tones, c.tones) << "the chord in column " << c.column << " is held on";
        // A piece in the middle of a tie chain carries no mark.
        EXPECT_TRUE(columns[i + 1].tails.empty() || columns[i + 1].tails == c.tones)
            << "the chord in column " << c.column << " ends its ties in every tone";
    }
}

class MidiImportChordsTest : public miditest::MidiImportWorldTest {
protected:
    // Whether the import's report holds the text.
    bool Reported(MidiText text, std::u16string_view count) const {
        const std::u16string wanted = MidiFileText(text, count);
        for (const auto& box : boxes.boxes.shown)
            if (box.text.find(wanted) != std::u16string::npos) return true;
        return false;
    }
    std::string Report() const {
        std::u16string all;
        for (const auto& box : boxes.boxes.shown) all += box.text + u"\n";
        return QString::fromStdU16String(all).toStdString();
    }
    // Imports the file into a score of the notation, and the notes its export holds right after
    // the import, which the score saved and opened again must export the same.
    std::vector<Heard> ImportSaveAndReopen(int notation, const std::string& file) {
        StartScore(notation);
        Import(file);
        const std::vector<Heard> imported = HeardOf(Export());
        SaveAndReopen();
        EXPECT_EQ(FirstDifference(HeardOf(Export()), imported), "") << "after save and reopen";
        return imported;
    }
};

// --- Notes beyond the staff under a one-note octave mark -------------------------------------

// A key below the staff is written an octave higher under a downward mark, which the import puts
// under its note; one above it an octave lower under an upward mark, over its note: alone and in
// a chord, each followed by a plain note, the keys of the file before and after save and reopen.
TEST_F(MidiImportChordsTest, KeysUnderAOneNoteOctaveMarkSoundAsTheFileHasThemAfterSaveAndReopen) {
    const std::vector<std::vector<int>> columns = {{30}, {60}, {30, 50}, {60}, {96}, {60}, {76, 96}, {60}};
    std::vector<FileNote> notes;
    std::string expected;
    for (size_t i = 0; i < columns.size(); ++i) {
        const int64_t on = 480 * static_cast<int64_t>(i);
        for (const int key : columns[i]) {
            notes.push_back({key, on, on + 480});
            expected += std::to_string(key) + " " + std::to_string(on / 480 * kExport) + "-" +
                        std::to_string((on / 480 + 1) * kExport) + "\n";
        }
    }
    for (const NotationCase notation : {NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}}) {
        SCOPED_TRACE(notation.name);
        const std::vector<Heard> imported = ImportSaveAndReopen(notation.notation, miditest::NotesFile(480, {notes}));
        EXPECT_EQ(Times(imported), expected);
    }
}

// A staff chord held a quarter and a sixteenth, in a voice of high notes (a treble staff), is
// written tied; its continuation holds the notes its head holds, with their octave marks, and
// their accidentals where a barline stands between them (in the head's measure the head's
// accidental holds). The tone the chord's length comes from (struck last) may be one the head
// left out: a key below the staff written an octave higher where a tone of the chord stands
// already. It stays out of the continuation too, and its octave mark takes no place from a tied
// tone there: every tone the head holds sounds the chord's whole length, after save and reopen
// as well. Struck on the first beat, and on the fourth so that the tie crosses the barline.
TEST_F(MidiImportChordsTest, AStaffChordTiedOnHoldsTheTonesItsHeadHolds) {
    const std::vector<std::vector<int>> chords = {
        {40, 36, 28},                      // E2, C2, then E1, which E2's position and C2's mark take
        {43, 40, 36, 31, 28},              // the same below G2
        {53, 50, 47, 43, 40, 37, 33, 28},  // and below F3, C sharp 2 where E1's mark would go
        {96, 88, 85, 100},                 // above the staff, under upward marks, C sharp 6 among them
    };
    for (const std::vector<int>& chord : chords) {
        for (const int64_t start : {0, 1440}) {
            SCOPED_TRACE(testing::PrintToString(chord) + " from tick " + std::to_string(start));
            std::vector<FileNote> notes;
            for (const int key : chord) notes.push_back({key, start, start + 600});  // 1¼ beats
            for (int i = 0; i < 6; ++i)
                notes.push_back({chord.front() < 60 ? 84 : 36, start + 600 + 360 * i, start + 960 + 360 * i});
            const std::vector<Heard> imported = ImportSaveAndReopen(kVoiceStaff, miditest::NotesFile(480, {notes}));
            int tones = 0;
            for (const Heard& n : imported) {
                if (n.on != start / 5) continue;
                ++tones;
                EXPECT_EQ(n.off, start / 5 + kExport * 5 / 4) << "key " << n.key;
            }
            EXPECT_GE(tones, 2);
            // The head and its continuation: the first two columns of line 0 that hold notes.
            std::vector<std::vector<std::tuple<int, int, int>>> columns;  // slot, code, accidental
            for (int l = 0; l <= ScoreLastLine() && columns.size() < 2; ++l) {
                for (int c = gFirstNoteColumn; c < gEndColumn && columns.size() < 2; ++c) {
                    std::vector<std::tuple<int, int, int>> items;
                    bool note = false;
                    for (int slot = kSlotStaffTop; slot <= kSlotStaffBottom; ++slot) {
                        const int code = GetItemCode(c, l, slot, 0);
                        const bool isNote = code == kCodeStaffNote && GetItemAttr(c, l, slot, 3) == 1;
                        if (!isNote && code != kCodeOctaveUpOne && code != kCodeOctaveDownOne) continue;
                        note = note || isNote;
                        items.emplace_back(slot, code, GetItemAttr(c, l, slot, 5));
                    }
                    if (note) columns.push_back(items);
                }
            }
            ASSERT_EQ(columns.size(), 2u);
            if (start == 0) {
                for (auto& item : columns[0]) std::get<2>(item) = 0;
            }
            EXPECT_EQ(columns[1], columns[0]);
        }
    }
}

// --- A key struck twice inside a chord ---------------------------------------------------------

// At 480 ticks a beat: C2+A3 struck at 0.52 beat for 0.12, C2+G3 at 0.594 (well between two
// thirty-seconds: a strike near the thirty-second after the first one's would be a chord of its
// own) held to 1.885, then D2 E2 F2 G2 A2 quarters from 1.885. The two strikes are one chord on
// the eighth after the first beat, C2 in it once, held to 1.875 beats, where D2 starts.
TEST_F(MidiImportChordsTest, AKeyStruckTwiceInAChordIsOneToneAndTheVoiceStaysOnItsBeats) {
    for (const NotationCase notation : {NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}}) {
        SCOPED_TRACE(notation.name);
        boxes.boxes.shown.clear();
        std::vector<FileNote> notes = {{36, 250, 307}, {57, 250, 307}, {36, 285, 905}, {55, 285, 905}};
        const int later[] = {38, 40, 41, 43, 45};
        for (int i = 0; i < 5; ++i) notes.push_back({later[i], 905 + 480 * i, 905 + 480 * (i + 1)});
        const std::vector<Heard> imported = ImportSaveAndReopen(notation.notation, miditest::NotesFile(480, {notes}));
        EXPECT_EQ(Times(imported),
                  "36 48-180\n55 48-180\n57 48-180\n38 180-276\n40 276-372\n41 372-468\n43 468-564\n45 564-660\n");
        if (notation.notation == kVoiceJianpu) {
            EXPECT_TRUE(Reported(MidiText::ChordKeyDoubled, u"1")) << Report();
            ExpectTiedChordsHeldOn();
        }
        else
            EXPECT_TRUE(Reported(MidiText::StaffPositionShared, u"1")) << Report();
    }
}

// A lone key struck again while it sounds, less than a thirty-second later, after a quarter
// and before the note that ends the beat: the chord the two strikes make holds the key once,
// written as long as the strike lasts (not with the no length of a chord's earlier tone), and
// the voice stays on its beats. At 24 and 480 ticks a beat, a sixteenth and an eighth.
TEST_F(MidiImportChordsTest, ALoneKeyStruckAgainWhileItSoundsKeepsItsLength) {
    struct Case {
        int division;
        int64_t length;  // the struck key's, in the file's ticks
    };
    for (const Case c : {Case{24, 6}, Case{24, 12}, Case{480, 120}, Case{480, 240}}) {
        for (const NotationCase notation : {NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}}) {
            SCOPED_TRACE(std::string(notation.name) + " at " + std::to_string(c.division) + " for " +
                         std::to_string(c.length));
            boxes.boxes.shown.clear();
            const int64_t d = c.division, again = d / 12;  // under a thirty-second after the strike
            const std::vector<FileNote> notes = {
                {60, 0, d}, {81, d, d + c.length}, {81, d + again, d + c.length}, {62, d + c.length, 2 * d}, {64, 2 * d, 3 * d}};
            const std::vector<Heard> imported = ImportSaveAndReopen(notation.notation, miditest::NotesFile(c.division, {notes}));
            const int64_t end = (c.division + c.length) * kExport / c.division;
            EXPECT_EQ(Times(imported), "60 0-96\n81 96-" + std::to_string(end) + "\n62 " + std::to_string(end) +
                                           "-192\n64 192-288\n");
            if (notation.notation == kVoiceJianpu) {
                EXPECT_TRUE(Reported(MidiText::ChordKeyDoubled, u"1")) << Report();
            }
        }
    }
}

// A performed file of four voices at 480 ticks a beat, from a fixed seed: strikes a few ticks
// off the beat, chords of one to seven tones, keys struck again while they sound (a chord holding
// a key twice), rolls, notes released early and held into the next, chords held over barlines.
std::string PerformedChordsFile(int measures, uint32_t seed) {
    uint32_t state = seed;
    const auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 8) % static_cast<uint32_t>(range));
    };
    constexpr int64_t D = 480;
    std::vector<std::vector<FileNote>> tracks(4);
    for (size_t v = 0; v < tracks.size(); ++v) {
        const int low = 40 + 8 * static_cast<int>(v);
        int64_t at = 0;
        while (at < measures * 4 * D) {
            const int64_t length = D / 4 * (1 + next(8));  // a sixteenth to two beats
            const int64_t start = std::max<int64_t>(0, at + next(31) - 15);
            const int64_t end = next(3) == 0 ? at + length + next(120) : at + length - next(40);
            const int tones = next(6) == 0 ? 6 + next(2) : 1 + next(3);
            const int64_t roll = next(4) == 0 ? 10 + next(110) : 0;  // the chord's tones struck apart
            int key = low + next(12);
            std::vector<int> keys;
            for (int i = 0; i < tones; ++i, key += 2 + next(4)) {
                const int64_t on = start + roll * i / std::max(1, tones - 1);
                tracks[v].push_back({key, on, std::max(end, on + 20), 50 + next(70)});
                keys.push_back(key);
            }
            // A key of the chord struck again while it sounds, a little later.
            if (next(3) == 0 && length >= D / 2) {
                const int64_t again = start + 20 + next(80);
                const int key = keys[static_cast<size_t>(next(tones))];
                tracks[v].push_back({key, again, std::max(end, again + 20), 50 + next(70)});
            }
            at += length;
        }
    }
    return miditest::NotesFile(static_cast<int>(D), tracks);
}

class PerformedChords : public MidiImportChordsTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(PerformedChords, ThePerformedFileExportsTheSameAfterSaveAndReopen) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        const std::vector<Heard> imported = ImportSaveAndReopen(GetParam().notation, PerformedChordsFile(40, seed));
        EXPECT_GT(imported.size(), 4u * 40u * 4u);
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, PerformedChords,
                         ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}),
                         [](const auto& info) { return std::string(info.param.name); });

// The items of every note cell of the score that holds more than one, as slot and element code
// in the order of the cell: playback and the export read a cell's items in that order.
using CellOrder = std::tuple<int32_t, int32_t, std::vector<std::pair<int32_t, int32_t>>>;
std::vector<CellOrder> CellOrders() {
    std::vector<CellOrder> cells;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line) || ReadItemCount(column, line) < 2) continue;
            std::vector<std::pair<int32_t, int32_t>> items;
            for (int32_t n = 1; n <= ReadItemCount(column, line); ++n)
                items.emplace_back(GetItemSlot(column, line, n), GetItemCode(column, line, n, ByNumber(kAttrCode)));
            cells.emplace_back(column, line, items);
        }
    return cells;
}

// Whether a cell's items stand slot by slot upward, as a save stores them: a one-note octave mark
// below a staff note after that note, one above it before it.
bool InSavedOrder(const std::vector<std::pair<int32_t, int32_t>>& items) {
    return std::is_sorted(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// An imported chord's items stand in the order a save stores them, so that the score reads the
// same before the save and after it is opened again, item for item: performed chords, and keys
// under one-note octave marks, alone and in chords.
TEST_P(PerformedChords, ChordItemsStandInTheOrderASaveKeeps) {
    std::vector<FileNote> marked;
    const std::vector<std::vector<int>> columns = {{30}, {60}, {30, 50}, {60}, {96}, {60}, {76, 96}, {50, 30, 96}};
    for (size_t i = 0; i < columns.size(); ++i)
        for (const int key : columns[i])
            marked.push_back({key, 480 * static_cast<int64_t>(i), 480 * static_cast<int64_t>(i + 1)});
    // The downward marks the file's staff import writes, where the case counts them: one for
    // each key 30 (a numbered row has no such marks).
    const bool staff = GetParam().notation == kVoiceStaff;
    const std::tuple<const char*, std::string, int> files[] = {
        {"performed", PerformedChordsFile(40, 1), -1},
        {"octave marks", miditest::NotesFile(480, {marked}), staff ? 3 : 0},
    };
    for (const auto& [name, file, downMarks] : files) {
        SCOPED_TRACE(name);
        StartScore(GetParam().notation);
        Import(file);
        const std::vector<CellOrder> imported = CellOrders();
        EXPECT_FALSE(imported.empty());
        if (downMarks >= 0) {
            int marks = 0;
            for (const auto& cell : imported)
                for (const auto& item : std::get<2>(cell)) marks += item.second == kCodeOctaveDownOne ? 1 : 0;
            EXPECT_EQ(marks, downMarks);
        }
        for (const auto& [column, line, items] : imported)
            EXPECT_TRUE(InSavedOrder(items)) << "the cell of column " << column << ", line " << line;
        SaveAndReopen();
        EXPECT_EQ(CellOrders(), imported);
    }
}

// --- Numbered chords with keys beyond the table ----------------------------------------------------

// At 384 ticks a beat, numbered, in C: a quarter, then a chord whose tones are listed (and struck)
// in the order given, two or three of them keys more than three octaves below middle C, which
// come in as rests, held a dotted sixteenth, a dotted eighth or a double-dotted
// quarter, then a quarter struck as the chord is released. The tones written keep the chord's dotted length,
// before and after a save and reopen: the two rests are one tone of the chord, and the tone
// whose slot that leaves empty keeps its dots.
TEST_F(MidiImportChordsTest, ANumberedChordWithKeysBeyondTheTableKeepsItsDottedLength) {
    const std::vector<std::vector<int>> chords = {{23, 21, 76}, {21, 23, 76}, {76, 23, 21}, {23, 21, 64, 76}, {19, 23, 21, 71}};
    for (const std::vector<int>& keys : chords)
        for (const int64_t length : {int64_t{144}, int64_t{288}, int64_t{672}}) {
            SCOPED_TRACE(testing::PrintToString(keys) + " for " + std::to_string(length));
            std::vector<FileNote> notes = {{60, 0, 384}};
            for (const int key : keys) notes.push_back({key, 384, 384 + length});
            notes.push_back({62, 384 + length, 768 + length});
            const std::vector<Heard> imported = ImportSaveAndReopen(kVoiceJianpu, miditest::NotesFile(384, {notes}));
            int inRange = 0;
            for (const Heard& n : imported) {
                if (n.key < 40 || n.on != kExport) continue;
                ++inRange;
                EXPECT_EQ(n.off, kExport + length / 4) << n.key;
            }
            EXPECT_EQ(inRange, static_cast<int>(std::count_if(keys.begin(), keys.end(), [](int k) { return k >= 40; })));
        }
}

// --- Chords of six tones or more -----------------------------------------------------------------

// At 96 ticks a beat in 4/4: a chord of C major tones from C3 up, as long as the case says, then
// C4 to the barline and a C4 whole note. The numbered chord writes its first five tones, each as
// long as the chord.
struct BigChord {
    int tones;
    int64_t length;  // ticks
};
void PrintTo(const BigChord& c, std::ostream* os) { *os << c.tones << " tones for " << c.length; }

class BigChords : public MidiImportChordsTest, public ::testing::WithParamInterface<BigChord> {};

TEST_P(BigChords, TheTonesKeptLastAsLongAsTheChord) {
    const BigChord c = GetParam();
    static const int kKeys[] = {48, 52, 55, 60, 64, 67, 72, 76};
    std::vector<FileNote> notes;
    for (int i = 0; i < c.tones; ++i) notes.push_back({kKeys[i], 0, c.length});
    const int64_t bar = (c.length / 384 + 1) * 384;
    notes.push_back({60, c.length, bar});
    notes.push_back({60, bar, bar + 384});
    const std::vector<Heard> imported = ImportSaveAndReopen(kVoiceJianpu, miditest::NotesFile(96, {notes}));
    std::string expected;
    const std::string chord = " 0-" + std::to_string(c.length) + "\n";
    for (int i = 0; i < 5; ++i) expected += std::to_string(kKeys[i]) + chord;
    expected += "60 " + std::to_string(c.length) + "-" + std::to_string(bar) + "\n";
    expected += "60 " + std::to_string(bar) + "-" + std::to_string(bar + 384) + "\n";
    std::vector<Heard> sorted = imported;
    std::sort(sorted.begin(), sorted.end(), [](const Heard& a, const Heard& b) {
        return std::tie(a.on, a.key) < std::tie(b.on, b.key);
    });
    EXPECT_EQ(Times(sorted), expected);
    ExpectTiedChordsHeldOn();
    EXPECT_TRUE(Reported(MidiText::ChordNotesDropped, QString::number(c.tones - 5).toStdU16String())) << Report();
}

INSTANTIATE_TEST_SUITE_P(Chords, BigChords,
                         ::testing::Values(BigChord{6, 192}, BigChord{6, 96}, BigChord{7, 144}, BigChord{7, 240},
                                           BigChord{8, 288}, BigChord{8, 48}, BigChord{6, 336}),
                         [](const auto& info) {
                             return std::to_string(info.param.tones) + "_tones_" + std::to_string(info.param.length);
                         });

// --- Rolls wider than a thirty-second ------------------------------------------------------------

// Ticks of a file of `division` ticks a beat for `ticks` at 480 a beat, rounded: the same
// performance at another division.
int64_t At(int division, int64_t ticks) { return (ticks * division + 240) / 480; }

// The thirty-second nearest `t` ticks (of a file of `g` ticks a thirty-second) after a beat, in
// thirty-seconds; exactly halfway between two, the even one (on the coarser grid).
int64_t NearestThirtySecond(int64_t t, int64_t g) {
    const int64_t k = t / g, r = t % g;
    if (2 * r < g) return k;
    if (2 * r > g) return k + 1;
    return k % 2 == 0 ? k : k + 1;
}

class Rolls : public MidiImportChordsTest,
              public ::testing::WithParamInterface<std::tuple<int, bool, NotationCase>> {};

// Rolls of three to six tones from beat 1, after a quarter, struck at steps of 40 to 70 ticks at
// 480 a beat (the same share of a beat at the other divisions), evenly and unevenly, every tone
// held to a later beat, where a quarter follows. Every tone struck a thirty-second or more after
// the roll's first is written at the thirty-second nearest its strike; a tone struck within the
// first thirty-second is written with the first tone, or at its own thirty-second where it is
// struck near it. The quarter stays on its beat.
TEST_P(Rolls, EveryToneAThirtySecondAfterTheFirstIsWrittenAtItsNearestThirtySecond) {
    const auto& [division, up, notation] = GetParam();
    static const int kKeys[] = {60, 64, 67, 72, 76, 79};
    const int64_t d = division, g = d / 8;
    const std::vector<std::vector<int64_t>> steps = {{40}, {45}, {50}, {55},     {57},         {58},
                                                     {60}, {65}, {70}, {57, 58}, {40, 70},     {70, 40},
                                                     {45, 65, 50}, {58, 57, 60, 55, 56}};
    for (int tones = 3; tones <= 6; ++tones)
        for (const std::vector<int64_t>& step : steps) {
            std::string name;
            for (const int64_t s : step) name += " " + std::to_string(s);
            SCOPED_TRACE(std::to_string(tones) + " tones at steps of" + name);
            std::vector<int64_t> after = {0};  // each tone's strike after the first, in the file's ticks
            for (int i = 1, sum = 0; i < tones; ++i) {
                sum += static_cast<int>(step[static_cast<size_t>(i - 1) % step.size()]);
                after.push_back(At(division, sum));
            }
            const int64_t release = ((d + after.back()) / d + 2) * d;
            std::vector<FileNote> notes = {{48, 0, d}};
            for (int i = 0; i < tones; ++i) notes.push_back({kKeys[up ? i : tones - 1 - i], d + after[static_cast<size_t>(i)], release});
            notes.push_back({50, release, release + d});
            const std::vector<Heard> imported = ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}));
            std::map<int, int64_t> written;  // key: start in ticks of the export
            for (const Heard& n : imported) written[n.key] = n.on;
            for (int i = 0; i < tones; ++i) {
                const int key = kKeys[up ? i : tones - 1 - i];
                const int64_t struck = after[static_cast<size_t>(i)];
                ASSERT_EQ(written.count(key), 1u) << key << "\n" << Text(imported);
                const int64_t at = written[key] - kExport;  // after the roll's beat
                const int64_t nearest = NearestThirtySecond(struck, g) * kExport / 8;
                if (struck >= g)
                    EXPECT_EQ(at, nearest) << key << " struck " << struck << " after the first\n" << Text(imported);
                else
                    EXPECT_TRUE(at == 0 || at == nearest) << key << " struck " << struck << " after the first\n"
                                                          << Text(imported);
            }
            EXPECT_EQ(Times({imported.back()}), "50 " + std::to_string(release * kExport / d) + "-" +
                                                    std::to_string((release + d) * kExport / d) + "\n");
        }
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, Rolls,
    ::testing::Combine(::testing::Values(96, 120, 480, 960, 1024), ::testing::Bool(),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_up_" : "_down_") +
               std::get<2>(info.param).name;
    });

// --- The same performance at every division --------------------------------------------------------

// A roll tone struck near a thirty-second (within a 48th of a beat: ten ticks at 480 a beat,
// twenty at 960, two at 96 and 120) after the point its chord is written at starts a chord of its
// own there, as one struck exactly on it does. Each performance below, given at 480 ticks a beat,
// comes in as the same score at 96, 120, 480, 960 and 1024: its strikes are the same shares of a
// beat, rounded to the file's ticks.
class SameScoreAtEveryDivision : public MidiImportChordsTest,
                                 public ::testing::WithParamInterface<std::tuple<int, bool, NotationCase>> {
protected:
    // The notes of a performance given at 480 ticks a beat, at the division.
    static std::vector<FileNote> Scaled(int division, const std::vector<FileNote>& notes) {
        std::vector<FileNote> out;
        for (const FileNote& n : notes) out.push_back({n.key, At(division, n.on), At(division, n.off), n.velocity});
        return out;
    }
};

// Rolls of three to six tones from beat 1, after a quarter: each later tone one or two
// thirty-seconds after the one before on the grid, struck 0 to 3 ticks (at 480 a beat) early or
// late of its point (the same for every tone, or by turns), every tone held to a later beat,
// where a quarter follows. Every tone is written at its point, the quarter on its beat.
TEST_P(SameScoreAtEveryDivision, EachRollToneIsWrittenAtTheThirtySecondItIsStruckNear) {
    const auto& [division, up, notation] = GetParam();
    static const int kKeys[] = {60, 64, 67, 72, 76, 79};
    const int64_t d = 480, g = d / 8;
    const std::vector<std::vector<int64_t>> offsets = {{0},  {1},  {-1}, {2},      {-2},
                                                       {3},  {-3}, {3, -3}, {-3, 3}, {-2, 1, 3, -1}};
    for (int tones = 3; tones <= 6; ++tones)
        for (const int64_t step : {g, 2 * g})
            for (const std::vector<int64_t>& off : offsets) {
                std::string name;
                for (const int64_t o : off) name += " " + std::to_string(o);
                SCOPED_TRACE(std::to_string(tones) + " tones a step of " + std::to_string(step) + " apart, struck" +
                             name + " off");
                const int64_t release = ((d + (tones - 1) * step + 3) / d + 1) * d;
                std::vector<FileNote> notes = {{48, 0, d}};
                std::string expected = "48 0-" + std::to_string(kExport) + "\n";
                std::vector<std::pair<int, int64_t>> tone;  // key, ticks of the export it is written at
                for (int i = 0; i < tones; ++i) {
                    const int key = kKeys[up ? i : tones - 1 - i];
                    const int64_t point = d + i * step;
                    const int64_t on = point + (i == 0 ? 0 : off[static_cast<size_t>(i - 1) % off.size()]);
                    notes.push_back({key, on, release});
                    tone.emplace_back(key, point * kExport / d);
                }
                std::sort(tone.begin(), tone.end(), [](const auto& a, const auto& b) {
                    return std::tie(a.second, a.first) < std::tie(b.second, b.first);
                });
                // One voice: each chord sounds to the next one's start.
                for (size_t i = 0; i < tone.size(); ++i)
                    expected += std::to_string(tone[i].first) + " " + std::to_string(tone[i].second) + "-" +
                                std::to_string(i + 1 < tone.size() ? tone[i + 1].second : release * kExport / d) +
                                "\n";
                notes.push_back({50, release, release + d});
                expected += "50 " + std::to_string(release * kExport / d) + "-" +
                            std::to_string((release + d) * kExport / d) + "\n";
                EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation,
                                                    miditest::NotesFile(division, {Scaled(division, notes)}))),
                          expected);
            }
}

// A roll of four tones on a barline, after a whole note, held two beats, then a quarter: the
// second tone struck well between two points sounds with the first, the third is written at its
// nearest point, the fourth, struck 2 ticks before the next point, on it.
TEST_P(SameScoreAtEveryDivision, ARollWhoseLastToneIsStruckTwoTicksEarlyWritesItOnItsPoint) {
    const auto& [division, up, notation] = GetParam();
    const int64_t d = 480, bar = 4 * d;
    const std::vector<int64_t> strikes = {0, 38, 77, 118};
    const std::vector<int> keys = up ? std::vector<int>{69, 73, 77, 81} : std::vector<int>{81, 77, 73, 69};
    std::vector<FileNote> notes = {{45, 0, bar}};
    for (size_t i = 0; i < keys.size(); ++i) notes.push_back({keys[i], bar + strikes[i], bar + 2 * d});
    notes.push_back({50, bar + 2 * d, bar + 3 * d});
    // The tones at their written starts, in ticks of the export, each chord sounding to the
    // next one's start.
    std::vector<std::pair<int64_t, int>> chord = {{384, keys[0]}, {384, keys[1]}};
    std::sort(chord.begin(), chord.end());
    std::string expected = "45 0-384\n";
    for (const auto& [at, key] : chord) expected += std::to_string(key) + " 384-396\n";
    expected += std::to_string(keys[2]) + " 396-408\n" + std::to_string(keys[3]) + " 408-576\n50 576-672\n";
    EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {Scaled(division, notes)}))),
              expected);
}

// Three tones struck 57 and 58 ticks apart from beat 1 (at 480 a beat), the middle one 3 ticks
// before its thirty-second, after a quarter, held to beat 3, where a quarter follows: the first
// on its beat, the middle tone at the thirty-second after it, the top tone at the thirty-second
// after that, not drawn into the middle tone's chord a thirty-second early.
TEST_P(SameScoreAtEveryDivision, AnEvenlySpreadRollKeepsItsTopToneAtItsPoint) {
    const auto& [division, up, notation] = GetParam();
    const int64_t d = 480;
    for (const std::vector<int64_t>& strikes : {std::vector<int64_t>{0, 57, 114}, std::vector<int64_t>{0, 58, 116},
                                                std::vector<int64_t>{0, 57, 115}}) {
        SCOPED_TRACE(testing::PrintToString(strikes));
        const std::vector<int> keys = up ? std::vector<int>{74, 78, 90} : std::vector<int>{90, 78, 74};
        std::vector<FileNote> notes = {{50, 0, d}};
        for (size_t i = 0; i < keys.size(); ++i) notes.push_back({keys[i], d + strikes[i], 3 * d});
        notes.push_back({62, 3 * d, 4 * d});
        const std::string expected = std::to_string(50) + " 0-96\n" + std::to_string(keys[0]) + " 96-108\n" +
                                     std::to_string(keys[1]) + " 108-120\n" + std::to_string(keys[2]) +
                                     " 120-288\n62 288-384\n";
        EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {Scaled(division, notes)}))),
                  expected);
    }
}

// C4 and E4 (a dotted half and the beat after it, or a quarter and the beat after it), then a
// chord struck a little before the next barline (or beat), its tones spread up to a
// thirty-second around that point, one of them exactly on it, held a third of a beat (then a
// rest) or two beats, then a quarter: the chord is one chord on the point, E4 a whole beat.
TEST_P(SameScoreAtEveryDivision, AChordStruckAroundABarlineWithAToneOnItIsOneChordThere) {
    const auto& [division, up, notation] = GetParam();
    const int64_t d = 480;
    // Each tone's strike from the point, at 480 a beat: the chord's first strike nearer that
    // point than any other.
    const std::vector<std::vector<int64_t>> spreads = {
        {-6, -4, 0}, {-4, -6, 0}, {-6, 0, -4}, {0, -4, -6}, {-2, 0}, {-29, -15, 0}, {-20, 0, 25}, {-10, 0, 10, 20}};
    for (const bool atBarline : {true, false})
        for (const int64_t held : {int64_t{167}, 2 * d})
            for (const std::vector<int64_t>& spread : spreads) {
                SCOPED_TRACE(std::string(atBarline ? "at the barline" : "on beat 3") + ", held " +
                             std::to_string(held) + ", struck " + testing::PrintToString(spread));
                const int64_t point = atBarline ? 4 * d : 2 * d;
                static const int kChord[] = {72, 74, 79, 84};
                std::vector<FileNote> notes = {{60, 0, point - d}};
                const int64_t first = point + *std::min_element(spread.begin(), spread.end());
                notes.push_back({64, point - d, first});
                std::string expected = "60 0-" + std::to_string((point - d) * kExport / d) + "\n64 " +
                                       std::to_string((point - d) * kExport / d) + "-" +
                                       std::to_string(point * kExport / d) + "\n";
                std::vector<int> keys;
                for (size_t i = 0; i < spread.size(); ++i) {
                    const int key = kChord[up ? i : spread.size() - 1 - i];
                    notes.push_back({key, point + spread[i], point + spread[i] + held});
                    keys.push_back(key);
                }
                const int64_t next = point + 3 * d;
                notes.push_back({67, next, next + d});
                const std::vector<Heard> imported =
                    ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {Scaled(division, notes)}));
                ASSERT_GE(imported.size(), 3u + keys.size()) << Text(imported);
                EXPECT_EQ(Times({imported[0], imported[1]}), expected) << Text(imported);
                for (const int key : keys) {
                    const auto tone = std::find_if(imported.begin(), imported.end(), [&](const Heard& n) { return n.key == key; });
                    ASSERT_NE(tone, imported.end()) << key << "\n" << Text(imported);
                    EXPECT_EQ(tone->on, point * kExport / d) << key << "\n" << Text(imported);
                }
                EXPECT_EQ(Times({imported.back()}), "67 " + std::to_string(next * kExport / d) + "-" +
                                                        std::to_string((next + d) * kExport / d) + "\n");
            }
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, SameScoreAtEveryDivision,
    ::testing::Combine(::testing::Values(96, 120, 480, 960, 1024), ::testing::Bool(),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_up_" : "_down_") +
               std::get<2>(info.param).name;
    });

// --- Strikes halfway between two grid points ------------------------------------------------------

// Eight quarters over two measures of 4/4, C4 D4 E4 F4 G4 A4 B4 C5, each struck `moved(i)`
// ticks off its beat and held to the next strike (the last to the end of the second measure).
std::string Quarters(int division, const std::vector<int64_t>& moved) {
    static const int kKeys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    std::vector<FileNote> notes;
    for (size_t i = 0; i < moved.size(); ++i) {
        const int64_t on = static_cast<int64_t>(i) * division + moved[i];
        const int64_t off = i + 1 < moved.size() ? static_cast<int64_t>(i + 1) * division + moved[i + 1]
                                                  : static_cast<int64_t>(moved.size()) * division;
        notes.push_back({kKeys[i], on, off});
    }
    return miditest::NotesFile(division, {notes});
}

// The quarters as written: each on its beat, a beat long.
std::string QuartersWritten(size_t count) {
    static const int kKeys[] = {60, 62, 64, 65, 67, 69, 71, 72};
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += std::to_string(kKeys[i]) + " " + std::to_string(i * kExport) + "-" +
             std::to_string((i + 1) * kExport) + "\n";
    return s;
}

class HalfwayStrikes : public MidiImportChordsTest,
                       public ::testing::WithParamInterface<std::tuple<int, NotationCase>> {};

// Each beat and the barline between the measures struck exactly a sixty-fourth early, a
// sixty-fourth late, or by turns: every quarter comes in on its beat.
TEST_P(HalfwayStrikes, AStrikeASixtyFourthOffABeatOrBarlineIsWrittenOnIt) {
    const auto& [division, notation] = GetParam();
    const int64_t h = division / 16;
    const std::vector<std::pair<const char*, std::vector<int64_t>>> cases = {
        {"early", {0, -h, -h, -h, -h, -h, -h, -h}},
        {"late", {h, h, h, h, h, h, h, h}},
        {"by turns", {0, -h, h, -h, h, -h, h, -h}},
        {"late by turns", {h, -h, h, -h, h, -h, h, 0}},
    };
    for (const auto& [name, moved] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, Quarters(division, moved))), QuartersWritten(8));
    }
}

// Whole notes over four measures, each struck exactly a sixty-fourth late and held to the next
// strike (the last to the end): each starts on its barline, no tie over it.
TEST_P(HalfwayStrikes, WholeNotesStruckASixtyFourthLateStartOnTheirBarlines) {
    const auto& [division, notation] = GetParam();
    const int64_t h = division / 16, m = 4 * int64_t{division};
    std::vector<FileNote> notes;
    for (int i = 0; i < 4; ++i) notes.push_back({60 + 2 * i, i * m + h, i < 3 ? (i + 1) * m + h : 4 * m});
    std::string written;
    for (int i = 0; i < 4; ++i)
        written += std::to_string(60 + 2 * i) + " " + std::to_string(i * 4 * kExport) + "-" +
                   std::to_string((i + 1) * 4 * kExport) + "\n";
    EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}))), written);
}

INSTANTIATE_TEST_SUITE_P(
    Divisions, HalfwayStrikes,
    ::testing::Combine(::testing::Values(96, 480),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) { return std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

// At 30 ticks a beat the thirty-seconds fall between ticks (3.75 apart), each taken at the whole
// tick nearest it: D struck 2 ticks late lies as near the beat (30) as the thirty-second after it
// (33.75, taken at 34), and is written on the beat.
TEST_F(MidiImportChordsTest, AStrikeTwoTicksLateAtThirtyTicksABeatIsWrittenOnItsBeat) {
    for (const NotationCase notation : {NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}}) {
        SCOPED_TRACE(notation.name);
        EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, Quarters(30, {0, 2, 0, 0}))), QuartersWritten(4));
    }
}

}  // namespace
}  // namespace notarion::import_chords
