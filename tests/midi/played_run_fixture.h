#pragma once
// Runs of the play button on the fake clock beside the MIDI export of the same score: a numbered
// score of one or two voices with an ABC tune imported into it, measure settings made in the voice
// settings as a user makes them, barlines turned into jump marks, and the engine cycled until the
// run ends or leaves, its messages going to a recording output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/abc_reader.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "midi_test_support.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voice_playback.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/channels.h"
#include "playback/performance_walk.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "playback/playback_engine.h"
#include "playback/playback_view.h"
#include "playback/voice_settings_dialog.h"

namespace notarion::miditest {

// A change made in the voice settings as a user makes it: "作用到小節" `measure`, the voice's
// row, an instrument, its volume and the tempo, "生效", "返回主系統".
struct Change {
    int measure, voice, program, volume, tempo;
};

class PlayedRunTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
        SetClock(&clock);
        ResetPlayCommands();
        saved = CompilePerformanceOrder;
        // The program's own compile, as the play commands call it.
        CompilePerformanceOrder = &CompilePlayOrder;
    }
    void TearDown() override {
        ResetPlayCommands();
        ui.poster.RunPosted();
        OpenDlgModel().Reset();
        CompilePerformanceOrder = saved;
        SetClock(nullptr);
        WorldTest::TearDown();
    }

    // A numbered score of one or two voices with the tune imported into the first; a second
    // voice plays a quarter with each of the first voice's, a third above. The score before it
    // is gone as with a new score: its measure settings and voice tables too.
    static void Import(const std::string& tune, int voices = 1) {
        ResetDocument();
        ScoreBuilder().Voices(voices).LastLine(voices - 1).Notation(kVoiceJianpu).Build();
        ResetCellDataPool(64);
        SetAudibleStart(120);
        ResetUndoRings();
        EntryCursor cursor{gFirstNoteColumn, 0};
        ASSERT_TRUE(ImportAbcText(tune, cursor));
        for (int32_t line = 0; voices == 2 && line < ScoreLastLine(); line += 2)
            for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
                if (GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote)
                    Note(column, line + 1, 1 << ((column + 2) % 7), 12);
        RenumberMeasures();
    }
    // A tune of `measures` measures of four quarters each, rising a step a measure.
    static std::string Quarters(int measures, const std::string& head = "") {
        static const char* const kNotes[] = {"C", "D", "E", "F", "G", "A", "B", "c", "d", "e", "f", "g"};
        std::string tune = "X:1\nM:4/4\nL:1/4\nK:C\n" + head;
        for (int m = 0; m < measures; ++m) {
            const std::string n = kNotes[m % 12];
            tune += n + n + n + n + (m + 1 == measures ? "|]\n" : "|");
        }
        return tune;
    }
    static void Apply(const Change& c) {
        VoiceSettingsDialog& d = OpenDlgModel();
        d.Load(0);
        d.MeasureChanged(c.measure);
        ASSERT_EQ(d.measure, c.measure);
        d.SelectRow(c.voice - 1);
        d.ChooseInstrument(c.program);
        d.VolumeChanged(c.voice - 1, c.volume);
        d.TempoChanged(c.tempo);
        d.Apply();
        d.Close();
    }
    // The barline that closes the `n`-th measure (1-based) in every voice of its system becomes
    // `code`.
    static void MarkBarline(int n, int32_t code) {
        int seen = 0;
        for (int32_t line = gVoiceCount - 1; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstColumn + 2; column < gEndColumn; ++column) {
                if (!IsCountedBarline(column, line) || ++seen != n) continue;
                for (int32_t l = FirstLineOfSystem(line); l <= line; ++l)
                    SetItemAttr(column, l, kSlotBarline, kAttrCode, code);
                return;
            }
        ADD_FAILURE() << "no barline " << n;
    }
    // The rows of the score's first voice that hold music, as the start-row box counts them.
    static std::vector<int> StartRows() {
        std::vector<int> rows;
        for (int32_t line = 0; line <= ScoreLastLine(); line += gVoiceCount)
            for (int32_t column = gFirstColumn; column < gEndColumn; ++column)
                if (GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote) {
                    rows.push_back(line + 1);
                    break;
                }
        return rows;
    }

    // Cycles the engine on the fake clock, each time to just past the next event due, until the
    // run ends or leaves; `stopAfter` strikes of voice 1 ask for a pause first (0: none). The
    // messages of the last cycle (the end's or the pause's) begin at `lastCycleFrom`.
    void RunEngine(int stopAfter = 0) {
        for (int i = 0; i < 100000; ++i) {
            if (stopAfter > 0 && StruckByVoiceOne() >= stopAfter) gPlayState = kPlayStateStopRequested;
            double due = 0;
            lastCycleFrom = midi.backend->messages.size();
            if (RunPlaybackCycle(due) != CycleResult::Going) return;
            const double ahead = due - GetPlayPosition();
            clock.Advance(static_cast<uint32_t>(std::max(0.0, ahead)) + 1);
        }
        ADD_FAILURE() << "the run did not end";
    }
    int StruckByVoiceOne() const {
        int n = 0;
        for (const auto& m : midi.backend->messages)
            if (m.bytes.size() == 3 && m.bytes[0] == (0x90 | (gVoiceChannel[1] & 0x0F)) && m.bytes[2] > 0) ++n;
        return n;
    }
    // A fresh run of the play button from the start-row box's row, prepared and not yet played:
    // the score compiled, the output silenced, the queues built. The clock time it starts at
    // is `runStart`.
    void StartRun(int startRow = 1) {
        midi.backend->messages.clear();
        gStartRow = startRow;
        CompilePerformanceOrder(0);
        CurrentMidiOut().Panic();
        PrepareFreshRun();
        runStart = clock.now;
    }
    // The run the play button starts, played to its end.
    void PlayRun(int startRow = 1) {
        StartRun(startRow);
        RunEngine();
    }
    static void SaveAndReopen(const TempFolder& folder) {
        const auto file = folder.path / "changes.mjp";
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        ASSERT_TRUE(OpenScoreFile(file.u16string()));
    }

    FakeClock clock;
    ScopedUiPoster ui;
    ScopedPlaybackView view;
    ScopedRecordingMidiOut midi;
    ScopedVoiceSettingsHost host;
    void (*saved)(int32_t) = nullptr;
    size_t lastCycleFrom = 0;
    uint32_t runStart = 0;
};

}  // namespace notarion::miditest
