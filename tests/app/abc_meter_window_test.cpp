// An ABC tune whose bars are not all of its meter, imported through "调入guitar" on the real main
// window, keeps their time, and the measure records of the score stay with their music: a tune
// with meter changes inside it (12/8 and 13/8 bars in 4/4, a body M: without L:) and one with a
// short bar into its second part play in the MIDI export, in playback and after a save read
// again as abc2midi plays them, into a new wizard score and after three measures of clicked
// music; a 4/4 measure clicked after a 3/4 tune plays four beats; a tempo change set at a
// barline the tune's bars cover, or in the music after the tune, stays with its measure; in a
// score of two voices whose other voice holds notes in the tune's short bar, that voice plays as
// before and the import names the bar. One undo gives every record back. The tunes are in
// tests/files/abc_meters; abc2midi (Debian package abcmidi) is installed by tools/setup.sh.
#include <QAbstractButton>
#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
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
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "playback/performance_walk.h"
#include "playback/play_order.h"
#include "playback/voice_settings_dialog.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int kMeterTicks = 96;  // of a beat, in the export
constexpr int kMeterQuarterButton = 76, kMeterBarlineTool = 54, kMeterFinalBarlineTool = 87;

// A sounding note: key, start and length in ticks of 1/96 beat.
using MeterNote = abc_notes::SoundingNote;
using abc_notes::HaveAbc2Midi;
using abc_notes::kAbc2MidiMissing;
using abc_notes::PlayedNotes;
using abc_notes::RunAbc2Midi;

// Ticks of a file's division as ticks of 1/96 beat, rounded to 1/24 beat (abc2midi releases each
// note a few ticks early).
int64_t MeterOnGrid(double ticks, double division) {
    return 4 * std::llround(ticks * kMeterTicks / division / 4);
}

void SortByStart(std::vector<MeterNote>& notes) {
    std::sort(notes.begin(), notes.end(), [](const MeterNote& a, const MeterNote& b) {
        return std::tie(std::get<1>(a), std::get<0>(a)) < std::tie(std::get<1>(b), std::get<0>(b));
    });
}

// The notes of each track of a MIDI file that holds notes, read by the program's own reader,
// and the file's tempo changes (tick in 1/96 beat, beats per minute).
struct MeterMidi {
    std::vector<std::vector<MeterNote>> tracks;
    std::vector<std::pair<int64_t, int32_t>> tempi;
    std::vector<MeterNote> All() const {
        std::vector<MeterNote> all;
        for (const auto& track : tracks) all.insert(all.end(), track.begin(), track.end());
        SortByStart(all);
        return all;
    }
};

MeterMidi ReadMeterMidi(const fs::path& file) {
    MeterMidi out;
    const MidiReadResult read = ReadMidiFileData(file.u16string());
    if (!read.data) {
        ADD_FAILURE() << file << " cannot be read";
        return out;
    }
    const int64_t division = read.data->division;
    for (const auto& track : read.data->tracks) {
        std::vector<MeterNote> notes;
        std::map<int, int64_t> on;
        for (const auto& e : track.events) {
            if (e.指令 != 8 && e.指令 != 9) continue;
            if (e.类别 == 1) {
                on[e.音高] = e.tick;
            } else if (on.count(e.音高)) {
                notes.emplace_back(e.音高, MeterOnGrid(on[e.音高], division), MeterOnGrid(e.tick - on[e.音高], division));
                on.erase(e.音高);
            }
        }
        SortByStart(notes);
        if (!notes.empty()) out.tracks.push_back(std::move(notes));
    }
    for (const MidiTempo& tempo : read.data->tempi) out.tempi.emplace_back(MeterOnGrid(tempo.tick, division), tempo.bpm);
    return out;
}

std::vector<MeterNote> Shifted(std::vector<MeterNote> notes, int64_t ticks) {
    for (auto& [key, start, length] : notes) start += ticks;
    return notes;
}

class AbcMeterWindowTest : public abc_window::AbcWindowTest {
protected:
    AbcMeterWindowTest() : AbcWindowTest("abc_meters") {}

