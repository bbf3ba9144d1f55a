// Every setting that sounds (instrument, volume, tempo, playing style) comes from the measure it
// sounds in, in playback as in the MIDI export: a run started at any row, the arrival of every
// repeat, ending, "D.S." and "D.C.", and a run continued after a pause play each voice on the
// program, volume and tempo its measure's record in force gives, right after the score is opened
// or changed in the voice settings as after an export. The runs play on the fake clock through
// the engine, whose messages go to a recording output; the export is read back from its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "files/new_score.h"
#include "midi/midi_file_reader.h"
#include "midi/midi_file_writer.h"
#include "model/cell_ops.h"
#include "played_run_fixture.h"

namespace notarion::settings_in_force {
namespace {

using miditest::TempFolder;

// One note struck: its voice, key, the program of its channel, its velocity and the tempo it is
// played at (beats a minute to the nearest five, from the time to the voice's next note; 0 for
// the voice's last note, which has none).
struct Heard {
    int voice, key, program, velocity, tempo;
    bool operator==(const Heard&) const = default;
};
using Notes = std::vector<Heard>;

std::string Text(const Notes& notes) {
    std::string s;
    for (const Heard& h : notes)
        s += "v" + std::to_string(h.voice) + " key " + std::to_string(h.key) + " program " + std::to_string(h.program) +
             " velocity " + std::to_string(h.velocity) + " tempo " + std::to_string(h.tempo) + "\n";
    return s;
}

int ToFive(double bpm) { return static_cast<int>(bpm / 5 + 0.5) * 5; }

// The notes of each voice in order, the voices one after another.
Notes ByVoice(const Notes& notes, int voices) {
    Notes out;
    for (int v = 1; v <= voices; ++v)
        for (const Heard& h : notes)
            if (h.voice == v) out.push_back(h);
    return out;
}

// The last notes of each voice of `all`, as many as `part` holds of that voice.
Notes EndsOf(const Notes& all, const Notes& part, int voices) {
    Notes out;
    for (int v = 1; v <= voices; ++v) {
        Notes of, in;
        for (const Heard& h : all)
            if (h.voice == v) of.push_back(h);
        for (const Heard& h : part)
            if (h.voice == v) in.push_back(h);
        const size_t n = std::min(in.size(), of.size());
        out.insert(out.end(), of.end() - static_cast<std::ptrdiff_t>(n), of.end());
    }
    return out;
}

using miditest::Change;

class SettingsInForceTest : public miditest::PlayedRunTest {
protected:
    // The run the play button starts, from the start-row box's row, as its notes are heard.
    Notes Played(int startRow = 1) {
        PlayRun(startRow);
        return HeardNotes();
    }
    // The same run paused after voice 1 struck `strikes` notes and continued as the pause
    // button continues it: the score compiled again, the output silenced, the run going on.
    Notes PlayedWithPause(int strikes) {
        StartRun();
        RunEngine(strikes);
        EXPECT_EQ(gPlayState.load(), kPlayStateLeft) << "paused";
        CompilePerformanceOrder(0);
        CurrentMidiOut().Panic();
        PrepareContinue();
        RunEngine();
        return HeardNotes();
    }
    // The notes the recorded messages strike, with the program each one's channel had then.
    Notes HeardNotes() const {
        std::array<int, 16> program;
        program.fill(-1);
        Notes out;
        std::vector<uint32_t> times;
        for (const auto& m : midi.backend->messages) {
            if (m.bytes.empty()) continue;
            const int status = m.bytes[0] & 0xF0, channel = m.bytes[0] & 0x0F;
            if (status == 0xC0 && m.bytes.size() >= 2) program[static_cast<size_t>(channel)] = m.bytes[1];
            if (status != 0x90 || m.bytes.size() != 3 || m.bytes[2] == 0) continue;
            int voice = 0;
            for (int v = 1; v <= gVoiceCount && voice == 0; ++v)
                if ((gVoiceChannel[v] & 0x0F) == channel) voice = v;
            out.push_back({voice, m.bytes[1], program[static_cast<size_t>(channel)], m.bytes[2], 0});
            times.push_back(m.time);
        }
        // The tempo of a quarter note: the time to the voice's next note.
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (out[j].voice == out[i].voice) {
                    out[i].tempo = ToFive(60000.0 / std::max<uint32_t>(times[j] - times[i], 1));
                    break;
                }
        return ByVoice(out, gVoiceCount);
    }
    // The notes of the MIDI export with the program of their track, each one's tempo from the
    // time to its voice's next note, as the tempo map gives the time of a tick.
    static Notes Exported() {
        const std::optional<MidiFileData> data = miditest::ExportedMidiData();
        if (!data) return {};
        std::vector<MidiTempo> tempi = data->tempi;
        std::stable_sort(tempi.begin(), tempi.end(), [](const MidiTempo& a, const MidiTempo& b) { return a.tick < b.tick; });
        const double division = data->division;
        const auto msOf = [&](int64_t tick) {
            double ms = 0, us = 500000;
            int64_t at = 0;
            for (const MidiTempo& t : tempi) {
                if (t.tick >= tick) break;
                ms += static_cast<double>(t.tick - at) / division * us / 1000;
                at = t.tick;
                us = t.microseconds;
            }
            return ms + static_cast<double>(tick - at) / division * us / 1000;
        };
        Notes out;
        for (size_t t = 1; t < data->tracks.size(); ++t) {
            int program = -1;
            std::vector<double> times;
            const size_t first = out.size();
            for (const auto& e : data->tracks[t].events) {
                if (e.指令 == 11) program = e.音高;
                if (e.类别 != 1) continue;
                out.push_back({static_cast<int>(t), e.音高, program, e.力度 - 100, 0});
                times.push_back(msOf(e.tick));
            }
            for (size_t i = first; i + 1 < out.size(); ++i)
                out[i].tempo = ToFive(60000.0 / std::max(times[i + 1 - first] - times[i - first], 1.0));
        }
        return out;
    }
};

// A run started at each row, after changes before, at and after it, in one voice and two: each
// voice sounds from its first note on with the instrument, volume and tempo of its measure, as
// the export has them at the same notes; the same after the score is saved and opened again,
// and again after an export.
TEST_F(SettingsInForceTest, ARunFromEveryRowSoundsTheSettingsOfItsMeasures) {
    struct Case {
        const char* name;
        int voices;
        std::vector<Change> changes;
    };
    const Case cases[] = {
        {"one voice, a music box from measure 4", 1, {{3, 1, 10, 60, 160}}},
        {"one voice, two changes", 1, {{3, 1, 10, 60, 160}, {14, 1, 11, 90, 100}}},
        {"two voices, voice 2 changed at measure 3 and voice 1 later", 2, {{2, 2, 40, 80, 120}, {9, 1, 73, 100, 90}}},
        {"two voices, changes in the row a run starts at", 2, {{6, 1, 10, 60, 160}, {7, 2, 11, 70, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(Quarters(24), c.voices);
        for (const Change& change : c.changes) Apply(change);
        const int voices = c.voices;
        TempFolder folder;
        for (const char* when : {"after the changes", "after save and open", "after an export"}) {
            SCOPED_TRACE(when);
            if (std::string(when) == "after save and open") SaveAndReopen(folder);
            const std::vector<int> rows = StartRows();
            ASSERT_GE(rows.size(), 3u) << "the tune runs over several rows";
            std::vector<Notes> played;
            for (int row : rows) played.push_back(Played(row));
            const Notes exported = Exported();
            for (size_t r = 0; r < rows.size(); ++r) {
                SCOPED_TRACE("start row " + std::to_string(rows[r]));
                ASSERT_FALSE(played[r].empty());
                EXPECT_EQ(Text(played[r]), Text(EndsOf(exported, played[r], voices)));
            }
            EXPECT_EQ(played[0].size(), exported.size()) << "row 1 plays everything";
            // The changes sound at all: not every note on one program.
            EXPECT_TRUE(std::any_of(exported.begin(), exported.end(),
                                    [&](const Heard& h) { return h.program != exported.front().program; }));
        }
    }
}

// The play button itself, at each start row: what it sends before the run's first note is the
// instrument of the measure each voice starts in, and nothing else (not the opening's, not the
// score's last change). The fake clock stands still, so the run strikes no note before the stop.
TEST_F(SettingsInForceTest, ThePlayButtonSendsTheInstrumentOfTheStartRowsMeasure) {
    Import(Quarters(24));
    Apply({3, 1, 10, 60, 160});
    Apply({14, 1, 11, 90, 100});
    const Notes exported = Exported();
    for (int row : StartRows()) {
        SCOPED_TRACE("start row " + std::to_string(row));
        const Notes played = Played(row);
        ASSERT_FALSE(played.empty());
        const int expected = EndsOf(exported, played, 1).front().program;
        midi.backend->messages.clear();
        gStartRow = row;
        HandlePlaybackButtons(5);
        ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
        const auto sent = midi.backend->messages;
        HandlePlaybackButtons(5);
        ui.poster.RunPosted();
        ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
        std::vector<int> programs;
        for (const auto& m : sent) {
            ASSERT_FALSE(m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) << "no note yet";
            if (m.bytes.size() >= 2 && m.bytes[0] == (0xC0 | (gVoiceChannel[1] & 0x0F))) programs.push_back(m.bytes[1]);
        }
        EXPECT_EQ(programs, std::vector<int>{expected});
    }
}

// Two voices, each given an instrument of its own from measure 3, and voice 2 silent through
// measure 2 (its barline closing that measure comes a measure early, at the start of measure 2):
// each voice's program change goes on its own channel only, at the barline where that voice
// reaches measure 3, so that voice 1 plays all of measure 2 on its opening instrument.
TEST_F(SettingsInForceTest, AProgramChangeGoesOnItsOwnVoicesChannelOnly) {
    Import(Quarters(4), 2);
    const std::vector<int> bars = Barlines(1);
    ASSERT_GE(bars.size(), 2u);
    int emptied = 0;
    for (int32_t column = bars[0] + 1; column < bars[1]; ++column)
        if (const int32_t item = LocateItemBySlot(column, 1, kSlotMiddle); item != 0) {
            RemoveCellItem(column, 1, item);
            ++emptied;
        }
    ASSERT_EQ(emptied, 4) << "voice 2's measure 2 is empty";
    RenumberMeasures();
    Apply({2, 1, 10, 100, 120});
    Apply({2, 2, 40, 100, 120});
    const Notes exported = Exported();
    const Notes played = Played();
    EXPECT_EQ(Text(played), Text(exported));
    // The walk gives each voice's barline the program change of its own channel only.
    for (int v = 1; v <= 2; ++v)
        for (const PlayEvent& e : gVoiceQueues[static_cast<size_t>(v)].events)
            for (int32_t pc : e.programChanges)
                EXPECT_EQ(pc & 0xFF, 0xC0 | (gVoiceChannel[v] & 0x0F)) << "voice " << v << " column " << e.column;
    // The run sends each channel one program change once playing, when its voice reaches
    // measure 3: voice 1 after its eight quarters, voice 2 after its four and its empty measure.
    struct Sent {
        int channel, program;
        uint32_t at;
        bool operator==(const Sent&) const = default;
    };
    std::vector<Sent> sent;
    bool playing = false;
    for (const auto& m : midi.backend->messages) {
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) playing = true;
        if (playing && m.bytes.size() == 2 && (m.bytes[0] & 0xF0) == 0xC0)
            sent.push_back({m.bytes[0] & 0x0F, m.bytes[1], m.time - runStart});
    }
    constexpr uint32_t kMeasureMs = 2000;  // 4/4 at 120
    const std::vector<Sent> expected = {{gVoiceChannel[2] & 0x0F, 40, kMeasureMs}, {gVoiceChannel[1] & 0x0F, 10, 2 * kMeasureMs}};
    ASSERT_EQ(sent.size(), expected.size());
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].channel, expected[i].channel) << i;
        EXPECT_EQ(sent[i].program, expected[i].program) << i;
        EXPECT_NEAR(sent[i].at, expected[i].at, 2) << i;
    }
}

// A tempo set where a row's first barline stands (a barline at the row's first note column, whose
// measure is the one the row begins): the compile takes that measure's record there, so the
// row plays at its tempo. Row 1 holds two whole notes at the opening's 60, row 2 two whole notes
// at 120 (2000 ms each), in playback as in the export.
TEST_F(SettingsInForceTest, ATempoSetAtARowsFirstBarlineIsHeardThroughTheRow) {
    ResetDocument();
    // The builder's columns: the row's head in column 2, its first note column 3.
    ScoreBuilder()
        .Voices(1)
        .LastLine(1)
        .Notation(kVoiceJianpu)
        .Note(4, 0, 1, 3)
        .Bar(5, 0)
        .Note(6, 0, 2, 3)
        .Bar(7, 0)
        .Bar(3, 1)  // at row 2's first note column
        .Note(4, 1, 4, 3)
        .Bar(5, 1)
        .Note(6, 1, 8, 3)
        .Bar(7, 1)
        .Build();
    ResetCellDataPool(64);
    SetAudibleStart(60);
    RenumberMeasures();
    ASSERT_EQ(gFirstNoteColumn, 3);
    const int measure = MeasureIndexAt(3, 1);
    ASSERT_EQ(measure, MeasureIndexAt(4, 1)) << "the barline begins the row's measure";
    ASSERT_GT(measure, 0);
    Apply({measure, 1, 0, 100, 120});
    ASSERT_EQ(MeasureStateAt(measure).tempo, 120);
    ASSERT_EQ(MeasureStateAt(0).tempo, 60);

    const Notes exported = Exported();
    const Notes played = Played();
    EXPECT_EQ(Text(played), Text(exported));
    std::vector<uint32_t> struck;
    for (const auto& m : midi.backend->messages)
        if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) struck.push_back(m.time - runStart);
    ASSERT_EQ(struck.size(), 4u);
    // Whole notes of 4000 ms in row 1, of 2000 ms in row 2.
    EXPECT_NEAR(struck[1] - struck[0], 4000, 2);
    EXPECT_NEAR(struck[3] - struck[2], 2000, 2) << "row 2's first whole note at 120";
    EXPECT_EQ(exported.size(), 4u);
}

