// MIDI files imported through the file menu ("调入MIDI") into a numbered and a staff score keep
// every note: each note's pitch, start and length in the score's MIDI export (96 ticks a beat)
// equal the file's. The files (import_timing/, written by make_fixtures.py there) hold silences
// that are not one standard length before a note off the beat, sixteenths at several divisions,
// repeated notes held into the next strike, a chord released in every order, legato and
// pedalled lines (every note held into the next) under notes of one to four beats, runs of
// thirty-seconds and dotted sixteenths with a thirty-second, and notes of 2.5, 1.25, 1.75 and
// 3.5 beats (a tied note's pieces summed). A played file slightly off the grid imports to the
// score files kept beside it; notes released a tick or two early import as released on time; a
// played tune comes in no farther from the written notes than it did; notes too short for any
// written length keep a place of their own. Music off the grid (rolled chords, a grace note,
// swung eighths, played tunes, notes struck near a barline) is written with no rounding passed
// from one note to the next. A short note or grace note held a little into the next leaves the
// next on its beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/file_commands.h"
#include "files/score_file.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "midi_test_support.h"
#include "model/cell_predicates.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "support/midi_meta_ticks.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

const fs::path kFiles = fs::path(NOTARION_TEST_DIR) / "import_timing";
constexpr int64_t kExportDivision = 96;

// One sounding note: key, start and end in ticks.
struct Sounding {
    int key;
    int64_t on, off;
    bool operator<(const Sounding& o) const { return std::tie(on, key, off) < std::tie(o.on, o.key, o.off); }
};

// The notes of MIDI bytes by the program's reader, each release paired with the earliest
// strike of its key still sounding, times scaled to 96 ticks a beat.
std::vector<Sounding> NotesOfBytes(const std::string& bytes) {
    std::vector<Sounding> out;
    const MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value());
    if (!r.data) return out;
    const int64_t division = r.data->division;
    for (const auto& track : r.data->tracks) {
        std::map<int, std::vector<int64_t>> sounding;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[e.音高];
            if (e.类别 == 1) {
                starts.push_back(e.tick);
            } else if (!starts.empty()) {
                out.push_back({e.音高, starts.front() * kExportDivision / division, e.tick * kExportDivision / division});
                starts.erase(starts.begin());
            }
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Text(const std::vector<Sounding>& notes) {
    std::string s;
    for (const auto& n : notes) s += std::to_string(n.key) + " " + std::to_string(n.on) + "-" + std::to_string(n.off) + "\n";
    return s;
}

struct TimingCase {
    const char* file;
    // A note held into the next strike of its key is written up to that strike.
    bool legato = false;
    // A note held into the next strike of any key (legato or pedalled playing of one line) is
    // written up to that strike.
    bool heldIntoNext = false;
};

// The notes the score must give back: the file's, a legato note cut at the next strike.
std::vector<Sounding> ExpectedSounding(const TimingCase& c) {
    std::vector<Sounding> notes = NotesOfBytes(ReadBytes(kFiles / (std::string(c.file) + ".mid")));
    if (c.legato || c.heldIntoNext)
        for (auto& n : notes)
            for (const auto& later : notes)
                if ((c.heldIntoNext || later.key == n.key) && later.on > n.on && later.on < n.off) n.off = later.on;
    std::sort(notes.begin(), notes.end());
    return notes;
}

void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.file; }

using miditest::NotationCase;
using MidiImportTimingTest = miditest::MidiImportWorldTest;

class ImportKeepsTheNotes
    : public MidiImportTimingTest,
      public ::testing::WithParamInterface<std::tuple<TimingCase, NotationCase>> {};

