// Files of the eight older versions: their codes and arrangements are upgraded on reading.
#include "files_fixture.h"
#include "model/measures.h"
#include "model/voice_playback.h"
#include "old_file_builder.h"

namespace notarion {
namespace {

class ScoreVersionsTest : public FilesTest {
protected:
    // Writes the file as `name` and reads it into a fresh score.
    void Read(const OldFile& f, const std::string& name = "old.mjp") {
        WriteBytes(File(name), f.Text());
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(PathText(File(name)), 0)) << f.tag;
    }
    bool Shown(const std::u16string& text) const {
        for (const auto& b : boxes.boxes.shown)
            if (b.text == text) return true;
        return false;
    }
};

TEST_F(ScoreVersionsTest, Version20) {
    OldFile f; f.tag = "jianpu#2.0";
    f.tempo = 72;
    f.items = {"3,35,0,0,7,0",      // stays in slot 35
               "4,22,0,0,58,0",     // 58 and 60 swap
               "5,22,0,0,60,0",
               "6,23,0,4,-1,0",     // a note whose duration item follows in slot 24
               "6,24,0,0,65,0",
               "7,23,0,2,1,1",      // first note of a group
               "70,23,0,1,-1,2"};   // an 81-column row reaches column 76
    Read(f);
    // The 74 note columns of each old row flow into rows of 54, in reading order; the row length
    // a save writes and the layout takes is the current one.
    EXPECT_EQ(gEndColumn, 57);
    EXPECT_EQ(gSavedEndColumn, 57);
    EXPECT_EQ(gWorkEndColumn, 57);
    EXPECT_EQ(GetItemAttr(3, 0, 35, 2), 7);
    EXPECT_EQ(GetItemAttr(4, 0, 22, 2), 60);
    EXPECT_EQ(GetItemAttr(5, 0, 22, 2), 58);
    EXPECT_EQ(GetItemAttr(6, 0, 23, 6), 48);
    EXPECT_EQ(GetItemAttr(6, 0, 24, 2), 0);
    EXPECT_EQ(GetItemAttr(27, 1, 23, 2), -1);  // old position 74 + 4
    EXPECT_EQ(GetItemAttr(27, 1, 23, 8), 1);
    EXPECT_EQ(GetItemAttr(27, 1, 23, 6), 12);  // a grouped note without a duration item: a quarter
    EXPECT_EQ(GetItemAttr(56, 3, 23, 3), 1);   // old position 2 x 74 + 67
    EXPECT_GE(ScoreLastLine(), 3);
    EXPECT_EQ(gMeasureStates[0].tempo, 72);    // record 0 from the header
    EXPECT_TRUE(Shown(gMsgForcedSyncDisabled));
    EXPECT_EQ(gForceSync, 1);
}

TEST_F(ScoreVersionsTest, Version30) {
    OldFile f; f.tag = "jianpu#3.0";
    f.percussion = {1};
    f.measureCount = 1;
    f.measures = {MeasureRecord(2, 5)};
    f.lyrics = {" xa\r\n1yb"};
    f.items = {"3,35,0,0,4,0,\"\"",          // barline slot 35 becomes 45
               "4,20,0,0,160,0,\"\"",        // 151..171 raised by 850
               "5,30,12,0,90,0,\"txt\"",     // text item
               "2,5,0,4,19,1,\"\"",          // key of a numbered line lowered by 2
               "6,23,0,1,-1,0,\"圆滑头\""};  // arc name becomes marks
    Read(f, "song30.mjp");
    EXPECT_EQ(GetItemAttr(3, 0, 45, 2), 4);
    EXPECT_EQ(GetItemAttr(4, 0, 20, 2), 1010);
    EXPECT_EQ(GetItemText(5, 0, 30, 4), u"txt~False~False~12~false~false~");
    EXPECT_EQ(GetItemAttr(2, 1, 5, 3), 2);
    EXPECT_EQ(GetItemText(6, 0, 23, 4), u"~YT0000~AA0000~SS0000");
    EXPECT_EQ(gScoreTitle, u"song30");
    EXPECT_EQ(gVoiceInfo[0].notationType, 13);  // a percussion voice of 3.0
    EXPECT_EQ(gVoiceDrumKind[0], 1);
    EXPECT_EQ(gVoiceInfo[1].notationType, 1);
    EXPECT_EQ(gMeasureStates[2].changeFlag, 1);
    EXPECT_EQ(gMeasureStates[2].tempo, 90);
    EXPECT_EQ(gMeasureStates[2].voiceVolume[4], 100);
    EXPECT_EQ(LyricTextOfLine(0).substr(0, 6), u"a\r\nyb\r");  // reflowed verses
}

TEST_F(ScoreVersionsTest, Version31AccidentalsAndDots) {
    OldFile f; f.tag = "jianpu#3.1";
    f.items = {"4,23,0,0,9,0,\"\",0,0",      // flat sign before the note
               "5,23,0,8,-1,0,\"\",0,0",
               "6,23,0,0,7,0,\"\",0,0",      // dot after the note
               "7,17,0,0,160,0,\"\",0,0"};   // 151..171 raised by 150
    Read(f);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 5), -1);
    EXPECT_EQ(GetItemAttr(4, 0, 23, 2), 0);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 10), 1);
    EXPECT_EQ(GetItemAttr(6, 0, 23, 2), 0);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 6), 12);
    EXPECT_EQ(GetItemAttr(7, 0, 17, 2), 310);
}

