// Chords and strikes off the grid imported through "调入MIDI": the score plays the same after a
// save and reopen, velocities included, and each strike is written where it is heard.
//   - A key struck again while it sounds, drawn into one chord with its first strike, is one
//     tone of the chord; the voice stays on its beats and the report names the doubled key.
//   - A numbered chord of six tones or more keeps its length: the five tones written last as
//     long as the chord, and the report says how many were left out.
//   - A roll wider than a thirty-second: every tone struck on a thirty-second, or a tick or two
//     off one after its chord's, is written there, the others with the chord of the tone they
//     follow within a thirty-second.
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

// At 480 ticks a beat: C2+A3 struck at 0.52 beat for 0.12, C2+G3 at 0.635 held 1.25 beats, then
// D2 E2 F2 G2 A2 quarters from 1.885. The two strikes are one chord on the eighth after the
// first beat, C2 in it once, held to 1.875 beats, where D2 starts.
TEST_F(MidiImportChordsTest, AKeyStruckTwiceInAChordIsOneToneAndTheVoiceStaysOnItsBeats) {
    for (const NotationCase notation : {NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}}) {
        SCOPED_TRACE(notation.name);
        boxes.boxes.shown.clear();
        std::vector<FileNote> notes = {{36, 250, 307}, {57, 250, 307}, {36, 305, 905}, {55, 305, 905}};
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

class Rolls : public MidiImportChordsTest,
              public ::testing::WithParamInterface<std::tuple<int, bool, NotationCase>> {};

// Rolls of three to six tones spread evenly over 60 to 240 ticks from the first beat, every tone
// held to a later beat, where a quarter follows. A tone struck on a thirty-second is written
// there. Any other tone struck less than a thirty-second after the first tone of its chord (the
// tone before it on the grid, or the first a thirty-second or more after the first tone of the
// chord before) sounds with that chord; the first tone of a chord within a thirty-second of its
// strike. A numbered chord writes five tones, the first struck.
TEST_P(Rolls, EveryToneStruckOnTheGridIsWrittenThere) {
    const auto& [division, up, notation] = GetParam();
    static const int kKeys[] = {60, 64, 67, 72, 76, 79};
    const int64_t g = division / 8;
    for (int tones = 3; tones <= 6; ++tones)
        for (int64_t span : {60, 120, 180, 240}) {
            SCOPED_TRACE(std::to_string(tones) + " tones over " + std::to_string(span));
            std::vector<FileNote> notes;
            const int64_t release = (span / division + 2) * division;
            std::vector<std::pair<int, int64_t>> firstOf;  // each tone's chord: its first tone's key and strike
            for (int i = 0; i < tones; ++i) {
                const int key = kKeys[up ? i : tones - 1 - i];
                const int64_t on = span * i / (tones - 1);
                if (i == 0 || on % g == 0 || on - firstOf.back().second >= g) firstOf.emplace_back(key, on);
                else firstOf.push_back(firstOf.back());
                notes.push_back({key, on, release});
            }
            notes.push_back({48, release, release + division});
            const std::vector<Heard> imported =
                ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}));
            std::map<int, int64_t> written;  // key: start in ticks of both divisions
            for (const Heard& n : imported) written[n.key] = n.on * division;
            for (int i = 0; i < tones; ++i) {
                const FileNote& n = notes[static_cast<size_t>(i)];
                const auto& [firstKey, firstOn] = firstOf[static_cast<size_t>(i)];
                const int chordKey = firstKey;  // a lambda cannot name a structured binding under clang 14
                const auto before = std::count_if(firstOf.begin(), firstOf.begin() + i,
                                                  [&](const auto& f) { return f.first == chordKey; });
                if (notation.notation == kVoiceJianpu && before >= 5) {
                    EXPECT_EQ(written.count(n.key), 0u) << "a sixth tone of a numbered chord\n" << Text(imported);
                    continue;
                }
                ASSERT_EQ(written.count(n.key), 1u) << n.key << "\n" << Text(imported);
                const int64_t at = written[n.key];
                if (n.on % g == 0)
                    EXPECT_EQ(at, n.on * kExport) << n.key << " struck on the grid\n" << Text(imported);
                else if (n.key != firstKey)
                    EXPECT_EQ(at, written[firstKey]) << n.key << " sounds with its chord\n" << Text(imported);
                else
                    EXPECT_LE(std::llabs(at - n.on * kExport), g * kExport) << n.key << "\n" << Text(imported);
            }
            EXPECT_EQ(imported.back().on, release * kExport / division) << Text(imported);
        }
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, Rolls,
    ::testing::Combine(::testing::Values(96, 480, 960), ::testing::Bool(),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "_up_" : "_down_") +
               std::get<2>(info.param).name;
    });

// --- Roll tones struck a few ticks off a grid point ----------------------------------------------

// A tone of a roll struck at most three ticks of the file (and at most a quarter of a
// thirty-second) from a thirty-second after the one its chord is written at starts a chord of
// its own there, as one struck exactly on it does.
class RollsNearTheGrid : public MidiImportChordsTest,
                         public ::testing::WithParamInterface<std::tuple<int, bool, NotationCase>> {};

// Rolls of three to six tones from beat 1, after a quarter: each later tone one or two
// thirty-seconds after the one before on the grid, struck 0 to 3 ticks early or late of its
// point (the same for every tone, or by turns), every tone held to a later beat, where a quarter
// follows. Every tone is written at its point, the quarter on its beat.
TEST_P(RollsNearTheGrid, EachToneIsWrittenAtTheThirtySecondItIsStruckNear) {
    const auto& [division, up, notation] = GetParam();
    static const int kKeys[] = {60, 64, 67, 72, 76, 79};
    const int64_t d = division, g = d / 8;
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
                EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}))),
                          expected);
            }
}

// A roll of four tones on a barline, after a whole note, held two beats, then a quarter: the
// second tone struck well between two points sounds with the first, the third starts a chord at
// its nearest point, the fourth, struck 2 ticks before the next point, is written on it, not with
// the third.
TEST_P(RollsNearTheGrid, ARollWhoseLastToneIsStruckTwoTicksEarlyWritesItOnItsPoint) {
    const auto& [division, up, notation] = GetParam();
    const std::map<int, std::vector<int64_t>> strikes = {
        {96, {0, 8, 15, 22}}, {480, {0, 38, 77, 118}}, {960, {0, 76, 154, 238}}};
    const int64_t d = division, bar = 4 * d;
    const std::vector<int> keys = up ? std::vector<int>{69, 73, 77, 81} : std::vector<int>{81, 77, 73, 69};
    std::vector<FileNote> notes = {{45, 0, bar}};
    for (size_t i = 0; i < keys.size(); ++i) notes.push_back({keys[i], bar + strikes.at(division)[i], bar + 2 * d});
    notes.push_back({50, bar + 2 * d, bar + 3 * d});
    // The tones at their written starts, in ticks of the export, each chord sounding to the
    // next one's start.
    std::vector<std::pair<int64_t, int>> chord = {{384, keys[0]}, {384, keys[1]}};
    std::sort(chord.begin(), chord.end());
    std::string expected = "45 0-384\n";
    for (const auto& [at, key] : chord) expected += std::to_string(key) + " 384-396\n";
    expected += std::to_string(keys[2]) + " 396-408\n" + std::to_string(keys[3]) + " 408-576\n50 576-672\n";
    EXPECT_EQ(Times(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}))), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rolls, RollsNearTheGrid,
    ::testing::Combine(::testing::Values(96, 480, 960), ::testing::Bool(),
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
