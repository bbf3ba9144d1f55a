// An ABC tune imported through "调入guitar" on the real main window over music, and into a score
// of two voices. Over quarter notes clicked into a new numbered wizard score, the tune replaces
// the music of the columns it takes: the MIDI export sounds the clicked measures before it, the
// tune as abc2midi plays it, nothing of the notes it replaced, then the clicked notes after its
// closing bar line, also after a save read again; one undo gives the score back. Into the first
// or the second voice of a two-voice wizard score whose other voice is empty, the tune is barred
// through its systems: the export sounds abc2midi's notes, the score counts the tune's bars as
// its measures, and a save read again holds the same barlines on every line and plays the same.
// Where the other voice holds music in the tune's systems, that voice keeps its barlines and
// notes and plays as before, and the import's message names it. The tunes
// (tests/files/abc_over_music) are in 4/4 and 3/4, with L:1/4 and L:1/8, a whole note across a
// guide barline and one running into the next system. abc2midi (Debian package abcmidi) is
// installed by tools/setup.sh: without it the tests fail.
#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "files/score_file.h"
#include "abc_midi_notes.h"
#include "abc_window_fixture.h"
#include "main_window_fixture.h"
#include "midi/midi_export_dialog.h"
#include "midi/midi_file_reader.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/timed_entry.h"
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "texts/global_texts.h"

namespace notarion {
namespace abc_over_music {
namespace {

namespace fs = std::filesystem;

constexpr int kBeat = 96;  // ticks of a beat, in the comparisons
constexpr int kScoreBeats = 4;  // the wizard's 4/4, which the tests leave as it is
constexpr int kDegreeKeys[7] = {60, 62, 64, 65, 67, 69, 71};

// A sounding note: key, start and length in ticks of 1/96 beat.
using Sounding = abc_notes::SoundingNote;
using abc_notes::PlayedNotes;
using abc_notes::RequireAbc2Midi;
using abc_notes::RunAbc2Midi;

// Ticks of a file's division as ticks of 1/96 beat, rounded to 1/24 beat: abc2midi releases
// each note a few ticks early; the tunes' shortest notes are sixteenths (24 ticks).
int64_t Rounded(double ticks, double division) { return 4 * std::llround(ticks * kBeat / division / 4); }

void SortByStart(std::vector<Sounding>& notes) {
    std::sort(notes.begin(), notes.end(), [](const Sounding& a, const Sounding& b) {
        return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
    });
}

// The notes of a MIDI file read by the program's own reader, each note-on paired with its
// release, by channel; channel -1 holds them all.
std::map<int, std::vector<Sounding>> MidiFileNotes(const fs::path& file) {
    std::map<int, std::vector<Sounding>> out;
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    const int64_t division = read.data->division;
    for (const auto& track : read.data->tracks) {
        std::map<std::pair<int, int>, int64_t> on;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            const std::pair<int, int> key{e.channel, e.音高};
            if (e.类别 == 1) {
                on[key] = e.tick;
            } else if (on.count(key)) {
                const Sounding note(e.音高, Rounded(on[key], division), Rounded(e.tick - on[key], division));
                out[e.channel].push_back(note);
                out[-1].push_back(note);
                on.erase(key);
            }
        }
    }
    for (auto& [channel, notes] : out) SortByStart(notes);
    return out;
}

// The voice's lines of each system.
std::vector<int32_t> VoiceLines(int voice) {
    std::vector<int32_t> lines;
    for (int32_t line = voice; line <= ScoreLastLine(); line += gVoiceCount) lines.push_back(line);
    return lines;
}

bool IsMeasureBarline(int32_t column, int32_t line) {
    const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
    return code == kCodeBarline || (code >= kCodeRepeatStart && code <= kCodeFinalBarline);
}

const ScoreItem* NoteAt(int32_t column, int32_t line) {
    if (GetItemCode(column, line, kSlotMiddle, kAttrCode) != kCodeJianpuNote) return nullptr;
    return CellItem(column, line, LocateItemBySlot(column, line, kSlotMiddle));
}

// A place of the score in reading order: line, then column.
using Place = std::pair<int32_t, int32_t>;

// The notes of a voice in reading order.
std::vector<Place> NotePlaces(int voice) {
    std::vector<Place> places;
    for (int32_t line : VoiceLines(voice))
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            if (NoteAt(column, line) != nullptr) places.emplace_back(line, column);
    return places;
}

// The beats of each measure of a voice: note lengths summed between its barlines, rows running on.
std::vector<double> VoiceMeasureBeats(int voice) {
    std::vector<double> measures;
    double beats = 0;
    bool any = false;
    for (int32_t line : VoiceLines(voice))
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            if (IsMeasureBarline(column, line) && any) {
                measures.push_back(beats);
                beats = 0;
                any = false;
            }
            if (const ScoreItem* note = NoteAt(column, line)) {
                beats += static_cast<double>(LengthTicks(note->duration, note->dots)) / kTicksPerBeat;
                any = true;
            }
        }
    if (any) measures.push_back(beats);
    return measures;
}

// The barlines of the systems up to `lastSystem`, on one voice's lines (every line: -1), by place;
// a final barline counted as a plain one: a save puts the final barline on the last system that
// holds music.
std::map<Place, int> SystemBarlines(int32_t lastSystem, int voice) {
    std::map<Place, int> at;
    for (int32_t line = 0; line < (lastSystem + 1) * gVoiceCount; ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
            if (code != 0 && (voice < 0 || line % gVoiceCount == voice))
                at[{line, column}] = code == kCodeFinalBarline ? kCodeBarline : code;
        }
    return at;
}

// The measure the score counts at a place.
int32_t CountedMeasure(Place place) { return gCellGrid(place.second, place.first).measureIndex; }

class AbcOverMusicWindowTest : public abc_window::AbcWindowTest {
protected:
    AbcOverMusicWindowTest() : AbcWindowTest("abc_over_music") {}

