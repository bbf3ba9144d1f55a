// A MIDI file of several tracks imported through "调入MIDI" is a score the reader gives back: a
// barline stands in every line of its system, so the voices of a system share their barline
// columns, a measure as wide as its fullest voice needs (thirty-seconds take a column each), and
// the score saved and opened again plays as it played right after the import, note for note, in
// numbered and staff scores. The import's report counts the tones it cannot write: a staff chord
// spells two tones a semitone apart on places of their own and leaves out only a tone no name
// can place; a note beyond its row's range becomes a rest, and the report says so.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/file_commands.h"
#include "files/score_file.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi/midi_import_options.h"
#include "model/arc_marks.h"
#include "midi_test_support.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/staff_pitch.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "support/performed_midi.h"
#include "texts/midi_file_texts.h"

namespace notarion::import_voices {
namespace {

namespace fs = std::filesystem;

constexpr int kDivision = 480;

using miditest::FirstDifference;
using miditest::Line;
using miditest::NotesOfBytes;
using miditest::Sounding;
using miditest::Text;

// Two tracks at 480 ticks a beat. Voice 1: a quarter, thirty-seconds (four, or one followed by a
// note of seven thirty-seconds), an eighth where there are four, a half, then quarters to the
// end of the fourth measure; voice 2: sixteen quarters. Voice 1's first measure needs more
// columns than voice 2's.
std::string ThirtySecondsOverQuarters(bool four) {
    std::vector<std::pair<int, int>> upper = {{72, 480}};
    if (four) {
        for (int key : {74, 76, 77, 79}) upper.push_back({key, 60});
        upper.push_back({81, 240});
    } else {
        upper.push_back({74, 60});
        upper.push_back({76, 420});
    }
    upper.push_back({79, 960});
    for (int i = 0; i < 12; ++i) upper.push_back({i % 2 == 0 ? 76 : 72, 480});
    std::vector<std::pair<int, int>> lower;
    for (int i = 0; i < 16; ++i) lower.push_back({48 + (i % 4) * 2, 480});
    return miditest::Header(1, 2, kDivision) + Line(upper, 0) + Line(lower, 1);
}

// One track at 480 ticks a beat: after a half rest, `chords` chords of the ten white keys from
// middle C up, each a whole note struck on the third beat and held over the barline.
std::string ChordsOverTheBarline(int chords) {
    static const int kKeys[] = {60, 62, 64, 65, 67, 69, 71, 72, 74, 76};
    std::string t;
    const auto delta = [&t](int ticks) {
        std::string v(1, static_cast<char>(ticks & 0x7F));
        while ((ticks >>= 7) != 0) v.insert(v.begin(), static_cast<char>(0x80 | (ticks & 0x7F)));
        t += v;
    };
    for (int c = 0; c <= chords; ++c) {
        if (c > 0)
            for (size_t k = 0; k < std::size(kKeys); ++k) {
                delta(k == 0 ? 4 * kDivision : 0);
                t += miditest::Bytes({0x80, kKeys[k], 0});
            }
        if (c == chords) break;
        for (size_t k = 0; k < std::size(kKeys); ++k) {
            delta(c == 0 && k == 0 ? 2 * kDivision : 0);
            t += miditest::Bytes({0x90, kKeys[k], 80});
        }
    }
    return miditest::Header(1, 1, kDivision) + miditest::Track(t + miditest::kEnd);
}

using miditest::NotationCase;

class MidiImportVoicesTest : public miditest::MidiImportWorldTest {
protected:
    // The columns of the barlines of each line of the score.
    static std::vector<std::set<int32_t>> BarlineColumns() {
        std::vector<std::set<int32_t>> lines(static_cast<size_t>(ScoreLastLine()) + 1);
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column)
                if (CellInGrid(column, line) && miditest::IsPlainOrFinal(GetItemCode(column, line, kSlotBarline, kAttrCode)))
                    lines[static_cast<size_t>(line)].insert(column);
        return lines;
    }
    // Every line of a system holds the barlines of its first line; at least `bars` in all.
    static void ExpectBarlinesLineUp(size_t bars) {
        const auto lines = BarlineColumns();
        size_t count = 0;
        std::vector<size_t> apart;  // lines whose barlines stand elsewhere than their system's
        for (size_t line = 0; line < lines.size(); ++line) {
            const size_t first = line - line % static_cast<size_t>(gVoiceCount);
            if (lines[line] != lines[first]) apart.push_back(line);
            if (line == first) count += lines[line].size();
        }
        EXPECT_EQ(apart, std::vector<size_t>{}) << "lines whose barlines do not line up";
        EXPECT_GE(count, bars);
    }
};

class VoicesKeepTheirTime : public MidiImportVoicesTest,
                            public ::testing::WithParamInterface<std::tuple<bool, NotationCase>> {};

TEST_P(VoicesKeepTheirTime, TheSavedScorePlaysAsTheImportAndItsBarlinesLineUp) {
    const auto& [four, notation] = GetParam();
    StartScore(notation.notation);
    const std::string file = ThirtySecondsOverQuarters(four);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ASSERT_EQ(gVoiceCount, 2);
    ASSERT_EQ(IsStaffVoiceRow(0), notation.notation == kVoiceStaff);
    const std::vector<Sounding> expected = NotesOfBytes(file);
    ASSERT_EQ(expected.size(), four ? 35u : 32u);
    const std::vector<Sounding> imported = NotesOfBytes(Export());
    EXPECT_EQ(Text(imported), Text(expected)) << "the import";
    ExpectBarlinesLineUp(3);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(Text(NotesOfBytes(Export())), Text(imported)) << "after save and reopen";
    ExpectBarlinesLineUp(3);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VoicesKeepTheirTime,
    ::testing::Combine(::testing::Bool(),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) ? "FourThirtySeconds" : "OneThirtySecond") + "_" +
               std::get<1>(info.param).name;
    });