// The arrival of every jump (a repeat back to its start, the second ending, "D.S.", "D.C.")
// sounds the instrument, volume and tempo of the measure it arrives in, as the export does:
// right after the change in the voice settings, after save and open, after an edit and its
// undo, and after an export.
TEST_F(SettingsInForceTest, EveryArrivalSoundsTheSettingsOfItsMeasure) {
    struct Case {
        const char* name;
        std::string tune;
        std::vector<Change> changes;
        std::vector<std::pair<int, int32_t>> marks;  // barline n (1-based) becomes the code
    };
    const std::string repeat = "X:1\nM:4/4\nL:1/4\nK:C\nCCCC|DDDD|:EEEE|FFFF|GGGG|AAAA|BBBB|cccc:|dddd|eeee|]\n";
    const std::string endings =
        "X:1\nM:4/4\nL:1/4\nK:C\nCCCC|:DDDD|EEEE|FFFF|1 GGGG|AAAA|BBBB:|2 cccc|dddd|eeee|]\n";
    const Case cases[] = {
        {"a change inside a repeat", repeat, {{4, 1, 10, 60, 160}}, {}},
        {"a change at the repeat start and inside", repeat, {{2, 1, 40, 90, 100}, {5, 1, 10, 60, 160}}, {}},
        {"a change in the first ending", endings, {{5, 1, 11, 70, 150}}, {}},
        {"a change before a D.S.", Quarters(12), {{4, 1, 10, 60, 160}}, {{2, kCodeSegno}, {8, kCodeDalSegno}}},
        {"a change before a D.C. with Fine", Quarters(12), {{3, 1, 10, 60, 160}, {6, 1, 11, 90, 100}},
         {{5, kCodeFine}, {9, kCodeDaCapo}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Import(c.tune);
        for (const auto& [n, code] : c.marks) MarkBarline(n, code);
        for (const Change& change : c.changes) Apply(change);
        TempFolder folder;
        int32_t edited = 0;
        for (const char* when : {"after the change", "after save and open", "after an edit", "after its undo", "after an export"}) {
            SCOPED_TRACE(when);
            const std::string w = when;
            if (w == "after save and open") SaveAndReopen(folder);
            if (w == "after an edit") {
                // A barline typed into the second measure, between its second and third notes:
                // every measure after it is one later.
                int32_t column = 0, notes = 0;
                for (int32_t c = gFirstColumn; c < gEndColumn && column == 0; ++c) {
                    if (GetItemCode(c, 0, kSlotMiddle, kAttrCode) == kCodeJianpuNote && ++notes == 6) column = c + 1;
                }
                ASSERT_NE(column, 0);
                ASSERT_EQ(gCellGrid(column, 0).itemCount, 0);
                BeginUndoStep();
                RecordCellForUndo(column, 0);
                Bar(column, 0);
                edited = column;
            }
            if (w == "after its undo") {
                UndoStep();
                ASSERT_EQ(GetItemCode(edited, 0, kSlotBarline, kAttrCode), 0) << "the barline is gone";
            }
            const Notes played = Played();
            const Notes exported = Exported();
            EXPECT_EQ(Text(played), Text(exported));
            EXPECT_GT(exported.size(), 40u) << "the jumps were taken";
        }
    }
}

// A run paused in each measure of a score with several changes and continued: the notes after
// the continue sound with the instrument, volume and tempo of their measures, as the export has
// them, not with the score's last change.
TEST_F(SettingsInForceTest, AContinueAfterAPausePlaysOnWithTheSettingsOfEachMeasure) {
    Import(Quarters(12), 2);
    Apply({2, 1, 10, 60, 160});
    Apply({7, 1, 11, 90, 100});
    Apply({4, 2, 40, 80, 140});
    const Notes exported = Exported();
    for (int measure = 1; measure <= 12; ++measure) {
        SCOPED_TRACE("paused in measure " + std::to_string(measure));
        const Notes played = PlayedWithPause(4 * (measure - 1) + 2);
        EXPECT_EQ(Text(played), Text(exported));
    }
}

// A later change of the playing style leaves the measures before it as they were: a measure of
// style 0 releases each note before the next, one of style 1 lets its notes ring, from its own
// measure on, in the export and in playback alike, after save and open too.
TEST_F(SettingsInForceTest, ThePlayingStyleOfEachMeasureHoldsInPlaybackAndExport) {
    Import(Quarters(6));
    gNormalGateSlider = 6;  // a note sounds three quarters of its value: its release comes first
    VoiceSettingsDialog& d = OpenDlgModel();
    d.Load(0);
    d.MeasureChanged(3);
    d.CycleStyle(0);  // style 0 to 1
    d.Apply();
    d.Close();
    ASSERT_EQ(MeasureStateAt(3).voiceDrumKind[0], 1);
    ASSERT_EQ(MeasureStateAt(0).voiceDrumKind[0], 0);
    // Measures 1 to 3 release every note before the next; measures 4 to 6 do not.
    std::vector<bool> expected(24, false);
    std::fill(expected.begin(), expected.begin() + 12, true);
    TempFolder folder;
    for (const char* when : {"after the change", "after save and open"}) {
        SCOPED_TRACE(when);
        if (std::string(when) == "after save and open") SaveAndReopen(folder);
        const auto bytes = BuildMidiFileBytes();
        ASSERT_TRUE(bytes.has_value());
        const MidiReadResult read = ParseMidiBytes(*bytes);
        ASSERT_TRUE(read.data.has_value());
        ASSERT_GE(read.data->tracks.size(), 2u);
        std::vector<bool> exported;
        int offs = 0;
        for (const auto& e : read.data->tracks[1].events) {
            if (e.类别 == 1) exported.push_back(false);
            const bool off = e.指令 == 8 || (e.指令 == 9 && e.类别 != 1);
            if (!off) continue;
            ++offs;
            if (!exported.empty()) exported.back() = exported.back() || e.音高 != 0;
        }
        EXPECT_EQ(exported, expected) << "export";
        // The track ends with the one closing note-off of a held style.
        EXPECT_EQ(offs, 12 + 1);

        // In playback a note is released when its release comes before the next note is struck
        // (a key struck again ends its sound at that moment, and the end of the run silences
        // whatever still rings: neither is a release of its own).
        Played();
        std::vector<bool> played;
        std::vector<uint32_t> struck;
        const int channel = gVoiceChannel[1] & 0x0F;
        const auto& messages = midi.backend->messages;
        ASSERT_FALSE(messages.empty());
        for (const auto& m : messages) {
            if (m.bytes.size() != 3 || (m.bytes[0] & 0x0F) != channel) continue;
            const int status = m.bytes[0] & 0xF0;
            if (status == 0x90 && m.bytes[2] > 0) {
                played.push_back(false);
                struck.push_back(m.time);
            }
        }
        for (size_t i = 0; i < struck.size(); ++i) {
            const uint32_t next = i + 1 < struck.size() ? struck[i + 1] : messages.back().time;
            for (const auto& m : messages)
                if (m.bytes.size() == 3 && (m.bytes[0] & 0x0F) == channel && m.time > struck[i] && m.time < next &&
                    ((m.bytes[0] & 0xF0) == 0x80 || ((m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] == 0)))
                    played[i] = true;
        }
        EXPECT_EQ(played, expected) << "playback";
    }
}

}  // namespace
}  // namespace notarion::settings_in_force