TEST_P(ImportKeepsTheNotes, EveryNoteComesBackWithItsPitchStartAndLength) {
    const auto& [c, notation] = GetParam();
    StartScore(notation.notation);
    const fs::path file = kFiles / (std::string(c.file) + ".mid");
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    ASSERT_EQ(IsStaffVoiceRow(0), notation.notation == kVoiceStaff);
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "the import reported something";
    const std::vector<Sounding> expected = ExpectedSounding(c);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Text(NotesOfBytes(Export())), Text(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImportKeepsTheNotes,
    ::testing::Combine(::testing::Values(TimingCase{"silence_2_5"}, TimingCase{"silence_1_25"},
                                         TimingCase{"silence_1_75"}, TimingCase{"silence_3_5"},
                                         TimingCase{"sixteenths_24"}, TimingCase{"sixteenths_96"},
                                         TimingCase{"sixteenths_120"}, TimingCase{"sixteenths_480"},
                                         TimingCase{"repeated_overlap_quarter", true},
                                         TimingCase{"repeated_overlap_half", true},
                                         TimingCase{"repeated_overlap_between", true},
                                         TimingCase{"chord_release_ceg"}, TimingCase{"chord_release_cge"},
                                         TimingCase{"chord_release_ecg"}, TimingCase{"chord_release_egc"},
                                         TimingCase{"chord_release_gce"}, TimingCase{"chord_release_gec"},
                                         // Legato and pedalled lines under notes of one to four beats.
                                         TimingCase{"legato_1_32", false, true}, TimingCase{"legato_1_8", false, true},
                                         TimingCase{"legato_1_4", false, true}, TimingCase{"pedalled_96", false, true},
                                         TimingCase{"pedalled_480", false, true},
                                         // Thirty-seconds, dotted sixteenths with a thirty-second.
                                         TimingCase{"thirty_seconds_96"}, TimingCase{"thirty_seconds_480"},
                                         // Notes of 2.5, 1.25, 1.75 and 3.5 beats.
                                         TimingCase{"between_lengths_96"}, TimingCase{"between_lengths_480"},
                                         // An exact dotted thirty-second, then a note on the
                                         // sixty-fourth it ends on.
                                         TimingCase{"sixty_fourth_start"}),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).file) + "_" + std::get<1>(info.param).name;
    });

// At 30 ticks a beat a sixteenth (7 or 8 ticks) is read as a dotted thirty-second, shorter than
// the sixteenth a column of the score stands for: each note still takes a column of its own, so
// every note of the file is in the score, one after the other.
class ShortNotesKeepTheirColumns : public MidiImportTimingTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(ShortNotesKeepTheirColumns, EveryNoteOfTheFileIsWrittenInItsOrder) {
    StartScore(GetParam().notation);
    const fs::path file = kFiles / "sixteenths_30.mid";
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    const std::vector<Sounding> exported = NotesOfBytes(Export());
    const std::vector<Sounding> source = NotesOfBytes(ReadBytes(file));
    ASSERT_EQ(source.size(), 6u);
    ASSERT_EQ(exported.size(), source.size()) << Text(exported);
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(exported[i].key, source[i].key) << Text(exported);
        if (i > 0) {
            EXPECT_GE(exported[i].on, exported[i - 1].off) << Text(exported);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Notations, ShortNotesKeepTheirColumns,
                         ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}),
                         [](const auto& info) { return std::string(info.param.name); });

// A played file, every note 0.02 beat late: each note is written at the thirty-second nearest
// its start, and the score written is the one kept beside the file (NOTARION_UPDATE_GOLDEN
// rewrites it).
class OffGridImport : public MidiImportTimingTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(OffGridImport, WritesTheScoreItAlwaysWrote) {
    StartScore(GetParam().notation);
    ImportThroughMenu(kFiles / "off_grid_tune.mid");
    ASSERT_EQ(gScoreFilePath, (kFiles / "off_grid_tune.mus").u16string()) << "the file was imported";
    miditest::TempFolder folder;
    const fs::path written = folder.path / "score";
    ASSERT_TRUE(WriteScoreFile(written.u16string(), 0, ScoreLastLine(), false));
    const fs::path golden =
        kFiles / (std::string("off_grid_tune.") + (GetParam().notation == kVoiceStaff ? "staff.mus" : "numbered.mjp"));
    if (std::getenv("NOTARION_UPDATE_GOLDEN")) fs::copy_file(written, golden, fs::copy_options::overwrite_existing);
    EXPECT_EQ(ReadBytes(written), ReadBytes(golden));
}

INSTANTIATE_TEST_SUITE_P(Notations, OffGridImport,
                         ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}),
                         [](const auto& info) { return std::string(info.param.name); });

// Notation programs commonly release every note a tick or two before its written end. Files at
// 96, 480 and 960 ticks a beat whose notes are released 1, 2 and a thirty-second of a beat's
// ticks early, before rests of every standard length (shorter and longer than the note), a
// chord and a last note among them, import to the score the same file released on time does.
struct EarlyCase {
    int division;
    int early;
};
void PrintTo(const EarlyCase& c, std::ostream* os) { *os << c.early << " early at " << c.division; }