// A played file of four voices, every measure of every voice different, into a staff and a
// numbered score.
TEST_F(MidiImportVoicesTest, APerformedFileOfFourVoicesPlaysTheSameAfterSaveAndReopen) {
    for (const NotationCase notation : {NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu}}) {
        SCOPED_TRACE(notation.name);
        StartScore(notation.notation);
        ASSERT_NO_FATAL_FAILURE(Import(performed::PerformedMidiFile(4, 40)));
        ASSERT_EQ(gVoiceCount, 4);
        const std::vector<Sounding> imported = NotesOfBytes(Export());
        ASSERT_GT(imported.size(), 4u * 40u);
        ExpectBarlinesLineUp(39);
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
        EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), imported), "");
        ExpectBarlinesLineUp(39);
    }
}

// The bytes of a file.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Two voices at 480 ticks a beat in D minor (a flat): voice 1 runs of sixteenths with a sign on
// notes a step from the one before (D C sharp D E, A G A B natural C B natural), high and low,
// a sixteenth rest before short notes with flags, and two whole measures of thirty-seconds full
// of signs (the last with a sign on every other note: D C sharp D C natural); voice 2 quarters,
// some sharp. Written `times` over, five measures each time.
std::string SignedRuns(int times) {
    const auto run = [](std::vector<std::pair<int, int>>& to, std::initializer_list<int> keys, int ticks) {
        for (int key : keys) to.push_back({key, ticks});
    };
    std::vector<std::pair<int, int>> upper, lower;
    for (int i = 0; i < times; ++i) {
        run(upper, {74, 73, 74, 76, 77, 76, 74, 73, 69, 67, 69, 71, 72, 71, 69, 67}, 120);
        run(upper, {81, 79, 81, 83, 84, 83, 81, 79, 75, 74, 75, 77, 78, 77, 75, 74}, 120);
        upper.push_back({0, 120});
        run(upper, {66, 68, 70}, 120);
        run(upper, {67, 66, 67, 69, 70, 69, 67, 66}, 120);
        upper.push_back({74, 480});
        for (int k = 0; k < 2; ++k) run(upper, {74, 73, 74, 76, 77, 76, 74, 73, 69, 68, 69, 71, 72, 71, 69, 68}, 60);
        for (int k = 0; k < 8; ++k) run(upper, {74, 73, 74, 72}, 60);
        for (int k = 0; k < 20; ++k) lower.push_back({k % 4 == 1 ? 49 : 50 + (k % 4) * 2, 480});
    }
    return miditest::Header(1, 2, kDivision) + Line(upper, 0) + Line(lower, 1);
}

