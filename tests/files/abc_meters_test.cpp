// The meters an ABC import gives the measure records of the score: a flagged record whose
// barline stands inside one of the tune's bars (a repeat start the tune passes over, which it
// does not take out) takes the meter of that bar, keeping its other values, so that the bar
// plays in one meter (tests/files/abc_meters).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "files/abc_reader.h"
#include "files_fixture.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {
namespace {

std::string TuneText(const std::string& name) {
    std::ifstream in(std::filesystem::path(NOTARION_TEST_DIR) / "abc_meters" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AbcMeterRecordsTest : public FilesTest {};

TEST_F(AbcMeterRecordsTest, ARecordInsideATuneBarTakesTheBarsMeter) {
    const int c = gFirstNoteColumn;
    // A 4/4 score whose first measure ends at a repeat start five columns in, where a flagged
    // record (a tempo change) stands; the tune's first bar of three quarters (c, c+4, c+8, its
    // bar line at c+12) runs over that repeat start.
    ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Bar(c + 5, 0, kCodeRepeatStart).Bar(c + 27, 0).Build();
    gSettingsFloats[kSettingMeterNumerator] = 4;
    gSettingsFloats[kSettingMeterDenominator] = 4;
    MeasureState& start = MeasureStateAt(0);
    start.changeFlag = 1;
    start.meterNumerator = 4;
    start.meterDenominator = 4;
    start.tempo = 100;
    MeasureState& change = MeasureStateAt(1);
    change = start;
    change.tempo = 80;
    RenumberMeasures();
    ASSERT_EQ(gCellGrid(c + 6, 0).measureIndex, 1);
    EntryCursor cursor{c, 0};
    ASSERT_TRUE(ImportAbcText(TuneText("three_four_over_repeat_start.abc"), cursor));
    RenumberMeasures();
    ASSERT_EQ(ItemCodeAtSlot(c + 5, 0, kSlotBarline), kCodeRepeatStart) << "the repeat start stays inside the bar";
    ASSERT_EQ(gCellGrid(c + 12, 0).measureIndex, 2) << "the tune's first bar line closes measure 1";
    EXPECT_EQ(MeasureStateAt(0).meterNumerator, 3) << "the score starts in the tune's meter";
    EXPECT_EQ(MeasureStateAt(1).changeFlag, 1);
    EXPECT_EQ(MeasureStateAt(1).meterNumerator, 3) << "the record inside the bar takes its meter";
    EXPECT_EQ(MeasureStateAt(1).meterDenominator, 4);
    EXPECT_EQ(MeasureStateAt(1).tempo, 80) << "and keeps its tempo";
}

// A tune that starts a system after music filling the rows before it: its meter goes to its
// own measures, from the record at its first bar; the measures before keep theirs.
TEST_F(AbcMeterRecordsTest, ATuneStartingASystemAfterMusicKeepsItsMeterOffTheMusicBefore) {
    const int c = gFirstNoteColumn;
    ScoreBuilder score;
    score.Voices(1).LastLine(3).Notation(kVoiceJianpu);
    for (int i = 0; i < 4; ++i) score.Note(c + i, 0, i + 1).Note(c + 5 + i, 0, i + 1);
    score.Bar(c + 4, 0).Bar(gEndColumn - 1, 0).Build();
    gSettingsFloats[kSettingMeterNumerator] = 4;
    gSettingsFloats[kSettingMeterDenominator] = 4;
    MeasureState& start = MeasureStateAt(0);
    start.changeFlag = 1;
    start.meterNumerator = 4;
    start.meterDenominator = 4;
    start.tempo = 100;
    RenumberMeasures();
    EntryCursor cursor{c, 1};
    ASSERT_TRUE(ImportAbcText(TuneText("pickup_3_4.abc"), cursor));
    RenumberMeasures();
    EXPECT_EQ(MeasureStateAt(0).meterNumerator, 4) << "the music before keeps the score's meter";
    EXPECT_EQ(MeasureStateAt(0).meterDenominator, 4);
    EXPECT_EQ(MeasureStateAt(2).changeFlag, 1);
    EXPECT_EQ(std::make_pair(MeasureStateAt(2).meterNumerator, MeasureStateAt(2).meterDenominator), std::make_pair(1, 4))
        << "the pickup plays its own beat";
    EXPECT_EQ(std::make_pair(MeasureStateAt(3).meterNumerator, MeasureStateAt(3).meterDenominator), std::make_pair(3, 4))
        << "the tune's bars play in its meter";
}

}  // namespace
}  // namespace notarion
