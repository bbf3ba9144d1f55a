// Split into small files: the parts and their lines, the score's own path, a score never saved,
// parts already on disk, and the one message naming what was written.
#include <gtest/gtest.h>

#include "files/split_files.h"
#include "files_fixture.h"

namespace notarion {

namespace {

class SplitTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ScoreBuilder().Voices(4).LastLine(11).Notation(kVoiceJianpu).Build();
        for (int line = 0; line <= 11; ++line) Note(5, line, 1 << (line % 7), 12);
        gScoreTitle = u"Song";
        gScoreFilePath = PathText(File("song.mjp"));
    }
    void TearDown() override { SaveScoreBeforeSplit = saved_; }

    // The degrees at column 5 of the lines of a part file, read back.
    std::vector<int> PartDegrees(int part) {
        const std::u16string path = SplitPartPath(gScoreFilePath, part);
        const std::u16string kept = gScoreFilePath;
        EXPECT_TRUE(ReadScoreFile(path, 0));
        std::vector<int> out;
        for (int line = 0; line <= ScoreLastLine(); ++line) out.push_back(Degree(5, line));
        return out;
    }

    bool (*saved_)() = SaveScoreBeforeSplit;
};

}  // namespace

TEST_F(SplitTest, PartNamesCarryTheNumberBeforeTheExtension) {
    EXPECT_EQ(SplitPartPath(u"/a/song.mus", 0), u"/a/song0.mus");
    EXPECT_EQ(SplitPartPath(u"/a/song.mjp", 12), u"/a/song12.mjp");
    EXPECT_EQ(SplitPartPath(u"/a.b/song", 1), u"/a.b/song1");
}

TEST_F(SplitTest, OneSystemPerPartAndTwoSystemsPerPart) {
    const std::u16string path = gScoreFilePath;
    for (int k : {1, 2, 5}) {
        SetUp();
        SplitDialogModel dialog;
        dialog.Form_Load();
        EXPECT_EQ(dialog.label1, u"声部数4");
        dialog.HScroll1_Change(k);
        EXPECT_EQ(dialog.label2, u"倍数（总分解行数=声部数X倍数）" + std::u16string(1, char16_t(u'0' + k)));
        dialog.Command1_Click();
        const size_t parts = k == 1 ? 3 : k == 2 ? 2 : 1;
        ASSERT_EQ(dialog.last.written.size(), parts) << k;
        EXPECT_TRUE(dialog.last.failed.empty());
        EXPECT_EQ(gScoreFilePath, path) << "the score keeps its path";
        ASSERT_FALSE(boxes.boxes.shown.empty());
        EXPECT_NE(boxes.boxes.shown.back().text.find(u"song0.mjp"), std::u16string::npos);
        if (k == 1) {
            EXPECT_EQ(PartDegrees(1), (std::vector<int>{16, 32, 64, 1}));  // lines 4 to 7
        } else if (k == 2) {
            EXPECT_EQ(PartDegrees(1), (std::vector<int>{2, 4, 8, 16}));  // lines 8 to 11
        } else {
            EXPECT_EQ(PartDegrees(0).size(), 12u);
        }
        for (int i = 0; i < 3; ++i) std::filesystem::remove(std::filesystem::path(ToUtf8(SplitPartPath(path, i))));
    }
}

TEST_F(SplitTest, ExistingPartsAreOverwrittenOnlyOnYes) {
    WriteBytes(File("song1.mjp"), "old");
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(SplitIntoSmallFiles(1).started);
    EXPECT_EQ(FileBytes(File("song1.mjp")), "old");
    EXPECT_FALSE(std::filesystem::exists(File("song0.mjp")));
    boxes.boxes.QueueAnswer(kAnswerYes);
    EXPECT_EQ(SplitIntoSmallFiles(1).written.size(), 3u);
    EXPECT_NE(FileBytes(File("song1.mjp")), "old");
}

TEST_F(SplitTest, AScoreNeverSavedIsSavedFirst) {
    gScoreFilePath.clear();
    SaveScoreBeforeSplit = [] { return false; };
    EXPECT_FALSE(SplitIntoSmallFiles(1).started) << "not saved: nothing written";
    SaveScoreBeforeSplit = [] {
        gScoreFilePath = PathText(UserDataDir() / "scores" / "saved.mjp");
        return true;
    };
    EXPECT_EQ(SplitIntoSmallFiles(2).written.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(File("saved0.mjp")));
}

TEST_F(SplitTest, AFailedPartIsNamedAndTheOthersAreWritten) {
    std::filesystem::create_directories(File("song1.mjp"));  // a folder where part 1 goes
    boxes.boxes.defaultAnswer = kAnswerYes;
    const SplitOutcome outcome = SplitIntoSmallFiles(1);
    EXPECT_EQ(outcome.written.size(), 2u);
    ASSERT_EQ(outcome.failed.size(), 1u);
    EXPECT_NE(boxes.boxes.shown.back().text.find(gMsgSplitPartFailed), std::u16string::npos);
}

// The parts are written as saves are: an untitled score asks the writer's title question once,
// at part 0, and a Yes names the score after part 0's file; the score keeps its own path.
TEST_F(SplitTest, AnUntitledScoreAsksTheTitleQuestionAtPartZeroOnly) {
    gScoreTitle.clear();
    const std::u16string path = gScoreFilePath;
    boxes.boxes.defaultAnswer = kAnswerYes;
    const SplitOutcome outcome = SplitIntoSmallFiles(1);
    EXPECT_EQ(outcome.written.size(), 3u);
    size_t questions = 0;
    for (const auto& shown : boxes.boxes.shown) questions += shown.text == gMsgFileNameAsTitle;
    EXPECT_EQ(questions, 1u);
    EXPECT_EQ(gScoreTitle, u"song0");
    EXPECT_EQ(gScoreFilePath, path);
}

}  // namespace notarion