TEST_F(ScoreVersionsTest, Version40) {
    OldFile f; f.tag = "jianpu#4.0";
    f.measureCount = 1;
    f.measures = {MeasureRecord(1, 6, 2)};
    f.ornamentFace = "Ntfont";
    f.items = {"5,30,12,0,90,0,\"txt\",0,0"};
    gVoiceInfo[0].notationType = 5;
    Read(f);
    EXPECT_EQ(GetItemText(5, 0, 30, 4), u"txt12~false~false~");
    EXPECT_EQ(gMeasureStates[1].voiceDrumKind[2], 1);  // drum voice of 4.0
    EXPECT_EQ(gVoiceInfo[0].notationType, 1);
    EXPECT_EQ(gSavedTitleFont.face, u"face1");
    EXPECT_EQ(gSavedAuthorFont.face, gDefaultFontName);  // roles 6 to 9 get their defaults
    EXPECT_EQ(gSavedKeyTempoFont.size, 12);
    EXPECT_EQ(gSavedOrnamentFont.face, u"Duduvoz1");
    EXPECT_EQ(gSavedNotesPerRow, 54);
    EXPECT_EQ(gTimbreMarkTexts[7], u"timbre7");
}

TEST_F(ScoreVersionsTest, Version50And51) {
    OldFile f; f.tag = "rizuraVuv#5.0";
    f.measureCount = 1;
    f.measures = {MeasureRecord(0, 6, 1, true, 40)};
    f.items = {"5,23,0,4,-1,0,\"\",0,1,24,2,1,11,1"};
    Read(f);
    EXPECT_EQ(gVoiceInfo[0].notationType, 5);
    EXPECT_EQ(gMeasureStates[0].DrumMap(10, 1), 40);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 10), 1);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 6), 24);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 8), 2);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 11), 1);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 7), 11);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 9), 1);

    f.tag = "rizuraVuv#5.1";
    f.items = {"5,23,0,4,-1,0,\"\",0,0,12,0,0,0,0,7,99,3",
               // An old grace group: anchor 92 in slot 20, its first grace note in the column
               // before, its duration mark in slot 21 and its octave mark in slot 20 there.
               "8,20,0,0,60,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "8,21,0,2,-1,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "9,20,0,0,92,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "9,21,0,0,65,0,\"\",0,0,0,0,0,0,0,0,0,0"};
    gInfoWindowOff = 0;
    Read(f);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 13), 7);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 12), 99);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 14), 3);
    EXPECT_TRUE(Window().Form1.Picture2Visible);  // page-start hint for files before 7.2
    EXPECT_EQ(GetItemAttr(9, 0, 21, 2), -1);
    EXPECT_EQ(GetItemAttr(9, 0, 21, 3), 2);
    EXPECT_EQ(GetItemAttr(9, 0, 21, 6), 48);
    EXPECT_EQ(GetItemAttr(9, 0, 21, 7), 11);
    EXPECT_EQ(GetItemAttr(8, 0, 21, 2), 0);  // the neighbours are cleared
    gInfoWindowOff = 1;
    Window().Form1.Picture2Visible = false;
}