class EarlyReleases : public MidiImportTimingTest,
                      public ::testing::WithParamInterface<std::tuple<EarlyCase, NotationCase>> {
protected:
    // The score file the import of `name` writes, and the notes of its export.
    static std::pair<std::string, std::string> Imported(int notation, const std::string& name) {
        StartScore(notation);
        const fs::path file = kFiles / (name + ".mid");
        ImportThroughMenu(file);
        EXPECT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "imported " << name;
        miditest::TempFolder folder;
        const fs::path written = folder.path / "score";
        EXPECT_TRUE(WriteScoreFile(written.u16string(), 0, ScoreLastLine(), false));
        // The score is titled with the file's name: the title is left out of the comparison.
        std::string score = ReadBytes(written);
        const std::string title = "\"" + name + "\"";
        const size_t at = score.find(title);
        EXPECT_NE(at, std::string::npos) << "the title";
        if (at != std::string::npos) score.erase(at, title.size());
        return {score, Text(NotesOfBytes(Export()))};
    }
};

TEST_P(EarlyReleases, ImportToTheScoreOfTheFileReleasedOnTime) {
    const auto& [c, notation] = GetParam();
    const auto [onTimeScore, onTimeNotes] =
        Imported(notation.notation, "released_on_time_" + std::to_string(c.division));
    const auto [earlyScore, earlyNotes] = Imported(
        notation.notation, "released_" + std::to_string(c.early) + "_early_" + std::to_string(c.division));
    EXPECT_EQ(earlyNotes, onTimeNotes);
    EXPECT_TRUE(earlyScore == onTimeScore) << "the score files differ";
}

INSTANTIATE_TEST_SUITE_P(
    Files, EarlyReleases,
    ::testing::Combine(::testing::Values(EarlyCase{96, 1}, EarlyCase{96, 2}, EarlyCase{96, 3}, EarlyCase{480, 1},
                                         EarlyCase{480, 2}, EarlyCase{480, 15}, EarlyCase{960, 1},
                                         EarlyCase{960, 2}, EarlyCase{960, 30}),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        const EarlyCase& c = std::get<0>(info.param);
        return std::to_string(c.early) + "_early_at_" + std::to_string(c.division) + "_" +
               std::get<1>(info.param).name;
    });

// A played tune, every strike and release 0.02 to 0.05 beat off its written time either way,
// comes in as the program wrote it before it gave early releases back, or closer to the
// written notes: note by note, the export's starts and ends lie no farther from the written
// ones in all (played_tune.before.txt holds that earlier export, played_tune_written.mid the
// written tune).
std::vector<Sounding> NotesOfText(const std::string& text) {
    std::vector<Sounding> notes;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Sounding n{};
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> n.key >> n.on >> dash >> n.off && dash == '-') notes.push_back(n);
    }
    return notes;
}

int64_t DistanceFrom(const std::vector<Sounding>& notes, const std::vector<Sounding>& written) {
    int64_t distance = 0;
    for (size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(notes[i].key, written[i].key) << "note " << i;
        distance += std::llabs(notes[i].on - written[i].on) + std::llabs(notes[i].off - written[i].off);
    }
    return distance;
}

class PlayedTune : public MidiImportTimingTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(PlayedTune, ComesInAsBeforeOrCloserToTheWrittenNotes) {
    StartScore(GetParam().notation);
    ImportThroughMenu(kFiles / "played_tune.mid");
    ASSERT_EQ(gScoreFilePath, (kFiles / "played_tune.mus").u16string()) << "the file was imported";
    const std::vector<Sounding> written = NotesOfBytes(ReadBytes(kFiles / "played_tune_written.mid"));
    const std::vector<Sounding> before = NotesOfText(ReadBytes(kFiles / "played_tune.before.txt"));
    const std::vector<Sounding> now = NotesOfBytes(Export());
    ASSERT_EQ(written.size(), 19u);
    ASSERT_EQ(before.size(), written.size());
    ASSERT_EQ(now.size(), written.size()) << Text(now);
    EXPECT_LE(DistanceFrom(now, written), DistanceFrom(before, written)) << Text(now);
}