    // What abc2midi plays for the tune.
    std::vector<Sounding> Abc2MidiNotes(const std::string& name) {
        const fs::path mid = Abc2MidiFile(name);
        if (mid.empty()) return {};
        return MidiFileNotes(mid)[-1];
    }

    // A new numbered score from the wizard, left in the wizard's 4/4: one voice, or the
    // two-voice preset.
    void NewScore(int voices) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(voices));
        ASSERT_EQ(MeasureStateAt(0).meterNumerator, kScoreBeats);
    }

    // The measures of a voice's line as the wizard barred it: the first note column of each.
    static std::vector<int32_t> MeasureStarts(int32_t line) {
        std::vector<int32_t> starts{gFirstNoteColumn};
        for (int32_t column = gFirstNoteColumn; column < gEndColumn - 1; ++column)
            if (IsMeasureBarline(column, line)) starts.push_back(column + 1);
        return starts;
    }

    // Quarter notes clicked into a measure, three columns apart, 1 2 3 … rising from `degree`:
    // what they sound, from `beat` on.
    struct Clicked {
        Place place;
        Sounding sound;
    };
    std::vector<Clicked> ClickMeasure(int32_t line, int32_t start, int degree, int beat) {
        std::vector<Clicked> notes;
        Click(kQuarterNote);
        for (int k = 0; k < kScoreBeats; ++k) {
            const int d = (degree + k) % 7;
            Click(44 + d);
            ClickCanvas(Qt::LeftButton, At(start + 1 + 3 * k, line, kSlotMiddle));
            notes.push_back({{line, start + 1 + 3 * k}, {kDegreeKeys[d], (beat + k) * kBeat, kBeat}});
        }
        return notes;
    }

    // Imports the tune at a place: the messages it shows.
    std::vector<std::u16string> Import(const std::string& name, Place at) {
        return ImportAt(TuneFile(name), at.first, at.second);
    }

    // The export's notes by channel (-1 all), through the export's own save.
    std::map<int, std::vector<Sounding>> Exported(const std::string& name) { return MidiFileNotes(ExportMidi(name)); }

    // The notes the playback queue of a voice strikes, in ticks of 1/96 beat at the score's tempo.
    static std::vector<Sounding> Played(int voice) { return PlayedNotes(voice); }

    // The score saved, the import undone, and the saved file opened through the menu's open command.
    void SaveAndReopen(const std::string& name) {
        Saved(name);
        UndoStep();
        SettleEventLoop();
        ASSERT_NO_FATAL_FAILURE(OpenThroughMenu(name));
        RenumberMeasures();
    }
};

struct OverRow {
    const char* file;
    int notes;
    int bars;  // of four beats
    int fromEnd;  // the tune starts this many measures before its row's end
};
void PrintTo(const OverRow& row, std::ostream* os) { *os << row.file; }