// Imported into a staff score, every staff note with a sign has an empty column before it (or the
// barline, or its row's head), also in the whole measures of thirty-seconds, which the room of
// their signs makes up to 48 columns wide; no measure runs over a row, the voices share their
// barlines, every note of those measures is beamed (the measure check groups a measure as wide
// as that whole), and the score plays the file's notes, before and after a save and reopen,
// and saves again as it was read.
TEST_F(MidiImportVoicesTest, SignsOfImportedSixteenthsHaveAnEmptyColumnBeforeThem) {
    StartScore(kVoiceStaff);
    const std::string file = SignedRuns(3);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ASSERT_EQ(gVoiceCount, 2);
    const std::vector<Sounding> expected = NotesOfBytes(file);
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), expected), "");
        ExpectBarlinesLineUp(15);
        const auto note = [](int32_t column, int32_t line) -> const ScoreItem* {
            for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item != nullptr && item->code == kCodeStaffNote) return item;
            }
            return nullptr;
        };
        const auto isSigned = [](const ScoreItem* item) { return item != nullptr && item->pitch == 1 && item->accidental != 0; };
        int signs = 0, signsInFullMeasures = 0, crowded = 0, unbeamed = 0, widest = 0;
        for (int32_t voice = 0; voice < 2; ++voice) {
            int32_t measure = 0;  // of the voice, from 0
            for (int32_t line = voice; line <= ScoreLastLine(); line += 2) {
                int32_t measureStart = -1;  // the first note column of the measure in the row
                for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
                    const bool thirtySeconds = voice == 0 && measure % 5 >= 3;
                    if (CellInGrid(column, line) && miditest::IsPlainOrFinal(GetItemCode(column, line, kSlotBarline, kAttrCode))) {
                        if (measureStart >= 0) widest = std::max(widest, column - measureStart);
                        measureStart = -1;
                        ++measure;
                        continue;
                    }
                    const ScoreItem* here = note(column, line);
                    if (here == nullptr) continue;
                    if (measureStart < 0) measureStart = column;
                    if (thirtySeconds && here->group == kGroupMarkNone) ++unbeamed;
                    if (!isSigned(here)) continue;
                    ++signs;
                    if (thirtySeconds) ++signsInFullMeasures;
                    if (column > gFirstNoteColumn && note(column - 1, line) != nullptr) ++crowded;
                }
            }
        }
        EXPECT_GE(signs, 3 * 45);
        EXPECT_GE(signsInFullMeasures, 3 * 24);
        EXPECT_EQ(crowded, 0) << "signs a column after a note";
        EXPECT_EQ(unbeamed, 0) << "thirty-seconds without a beam";
        EXPECT_LT(widest, gEndColumn - gFirstNoteColumn) << "a measure wider than its row";
        EXPECT_GE(widest, 40) << "the measures of thirty-seconds with the room of their signs";
    };
    check("imported");
    const fs::path saved = folder.path / "signed.mus", again = folder.path / "signed_again.mus";
    ASSERT_TRUE(WriteScoreFile(saved.u16string(), 0, ScoreLastLine(), false));
    ASSERT_TRUE(OpenScoreFile(saved.u16string()));
    check("after save and reopen");
    ASSERT_TRUE(WriteScoreFile(again.u16string(), 0, ScoreLastLine(), false));
    EXPECT_EQ(ReadBytes(saved), ReadBytes(again)) << "saved again as it was read";
}

// Ten-tone chords tied over each barline until the score's arc ids run out in the middle of one:
// that chord's tones are all struck again, none tied, as every chord after it. A chord tied in
// part would play as long as the item its column holds first, which a save puts in another
// order: the music after it would come a tie's length late.
TEST_F(MidiImportVoicesTest, AChordTheArcIdsRunOutInPlaysTheSameAfterSaveAndReopen) {
    StartScore(kVoiceStaff);
    // 999 chords take ten ids each, the thousandth finds nine.
    ASSERT_NO_FATAL_FAILURE(Import(ChordsOverTheBarline(1003)));
    int heads = 0, tiedColumns = 0, partly = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            int notes = 0, tied = 0;
            for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item == nullptr || item->code != kCodeStaffNote || item->pitch != 1) continue;
                ++notes;
                ArcMarkerFields f;
                if (ParseArcMarker(item->text.str(), kTieHeadKind, f)) ++tied;
            }
            heads += tied;
            if (tied > 0) ++tiedColumns;
            if (tied > 0 && tied < notes) ++partly;
        }
    EXPECT_EQ(partly, 0) << "chords tied in part";
    EXPECT_EQ(tiedColumns, 999);
    EXPECT_EQ(heads, 9990);
    const std::vector<Sounding> imported = NotesOfBytes(Export());
    ASSERT_GT(imported.size(), 10000u);
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), imported), "") << "after save and reopen";
}

