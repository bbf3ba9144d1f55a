// What a save or an open must never do: lose what was saved, replace the open score with part
// of a damaged file without saying so and without dropping its name, or crash on any input.
#include <set>

#include "files_fixture.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/voices.h"
#include "render/key_draw.h"
#include "render/render_device.h"
#include "model/element_codes.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

class ScoreSafetyTest : public FilesTest {
protected:
    // A small score that must survive every failed open.
    void MakeOpenScore() {
        gScoreTitle = u"mine";
        gScoreFilePath = u"/scores/mine.mjp";
        Note(5, 0, 4, 12);
        LyricTextOfLine(0) = u"词";
        gSettingsFloats[299] = 77;
    }
    void ExpectOpenScoreKept() {
        EXPECT_EQ(gScoreTitle, u"mine");
        EXPECT_EQ(gScoreFilePath, u"/scores/mine.mjp");
        EXPECT_EQ(GetItemAttr(5, 0, 23, 3), 4);
        EXPECT_EQ(LyricTextOfLine(0), u"词");
        EXPECT_EQ(gSettingsFloats[299], 77);
        EXPECT_EQ(gVoiceCount, 1);
        EXPECT_EQ(gSettingsFloats[62], 8);
    }
};

TEST_F(ScoreSafetyTest, QuotesInTextsDoNotShiftTheFile) {
    gScoreTitle = u"say \"hi\"";
    gComposerText = u"\"";
    gTimbreMarkTexts[4] = u"t\"";
    gLineLayouts[1].text = u"line \"1\"";
    gPageTable[0].freeText = u"page\"";
    SetItemAttr(6, 0, 30, 2, 90.0);
    SetItemAttr(6, 0, 30, 4, u"a\"b~宋体~False~False~12~");
    LyricTextOfLine(0) = u"\"歌\"";
    Note(8, 2, 16, 24);
    SaveBytes("quotes.mjp");
    ResetDocument();
    ASSERT_TRUE(ReadScoreFile(PathText(File("quotes.mjp")), 0));
    EXPECT_EQ(gScoreTitle, u"say ＂hi＂");
    EXPECT_EQ(gComposerText, u"＂");
    EXPECT_EQ(gTimbreMarkTexts[4], u"t＂");
    EXPECT_EQ(gLineLayouts[1].text, u"line ＂1＂");
    EXPECT_EQ(gPageTable[0].freeText, u"page＂");
    EXPECT_EQ(GetItemText(6, 0, 30, 4), u"a＂b~宋体~False~False~12~");
    EXPECT_EQ(LyricTextOfLine(0), u"\"歌\"");  // lyrics keep their own rule
    EXPECT_EQ(GetItemAttr(8, 2, 23, 6), 24);
    EXPECT_EQ(gSettingsFloats[299], 100);
}

TEST_F(ScoreSafetyTest, FailedSaveReportsAndKeepsTheScoreModified) {
    const auto target = File("taken.mjp");
    std::filesystem::create_directories(target / "inside");
    gScoreTitle = u"t";
    gScoreModified = 1;
    EXPECT_FALSE(SaveScoreFile(PathText(target)));
    EXPECT_EQ(gScoreModified, 1);
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgSaveFailedIsFolder);
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_FALSE(SaveScoreFile(PathText(File("no/such/folder/x.mjp"))));
    // A good save replaces the old file whole and clears the mark.
    WriteBytes(File("good.mjp"), "old contents");
    EXPECT_TRUE(SaveScoreFile(PathText(File("good.mjp"))));
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_TRUE(FileBytes(File("good.mjp")).starts_with("\"rizuraVuv#7.2\"\r\n"));
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".mjp."), std::string::npos) << e.path();
}

TEST_F(ScoreSafetyTest, TitleQuestionOnSaveButNotOnAutosave) {
    boxes.boxes.QueueAnswer(kAnswerYes);
    SaveBytes("song.mus");
    EXPECT_EQ(gScoreTitle, u"song");
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
    gScoreTitle.clear();
    SaveBytes("temp.mus");
    EXPECT_TRUE(gScoreTitle.empty());
    EXPECT_EQ(boxes.boxes.shown.size(), 1u);
}

TEST_F(ScoreSafetyTest, ChordNotesOfOneLayerTakeTheFirstDuration) {
    Note(5, 0, 1, 12, 11);
    Note(5, 0, 4, 24, 17);
    Note(5, 0, 16, 24, 23);
    SetItemAttr(5, 0, 23, 11, 2.0);  // another layer keeps its own
    SaveBytes("chord.mjp");
    EXPECT_EQ(GetItemAttr(5, 0, 17, 6), 12);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 6), 24);
}