INSTANTIATE_TEST_SUITE_P(Notations, PlayedTune,
                         ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sixty-fourth notes before rests are shorter than any length the score writes: each still
// comes back at its own start with a length of its own, the rest after it is not written in its
// place, and the note after the rests keeps its start and length.
class TooShortNotes : public MidiImportTimingTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(TooShortNotes, KeepTheirPlaceBeforeARest) {
    StartScore(GetParam().notation);
    const fs::path file = kFiles / "sixty_fourths.mid";
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    const std::vector<Sounding> exported = NotesOfBytes(Export());
    const std::vector<Sounding> source = NotesOfBytes(ReadBytes(file));
    ASSERT_EQ(source.size(), 4u);
    ASSERT_EQ(exported.size(), source.size()) << Text(exported);
    for (size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(exported[i].key, source[i].key) << Text(exported);
        EXPECT_EQ(exported[i].on, source[i].on) << Text(exported);
        EXPECT_GT(exported[i].off, exported[i].on) << Text(exported);
    }
    EXPECT_EQ(exported.back().off, source.back().off) << Text(exported);
}

INSTANTIATE_TEST_SUITE_P(Notations, TooShortNotes,
                         ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}),
                         [](const auto& info) { return std::string(info.param.name); });

// Music off the grid: a chord rolled over the first eighth of a beat before eighths, one rolled
// over a quarter of a beat, a grace note of 35 ticks before a quarter in a file whose notes end
// a tick early, swung eighths. No rounding passes from one note to the next: every note the file
// starts on a thirty-second comes back starting exactly there, every other within a
// thirty-second of where it sounds, and the score holds no piece shorter than a thirty-second.
struct PlayedFileNote {
    int key;
    int64_t on, off;  // in the file's ticks
};

// The notes of a file in its own ticks, by start and key, and its division.
std::vector<PlayedFileNote> FileNotesOf(const std::string& bytes, int64_t& division) {
    std::vector<PlayedFileNote> out;
    const MidiReadResult r = ParseMidiBytes(bytes);
    EXPECT_TRUE(r.data.has_value());
    if (!r.data) return out;
    division = r.data->division;
    for (const auto& track : r.data->tracks) {
        std::map<int, std::vector<int64_t>> sounding;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            auto& starts = sounding[e.音高];
            if (e.类别 == 1) {
                starts.push_back(e.tick);
            } else if (!starts.empty()) {
                out.push_back({e.音高, starts.front(), e.tick});
                starts.erase(starts.begin());
            }
        }
    }
    std::sort(out.begin(), out.end(), [](const PlayedFileNote& a, const PlayedFileNote& b) {
        return std::tie(a.on, a.key) < std::tie(b.on, b.key);
    });
    return out;
}

// The duration codes of the score's notes and rests shorter than a thirty-second.
int CountPiecesShorterThanAThirtySecond() {
    int count = 0;
    for (int32_t line = 0; line <= ScoreLastLine(); ++line)
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item != nullptr && item->duration > 96) ++count;
            }
        }
    return count;
}

class OffGridMusic : public MidiImportTimingTest,
                     public ::testing::WithParamInterface<std::tuple<const char*, NotationCase>> {};