// --- The report ---------------------------------------------------------------------------------

class MidiImportReportTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }
    MidiConversion Convert(int notation, const std::string& bytes) {
        gVoiceInfo[0].notationType = notation;
        const MidiReadResult r = ParseMidiBytes(bytes);
        EXPECT_TRUE(r.data.has_value());
        if (!r.data) return {};
        return ConvertMidiToScore(*r.data, {});
    }
    // The staff notes (kind 1) and rests (kind 2) of line 0, column by column: the positions of
    // the notes, or -1 for a rest.
    static std::vector<std::vector<int32_t>> StaffColumns() {
        std::vector<std::vector<int32_t>> columns;
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            std::vector<int32_t> held;
            for (int32_t slot = kSlotStaffTop; slot <= kSlotStaffBottom; ++slot) {
                if (GetItemCode(column, 0, slot, kAttrCode) != kCodeStaffNote) continue;
                held.push_back(GetItemAttr(column, 0, slot, 3) == 2 ? -1 : slot);
            }
            if (!held.empty()) columns.push_back(held);
        }
        return columns;
    }
};

// Quarter chords of one track at 96 ticks a beat: each a list of keys struck together.
std::string Chords(const std::vector<std::vector<int>>& chords) {
    std::string t;
    for (const auto& keys : chords) {
        for (int key : keys) t += miditest::Bytes({0x00, 0x90, key, 80});
        for (size_t i = 0; i < keys.size(); ++i)
            t += miditest::Bytes({i == 0 ? 96 : 0, 0x80, keys[i], 0});
    }
    return miditest::Header(0, 1) + miditest::Track(t + miditest::kEnd);
}

bool Reports(const MidiConversion& done, MidiText text, std::u16string_view count) {
    return std::find(done.report.begin(), done.report.end(), MidiFileText(text, count)) != done.report.end();
}

std::string ReportText(const MidiConversion& done) {
    std::u16string all;
    for (const auto& line : done.report) all += line + u"\n";
    return QString::fromStdU16String(all).toStdString();
}

// C and C-sharp, F and F-sharp struck together: a staff chord spells the tone beside its key's
// own as the next letter's flat (D-flat, G-flat), so both stand on places of their own and the
// report names none; six keys from C to F struck together (six tones on the five places a flat,
// none or a sharp of theirs can name) leave out one, which the report counts, as it counts a key
// struck twice. A numbered chord writes every tone of the pairs, with no report.
TEST_F(MidiImportReportTest, OnlyTonesNoNameCanPlaceAreLeftOutOfAStaffChordAndCounted) {
    const std::string pairs = Chords({{60, 61}, {64}, {65, 66}, {67}});
    const MidiConversion staff = Convert(kVoiceStaff, pairs);
    ASSERT_TRUE(staff.ok);
    EXPECT_TRUE(staff.report.empty()) << ReportText(staff);
    const auto columns = StaffColumns();
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0].size(), 2u) << "both tones of the C pair";
    EXPECT_EQ(columns[2].size(), 2u) << "both tones of the F pair";

    const MidiConversion cluster = Convert(kVoiceStaff, Chords({{60, 61, 62, 63, 64, 65}, {67}, {60, 60, 64}}));
    ASSERT_TRUE(cluster.ok);
    EXPECT_TRUE(Reports(cluster, MidiText::StaffPositionShared, u"2")) << ReportText(cluster);
    const auto clustered = StaffColumns();
    ASSERT_EQ(clustered.size(), 3u);
    EXPECT_EQ(clustered[0].size(), 5u) << "five of the six tones";
    EXPECT_EQ(clustered[2].size(), 2u) << "C once, and E";

    const MidiConversion numbered = Convert(kVoiceJianpu, pairs);
    ASSERT_TRUE(numbered.ok);
    EXPECT_TRUE(numbered.report.empty()) << ReportText(numbered);
}