    // What abc2midi plays for the tune; a missing abc2midi is a failure, not a skip.
    std::vector<MeterNote> Abc2Midi(const std::string& name) {
        EXPECT_TRUE(HaveAbc2Midi()) << kAbc2MidiMissing;
        const fs::path mid = Abc2MidiFile(name);
        if (mid.empty()) return {};
        return ReadMeterMidi(mid).All();
    }

    // A new numbered score from the wizard (the two-voice piece when asked), left in its 4/4.
    void NewScore(bool twoVoices = false) {
        ASSERT_NO_FATAL_FAILURE(NewWizardScore(twoVoices ? 2 : 1));
        ASSERT_EQ(MeasureStateAt(0).meterNumerator, 4);
    }

    // Quarter notes clicked on a line from a column, three columns apart, the degrees given.
    void ClickQuarters(int32_t line, int32_t column, const std::vector<int>& degrees) {
        Click(kMeterQuarterButton);
        for (size_t k = 0; k < degrees.size(); ++k) {
            Click(44 + degrees[k]);
            ClickCanvas(Qt::LeftButton, At(column + 3 * static_cast<int32_t>(k), line, 23));
        }
    }
    static int KeyOfDegree(int degree) {
        static const int kKeys[7] = {60, 62, 64, 65, 67, 69, 71};
        return kKeys[degree];
    }

    // A tempo change set in the voice settings at the barline counted `measure`, as its dialog
    // stores one: the settings in force with another tempo.
    static void SetTempoChange(int32_t measure, int32_t tempo) {
        RenumberMeasures();
        VoiceSettingsDialog& dialog = OpenDlgModel();
        dialog.Load(0);
        dialog.MeasureChanged(measure);
        dialog.TempoChanged(tempo);
        dialog.Apply();
        dialog.MeasureChanged(0);
        dialog.Close();
        SettleEventLoop();
        ASSERT_EQ(MeasureStateAt(measure).changeFlag, 1);
        ASSERT_EQ(MeasureStateAt(measure).tempo, tempo);
    }

    void Import(const std::string& name, int32_t column, int32_t line) { ImportAt(TuneFile(name), line, column); }

    MeterMidi Exported(const std::string& name) { return ReadMeterMidi(ExportMidi(name)); }

    // The notes the playback queues of voice 1 strike, in ticks of 1/96 beat at the score's tempo.
    static std::vector<MeterNote> Played() { return PlayedNotes(); }

    // Undo gives back the score saved before the import, records included; redo the import.
    // Both saves follow a compile, which leaves the settings of the last record it met.
    void CheckUndo(const std::string& before) {
        UndoStep();
        SettleEventLoop();
        RenumberMeasures();
        CompilePlayOrder(kCompilePlayback);
        EXPECT_TRUE(Saved("undone.mjp") == before) << "undo gives back the score of before";

        RedoStep();
        SettleEventLoop();
    }

    // Saves the score, opens it again through the menu's open command and gives its export.
    MeterMidi Reopened(const std::string& name) {
        Saved(name);
        UndoStep();  // the score goes back first, so that the file read stands for the import
        SettleEventLoop();
        OpenThroughMenu(name);
        return Exported("reopened_" + name + ".mid");
    }
};

// Meter changes inside the tune and a short bar into a second part, with the meters of the
// changes the import writes after the score's start, in order.
struct MeterTune {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> changes;
};
const MeterTune kMeterTunes[] = {
    // M:12/8 on a line of its own, [M:13/8], M:4/4 back.
    {"bars_12_8_13_8_in_4_4.abc", {{12, 8}, {13, 8}, {4, 4}}},
    // No L:, M:2/4 and back: the unit stays an eighth.
    {"body_meter_no_unit.abc", {{2, 4}, {4, 4}}},
    // |:G|c2 e|d2 B|c2:|e|d2 c|c3|] in 3/4, L:1/4: the bars of two beats and of one, then 3/4.
    {"second_part_pickup_3_4.abc", {{2, 4}, {1, 4}, {3, 4}}},
};