TEST_P(OffGridMusic, NotesOnTheGridStartThereAndTheOthersWithinAThirtySecond) {
    const auto& [name, notation] = GetParam();
    StartScore(notation.notation);
    const fs::path file = kFiles / (std::string(name) + ".mid");
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    EXPECT_EQ(CountPiecesShorterThanAThirtySecond(), 0);
    int64_t division = 0;
    const std::vector<PlayedFileNote> source = FileNotesOf(ReadBytes(file), division);
    const std::vector<Sounding> exported = NotesOfBytes(Export());
    ASSERT_GT(division, 0);
    ASSERT_EQ(exported.size(), source.size()) << Text(exported);
    // Each note of the file against the exported note of its key nearest its start; times
    // compared in ticks of both divisions (file ticks x 96, export ticks x division).
    std::vector<bool> used(exported.size(), false);
    for (const PlayedFileNote& n : source) {
        const int64_t at = n.on * kExportDivision;
        size_t best = exported.size();
        for (size_t i = 0; i < exported.size(); ++i) {
            if (used[i] || exported[i].key != n.key) continue;
            if (best == exported.size() ||
                std::llabs(exported[i].on * division - at) < std::llabs(exported[best].on * division - at))
                best = i;
        }
        ASSERT_LT(best, exported.size()) << "key " << n.key << " at " << n.on << "\n" << Text(exported);
        used[best] = true;
        const int64_t moved = std::llabs(exported[best].on * division - at);
        if (n.on * 8 % division == 0)
            EXPECT_EQ(moved, 0) << "key " << n.key << " at " << n.on << " on the grid\n" << Text(exported);
        else
            EXPECT_LE(moved * 8, kExportDivision * division) << "key " << n.key << " at " << n.on << "\n" << Text(exported);
        EXPECT_GT(exported[best].off, exported[best].on) << Text(exported);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OffGridMusic,
    ::testing::Combine(::testing::Values("rolled_chord", "rolled_quarter", "grace_note", "swung_eighths",
                                         // The rolled chord at divisions of no whole thirty-seconds.
                                         "rolled_chord_30", "rolled_chord_60", "rolled_chord_100"),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) { return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

// Played tunes, every strike and release 0.02 to 0.05 beat off its written time either way (the
// first note of one 0.04 beat late), at 480 ticks a beat and at 30, 60 and 100, whose grid
// points fall between ticks: each start is nearest its written one, so the tune comes back note
// for note as written, numbered and staff.
class PlayedTuneAsWritten : public MidiImportTimingTest,
                            public ::testing::WithParamInterface<std::tuple<const char*, NotationCase>> {};

TEST_P(PlayedTuneAsWritten, EveryNoteComesBackWhereItIsWritten) {
    const auto& [name, notation] = GetParam();
    StartScore(notation.notation);
    const fs::path file = kFiles / (std::string(name) + ".mid");
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    EXPECT_EQ(CountPiecesShorterThanAThirtySecond(), 0);
    EXPECT_EQ(Text(NotesOfBytes(Export())), Text(NotesOfBytes(ReadBytes(kFiles / "played_tune_written.mid"))));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayedTuneAsWritten,
    ::testing::Combine(::testing::Values("played_late_first", "played_tune", "played_tune_30", "played_tune_60",
                                         "played_tune_100"),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) { return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

// Quarters C D E F, F released 7 ticks early, then G struck 7 or 30 ticks (of 480) before the
// barline and held 3.585 beats: G starts on the barline, held at least three and a half beats,
// no piece of it shorter than a thirty-second before the bar; the quarters keep their places.
class StruckBeforeTheBar : public MidiImportTimingTest,
                           public ::testing::WithParamInterface<std::tuple<int, NotationCase>> {};

TEST_P(StruckBeforeTheBar, TheHeldNoteStartsOnTheBarline) {
    const auto& [before, notation] = GetParam();
    StartScore(notation.notation);
    const fs::path file = kFiles / ("struck_before_bar_" + std::to_string(before) + ".mid");
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    EXPECT_EQ(CountPiecesShorterThanAThirtySecond(), 0);
    const std::vector<Sounding> exported = NotesOfBytes(Export());
    ASSERT_EQ(exported.size(), 5u) << Text(exported);
    const int keys[] = {60, 62, 64, 65};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(exported[static_cast<size_t>(i)].key, keys[i]) << Text(exported);
        EXPECT_EQ(exported[static_cast<size_t>(i)].on, i * kExportDivision) << Text(exported);
        EXPECT_EQ(exported[static_cast<size_t>(i)].off, (i + 1) * kExportDivision) << Text(exported);
    }
    const Sounding& held = exported.back();
    EXPECT_EQ(held.key, 67);
    EXPECT_EQ(held.on, 4 * kExportDivision) << Text(exported);
    EXPECT_GE(held.off - held.on, 7 * kExportDivision / 2) << Text(exported);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StruckBeforeTheBar,
    ::testing::Combine(::testing::Values(7, 30),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) {
        return std::to_string(std::get<0>(info.param)) + "_ticks_" + std::get<1>(info.param).name;
    });

// A quarter and a rest to the barline, then D meant a thirty-second after the barline, struck
// 3 ticks (of 96) early, 9 after the barline: D is written on the thirty-second nearest it, not
// on the barline, and the quarters after it keep their places.
class StruckAfterTheBar : public MidiImportTimingTest, public ::testing::WithParamInterface<NotationCase> {};

TEST_P(StruckAfterTheBar, TheNoteKeepsTheThirtySecondNearestIt) {
    StartScore(GetParam().notation);
    const fs::path file = kFiles / "struck_after_bar.mid";
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    EXPECT_EQ(CountPiecesShorterThanAThirtySecond(), 0);
    EXPECT_EQ(Text(NotesOfBytes(Export())), "60 0-96\n62 396-480\n64 480-576\n65 576-672\n");
}

INSTANTIATE_TEST_SUITE_P(Notations, StruckAfterTheBar,
                         ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files that hold music struck off its written time, each beside the music as written (a
// `_written` file): the import writes each strike at the thirty-second nearest it, a strike
// exactly halfway between two at the one on the coarser grid (the beat), and a chord whose tones
// are struck a little apart as one chord at its first tone's start, so each comes back as
// written, numbered and staff.
//   - A quarter struck exactly a sixty-fourth late (6 ticks of 96).
//   - Whole notes struck 1, 4 and 29 ticks (of 480) late, each released on its barline: no tie
//     to a thirty-second over the barline, the next note on its beat.
//   - A whole note held 5 and 29 ticks past the last barline: it ends on the barline, no
//     measure after it.
//   - A played tune with whole notes, every note 5 to 29 ticks late and held to the next.
//   - Chords of three and four tones spread over 15, 30, 40 and 55 ticks, up and down, on beats 1
//     and 3, before eighths and halves: each one chord on its beat, as long as it sounds.
struct WrittenCase {
    const char* file;
    const char* written;
};
void PrintTo(const WrittenCase& c, std::ostream* os) { *os << c.file; }

class ComesBackAsWritten : public MidiImportTimingTest,
                           public ::testing::WithParamInterface<std::tuple<WrittenCase, NotationCase>> {};

TEST_P(ComesBackAsWritten, EveryNoteOnItsWrittenStartWithItsWrittenLength) {
    const auto& [c, notation] = GetParam();
    StartScore(notation.notation);
    const fs::path file = kFiles / (std::string(c.file) + ".mid");
    ImportThroughMenu(file);
    ASSERT_EQ(gScoreFilePath, fs::path(file).replace_extension(".mus").u16string()) << "the file was imported";
    EXPECT_EQ(CountPiecesShorterThanAThirtySecond(), 0);
    const std::string written = Text(NotesOfBytes(ReadBytes(kFiles / (std::string(c.written) + ".mid"))));
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(Text(NotesOfBytes(Export())), written);
    // The last note ends the score's last measure: the export's tracks end with it.
    int64_t lastOff = 0;
    for (const Sounding& n : NotesOfBytes(ReadBytes(kFiles / (std::string(c.written) + ".mid"))))
        lastOff = std::max(lastOff, n.off);
    const std::vector<int64_t> ends = MidiTrackEndTicks(Export());
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back(), lastOff);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ComesBackAsWritten,
    ::testing::Combine(::testing::Values(WrittenCase{"struck_sixty_fourth_late", "quarters_written"},
                                         WrittenCase{"whole_notes_late_1", "whole_notes_written"},
                                         WrittenCase{"whole_notes_late_4", "whole_notes_written"},
                                         WrittenCase{"whole_notes_late_29", "whole_notes_written"},
                                         WrittenCase{"held_past_bar_5", "held_past_written"},
                                         WrittenCase{"held_past_bar_29", "held_past_written"},
                                         WrittenCase{"late_tune", "late_tune_written"},
                                         WrittenCase{"spread_chords_15", "spread_chords_written"},
                                         WrittenCase{"spread_chords_30", "spread_chords_written"},
                                         WrittenCase{"spread_chords_40", "spread_chords_written"},
                                         WrittenCase{"spread_chords_55", "spread_chords_written"}),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) { return std::string(std::get<0>(info.param).file) + "_" + std::get<1>(info.param).name; });

// A short note played legato, held a few ticks into the note after it, is measured by its own
// release, not by the release of the note before: at 96 and 480 ticks a beat, each held 1 to 30
// ticks into the next, numbered and staff, the next note keeps its beat, before and after a save
// and reopen.
//   - C4 held 1.875 beats, D4 struck there and held into E4, a quarter on beat 2: D4 is a
//     thirty-second of its own, E4 on its beat.
//   - A quarter, then a run of thirty-seconds each held into the next (at 96 ticks a beat also
//     past the strikes after it), then a quarter: every note of the run a thirty-second on its
//     point.
//   - A grace note struck 1 tick to a thirty-second before the beat and held into its main note
//     on the beat: struck nearer the beat than the thirty-second before it (or halfway), it is
//     a tone of the chord on the beat, as long as the main note; else it is a thirty-second
//     written on that point, taken from the note before it. The main note keeps its beat.
class LegatoShortNotes : public MidiImportTimingTest,
                         public ::testing::WithParamInterface<std::tuple<int, NotationCase>> {
protected:
    // The notes the export holds after the import, which the score saved and opened again must
    // export the same.
    std::vector<Sounding> ImportSaveAndReopen(int notation, const std::string& file) {
        StartScore(notation);
        Import(file);
        const std::vector<Sounding> imported = NotesOfBytes(Export());
        SaveAndReopen();
        EXPECT_EQ(Text(NotesOfBytes(Export())), Text(imported)) << "after save and reopen";
        return imported;
    }
};

// How many ticks a short note is held into the next.
constexpr int kLegatoHeld[] = {1, 2, 3, 5, 8, 10, 12, 17, 24, 30};

TEST_P(LegatoShortNotes, AThirtySecondHeldIntoAQuarterKeepsTheQuarterOnItsBeat) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division, g = d / 8;
    for (const int held : kLegatoHeld) {
        SCOPED_TRACE("held " + std::to_string(held) + " ticks into the quarter");
        const std::vector<miditest::FileNote> notes = {
            {60, 0, 2 * d - g}, {62, 2 * d - g, 2 * d + held}, {64, 2 * d, 3 * d}, {65, 3 * d, 4 * d}};
        EXPECT_EQ(Text(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}))),
                  "60 0-180\n62 180-192\n64 192-288\n65 288-384\n");
    }
}

TEST_P(LegatoShortNotes, ARunOfThirtySecondsEachHeldIntoTheNextKeepsEveryNoteOnItsPoint) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division, g = d / 8;
    static const int kRun[] = {62, 64, 65, 67, 69, 71, 72, 74};
    for (const int held : kLegatoHeld) {
        SCOPED_TRACE("each held " + std::to_string(held) + " ticks into the next");
        std::vector<miditest::FileNote> notes = {{60, 0, d}};
        std::string written = "60 0-96\n";
        for (int64_t i = 0; i < 8; ++i) {
            notes.push_back({kRun[i], d + i * g, d + (i + 1) * g + held});
            written += std::to_string(kRun[i]) + " " + std::to_string(96 + 12 * i) + "-" +
                       std::to_string(96 + 12 * (i + 1)) + "\n";
        }
        notes.push_back({76, 2 * d, 4 * d});
        written += "76 192-384\n";
        EXPECT_EQ(Text(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}))), written);
    }
}