// Every semitone pair from C4 and C-sharp4 to B4 and C5 struck together, each listed lower tone
// first and upper tone first, in every key signature from seven flats to seven sharps (C major
// chosen in the import's options, the others the file's): the staff chord holds both tones, each
// on a place of its own, with no report; a tone the key signature spells without a sign keeps its
// place where the other tone has a name beside it, whichever was listed first (C4 and C-sharp4 in
// C major are C4 and D-flat4, F-natural4 and F-sharp4 in G major E-sharp4 and F-sharp4), and the
// score plays every tone as the file does, directly and after a save. A numbered import of the
// same file writes both too.
using miditest::FileNote;

class SemitonePairsTest : public miditest::MidiImportWorldTest {};

TEST_F(SemitonePairsTest, AStaffChordHoldsBothTonesOfEverySemitonePairInEveryKey) {
    std::vector<FileNote> notes;
    for (int key = 60; key < 72; ++key)
        for (const bool upperFirst : {false, true}) {
            const int64_t at = static_cast<int64_t>(notes.size() / 2) * 96;
            notes.push_back({upperFirst ? key + 1 : key, at, at + 96});
            notes.push_back({upperFirst ? key : key + 1, at, at + 96});
        }
    const std::string body = miditest::NotesFile(96, {notes}).substr(14);  // the one track
    for (int sharps = -7; sharps <= 7; ++sharps) {
        SCOPED_TRACE("key signature " + std::to_string(sharps));
        const std::string conductor =
            miditest::Track(miditest::Bytes({0x00, 0xFF, 0x59, 0x02, sharps & 0xFF, 0x00}) + miditest::kEnd);
        const std::string file = miditest::Header(1, 2, 96) + conductor + body;
        for (const int notation : {kVoiceJianpu, kVoiceStaff}) {
            SCOPED_TRACE(notation == kVoiceStaff ? "staff" : "numbered");
            StartScore(notation);
            // A signature of no sharps or flats reads as none: C major is chosen instead.
            miditest::ScopedImportOptions options(sharps == 0 ? +[](MidiImportOptionsDialog& d) { d.Combo1_Click(u"C"); }
                                                              : +[](MidiImportOptionsDialog&) {});
            boxes.boxes.shown.clear();
            Import(file);
            // No tone left out: the import shows no report.
            for (const auto& box : boxes.boxes.shown)
                EXPECT_EQ(box.text.find(u"同位的音符"), std::u16string::npos) << "a tone left out";
            if (notation == kVoiceStaff && sharps == 0) {
                // The first chord, C4 and C-sharp4: C4 and D-flat4.
                int32_t accidental = 0;
                const int32_t c4 = MidiKeyToStaffPosition(0, 0, 60, accidental);
                int32_t first = gFirstNoteColumn;
                while (first < gEndColumn && GetItemCode(first, 0, c4, kAttrCode) != kCodeStaffNote) ++first;
                EXPECT_EQ(GetItemAttr(first, 0, c4, kAttrAccidental), kAccidentalNone);
                EXPECT_EQ(GetItemCode(first, 0, c4 - 1, kAttrCode), kCodeStaffNote);
                EXPECT_EQ(GetItemAttr(first, 0, c4 - 1, kAttrAccidental), kAccidentalFlat);
            }
            const std::vector<Sounding> imported = NotesOfBytes(Export());
            std::vector<Sounding> expected;
            for (const FileNote& n : notes) expected.push_back({0, n.key, n.on, n.off});
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(FirstDifference(imported, expected), "");
            ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
            EXPECT_EQ(FirstDifference(NotesOfBytes(Export()), expected), "") << "after save and reopen";
            if (notation != kVoiceStaff) continue;
            const int32_t signature = GetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrAccidental);
            EXPECT_EQ(signature, sharps);
            // Each chord's places, row by row.
            size_t chord = 0;
            for (int32_t line = 0; line <= ScoreLastLine(); ++line) {
                for (int32_t column = gFirstNoteColumn; column < gEndColumn && chord < notes.size() / 2; ++column) {
                    std::vector<int32_t> places;
                    for (int32_t slot = kSlotStaffTop; slot <= kSlotStaffBottom; ++slot)
                        if (GetItemCode(column, line, slot, kAttrCode) == kCodeStaffNote && GetItemAttr(column, line, slot, 3) == 1)
                            places.push_back(slot);
                    if (places.empty()) continue;
                    SCOPED_TRACE("the chord of " + std::to_string(notes[2 * chord].key) + " and " +
                                 std::to_string(notes[2 * chord + 1].key));
                    EXPECT_EQ(places.size(), 2u);
                    for (const int key : {notes[2 * chord].key, notes[2 * chord + 1].key}) {
                        int32_t accidental = 0;
                        const int32_t own = MidiKeyToStaffPosition(0, sharps, key, accidental);
                        if (accidental == kAccidentalNone) {
                            EXPECT_NE(std::find(places.begin(), places.end(), own), places.end()) << key << " keeps its place";
                        }
                    }
                    // Both places exactly: each tone's key spelling where the two differ. Where
                    // they share a place, the tone the key spells with a sign stands a place
                    // further on its own side (F-natural beside F-sharp in G major is E-sharp,
                    // C-sharp beside C in C major D-flat) where a flat, natural or sharp of that
                    // place names it, and the other keeps the place, whichever came first; else
                    // the other moves to its own side (D beside D-flat in C-flat major: D-flat is
                    // C-sharp). The export below plays what each names.
                    const int lower = std::min(notes[2 * chord].key, notes[2 * chord + 1].key), upper = lower + 1;
                    const auto named = [&](int key, int32_t place) {
                        for (const int32_t a : {kAccidentalNone, kAccidentalNatural, kAccidentalSharp, kAccidentalFlat})
                            if (StaffPositionToMidiKey(0, sharps, place, a) == key) return true;
                        return false;
                    };
                    int32_t lowerSign = 0, upperSign = 0;
                    const int32_t upperOwn = MidiKeyToStaffPosition(0, sharps, upper, upperSign);
                    const int32_t lowerOwn = MidiKeyToStaffPosition(0, sharps, lower, lowerSign);
                    std::vector<int32_t> expected = {upperOwn, lowerOwn};
                    if (upperOwn == lowerOwn) {
                        ASSERT_TRUE(lowerSign == kAccidentalNone || upperSign == kAccidentalNone);
                        const bool upperMoves = lowerSign == kAccidentalNone ? named(upper, upperOwn - 1)
                                                                             : !named(lower, lowerOwn + 1);
                        if (upperMoves) --expected[0];
                        else ++expected[1];
                    }
                    EXPECT_EQ(places, expected) << "the places, the upper tone's first";
                    ++chord;
                }
            }
            EXPECT_EQ(chord, notes.size() / 2);
        }
    }
}