TEST_F(ScoreVersionsTest, Version60) {
    OldFile f; f.tag = "rizuraVuv#6.0"; f.voices = 2; f.title = "六";
    f.voiceTypes = {"5", "1", "1"};
    f.percussion = {0, 1, 0};
    f.drumKinds = {0, 2, 0};
    f.items = {"5,23,0,4,-1,0,\"\",0,0,12,0,0,0,0,-4,101,9",
               "2,5,0,5,19,1,\"\",0,0,0,0,0,0,0,0,0,0"};
    Read(f);
    EXPECT_EQ(gScoreTitle, u"六");
    EXPECT_EQ(gVoiceInfo[0].notationType, 5);
    EXPECT_EQ(gVoiceInfo[1].notationType, 11);  // percussion voice of drum kind 2
    EXPECT_EQ(GetItemAttr(5, 0, 23, 13), -4);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 12), 101);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 14), 9);
    EXPECT_EQ(GetItemAttr(2, 1, 5, 3), 3);  // key of a numbered line lowered by 2
    EXPECT_EQ(gSavedPaperName, u"A4");
    EXPECT_TRUE(Shown(gMsgForcedSyncDisabled));
}

TEST_F(ScoreVersionsTest, Version70OnEachSideOfTheFormatNumber) {
    OldFile f; f.tag = "rizuraVuv#7.0"; f.title = "七";
    f.staffWidth = 1.5;
    f.staffSpacing = 0.8;
    f.arcStyle = 2;
    f.items = {"8,20,0,0,60,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "8,21,0,2,-1,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "9,20,0,0,92,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "9,21,0,0,65,0,\"\",0,0,0,0,0,0,0,0,0,0",
               "10,23,0,1,-1,0,\"圆滑尾\",0,0,12,0,0,0,0,0,0,0"};
    // Written by a 7.1 program: its staff factors count and its grace groups are current.
    f.formatNumber = 7.1;
    Read(f);
    EXPECT_FLOAT_EQ(gStaffLineWidthFactor, 1.5f);
    EXPECT_FLOAT_EQ(gStaffLineSpacingFactor, 0.8f);
    EXPECT_EQ(gArcStyle, 2);
    EXPECT_DOUBLE_EQ(gLoadedFormatNumber, 7.1);
    EXPECT_EQ(GetItemAttr(8, 0, 21, 2), -1);  // left alone
    EXPECT_EQ(GetItemAttr(9, 0, 21, 2), 65);
    EXPECT_EQ(GetItemText(10, 0, 23, 4), u"~YW0000~AA0000~SS0000");
    EXPECT_FALSE(Shown(gMsgForcedSyncDisabled));
    // Written by a 7.0 program: neither.
    f.formatNumber = 7.0;
    Read(f);
    EXPECT_FLOAT_EQ(gStaffLineWidthFactor, 1.0f);
    EXPECT_FLOAT_EQ(gStaffLineSpacingFactor, 1.0f);
    EXPECT_EQ(GetItemAttr(9, 0, 21, 2), -1);  // the group is rebuilt
    EXPECT_EQ(GetItemAttr(8, 0, 21, 2), 0);
    // A 7.x file without a font zoom turns forced synchronisation off.
    f.fontZoom = 0;
    Read(f);
    EXPECT_TRUE(Shown(gMsgForcedSyncDisabled));
    EXPECT_EQ(gFontZoom, 1.0f);
    EXPECT_FALSE(Window().qztb.Checked);
}