// The meters of the flagged records after record 0, in order.
std::vector<std::pair<int32_t, int32_t>> MeterChanges() {
    std::vector<std::pair<int32_t, int32_t>> changes;
    for (int32_t m = 1; m < MeasureRecordsInUse(); ++m)
        if (MeasureStateAt(m).changeFlag == 1)
            changes.emplace_back(MeasureStateAt(m).meterNumerator, MeasureStateAt(m).meterDenominator);
    return changes;
}

TEST_F(AbcMeterWindowTest, BarsOfOtherLengthsIntoANewScorePlayAsAbc2MidiPlaysThem) {
    for (const MeterTune& t : kMeterTunes) {
        const std::string name = t.name;
        SCOPED_TRACE(name);
        const std::vector<MeterNote> reference = Abc2Midi(name);
        ASSERT_FALSE(reference.empty());
        ASSERT_NO_FATAL_FAILURE(NewScore());
        CompilePlayOrder(kCompilePlayback);  // the compile's voice start marks are saved
        const std::string before = Saved("before.mjp");
        Import(name, gFirstNoteColumn + 1, 0);
        EXPECT_TRUE(boxes.boxes.shown.empty()) << "no message";
        Shoot(*form_, ("abc_meter_new_" + name).c_str());
        EXPECT_EQ(Exported("new_" + name + ".mid").All(), reference) << "the export";
        EXPECT_EQ(Played(), reference) << "the playback";
        EXPECT_EQ(MeterChanges(), t.changes) << "the meter changes";
        ASSERT_NO_FATAL_FAILURE(CheckUndo(before));
        EXPECT_EQ(Reopened("new_" + name + ".mjp").All(), reference) << "after a save and reopen";
    }
}

TEST_F(AbcMeterWindowTest, BarsOfOtherLengthsAfterMusicPlayAsAbc2MidiPlaysThem) {
    for (const MeterTune& t : kMeterTunes) {
        const std::string name = t.name;
        SCOPED_TRACE(name);
        const std::vector<MeterNote> reference = Abc2Midi(name);
        ASSERT_FALSE(reference.empty());
        ASSERT_NO_FATAL_FAILURE(NewScore());
        // Three measures of quarter notes clicked between the wizard's guide barlines.
        std::vector<MeterNote> expected;
        for (int m = 0; m < 3; ++m) {
            std::vector<int> degrees;
            for (int k = 0; k < 4; ++k) {
                degrees.push_back((m + k) % 7);
                expected.emplace_back(KeyOfDegree((m + k) % 7), (4 * m + k) * kMeterTicks, kMeterTicks);
            }
            ClickQuarters(0, gFirstNoteColumn + 14 * m + 1, degrees);
        }
        CompilePlayOrder(kCompilePlayback);
        const std::string before = Saved("before.mjp");
        Import(name, gFirstNoteColumn + 42, 0);
        EXPECT_TRUE(boxes.boxes.shown.empty()) << "no message";
        const std::vector<MeterNote> tune = Shifted(reference, 12 * kMeterTicks);
        expected.insert(expected.end(), tune.begin(), tune.end());
        EXPECT_EQ(Exported("after_" + name + ".mid").All(), expected) << "the export";
        EXPECT_EQ(Played(), expected) << "the playback";
        ASSERT_NO_FATAL_FAILURE(CheckUndo(before));
        EXPECT_EQ(Reopened("after_" + name + ".mjp").All(), expected) << "after a save and reopen";
    }
}

// The first line of the third system: music clicked there comes after the tune.
int32_t AfterTuneLine() { return 2 * gVoiceCount; }