// Keys beyond a staff and its octave mark: a note alone becomes a rest, and the report says so
// (not that it was moved to the nearest octave);
// a tone beside notes of its chord is left out of the chord, and the report says that.
TEST_F(MidiImportReportTest, TheRangeReportSaysWhatTheScoreHolds) {
    // Treble clef (the keys average above 55): keys 1 to 3 lie below the staff and its octave
    // mark.
    const MidiConversion done =
        Convert(kVoiceStaff, Chords({{1}, {84}, {2}, {84, 88, 3}, {84}, {84}, {84}, {84}}));
    ASSERT_TRUE(done.ok);
    ASSERT_EQ(gMidiImportTable[0], 0);
    const auto columns = StaffColumns();
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[0], std::vector<int32_t>{-1}) << "a rest for the high note";
    EXPECT_EQ(columns[2], std::vector<int32_t>{-1}) << "a rest for the low note";
    EXPECT_EQ(columns[3].size(), 2u) << "the chord's two notes, no rest";
    EXPECT_EQ(std::count(columns[3].begin(), columns[3].end(), -1), 0);
    EXPECT_TRUE(Reports(done, MidiText::OutOfRangeRests, u"2")) << ReportText(done);
    // The words: the notes became rests (休止符); none was moved to another octave (八度).
    for (const std::u16string& line : done.report) EXPECT_EQ(line.find(u"八度"), std::u16string::npos);
    EXPECT_NE(MidiFileText(MidiText::OutOfRangeRests).find(u"休止符"), std::u16string::npos);
    EXPECT_NE(MidiFileText(MidiText::ChordOutOfRangeDropped).find(u"没有转换"), std::u16string::npos);
    EXPECT_TRUE(Reports(done, MidiText::ChordOutOfRangeDropped, u"1")) << ReportText(done);
    EXPECT_EQ(done.report.size(), 2u) << ReportText(done);
}

}  // namespace
}  // namespace notarion::import_voices