// Each case in a window of its own: clicks on the canvas find their rows as a fresh window lays
// them out.
class AbcOverMusicRowTest : public AbcOverMusicWindowTest, public ::testing::WithParamInterface<OverRow> {};

TEST_P(AbcOverMusicRowTest, ATuneOverMusicReplacesTheColumnsItTakesAndTheMusicAfterThemStays) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const OverRow& row = GetParam();
    const std::vector<Sounding> reference = Abc2MidiNotes(row.file);
    ASSERT_EQ(reference.size(), static_cast<size_t>(row.notes));
    ASSERT_NO_FATAL_FAILURE(NewScore(1));
    // Every measure of the first three rows gets four quarter notes by clicks.
    std::vector<Clicked> clicked;
    std::vector<std::pair<int32_t, int32_t>> measures;  // line, first note column
    for (int32_t line : {0, 1, 2})
        for (int32_t start : MeasureStarts(line)) measures.emplace_back(line, start);
    const int perRow = static_cast<int>(std::count_if(measures.begin(), measures.end(), [](const auto& m) { return m.first == 0; }));
    ASSERT_GE(perRow, 4);
    for (size_t m = 0; m < measures.size(); ++m) {
        const auto notes = ClickMeasure(measures[m].first, measures[m].second, static_cast<int>(m) % 7,
                                        static_cast<int>(m) * kScoreBeats);
        clicked.insert(clicked.end(), notes.begin(), notes.end());
    }
    ASSERT_EQ(NotePlaces(0).size(), clicked.size()) << "the clicked music";
    CompilePlayOrder(kCompilePlayback);
    const std::string before = Saved("before.mjp");
    const int startMeasure = perRow - row.fromEnd;
    const Place at{0, measures[static_cast<size_t>(startMeasure)].second};
    EXPECT_TRUE(Import(row.file, at).empty()) << "no message";
    Shoot(*form_, (std::string("abc_over_music_") + row.file).c_str());

    // The tune's notes are the ones after the clicked measures before it; its closing bar
    // line is the barline after its last note.
    const std::vector<Place> places = NotePlaces(0);
    const size_t tuneFirst = static_cast<size_t>(startMeasure * kScoreBeats);
    ASSERT_GE(places.size(), tuneFirst + reference.size());
    const Place last = places[tuneFirst + reference.size() - 1];
    Place closing = last;
    do {
        if (++closing.second >= gEndColumn) closing = {closing.first + gVoiceCount, gFirstNoteColumn};
    } while (closing.first <= ScoreLastLine() && !IsMeasureBarline(closing.second, closing.first));
    if (row.bars == 5) {
        EXPECT_EQ(closing.first, 2) << "the tune runs into the third row";
    }
    // Expected: the clicked measures before, the tune, then the clicked notes after its
    // closing bar line, measure by measure, a short measure played whole.
    std::vector<Sounding> expected;
    for (const Clicked& c : clicked)
        if (std::get<1>(c.sound) < startMeasure * kScoreBeats * kBeat) expected.push_back(c.sound);
    const int64_t tuneStart = int64_t{startMeasure} * kScoreBeats * kBeat;
    for (const auto& [key, start, length] : reference) expected.emplace_back(key, start + tuneStart, length);
    int64_t beat = tuneStart + int64_t{row.bars} * kScoreBeats * kBeat;
    int inMeasure = 0;
    size_t kept = 0;
    for (int32_t line = closing.first, column = closing.second + 1; line <= 2; line += gVoiceCount, column = gFirstNoteColumn)
        for (; column < gEndColumn; ++column) {
            if (IsMeasureBarline(column, line) && inMeasure > 0) {
                beat += kScoreBeats * kBeat;
                inMeasure = 0;
            }
            const auto c = std::find_if(clicked.begin(), clicked.end(), [&](const Clicked& n) {
                return n.place == Place{line, column};
            });
            if (c == clicked.end()) continue;
            expected.emplace_back(std::get<0>(c->sound), beat + int64_t{inMeasure} * kBeat, kBeat);
            ++inMeasure;
            ++kept;
        }
    ASSERT_GT(kept, 4u) << "clicked music stays after the tune";
    EXPECT_EQ(places.size(), tuneFirst + reference.size() + kept) << "no replaced note is left";
    EXPECT_EQ(Exported(std::string("over_") + row.file + ".mid")[-1], expected) << "the export";
    EXPECT_EQ(Played(0), expected) << "the playback";
    std::vector<double> bars = VoiceMeasureBeats(0);
    ASSERT_GE(bars.size(), static_cast<size_t>(startMeasure + row.bars));
    bars.resize(static_cast<size_t>(startMeasure + row.bars));
    EXPECT_EQ(bars, std::vector<double>(bars.size(), kScoreBeats)) << "the measures before and the tune's bars";
    // One undo gives the music back, redo the tune.
    UndoStep();
    SettleEventLoop();
    EXPECT_TRUE(Saved("undone.mjp") == before) << "undo gives back the score of before";
    RedoStep();
    SettleEventLoop();
    EXPECT_EQ(NotePlaces(0), places) << "redo";
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen(std::string("over_") + row.file + ".mjp"));
    EXPECT_EQ(Exported(std::string("over_reopened_") + row.file + ".mid")[-1], expected)
        << "the export after a save and reopen";
    EXPECT_EQ(NotePlaces(0), places) << "the notes after a save and reopen";
}