TEST_F(AbcMeterWindowTest, AFourFourMeasureOfTheUsersAfterAThreeFourTunePlaysFourBeats) {
    const std::vector<MeterNote> reference = Abc2Midi("three_bars_3_4.abc");
    ASSERT_EQ(reference.size(), 8u);
    ASSERT_NO_FATAL_FAILURE(NewScore());
    // A measure of four quarters and the first note of the next at the next system's start.
    const int32_t line = AfterTuneLine();
    ClickQuarters(line, gFirstNoteColumn + 1, {0, 1, 2, 3});
    ClickQuarters(line, gFirstNoteColumn + 15, {4});
    CompilePlayOrder(kCompilePlayback);
    const std::string before = Saved("before.mjp");
    Import("three_bars_3_4.abc", gFirstNoteColumn + 1, 0);
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "no message";
    const auto check = [&](const std::vector<MeterNote>& notes, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(notes.size(), reference.size() + 5);
        EXPECT_EQ(std::vector<MeterNote>(notes.begin(), notes.begin() + 8), reference) << "the tune";
        const int64_t from = std::get<1>(notes[8]);
        EXPECT_GE(from, 9 * kMeterTicks);
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(notes[8 + static_cast<size_t>(k)], MeterNote(KeyOfDegree(k), from + k * kMeterTicks, kMeterTicks))
                << "note " << k << " of the clicked music";
    };
    check(Exported("after_tune.mid").All(), "the export");
    check(Played(), "the playback");
    // The tune's meter starts the score; the 4/4 comes back where the tune ends.
    EXPECT_EQ(MeasureStateAt(0).meterNumerator, 3);
    ASSERT_NO_FATAL_FAILURE(CheckUndo(before));
    check(Reopened("after_tune.mjp").All(), "after a save and reopen");
}

TEST_F(AbcMeterWindowTest, ATempoChangeAtABarlineTheTuneCoversTakesTheTunesMeter) {
    const std::vector<MeterNote> reference = Abc2Midi("second_part_pickup_3_4.abc");
    ASSERT_EQ(reference.size(), 16u);
    ASSERT_NO_FATAL_FAILURE(NewScore());
    ASSERT_NO_FATAL_FAILURE(SetTempoChange(3, 150));
    CompilePlayOrder(kCompilePlayback);
    const std::string before = Saved("before.mjp");
    Import("second_part_pickup_3_4.abc", gFirstNoteColumn + 1, 0);
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "no message";
    // The change stands at the tune's measure that now holds its barline's place (after the
    // repeat end, the bar of one beat), with its tempo and that bar's meter; the records before
    // it keep the score's tempo, those after it (the tune's meter back) carry the new one.
    RenumberMeasures();
    const int32_t at = gCellGrid(gFirstNoteColumn + 41, 0).measureIndex;
    EXPECT_EQ(MeasureStateAt(at).changeFlag, 1);
    EXPECT_EQ(MeasureStateAt(at).tempo, 150);
    EXPECT_EQ(MeasureStateAt(at).meterNumerator, 1);
    EXPECT_EQ(MeasureStateAt(at).meterDenominator, 4);
    for (int32_t m = 0; m < MeasureRecordsInUse(); ++m) {
        const MeasureState& record = MeasureStateAt(m);
        if (record.changeFlag != 1) continue;
        EXPECT_EQ(record.tempo, m < at ? 100 : 150) << "record " << m;
        EXPECT_EQ(record.meterDenominator, 4) << "record " << m;
    }
    const MeterMidi exported = Exported("tempo_inside.mid");
    EXPECT_EQ(exported.All(), reference) << "the export";
    EXPECT_EQ(Played().size(), reference.size()) << "the playback";
    ASSERT_NO_FATAL_FAILURE(CheckUndo(before));
    EXPECT_EQ(Reopened("tempo_inside.mjp").All(), reference) << "after a save and reopen";
}