// Every file of the corpus is refused with a message and leaves the open score as it was, or,
// when only its body or item records are damaged or cut, opens with what was read before, unnamed
// and changed, with the message that says so.
TEST_F(ScoreSafetyTest, MalformedFilesAreRefusedOrOpenWithWhatWasReadBeforeTheDamage) {
    const std::filesystem::path corpus = std::filesystem::path(NOTARION_TEST_DIR) / "corpus";
    // Damaged or cut after the head: the body's sections or the item records.
    const std::set<std::string> opened = {
        "drum_key_overflow.mus",  "item_column_huge.mjp",     "item_line_negative.mjp",
        "item_slot_negative.mjp", "item_value_overflow.mjp",  "item_value_text.mjp",
        "line_record_count_huge.mus", "line_record_line_huge.mus", "measure_count_huge.mjp",
        "measure_index_huge.mjp", "measure_index_negative.mjp", "old20_truncated.mjp",
        "page_count_huge.mjp",    "page_count_negative.mjp",  "page_font_size_overflow.mjp",
        "truncated_in_item.mjp",  "truncated_in_voices.mjp"};
    const std::set<std::u16string> refusals = {gMsgScoreFileDamaged, gMsgUnsupportedNewerFormat,
                                               gMsgScoreFileEmpty, gMsgNotAScoreFile};
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        ++files;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const bool opens = opened.count(name) != 0;
        for (bool open : {true, false}) {
            ResetDocument();
            MakeOpenScore();
            boxes.boxes.shown.clear();
            const bool ok = open ? OpenScoreFile(PathText(entry.path())) : ReadScoreFile(PathText(entry.path()), 0);
            EXPECT_EQ(ok, opens);
            ASSERT_FALSE(boxes.boxes.shown.empty());
            // The first box says why: the damage is told before anything else about the file
            // (a note about an old version may follow), and no question about empty systems
            // at its end is asked for the part read.
            const std::u16string& shown = opens ? boxes.boxes.shown.front().text : boxes.boxes.shown.back().text;
            if (opens) {
                EXPECT_EQ(shown, gMsgScoreFileCutShort);
                for (const auto& box : boxes.boxes.shown) EXPECT_NE(box.title, gMsgExtraEmptyRows);
                EXPECT_TRUE(LastScoreReadCutShort());
                EXPECT_TRUE(gScoreFilePath.empty());
                EXPECT_EQ(gScoreModified, 1);
            } else {
                EXPECT_EQ(boxes.boxes.shown.size(), 1u);
                EXPECT_TRUE(refusals.count(shown) != 0);
                ExpectOpenScoreKept();
            }
        }
    }
    EXPECT_GE(files, 30);
    ResetDocument();
    MakeOpenScore();
    EXPECT_FALSE(OpenScoreFile(PathText(File("missing.mjp"))));
    ExpectOpenScoreKept();
}

TEST_F(ScoreSafetyTest, OpeningAGoodFileReplacesTheScore) {
    Note(7, 1, 2, 6);
    gScoreTitle = u"saved";
    SaveBytes("saved.mjp");
    ResetDocument();
    MakeOpenScore();
    ASSERT_TRUE(OpenScoreFile(PathText(File("saved.mjp"))));
    EXPECT_EQ(gScoreTitle, u"saved");
    EXPECT_EQ(GetItemAttr(5, 0, 23, 3), 0);
    EXPECT_EQ(GetItemAttr(7, 1, 23, 6), 6);
    EXPECT_EQ(gScoreFilePath, PathText(File("saved.mjp")));
}

// Each open numbers the cell-data records of the counted barlines from 1: opening a score again
// and again keeps the pool at one score's size.
TEST_F(ScoreSafetyTest, OpeningAgainKeepsOneScoresCellDataRecords) {
    for (int c : {10, 20, 30}) {
        Note(c - 1, 0, 1, 12);
        SetItemAttr(c, 0, kSlotBarline, 2, kCodeBarline);
    }
    gScoreTitle = u"bars";
    SaveBytes("bars.mjp");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(OpenScoreFile(PathText(File("bars.mjp"))));
        EXPECT_EQ(gCellDataCount, 3);
        EXPECT_EQ(gCellDataIndex(30, 0).record, 3);
        EXPECT_EQ(gCellData.size(), static_cast<size_t>(gCellDataCount) + 1);
    }
}

TEST_F(ScoreSafetyTest, BackgroundPictureOnlyFromAnExistingLocalImage) {
    const auto picture = File("bg.png");
    WriteBytes(picture, "not really a png, but a file");
    struct Case {
        std::u16string path;
        std::u16string shown;
    };
    const Case cases[] = {
        {PathText(picture), PathText(picture)},
        {PathText(File("gone.png")), u""},
        {PathText(File("saved.mjp")), u""},
        {u"http://example.com/x.png", u""},
        {u"relative.png", u""},
    };
    for (const Case& c : cases) {
        ResetDocument();
        Window().Form1.PicturePath.clear();
        gBackgroundPicture = c.path;
        gScoreTitle = u"bg";
        SaveBytes("bg.mjp");
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(PathText(File("bg.mjp")), 0));
        EXPECT_EQ(gBackgroundPicture, c.path);
        EXPECT_EQ(Window().Form1.PicturePath, c.shown);
    }
}

}  // namespace
}  // namespace notarion