// Two bars inside a row, from its second measure; five bars from the last measure of the first
// row over the whole second one into the third.
INSTANTIATE_TEST_SUITE_P(Tunes, AbcOverMusicRowTest,
                         ::testing::Values(OverRow{"two_bars_4_4.abc", 10, 2, 3}, OverRow{"five_bars_4_4.abc", 17, 5, 1}),
                         [](const auto& info) { return info.param.bars == 2 ? std::string("InsideARow") : std::string("OverThreeRows"); });

struct VoiceTune {
    const char* file;
    int notes;
    int beatsPerBar;  // quarter beats
    int bars;
};
const VoiceTune kVoiceTunes[] = {
    // A whole note over the second guide barline of the row.
    {"whole_across_4_4.abc", 8, 4, 3},
    {"three_bars_3_4.abc", 8, 3, 3},
};

TEST_F(AbcOverMusicWindowTest, ATuneIntoEitherVoiceOfAnEmptyTwoVoiceScoreIsBarredThroughItsSystems) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    for (const VoiceTune& t : kVoiceTunes)
        for (int voice : {0, 1}) {
            SCOPED_TRACE(std::string(t.file) + " into voice " + std::to_string(voice + 1));
            const std::vector<Sounding> reference = Abc2MidiNotes(t.file);
            ASSERT_EQ(reference.size(), static_cast<size_t>(t.notes));
            ASSERT_NO_FATAL_FAILURE(NewScore(2));
            CompilePlayOrder(kCompilePlayback);  // the compile's voice start marks are saved
            const std::string before = Saved("before.mjp");
            EXPECT_TRUE(Import(t.file, {voice, gFirstNoteColumn + 1}).empty()) << "no message";
            Shoot(*form_, (std::string("abc_over_music_voice") + std::to_string(voice + 1) + "_" + t.file).c_str());
            const std::vector<double> bars(static_cast<size_t>(t.bars), t.beatsPerBar);
            const auto check = [&](const char* when) {
                EXPECT_EQ(Exported(std::string("voice") + std::to_string(voice + 1) + when + t.file + ".mid")[-1], reference)
                    << when << ": the export";
                EXPECT_EQ(Played(voice), reference) << when << ": the playback";
                EXPECT_EQ(VoiceMeasureBeats(voice), bars) << when << ": each measure holds one bar";
                // The score counts the tune's bars as its measures: from the measure of the
                // first note to the measure of the last, and one more at the closing bar line.
                const std::vector<Place> notes = NotePlaces(voice);
                ASSERT_EQ(notes.size(), static_cast<size_t>(t.notes));
                RenumberMeasures();
                EXPECT_EQ(CountedMeasure(notes.back()) - CountedMeasure(notes.front()), t.bars - 1) << when;
                // Both voices' lines are barred alike in the tune's systems.
                for (int32_t system = 0; system <= notes.back().first / 2; ++system)
                    for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
                        EXPECT_EQ(ItemCodeAtSlot(column, 2 * system, kSlotBarline), ItemCodeAtSlot(column, 2 * system + 1, kSlotBarline))
                            << when << ": system " << system << " column " << column;
            };
            check("_imported_");
            const int32_t lastSystem = NotePlaces(voice).back().first / 2;
            const std::map<Place, int> barlines = SystemBarlines(lastSystem, -1);
            UndoStep();
            SettleEventLoop();
            EXPECT_TRUE(Saved("undone.mjp") == before) << "undo gives back the score of before";
            RedoStep();
            SettleEventLoop();
            ASSERT_NO_FATAL_FAILURE(SaveAndReopen(std::string("voice") + std::to_string(voice + 1) + t.file + ".mjp"));
            EXPECT_EQ(SystemBarlines(lastSystem, -1), barlines) << "a save read again holds the barlines of the import";
            check("_reopened_");
        }
}