TEST_F(AbcMeterWindowTest, ATempoChangeInTheMusicAfterTheTuneStaysAtItsMeasure) {
    const std::vector<MeterNote> reference = Abc2Midi("three_bars_3_4.abc");
    ASSERT_EQ(reference.size(), 8u);
    ASSERT_NO_FATAL_FAILURE(NewScore());
    // Three measures of music, the tune at the fourth; music in the score's eighth measure (the
    // last of the second system) and ninth (the first of the third), with a tempo change at the
    // ninth.
    std::vector<MeterNote> before3;
    for (int m = 0; m < 3; ++m) {
        ClickQuarters(0, gFirstNoteColumn + 14 * m + 1, {m, m + 1, m + 2, m + 3});
        for (int k = 0; k < 4; ++k) before3.emplace_back(KeyOfDegree(m + k), (4 * m + k) * kMeterTicks, kMeterTicks);
    }
    const int32_t line = AfterTuneLine();
    static const int kAfterDegrees[8] = {4, 5, 6, 0, 1, 2, 3, 4};
    ClickQuarters(line - gVoiceCount, gFirstNoteColumn + 42, {4, 5, 6, 0});
    ClickQuarters(line, gFirstNoteColumn + 1, {1, 2, 3, 4});
    RenumberMeasures();
    const int32_t changeAt = gCellGrid(gFirstNoteColumn + 1, line).measureIndex;
    ASSERT_EQ(changeAt, 8) << "the barline that opens the ninth measure";
    ASSERT_NO_FATAL_FAILURE(SetTempoChange(changeAt, 150));
    CompilePlayOrder(kCompilePlayback);
    const std::string before = Saved("before.mjp");
    Import("three_bars_3_4.abc", gFirstNoteColumn + 42, 0);
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "no message";
    const auto check = [&](const MeterMidi& midi, const char* what) {
        SCOPED_TRACE(what);
        const std::vector<MeterNote> notes = midi.All();
        ASSERT_EQ(notes.size(), 12u + 8u + 8u);
        EXPECT_EQ(std::vector<MeterNote>(notes.begin(), notes.begin() + 12), before3);
        EXPECT_EQ(std::vector<MeterNote>(notes.begin() + 12, notes.begin() + 20), Shifted(reference, 12 * kMeterTicks))
            << "the tune";
        const int64_t from = std::get<1>(notes[20]);
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(notes[20 + static_cast<size_t>(k)],
                      MeterNote(KeyOfDegree(kAfterDegrees[k]), from + k * kMeterTicks, kMeterTicks))
                << "note " << k << " of the music after the tune";
        // The tempo changes where the ninth measure starts.
        ASSERT_FALSE(midi.tempi.empty());
        EXPECT_EQ(midi.tempi.back(), (std::pair<int64_t, int32_t>(from + 4 * kMeterTicks, 150)));
    };
    check(Exported("tempo_after.mid"), "the export");
    RenumberMeasures();
    const int32_t now = gCellGrid(gFirstNoteColumn + 1, line).measureIndex;
    EXPECT_EQ(MeasureStateAt(now).changeFlag, 1);
    EXPECT_EQ(MeasureStateAt(now).tempo, 150);
    EXPECT_EQ(MeasureStateAt(now).meterNumerator, 4) << "the music after keeps its meter";
    ASSERT_NO_FATAL_FAILURE(CheckUndo(before));
    check(Reopened("tempo_after.mjp"), "after a save and reopen");
}

