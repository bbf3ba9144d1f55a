/*
 * Checks the recent-files list in its three places: gRecentFiles, whose entries start at index 1,
 * KSLQM, which holds the same entries from index 0, and the file at RecentFilesPath(). The tests
 * fill the array or the file by hand, run an add or a load, and compare what the other places then
 * hold. The list is global and the file stays on disk, so each test starts from a cleared list and
 * no file. The last test covers the save question for a modified score.
 */
#include "app/recent_files.h"

#include <fstream>
#include <vector>

#include "app_fixture.h"
#include "base/codec.h"
#include "model/score_texts.h"

namespace notarion {
namespace {

class RecentFilesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ClearRecentFiles();
        std::filesystem::remove(RecentFilesPath());
    }
    void TearDown() override {
        std::filesystem::remove(RecentFilesPath());
        AppTest::TearDown();
    }
    static void SetList(const std::vector<std::u16string>& entries) {
        for (size_t i = 0; i < entries.size(); ++i) gRecentFiles[i + 1] = entries[i];
    }
    // Entries 1 to 5 only: the end iterator stands on slot 6, which a load can also fill.
    static std::vector<std::u16string> List() {
        return {gRecentFiles.begin() + 1, gRecentFiles.begin() + 6};
    }
};

// In the first case P leaves place 3, A and B each move down one, and C and D stay put. A path not
// found pushes the last entry out, and paths that differ only in case count as different.
TEST_F(RecentFilesTest, AddMovesToTheTopAndClosesTheGap) {
    struct Case {
        const char* name;
        std::vector<std::u16string> before;
        std::u16string path;
        std::vector<std::u16string> after;
    } cases[] = {
        {"entry 3 moves up", {u"A", u"B", u"P", u"C", u"D"}, u"P", {u"P", u"A", u"B", u"C", u"D"}},
        {"full list drops entry 5", {u"A", u"B", u"C", u"D", u"E"}, u"N", {u"N", u"A", u"B", u"C", u"D"}},
        {"case differs: a new entry", {u"/a.mjp", u"B", u"C", u"D", u"E"}, u"/A.MJP",
         {u"/A.MJP", u"/a.mjp", u"B", u"C", u"D"}},
        {"last entry moves up", {u"A", u"B", u"C", u"D", u"P"}, u"P", {u"P", u"A", u"B", u"C", u"D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecentFiles();
        SetList(c.before);
        AddRecentFile(c.path);
        EXPECT_EQ(List(), c.after);
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(KSLQM[i], c.after[i]);
        // The file holds the same five entries, and reading it back gives them again.
        ClearRecentFiles();
        // The list was cleared just before, so the entries compared next can only have come from
        // the file.
        LoadRecentFiles();
        EXPECT_EQ(List(), c.after);
    }
}

// A load overwrites only as many entries as the file has lines; the rest keep the 空白 that the
// clear put there.
TEST_F(RecentFilesTest, ShortFileFillsTheFirstEntriesAndMissingFileChangesNothing) {
    LoadRecentFiles();
    EXPECT_EQ(List(), std::vector<std::u16string>(5, u"空白"));
    std::ofstream(RecentFilesPath(), std::ios::binary)
        << EncodeGb18030(u"\"/s/乐谱.mjp\"\r\n\"/s/b.mus\"\r\n\"/s/c.mjw\"\r\n");
    LoadRecentFiles();
    EXPECT_EQ(List(), (std::vector<std::u16string>{u"/s/乐谱.mjp", u"/s/b.mus", u"/s/c.mjw", u"空白", u"空白"}));
    EXPECT_EQ(KSLQM[3], u"空白");
}

TEST_F(RecentFilesTest, LongHandEditedFileStopsAtSixEntries) {
    std::ofstream out(RecentFilesPath(), std::ios::binary);
    for (int i = 1; i <= 9; ++i) out << "\"f" << i << "\"\r\n";
    // The stream is still in scope, so it must be closed here for the load to find all nine lines
    // on disk.
    out.close();
    LoadRecentFiles();
    EXPECT_EQ(gRecentFiles[6], u"f6");
    EXPECT_EQ(KSLQM[4], u"f5");
}

TEST_F(RecentFilesTest, SaveQuestionOnlyForAModifiedScore) {
    gScoreModified = 0;
    EXPECT_EQ(AskSaveIfModified(), 0);
    EXPECT_TRUE(boxes.boxes.shown.empty());
    gScoreModified = 1;
    boxes.boxes.QueueAnswer(kAnswerCancel);
    EXPECT_EQ(AskSaveIfModified(), kAnswerCancel);
    // Stops the test if no box was shown, since the checks below index the first one.
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFileModifiedSave);
    EXPECT_EQ(boxes.boxes.shown[0].title, gTitleSaveFileInfo);
    gScoreModified = 0;
}

}  // namespace
}  // namespace notarion