TEST_P(LegatoShortNotes, AGraceNoteHeldIntoItsMainNoteLeavesItOnItsBeat) {
    const auto& [division, notation] = GetParam();
    const int64_t d = division, g = d / 8;
    for (const int64_t early : {int64_t{1}, g / 4, g / 2 - 1, g / 2, g / 2 + 1, 3 * g / 4, g - 1, g}) {
        for (const int held : kLegatoHeld) {
            SCOPED_TRACE("struck " + std::to_string(early) + " ticks before the beat, held " + std::to_string(held) +
                         " ticks into its main note");
            const std::vector<miditest::FileNote> notes = {
                {67, 0, d - early}, {62, d - early, d + held}, {60, d, 2 * d}, {64, 2 * d, 4 * d}};
            const bool inTheChord = 2 * early <= g;
            const std::string written = inTheChord ? "67 0-96\n60 96-192\n62 96-192\n64 192-384\n"
                                                   : "67 0-84\n62 84-96\n60 96-192\n64 192-384\n";
            EXPECT_EQ(Text(ImportSaveAndReopen(notation.notation, miditest::NotesFile(division, {notes}))), written);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Divisions, LegatoShortNotes,
    ::testing::Combine(::testing::Values(96, 480),
                       ::testing::Values(NotationCase{"Numbered", kVoiceJianpu}, NotationCase{"Staff", kVoiceStaff})),
    [](const auto& info) { return std::to_string(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name; });

}  // namespace
}  // namespace notarion