// An item's values are written in the file's order, each as one attribute write: a zero value
// makes nothing in a cell that has no items yet, and once the item exists every later value
// (zero or not) is written to it.
TEST_F(ScoreVersionsTest, ZeroValuesCreateAnItemOnlyInACellThatHasItems) {
    for (const char* tag : {"rizuraVuv#5.0", "rizuraVuv#7.2"}) {
        OldFile f; f.tag = tag;
        const bool v72 = f.Version() == 8;
        // Column, slot, work, pitch, code, line, text, then the rest of the version's values;
        // the last value is the fine offset in 7.2 and the stem in 5.0.
        auto item = [&](const std::string& head, const std::string& text, int dots, int last) {
            std::string r = head + ",\"" + text + "\",0," + std::to_string(dots);
            for (int i = 0; i < (v72 ? 9 : 4); ++i) r += ",0";
            return r + "," + std::to_string(last);
        };
        f.items = {item("5,20,0,0,0,0", "", 0, 0),     // all zero in an empty cell
                   item("6,20,0,0,0,0", "0", 0, 5),    // a zero text before the first value
                   item("7,23,0,1,-1,0", "", 0, 0),    // a note ...
                   item("7,20,0,0,0,0", "", 0, 0),     // ... and an all-zero item beside it
                   item("8,23,0,1,-1,0", "0", 300, 0)};  // a zero text after it; dots too large
        Read(f);
        const int lastAttr = v72 ? 16 : 9;
        EXPECT_FALSE(HasItemAtSlot(5, 0, 20)) << tag;
        EXPECT_EQ(CellItems(5, 0), nullptr) << tag;
        ASSERT_TRUE(HasItemAtSlot(6, 0, 20)) << tag;
        EXPECT_EQ(GetItemText(6, 0, 20, 4), u"") << tag;
        EXPECT_EQ(GetItemAttr(6, 0, 20, lastAttr), 5) << tag;
        EXPECT_TRUE(HasItemAtSlot(7, 0, 20)) << tag;
        EXPECT_EQ(GetItemAttr(7, 0, 23, 2), -1) << tag;
        EXPECT_EQ(GetItemText(8, 0, 23, 4), u"0") << tag;
        EXPECT_EQ(GetItemAttr(8, 0, 23, 10), 0) << tag;
    }
}

