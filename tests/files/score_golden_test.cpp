// Scores written in the current version, compared byte for byte with the files of golden/, and
// read back and written again unchanged.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/codec.h"
#include "files_fixture.h"
#include "layout/systems.h"
#include "model/measures.h"
#include "model/voice_playback.h"

namespace notarion {
namespace {

const std::filesystem::path kGolden = std::filesystem::path(NOTARION_TEST_DIR) / "golden";

class ScoreGoldenTest : public FilesTest {
protected:
    void ExpectGolden(const std::string& name, const std::string& bytes) {
        if (std::getenv("NOTARION_UPDATE_GOLDEN")) WriteBytes(kGolden / name, bytes);
        EXPECT_EQ(bytes, FileBytes(kGolden / name)) << name;
    }
    // The shown lines, line heights and pages, as every change of the score's length or line
    // properties recomputes them.
    static void Relayout() {
        BuildShownLineList();
        ComputeLineHeights(0);
    }
    // Reads the file into a fresh score and writes it again: the bytes stay the same.
    void ExpectRoundTrip(const std::string& name, const std::string& bytes) {
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(PathText(kGolden / name), 0));
        const auto again = File("again-" + name);
        ASSERT_TRUE(WriteScoreFile(PathText(again), 0, static_cast<int32_t>(gSettingsFloats[62]), false));
        EXPECT_EQ(FileBytes(again), bytes) << name;
    }
};

TEST_F(ScoreGoldenTest, OneVoice) {
    gScoreTitle = u"小曲";
    gComposerText = u"作曲：甲";
    gMidiWriteValue = u"标题";
    gSettingsFloats[299] = 88;
    Note(3, 0, 1, 12);
    Note(4, 0, 2, 24);
    SetItemAttr(4, 0, 23, 8, 1);
    SetItemAttr(4, 0, 23, 15, 255);
    Note(5, 0, 4, 24);
    SetItemAttr(5, 0, 23, 8, 3);
    SetItemAttr(5, 0, 23, 16, -3);
    SetItemAttr(6, 0, 45, 2, 4);
    SetItemAttr(3, 0, 23, 4, u"~YT0000~AA0000~SS0000");
    LyricTextOfLine(0) = u"他说\"好\"";
    const std::string bytes = SaveBytes("one.mjp");
    ExpectGolden("one_voice.mjp", bytes);
    ExpectRoundTrip("one_voice.mjp", bytes);
}

TEST_F(ScoreGoldenTest, DrumMapSharesItsLineWithTheNextValue) {
    gVoiceInfo[0].notationType = 51;
    gMeasureStates[0].voiceDrumFlag[0] = 1;
    gLineLayouts[2].customised = 1;
    gLineLayouts[2].spacingOffset = -120;
    gLineLayouts[2].kind = 1;
    SetItemAttr(8, 1, 20, 2, 5.0);
    SetItemAttr(8, 1, 20, 3, 1.0);
    SetItemAttr(8, 1, 20, 6, 24.0);
    Relayout();  // as the line-properties dialog does after a change
    const std::string bytes = SaveBytes("drums.mus");
    EXPECT_NE(bytes.find("35,35,35,35,35,35,35,35,35,35,35,35,35,35,35,35,35,35,49,59,51,42,50,48,"
                         "47,38,45,43,41,36,44,77,56,33,57,35,35,35,35,35,35,35,35,35,35,35,35,35,"
                         "100\r\n"),
              std::string::npos);
    ExpectGolden("drum_map.mus", bytes);
    ExpectRoundTrip("drum_map.mus", bytes);
}

TEST_F(ScoreGoldenTest, SplitRangeIsRenumberedFromZero) {
    gSettingsFloats[62] = 15;
    GrowCellGrid(15 + 32);
    Note(3, 9, 8, 12);
    Note(7, 15, 16, 6);
    gLineLayouts[9].customised = 1;
    gLineLayouts[9].text = u"第二行";
    LyricTextOfLine(9) = u"歌";
    Relayout();
    const auto p = File("part.mjp");
    gScoreTitle = u"part";
    ASSERT_TRUE(WriteScoreFile(PathText(p), 8, 15, false));
    const std::string bytes = FileBytes(p);
    ExpectGolden("split_range.mjp", bytes);
    ResetDocument();
    ASSERT_TRUE(ReadScoreFile(PathText(p), 0));
    EXPECT_EQ(gSettingsFloats[62], 7);
    EXPECT_EQ(GetItemAttr(3, 1, 23, 3), 8);
    EXPECT_EQ(GetItemAttr(7, 7, 23, 3), 16);
    EXPECT_EQ(gLineLayouts[1].text, u"第二行");
    EXPECT_EQ(LyricTextOfLine(1), u"歌");
}

// Two numbered voices over four systems in 4/4, barlines through both voices 12 columns apart and
// a note in each voice: room for a percussion style of up to 11 columns in every measure. The
// window tests lay styles over it.
TEST_F(ScoreGoldenTest, TwoVoicesWithWideMeasures) {
    gVoiceCount = 2;
    gVoiceInfo[1].notationType = kVoiceJianpu;
    gSettingsFloats[62] = 7;
    GrowCellGrid(7 + 32);
    gMeasureStates[0].meterNumerator = 4;
    gMeasureStates[0].meterDenominator = 4;
    for (int line = 0; line <= 7; ++line)
        for (int column : {15, 27, 39}) Bar(column, line);
    for (int line = 0; line <= 7; ++line) Note(13, line, line % 2 == 0 ? 4 : 16, 12);  // degrees 3 and 5
    gScoreTitle = u"两声部";
    RenumberMeasures();
    Relayout();
    const std::string bytes = SaveBytes("wide.mjp");
    ExpectGolden("two_voices_wide.mjp", bytes);
    ExpectRoundTrip("two_voices_wide.mjp", bytes);
    EXPECT_EQ(gVoiceCount, 2);
    EXPECT_EQ(gMeasureStates[0].meterNumerator, 4);
    EXPECT_TRUE(IsBar(27, 5));
}

// The real values of a score keep their fraction, whole reals are written without a point and
// every value stands at its place in its record; all of them read back unchanged.
TEST_F(ScoreGoldenTest, RealValuesKeepTheirFractionAndTheirPlace) {
    gSettingsFloats[229] = 0.5f;
    gSettingsFloats[299] = 88.5f;
    gSettingsFloats[412] = 3;
    gSettingsFloats[413] = 8;
    gOctaveShift = -1;
    gScoreTitle = u"t";
    gStaffLineWidthFactor = 1.1f;
    gStaffLineSpacingFactor = 0.95f;
    gArcStyle = 2;
    gFontZoom = 1.25f;
    gSavedNoteSpacingY = 0.75f;
    gSavedNoteSpacingX = 180.5f;
    gSavedTitleFont.size = 20.5f;
    gSavedStaffSymbolFont.size = 20;
    gSettingsFloats[2200] = 1.5f;
    gSettingsFloats[2501] = 64.25f;
    gLineLayouts[1].customised = 1;
    gLineLayouts[1].groupMark = 0.5f;
    Note(3, 0, 1, 12);
    const std::string bytes = SaveBytes("reals.mjp");

    std::vector<std::u16string> lines;
    const std::u16string text = DecodeGb18030(bytes);
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find(u"\r\n", at);
        ASSERT_NE(end, std::u16string::npos);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_GT(lines.size(), 125u);
    EXPECT_EQ(lines[2], u"1,.5,88.5,-1,3,8,8,\"\",\"\",\"\",\"t\",0,1.1,.95,2,0,0,0,0,0,0,0,1.25,"
                        u"\"繁体\",\"0\",7.2,0");
    EXPECT_EQ(lines[3].substr(0, 17), u"57,3,.75,180.5,54");
    // Section 8 starts after the 80 page-option records and the indent and picture records.
    EXPECT_EQ(lines[88], u"20.5");  // title size, a real
    EXPECT_EQ(lines[97], u"20");    // staff-symbol size, a whole number
    EXPECT_EQ(lines[117], u"54");   // notes per row ends the head part
    EXPECT_EQ(lines[123], u"1.5");  // bracket group of voice 0
    // Section 12 follows the one line record of section 11 (count, line number and eight values,
    // the group-head value sixth of them).
    const auto pan = std::find(lines.begin() + 125, lines.end(), u"64.25");
    ASSERT_NE(pan, lines.end());
    EXPECT_EQ(*(pan - 1), u"64");
    EXPECT_EQ(*(pan - 11), u"1");
    EXPECT_EQ(*(pan - 10), u"1");
    EXPECT_EQ(*(pan - 4), u".5");

    ResetDocument();
    ASSERT_TRUE(ReadScoreFile(PathText(File("reals.mjp")), 0));
    const struct {
        float read, written;
    } cases[] = {{gSettingsFloats[229], 0.5f},  {gSettingsFloats[299], 88.5f},
                 {gStaffLineWidthFactor, 1.1f}, {gStaffLineSpacingFactor, 0.95f},
                 {gFontZoom, 1.25f},            {gSavedNoteSpacingY, 0.75f},
                 {gSavedNoteSpacingX, 180.5f},  {gSavedTitleFont.size, 20.5f},
                 {gSettingsFloats[2200], 1.5f}, {gSettingsFloats[2501], 64.25f},
                 {gLineLayouts[1].groupMark, 0.5f}};
    for (const auto& c : cases) EXPECT_EQ(c.read, c.written);
    EXPECT_EQ(gOctaveShift, -1);
    EXPECT_EQ(gArcStyle, 2);
    EXPECT_EQ(SaveBytes("reals-again.mjp"), bytes);
}

}  // namespace
}  // namespace notarion
