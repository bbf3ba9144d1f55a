// Measure-state record 0 holds the settings at the start of a score. A file whose record 0 lacks
// its change flag (a damaged file: a save writes only flagged records) opens with the start's
// record built from its header's meter and tempo and its voice values, so that the score is
// written the same after it is read again; a header meter or tempo out of range gives a new
// score's. A record 0 with its flag is taken as the file holds it.
#include <filesystem>
#include <string>

#include "files_fixture.h"
#include "model/measures.h"

namespace notarion {
namespace {

const std::filesystem::path kStartRecord = std::filesystem::path(NOTARION_TEST_DIR) / "start_record";

// One fixture and the record 0 it opens with. Each fixture's voice section gives voice 0 program
// 40 and volume 90, and its record 0 program 0 and volume 110.
struct StartRecordCase {
    const char* file;
    int32_t tempo, numerator, denominator, program, volume;
};

// The header holds tempo 88 and meter 3/4 unless the name says otherwise; the records without a
// flag hold tempo 0 and meter 4/14, the flagged one tempo 90 and meter 2/4.
const StartRecordCase kCases[] = {
    {"without_flag.mjp", 88, 3, 4, 40, 90},
    {"without_flag_head_out_of_range.mjp", 100, 4, 4, 40, 90},  // header tempo 0, meter 4/14
    {"with_flag.mjp", 90, 2, 4, 0, 110},
};

class StartRecordTest : public FilesTest, public ::testing::WithParamInterface<StartRecordCase> {
protected:
    void ExpectStartRecord(const char* when) {
        SCOPED_TRACE(when);
        const StartRecordCase& c = GetParam();
        const MeasureState& s = gMeasureStates[0];
        EXPECT_EQ(s.changeFlag, 1);
        EXPECT_EQ(s.tempo, c.tempo);
        EXPECT_EQ(s.meterNumerator, c.numerator);
        EXPECT_EQ(s.meterDenominator, c.denominator);
        EXPECT_EQ(s.voiceProgram[0], c.program);
        EXPECT_EQ(s.voiceVolume[0], c.volume);
    }
};

TEST_P(StartRecordTest, RecordZeroIsTheStartsAndIsWrittenTheSameAfterReadingItAgain) {
    const std::filesystem::path fixture = kStartRecord / GetParam().file;
    ASSERT_TRUE(OpenScoreFile(PathText(fixture)));
    ASSERT_FALSE(LastScoreReadCutShort());
    ExpectStartRecord("opened");
    const std::string once = SaveBytes("once.mjp");
    ResetDocument();
    ASSERT_TRUE(OpenScoreFile(PathText(File("once.mjp"))));
    ASSERT_FALSE(LastScoreReadCutShort());
    ExpectStartRecord("saved and opened again");
    EXPECT_EQ(SaveBytes("twice.mjp"), once) << "read and written again, the score is the same text";
}

INSTANTIATE_TEST_SUITE_P(Files, StartRecordTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StartRecordCase>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace notarion