// Files before 6.0 carry no layout record: their items are checked against the rows of the
// new score they are read into, whatever score was open before. Each version is opened after
// a score of narrow rows (columns 8 to 30) and after one of wide rows (columns 1 to 200), and
// reads the same as into a freshly reset score, with its item at column 50 and the items after
// it.
TEST_F(ScoreVersionsTest, OlderVersionsReadTheSameWhateverScoreWasOpenBefore) {
    auto withLayout = [](const std::string& endColumn, const std::string& firstColumn) {
        OldFile f; f.tag = "rizuraVuv#7.2";
        f.items = {"5,23,0,4,-1,0,\"\",0,0,12,0,0,0,0,0,0,0,0,0"};
        std::string text = f.Text();
        const std::string builtIn = "57,3,60,180,54,2160,1440,100,1100,580,1040,1000,580,2,";
        const size_t at = text.find(builtIn);
        EXPECT_NE(at, std::string::npos);
        text.replace(at, builtIn.size(),
                     endColumn + ",10,60,180,54,2160,1440,100,1100,580,1040,1000,580," + firstColumn + ",");
        return text;
    };
    WriteBytes(File("narrow.mjp"), withLayout("30", "8"));
    WriteBytes(File("wide.mjp"), withLayout("200", "1"));

    struct Case {
        const char* tag;
        const char* rest;  // the values of a note record after column, slot, work, pitch, code, line
    };
    const Case cases[] = {{"jianpu#2.0", ""},
                          {"jianpu#3.0", ",\"\""},
                          {"jianpu#3.1", ",\"\",0,0"},
                          {"jianpu#4.0", ",\"\",0,0"},
                          {"rizuraVuv#5.0", ",\"\",0,0,12,0,0,0,0"},
                          {"rizuraVuv#5.1", ",\"\",0,0,12,0,0,0,0,0,0,0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        OldFile f; f.tag = c.tag;
        const bool v20 = f.Version() == 0;
        for (int column : {2, 50, 5, v20 ? 76 : 56})
            f.items.push_back(std::to_string(column) + ",23,0," + std::to_string(column % 7 + 1) +
                              ",-1,1" + c.rest);
        WriteBytes(File("old.mjp"), f.Text());
        // The score as the open command leaves it, opened after `before` (none: a reset score).
        auto openAfter = [&](const char* before) {
            ResetDocument();
            if (before != nullptr) {
                EXPECT_TRUE(OpenScoreFile(PathText(File(before))));
            }
            boxes.boxes.shown.clear();
            EXPECT_TRUE(OpenScoreFile(PathText(File("old.mjp"))));
            EXPECT_FALSE(LastScoreReadCutShort());
            EXPECT_FALSE(Shown(gMsgScoreFileCutShort));
            EXPECT_EQ(gScoreFilePath, PathText(File("old.mjp")));
            if (!v20) {
                EXPECT_EQ(GetItemAttr(2, 1, 23, 3), 3);
                EXPECT_EQ(GetItemAttr(50, 1, 23, 3), 2);
                EXPECT_EQ(GetItemAttr(5, 1, 23, 3), 6);
                EXPECT_EQ(GetItemAttr(56, 1, 23, 3), 1);
            }
            return ScoreFileText(PathText(File("old.mjp")), 0, static_cast<int32_t>(gSettingsFloats[62]), false);
        };
        const std::u16string fresh = openAfter(nullptr);
        EXPECT_EQ(openAfter("narrow.mjp"), fresh);
        EXPECT_EQ(openAfter("wide.mjp"), fresh);
    }
}

TEST_F(ScoreVersionsTest, TemplateAppliesTheHeadPartOnly) {
    Note(5, 0, 4, 12);
    gVoiceCount = 1;
    OldFile f; f.tag = "rizuraVuv#7.2"; f.voices = 3; f.title = "模板";
    f.tempo = 60;
    f.arcStyle = 2;
    f.pageOption5 = 2.5;
    WriteBytes(File("t.mmb"), f.Text());
    ASSERT_TRUE(ReadScoreFile(PathText(File("t.mmb")), -1));
    EXPECT_EQ(gArcStyle, 2);
    EXPECT_EQ(gPageOptions[5], 2);  // rounded half to even
    EXPECT_FLOAT_EQ(gDisplayOptions[5], 2.5f);
    EXPECT_EQ(gTimbreMarkTexts[3], u"timbre3");
    EXPECT_EQ(gSavedPaperName, u"A4");
    EXPECT_EQ(gSettingsFloats[299], 100);
    EXPECT_EQ(gVoiceCount, 1);
    EXPECT_TRUE(gScoreTitle.empty());
    EXPECT_EQ(GetItemAttr(5, 0, 23, 3), 4);
}

TEST_F(ScoreVersionsTest, Utf8FilesAreReadAsUtf8) {
    OldFile f;
    f.tag = "rizuraVuv#7.2";
    f.title = "歌曲";
    f.items = {"5,23,0,4,-1,0,\"词\",0,0,12,0,0,0,0,0,0,0,0,0"};
    WriteBytes(File("utf8.mjp"), ToUtf8(DecodeGb18030(f.Text())));
    ResetDocument();
    ASSERT_TRUE(ReadScoreFile(PathText(File("utf8.mjp")), 0));
    EXPECT_EQ(gScoreTitle, u"歌曲");
    EXPECT_EQ(GetItemText(5, 0, 23, 4), u"词");
}

TEST_F(ScoreVersionsTest, UnknownVersionsAreRefused) {
    // A tag of the format's families that this version does not know may come from a newer
    // version; any other first value is no score at all.
    struct Case {
        const char* tag;
        const std::u16string* message;
    };
    for (const Case& c : {Case{"rizuraVuv#6.1", &gMsgUnsupportedNewerFormat},
                          Case{"jianpu#9.0", &gMsgUnsupportedNewerFormat},
                          Case{"wxp#2.5", &gMsgUnsupportedNewerFormat}, Case{"hello", &gMsgNotAScoreFile}}) {
        OldFile f; f.tag = c.tag;
        WriteBytes(File("x.mjp"), f.Text());
        boxes.boxes.shown.clear();
        EXPECT_FALSE(ReadScoreFile(PathText(File("x.mjp")), 0)) << c.tag;
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, *c.message) << c.tag;
    }
    EXPECT_EQ(IsOldStaffFile(PathText(File("x.mjp"))), 0);
    WriteBytes(File("x.mus"), "\"wxp#2.5\",1\r\n");
    EXPECT_EQ(IsOldStaffFile(PathText(File("x.mus"))), 1);
}

}  // namespace
}  // namespace notarion
