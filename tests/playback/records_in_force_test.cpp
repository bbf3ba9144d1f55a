// The record in force in a measure (RecordOfMeasure, and a pass's RecordsInForce) answers from the
// measure records as they stand after every path that writes them: the voice settings window's
// 生效 and 清除, an ABC import that sets meters, its undo and redo, the undo of a dialog's
// whole-score step, opening a file and a new score. The records that change a setting are
// searched, not walked; every answer is checked against the walk back over the records, after
// the answers were asked for once before the path ran.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "files/abc_reader.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "playback/voice_settings_dialog.h"
#include "playback_fixture.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kLastMeasure = 60;
constexpr int32_t kOpeningTempo = 100;

// The rule walked out: the nearest record at or before the measure with change flag 1, else
// record 0.
const MeasureState* Walked(int32_t measure) {
    const auto last = static_cast<int32_t>(gMeasureStates.size()) - 1;
    for (int32_t k = std::min(measure, last); k > 0; --k)
        if (gMeasureStates[static_cast<size_t>(k)].changeFlag == 1) return &gMeasureStates[static_cast<size_t>(k)];
    return &gMeasureStates[0];
}

// The measures whose answer is not the walk's, by RecordOfMeasure and by a pass's RecordsInForce.
int Mismatches() {
    const RecordsInForce pass;
    int wrong = 0;
    for (int32_t m = 0; m <= kLastMeasure; ++m) {
        wrong += &RecordOfMeasure(m) != Walked(m);
        wrong += &pass.OfMeasure(m) != Walked(m);
    }
    return wrong;
}

int32_t TempoOf(int32_t measure) { return RecordOfMeasure(measure).tempo; }
int32_t MeterOf(int32_t measure) { return RecordOfMeasure(measure).meterNumerator; }

// A change of tempo at a measure, written as a reader or a command writes it.
void WriteTempoChange(int32_t measure, int32_t tempo) {
    MeasureState& change = MeasureStateAt(measure);
    change = ReadMeasureState(0);
    change.tempo = tempo;
}

class RecordsInForceTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        MakeMeasures();
    }
    void TearDown() override {
        OpenDlgModel().Reset();
        std::error_code ec;
        fs::remove(file_, ec);
        PlaybackTest::TearDown();
    }
    // One numbered voice over four rows, a barline in every fifth column, and an opening record
    // of 4/4 at tempo 100.
    static void MakeMeasures() {
        ClearMeasureStates();
        ScoreBuilder score;
        score.Voices(1).LastLine(3).Notation(kVoiceJianpu);
        for (int line = 0; line <= 3; ++line)
            for (int c = gFirstNoteColumn + 4; c < gEndColumn; c += 5) score.Bar(c, line);
        score.Build();
        ResetCellDataPool(3 + 32);
        CreateUndoRings();
        ResetUndoRings();
        MeasureState& opening = MeasureStateAt(0);
        opening.changeFlag = 1;
        opening.tempo = kOpeningTempo;
        opening.meterNumerator = 4;
        opening.meterDenominator = 4;
        gSettingsFloats[kSettingMeterNumerator] = 4;
        gSettingsFloats[kSettingMeterDenominator] = 4;
        gSettingsFloats[kSettingTempo] = kOpeningTempo;
        RenumberMeasures();
    }
    const fs::path file_ = fs::temp_directory_path() / "notarion-records-in-force.mjp";
};

TEST_F(RecordsInForceTest, TheRecordInForceFollowsEveryPathThatWritesTheRecords) {
    VoiceSettingsDialog& d = OpenDlgModel();
    const std::string tune = "X:1\nM:3/4\nL:1/4\nK:C\nCDE|FGA|\n";
    const auto importTune = [&] {
        EntryCursor cursor{gFirstNoteColumn, 2};
        ASSERT_TRUE(ImportAbcText(tune, cursor));
        RenumberMeasures();
    };
    struct Path {
        const char* name;
        std::function<void()> before;  // the score the path starts from
        std::function<void()> run;
        std::function<void()> check;   // what the path itself did
    };
    const Path paths[] = {
        {"生效 in the voice settings window", [] {},
         [&] {
             d.Load(0);
             d.MeasureChanged(12);
             d.TempoChanged(150);
             d.Apply();
         },
         [] {
             EXPECT_EQ(TempoOf(11), kOpeningTempo);
             EXPECT_EQ(TempoOf(40), 150);
         }},
        {"清除 in the voice settings window", [] { WriteTempoChange(12, 150); },
         [&] {
             d.Load(12);
             d.Clear();
         },
         [] { EXPECT_EQ(TempoOf(40), kOpeningTempo); }},
        {"an ABC import that sets a meter", [] {}, importTune,
         [] { EXPECT_EQ(MeterOf(kLastMeasure), 3); }},
        {"the undo of the import", importTune, [] { UndoStep(); },
         [] { EXPECT_EQ(MeterOf(kLastMeasure), 4); }},
        {"the redo of the import",
         [&] {
             importTune();
             UndoStep();
         },
         [] { RedoStep(); }, [] { EXPECT_EQ(MeterOf(kLastMeasure), 3); }},
        {"the undo of a whole-score step",
         [] {
             ScoreStateUndoStep step;
             WriteTempoChange(12, 150);
             ASSERT_TRUE(step.Commit());
         },
         [] { UndoStep(); }, [] { EXPECT_EQ(TempoOf(40), kOpeningTempo); }},
        {"opening a file",
         [&] {
             WriteTempoChange(12, 150);
             ASSERT_TRUE(WriteScoreFile(file_.u16string(), 0, ScoreLastLine(), false));
             MeasureStateAt(12).changeFlag = 0;
             WriteTempoChange(30, 60);
         },
         [&] { ASSERT_TRUE(OpenScoreFile(file_.u16string())); },
         [] {
             EXPECT_EQ(TempoOf(20), 150);
             EXPECT_EQ(TempoOf(40), 150);
         }},
        {"a new score", [] { WriteTempoChange(12, 150); }, [] { ResetDocument(); },
         [] { EXPECT_EQ(TempoOf(40), TempoOf(0)); }},
    };
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        MakeMeasures();
        p.before();
        // The answers are asked for once before the path runs.
        ASSERT_EQ(Mismatches(), 0);
        p.run();
        EXPECT_EQ(Mismatches(), 0);
        p.check();
    }
}

}  // namespace
}  // namespace notarion