class AbcOverMusicVoiceTest : public AbcOverMusicWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(AbcOverMusicVoiceTest, AVoiceWithMusicInTheTunesSystemsKeepsItsBarlinesAndNotesAndIsNamed) {
    ASSERT_NO_FATAL_FAILURE(RequireAbc2Midi());
    const std::string file = "two_bars_4_4.abc";
    const std::vector<Sounding> reference = Abc2MidiNotes(file);
    ASSERT_EQ(reference.size(), 10u);
    const int voice = GetParam();
    const int other = 1 - voice;
    SCOPED_TRACE("into voice " + std::to_string(voice + 1));
    ASSERT_NO_FATAL_FAILURE(NewScore(2));
    // Three measures of the other voice by clicks, in the tune's row.
    const std::vector<int32_t> starts = MeasureStarts(other);
    for (int m = 0; m < 3; ++m) ClickMeasure(other, starts[static_cast<size_t>(m)], m, m * kScoreBeats);
    const std::string name = "music_voice" + std::to_string(voice + 1);
    const auto exportedBefore = Exported(name + "_before.mid");
    const std::vector<Sounding> otherBefore = exportedBefore.count(other) ? exportedBefore.at(other) : std::vector<Sounding>{};
    ASSERT_EQ(otherBefore.size(), 12u);
    ASSERT_EQ(Played(other), otherBefore);
    const std::vector<double> measuresBefore = VoiceMeasureBeats(other);
    const std::map<Place, int> barlinesBefore = SystemBarlines(0, other);
    const std::vector<std::u16string> messages = Import(file, {voice, gFirstNoteColumn + 1});
    EXPECT_EQ(messages, std::vector<std::u16string>{gMsgAbcVoicesKeepBarlines + gLabelVoice + (other == 0 ? u"1" : u"2")})
        << "the message names the voice that kept its barlines";
    const auto exported = Exported(name + "_imported.mid");
    EXPECT_EQ(exported.count(other) ? exported.at(other) : std::vector<Sounding>{}, otherBefore) << "the other voice's export";
    EXPECT_EQ(Played(other), otherBefore) << "the other voice's playback";
    EXPECT_EQ(VoiceMeasureBeats(other), measuresBefore) << "the other voice's measures";
    EXPECT_EQ(SystemBarlines(0, other), barlinesBefore) << "the other voice's barlines";
    EXPECT_EQ(exported.count(voice) ? exported.at(voice) : std::vector<Sounding>{}, reference) << "the tune's export";
    // A save read again puts the first voice's barlines through the system: the second
    // voice's music stays as it was only when the tune went into the second voice.
    if (voice == 1) {
        ASSERT_NO_FATAL_FAILURE(SaveAndReopen(name + ".mjp"));
        const auto reopened = Exported(name + "_reopened.mid");
        EXPECT_EQ(reopened.count(other) ? reopened.at(other) : std::vector<Sounding>{}, otherBefore)
            << "the other voice's export after a save and reopen";
        EXPECT_EQ(VoiceMeasureBeats(other), measuresBefore) << "the other voice's measures after a save and reopen";
        EXPECT_EQ(SystemBarlines(0, other), barlinesBefore) << "the other voice's barlines after a save and reopen";
    }
}

// The tune into the second voice, the first holding music; and into the first, the second
// holding music.
INSTANTIATE_TEST_SUITE_P(Voices, AbcOverMusicVoiceTest, ::testing::Values(1, 0),
                         [](const auto& info) { return info.param == 1 ? std::string("IntoTheSecond") : std::string("IntoTheFirst"); });

}  // namespace
}  // namespace abc_over_music
}  // namespace notarion