TEST_F(AbcMeterWindowTest, AnotherVoiceWithNotesInTheShortBarPlaysAsBefore) {
    ASSERT_NO_FATAL_FAILURE(NewScore(true));
    // The tune's bar lines stand after its four quarters and after two more: the import writes a
    // quarter in four columns from the cursor on.
    const int32_t shortBar = gFirstNoteColumn + 17, closing = gFirstNoteColumn + 26;
    // Voice 2: barlines there, two quarters in the short bar and a measure of four after it.
    ClickQuarters(1, shortBar + 1, {0, 2});
    ClickQuarters(1, closing + 2, {4, 5, 6, 0});
    Click(kMeterBarlineTool);
    ClickCanvas(Qt::LeftButton, At(shortBar, 1, 23));
    ClickCanvas(Qt::LeftButton, At(closing, 1, 23));
    CompilePlayOrder(kCompilePlayback);
    const std::vector<MeterNote> voice2 = Exported("voice2_before.mid").tracks.at(0);
    ASSERT_EQ(voice2.size(), 6u);
    const std::string before = Saved("before.mjp");
    Import("four_then_two_4_4.abc", gFirstNoteColumn + 1, 0);
    const std::vector<MeterNote> reference = Abc2Midi("four_then_two_4_4.abc");
    ASSERT_EQ(ItemCodeAtSlot(shortBar, 0, kSlotBarline), kCodeBarline) << "the tune's bar lines";
    ASSERT_EQ(ItemCodeAtSlot(closing, 0, kSlotBarline), kCodeBarline) << "the tune's bar lines";
    // The import names the bar that keeps the score's meter; voice 2, which keeps its barlines,
    // is named in a message of its own.
    ASSERT_EQ(boxes.boxes.shown.size(), 2u) << "the import names the bar and the voice";
    EXPECT_NE(boxes.boxes.shown[0].text.find(gMsgAbcBarsKeepScoreMeter + u"2"), std::u16string::npos);
    EXPECT_EQ(boxes.boxes.shown[1].text.find(gMsgAbcVoicesKeepBarlines), 0u);
    const auto check = [&](const MeterMidi& midi, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(midi.tracks.size(), 2u);
        EXPECT_EQ(midi.tracks[0], reference) << "the tune";
        EXPECT_EQ(midi.tracks[1], voice2) << "voice 2 as before";
    };
    check(Exported("two_voices.mid"), "the export");
    for (int32_t m = 1; m < MeasureRecordsInUse(); ++m) EXPECT_EQ(MeasureStateAt(m).changeFlag, 0) << "record " << m;
    ASSERT_NO_FATAL_FAILURE(CheckUndo(before));
    check(Reopened("two_voices.mjp"), "after a save and reopen");
}

// Eight quarters and an eighth in 4/4, with voice 2's notes where its second half goes: the bar is
// barred into 4/4 and 9/8, but a meter stands for every voice, so the 9/8 measure keeps the
// score's 4/4 and its last eighth, the tune's ninth note of bar 1, does not sound. The message
// names it; voice 2 plays as before.
TEST_F(AbcMeterWindowTest, ALongBarBesideAnotherVoicesMusicNamesTheNotesThatDoNotSound) {
    ASSERT_NO_FATAL_FAILURE(NewScore(true));
    // The import writes a quarter in four columns from the cursor on: the barline that bars the
    // first four quarters off stands after them.
    const int32_t split = gFirstNoteColumn + 17;
    ClickQuarters(1, split + 1, {0, 2});
    Click(kMeterBarlineTool);
    ClickCanvas(Qt::LeftButton, At(split, 1, 23));
    CompilePlayOrder(kCompilePlayback);
    const std::vector<MeterNote> voice2 = Exported("voice2_before.mid").tracks.at(0);
    ASSERT_EQ(voice2.size(), 2u);
    Import("first_bar_17_8_quarters_in_4_4.abc", gFirstNoteColumn + 1, 0);
    Shoot(*form_, "abc_meter_long_bar_beside_voice_2");
    ASSERT_EQ(ItemCodeAtSlot(split, 0, kSlotBarline), kCodeBarline) << "the bar is barred after four quarters";
    ASSERT_EQ(boxes.boxes.shown.size(), 2u) << "the import names the silent note and the voice";
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgAbcBarsBarredAnew + u"1\n" + gMsgAbcNotesPastMeter + u"1(9)");
    EXPECT_EQ(boxes.boxes.shown[1].text.find(gMsgAbcVoicesKeepBarlines), 0u);
    const MeterMidi midi = Exported("two_voices.mid");
    ASSERT_EQ(midi.tracks.size(), 2u);
    EXPECT_EQ(midi.tracks[1], voice2) << "voice 2 as before";
    const std::vector<MeterNote>& tune = midi.tracks[0];
    EXPECT_EQ(std::count_if(tune.begin(), tune.end(), [](const MeterNote& n) { return std::get<0>(n) == 74; }), 0)
        << "the ninth note, d, is the one named";
    EXPECT_EQ(tune.size(), 9u) << "every other note sounds";
}

}  // namespace
}  // namespace notarion
