// A score file read and parsed apart from its opening (ScoreFileRead), e.g. on another thread
// while the program starts: the read changes nothing and tells nothing; opening it does all that
// opening the file by its name does, with the same result, messages and score.
#include <optional>
#include <thread>
#include <vector>

#include "files_fixture.h"
#include "model/lyrics.h"
#include "model/score_texts.h"

namespace notarion {
namespace {

class ScoreFileReadTest : public FilesTest {
protected:
    // The texts of the message boxes shown.
    std::vector<std::u16string> Told() const {
        std::vector<std::u16string> texts;
        for (const auto& box : boxes.boxes.shown) texts.push_back(box.text);
        return texts;
    }
    // The file read on a thread of its own, as the page tool reads it while Qt starts.
    static ScoreFileRead ReadOnAnotherThread(const std::u16string& path) {
        std::optional<ScoreFileRead> read;
        std::thread([&] { read.emplace(path); }).join();
        return std::move(*read);
    }
};

TEST_F(ScoreFileReadTest, AFileReadAheadOpensAsTheSameFileOpenedByName) {
    Note(7, 1, 2, 6);
    Note(9, 2, 5, 24);
    LyricTextOfLine(1) = u"歌";
    gScoreTitle = u"saved";
    SaveBytes("saved.mjp");
    const std::u16string path = PathText(File("saved.mjp"));

    boxes.boxes.shown.clear();
    ASSERT_TRUE(OpenScoreFile(path));
    const std::string byName = SaveBytes("by-name.mjp");
    const std::vector<std::u16string> toldByName = Told();

    ResetDocument();
    MakeSmallOpenScore();
    boxes.boxes.shown.clear();
    ScoreFileRead read = ReadOnAnotherThread(path);
    EXPECT_TRUE(SmallOpenScoreKept());
    EXPECT_TRUE(boxes.boxes.shown.empty());

    ASSERT_TRUE(OpenScoreFile(std::move(read)));
    EXPECT_EQ(Told(), toldByName);
    EXPECT_EQ(gScoreTitle, u"saved");
    EXPECT_EQ(gScoreFilePath, path);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 3), 0);
    EXPECT_EQ(GetItemAttr(7, 1, 23, 6), 6);
    EXPECT_EQ(LyricTextOfLine(1), u"歌");
    EXPECT_EQ(SaveBytes("read-ahead.mjp"), byName);
}

// A file refused, or opened with what stood before its damage, says so when it is opened, not
// when it is read: the read may run while no message can be shown; the open score stays as it
// was until then, and a refused file leaves it as it was after.
TEST_F(ScoreFileReadTest, WhatTheFileLacksIsToldWhenItIsOpenedAndOnlyThen) {
    Note(7, 1, 2, 6);
    gScoreTitle = u"saved";
    const std::string whole = SaveBytes("whole.mjp");
    WriteBytes(File("cut.mjp"), whole.substr(0, whole.size() - 10));
    WriteBytes(File("other.mjp"), "\"not a score\"\r\n1,2,3\r\n");
    WriteBytes(File("empty.mjp"), "");
    std::filesystem::create_directories(File("folder.mjp"));
    struct Case {
        const char* name;
        bool opens;
    };
    const Case cases[] = {{"missing.mjp", false}, {"other.mjp", false}, {"empty.mjp", false},
                          {"folder.mjp", false},  {"cut.mjp", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::u16string path = PathText(File(c.name));
        ResetDocument();
        MakeSmallOpenScore();
        boxes.boxes.shown.clear();
        const bool byName = OpenScoreFile(path);
        ASSERT_EQ(byName, c.opens);
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        const std::u16string told = boxes.boxes.shown[0].text;

        ResetDocument();
        MakeSmallOpenScore();
        boxes.boxes.shown.clear();
        ScoreFileRead read = ReadOnAnotherThread(path);
        EXPECT_TRUE(boxes.boxes.shown.empty());
        EXPECT_TRUE(SmallOpenScoreKept());
        EXPECT_EQ(OpenScoreFile(std::move(read)), c.opens);
        ASSERT_EQ(boxes.boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.boxes.shown[0].text, told);
        if (c.opens) {
            EXPECT_EQ(gScoreTitle, u"saved");
            EXPECT_TRUE(gScoreFilePath.empty());  // a score cut short is unnamed
        } else {
            EXPECT_TRUE(SmallOpenScoreKept());
        }
    }
}

}  // namespace
}  // namespace notarion
