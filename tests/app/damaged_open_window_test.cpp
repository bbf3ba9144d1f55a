// A damaged score opened through "调入旧曲" over an open score on the real main window: the first
// half of each golden score of tests/files. The damage is the first thing told about the file;
// a file refused outright leaves the open score as it was, and a file whose opening part is whole
// opens what was read before the cut, unnamed and changed, without the question about empty rows
// (the systems the cut emptied stay); a notice about pages that split a system comes after the
// damage message. The part read, opened so, from the recent-files list or at the start-up, is
// asked about before anything replaces it.
#include <QApplication>
#include <QCoreApplication>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/recent_files.h"
#include "app/startup_services_qt.h"
#include "base/text.h"
#include "files/score_file.h"
#include "main_window_fixture.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "support/test_world.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class DamagedOpenWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "damaged_open";
        fs::remove_all(folder);
        fs::create_directories(folder);
        boxes.boxes.defaultAnswer = kAnswerYes;
    }
    void TearDown() override {
        fs::remove_all(folder);
        // The recent-files list a test added to.
        ClearRecentFiles();
        fs::remove(RecentFilesPath());
        for (auto& caption : KSLQM) caption = gTextBlank;
        MainWindowTest::TearDown();
    }

    // The first half of the golden score `name`, in the test's folder.
    fs::path FirstHalf(const char* name) {
        const std::string whole = FileBytes(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / name);
        const fs::path cut = folder / name;
        WriteBytes(cut, whole.substr(0, whole.size() / 2));
        return cut;
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
};

// What is told of each cut file, in order.
enum class Told { Damaged, CutShort, SplitPages };

struct CutFile {
    const char* name;
    std::vector<Told> told;
};

TEST_F(DamagedOpenWindowTest, TheDamageIsToldFirstAndNoEmptyRowQuestionFollows) {
    const CutFile files[] = {
        {"one_voice.mjp", {Told::CutShort}},
        {"two_voices_wide.mjp", {Told::CutShort}},
        // The pages of the part read still split systems: that notice follows the damage.
        {"split_system_pages.mjp", {Told::CutShort, Told::SplitPages}},
        {"split_range.mjp", {Told::Damaged}},  // cut inside its head: refused
        {"drum_map.mus", {Told::CutShort}},
    };
    const auto kind = [](const std::u16string& text) {
        if (text == gMsgScoreFileDamaged) return Told::Damaged;
        if (text == gMsgScoreFileCutShort) return Told::CutShort;
        EXPECT_TRUE(text.starts_with(gLabelTotalPrefix2) && text.ends_with(gMsgIncompleteVoicePages))
            << ToUtf8(text);
        return Told::SplitPages;
    };
    for (const CutFile& file : files) {
        SCOPED_TRACE(file.name);
        // The open score: a saved, unchanged one-voice score with a note at its start.
        ResetDocument();
        Note(5, 0, 3, 12);
        const std::u16string openPath = (folder / "open.mjp").u16string();
        gScoreFilePath = openPath;
        gScoreModified = 0;
        const fs::path cut = FirstHalf(file.name);
        boxes.boxes.shown.clear();
        dialogs.dialogs.QueuePath(cut.u16string());
        MenuEntry("m12")->trigger();
        SettleEventLoop();
        std::vector<Told> told;
        for (const auto& box : boxes.boxes.shown) {
            EXPECT_NE(box.title, gMsgExtraEmptyRows) << "no question about empty rows";
            told.push_back(kind(box.text));
        }
        EXPECT_EQ(told, file.told);
        if (file.told.front() == Told::Damaged) {
            EXPECT_EQ(gScoreFilePath, openPath) << "the open score stays";
            EXPECT_EQ(gScoreModified, 0);
            EXPECT_EQ(GetItemAttr(5, 0, kSlotMiddle, kAttrPitch), 3);
        } else {
            EXPECT_TRUE(gScoreFilePath.empty()) << "the part read opens without a name";
            EXPECT_EQ(gScoreModified, 1);
            EXPECT_GT(ScoreLastLine(), 0) << "the systems the cut emptied stay";
        }
    }
}

// The part read of a file cut short stays changed, however it was opened: through "调入旧曲",
// from the recent-files list (the file was whole when it was listed) and as the start-up opens a
// file named on the command line. Before anything replaces it, the save question asks about it;
// Cancel keeps it open, unnamed and changed.
TEST_F(DamagedOpenWindowTest, APartReadFromAFileCutShortIsAskedAboutBeforeItIsReplaced) {
    struct Way {
        const char* name;
        std::function<void(const fs::path&)> open;
    };
    const Way ways[] = {
        {"调入旧曲",
         [&](const fs::path& cut) {
             dialogs.dialogs.QueuePath(cut.u16string());
             MenuEntry("m12")->trigger();
         }},
        {"the recent-files list",
         [&](const fs::path& cut) {
             AddRecentFile(cut.u16string());
             MenuEntry("KSLQM_0")->trigger();
         }},
        {"the start-up, the file named on its command line",
         [&](const fs::path& cut) {
             QtStartupServices services(*qobject_cast<QApplication*>(QCoreApplication::instance()), true);
             services.ResetDocument();
             EXPECT_TRUE(services.OpenScore(cut.u16string()));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ResetDocument();
        gScoreFilePath.clear();
        gScoreModified = 0;
        const fs::path cut = FirstHalf("one_voice.mjp");
        boxes.boxes.shown.clear();
        way.open(cut);
        SettleEventLoop();
        ASSERT_FALSE(boxes.boxes.shown.empty());
        EXPECT_EQ(boxes.boxes.shown.back().text, gMsgScoreFileCutShort);
        ASSERT_EQ(gScoreModified, 1);
        const int32_t lastLine = ScoreLastLine();

        // "调入旧曲" again: the save question comes first, and Cancel ends it there.
        boxes.boxes.shown.clear();
        dialogs.dialogs.shown.clear();
        boxes.boxes.QueueAnswer(kAnswerCancel);
        MenuEntry("m12")->trigger();
        SettleEventLoop();
        EXPECT_EQ(boxes.boxes.shown.size(), 1u) << "the save question";
        if (!boxes.boxes.shown.empty()) {
            EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFileModifiedSave);
        }
        EXPECT_TRUE(dialogs.dialogs.shown.empty()) << "no file chosen after Cancel";
        EXPECT_TRUE(gScoreFilePath.empty());
        EXPECT_EQ(gScoreModified, 1);
        EXPECT_EQ(ScoreLastLine(), lastLine);
    }
}

}  // namespace
}  // namespace notarion
