// The autosave and the recovery after a run that did not end, as a user meets them: the real main
// window over a score opened through its menu, its own timer autosaving; then the run ends
// without its window closing (as a killed program ends: the running marker stays set), and the
// program's own start-up, run again, reopens the autosave file.
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/config_file.h"
#include "app/main_window_timers.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/startup_services_qt.h"
#include "app/application.h"
#include "base/codec.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "main_window_fixture.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/data_folder_lock.h"
#include "platform/file_dialog.h"
#include "platform/midi_out.h"
#include "platform/paths.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class AutosaveRecoveryWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = UserDataDir() / "autosave_recovery";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ResetMainWindowTimers();
        gAutosaveOff = 0;
        fs::remove(AutosavePath());
        // The run owns the data folder and has set its running marker, as its start-up does.
        ReleaseDataFolderLock();
        ASSERT_EQ(TakeDataFolderLock(), DataFolderLock::Held);
        WriteConfigAtStartup();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg) keptXdg = xdg;
        setenv("XDG_DATA_HOME", (folder / "share").c_str(), 1);
    }
    void TearDown() override {
        ShutDownWindowsAndOutput();
        ResetMainWindowTimers();
        if (keptXdg) setenv("XDG_DATA_HOME", keptXdg->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        fs::remove(AutosavePath());
        fs::remove(ConfigFilePath());
        ReleaseDataFolderLock();
        fs::remove_all(folder);
        gScoreFilePath.clear();
        MainWindowTest::TearDown();
    }

    // A copy of the golden file `name` in the test's folder.
    std::u16string CopyOfGolden(const char* name) {
        const fs::path copy = folder / name;
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / name, copy,
                      fs::copy_options::overwrite_existing);
        return TextOfPath(copy);
    }
    // "打开" with the file chosen in its dialog.
    void OpenFromMenu(const std::u16string& path) {
        files.dialogs.QueuePath(path);
        MenuEntry("m12")->trigger();
        SettleEventLoop();
        ASSERT_EQ(gScoreFilePath, path);
    }
    // A numbered note entered with a click into an empty cell of the second measure of line 0.
    int EnterNote() {
        const int column = 14;
        EXPECT_EQ(ItemCodeAtSlot(column, 0, 23), 0);
        Click(76);
        Click(46);
        ClickCanvas(Qt::LeftButton, At(column, 0, 23));
        SettleEventLoop();
        EXPECT_EQ(ItemCodeAtSlot(column, 0, 23), kCodeJianpuNote);
        return column;
    }
    // The file's identity on disk: the autosave replaces its file, so a write gives a new one.
    static ino_t FileId(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    }
    // The run killed: its window goes without its unload handler, and the lock on the data
    // folder with the process. Then the program starts again without a command line.
    StartupOutcome KillAndStartAgain() {
        DestroyMainForm();
        form_ = nullptr;
        ReleaseDataFolderLock();
        boxes.boxes.shown.clear();
        QtStartupServices services(*qobject_cast<QApplication*>(QCoreApplication::instance()), true);
        const StartupOutcome outcome = RunStartup(services, u"", fs::current_path());
        SettleEventLoop();
        return outcome;
    }
    // The open score as a save writes it.
    static std::string ScoreBytes() {
        return EncodeGb18030(ScoreFileText(u"", 0, RoundToLong(gSettingsFloats[kSettingLastLine]), false));
    }

    fs::path folder;
    std::optional<std::string> keptXdg;
    ScopedFileDialogs files;
    ScopedRecordingMidiOut out;
    ScopedMidiOutChoiceStore choice;
};

// An edit saved before the next autosave tick still reaches the autosave file: recovery gives
// the score as saved, and undo after the save reaches it too. A score the file already holds is
// not written again.
TEST_F(AutosaveRecoveryWindowTest, RecoveryGivesTheScoreAsSavedAndUndoneSince) {
    const std::u16string song = CopyOfGolden("one_voice.mjp");
    OpenFromMenu(song);
    OneAutosavePeriod();
    const int column = EnterNote();
    MenuEntry("m14")->trigger();  // "存盘"
    SettleEventLoop();
    ASSERT_EQ(gScoreModified, 0);
    ASSERT_NE(FileBytes(PathOfText(song)),
              FileBytes(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / "one_voice.mjp"));
    OneAutosavePeriod();
    EXPECT_EQ(FileBytes(AutosavePath()), FileBytes(PathOfText(song)));

    // Nothing changed: the next period leaves the file alone.
    const ino_t written = FileId(AutosavePath());
    OneAutosavePeriod();
    EXPECT_EQ(FileId(AutosavePath()), written);

    // The note taken back after the save: the autosave follows.
    MenuEntry("undofh")->trigger();
    SettleEventLoop();
    ASSERT_EQ(ItemCodeAtSlot(column, 0, 23), 0);
    OneAutosavePeriod();
    EXPECT_EQ(FileBytes(AutosavePath()), ScoreBytes());
    EXPECT_NE(FileBytes(AutosavePath()), FileBytes(PathOfText(song)));
    MenuEntry("redofh")->trigger();
    SettleEventLoop();
    ASSERT_EQ(ItemCodeAtSlot(column, 0, 23), kCodeJianpuNote);
    OneAutosavePeriod();
    EXPECT_EQ(FileBytes(AutosavePath()), FileBytes(PathOfText(song)));

    ASSERT_EQ(KillAndStartAgain(), StartupOutcome::Recovered);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgRecoveredFile);
    EXPECT_EQ(ItemCodeAtSlot(column, 0, 23), kCodeJianpuNote);
    // The recovered score is the saved file, as this run opens it (the faces of its texts are
    // those this run finds installed).
    const std::string recovered = ScoreBytes();
    ASSERT_TRUE(OpenScoreFile(song));
    EXPECT_EQ(recovered, ScoreBytes());
}

// After another score is opened and left alone for a period, recovery gives that score, not the
// one before it.
TEST_F(AutosaveRecoveryWindowTest, RecoveryGivesTheScoreOpenedLast) {
    OpenFromMenu(CopyOfGolden("one_voice.mjp"));
    EnterNote();
    OneAutosavePeriod();
    boxes.boxes.QueueAnswer(kAnswerNo);  // the edited score is not saved
    const std::u16string other = CopyOfGolden("two_voices_wide.mjp");
    OpenFromMenu(other);
    ASSERT_EQ(gVoiceCount, 2);
    OneAutosavePeriod();

    ASSERT_EQ(KillAndStartAgain(), StartupOutcome::Recovered);
    EXPECT_EQ(gVoiceCount, 2);
    const std::string recovered = ScoreBytes();
    ASSERT_TRUE(OpenScoreFile(other));
    EXPECT_EQ(recovered, ScoreBytes());
}

// Recovery asks what opening the file asks: the offer to cut the empty systems at the end is
// shown, and its answer holds.
TEST_F(AutosaveRecoveryWindowTest, RecoveryAsksAboutEmptySystemsAtTheEnd) {
    const struct {
        const char* name;
        int answer;
        int lastLine;
    } cases[] = {
        {"No keeps them", kAnswerNo, 15},
        {"Yes cuts them", kAnswerYes, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One voice of 16 lines with a note on its first line only, in the window of this run.
        ResetDocument();
        ScoreBuilder().Voices(1).Notation(kVoiceJianpu).LastLine(15).Note(gFirstNoteColumn + 1, 0, 1).Build();
        BuildShownLineList();
        ComputeLineHeights(0);
        MarkScoreModified();
        OneAutosavePeriod();
        boxes.boxes.defaultAnswer = c.answer;  // the question's answer; notices take any
        const StartupOutcome outcome = KillAndStartAgain();
        boxes.boxes.defaultAnswer = 0;
        ASSERT_EQ(outcome, StartupOutcome::Recovered);
        // Asked once, before the recovery is told.
        const auto& shown = boxes.boxes.shown;
        const auto asked = std::find_if(shown.begin(), shown.end(),
                                        [](const auto& box) { return box.title == gMsgExtraEmptyRows; });
        ASSERT_NE(asked, shown.end());
        EXPECT_EQ(asked->buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                                [](const auto& box) { return box.title == gMsgExtraEmptyRows; }),
                  1);
        EXPECT_EQ(shown.back().text, gMsgRecoveredFile);
        EXPECT_EQ(RoundToLong(gSettingsFloats[kSettingLastLine]), c.lastLine);
        EXPECT_EQ(ItemCodeAtSlot(gFirstNoteColumn + 1, 0, kSlotMiddle), kCodeJianpuNote);
    }
}

// An autosave file damaged on disk (cut at half its length, as a copy that stopped part-way
// leaves it) comes back up to the damage, and the start says so instead of telling a whole
// recovery; the damaged file is moved aside under a dated name before the next autosave takes
// its place, and the box that names it calls it the damaged autosave recovered in part. An
// autosave that cannot be read at all is kept aside as the autosave that was not recovered. A
// whole file recovers as before and leaves nothing aside.
TEST_F(AutosaveRecoveryWindowTest, ADamagedAutosaveIsToldAndKeptAside) {
    enum class Damage { None, CutInHalf, NotAScore };
    const struct {
        const char* name;
        Damage damage;
        StartupOutcome outcome;
        const std::u16string* keptLead;  // the start of the box that names the kept file
    } cases[] = {
        {"whole file", Damage::None, StartupOutcome::Recovered, nullptr},
        {"cut at half its length", Damage::CutInHalf, StartupOutcome::RecoveredInPart, &gMsgDamagedAutosaveKept},
        {"not a score file", Damage::NotAScore, StartupOutcome::RecoveryFailed, &gMsgUnrecoveredAutosaveKept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::directory_entry& entry : fs::directory_iterator(AutosavePath().parent_path()))
            if (entry.path().filename().string().starts_with("temp-")) fs::remove(entry.path());
        ResetMainWindowTimers();
        if (gScoreModified != 0) boxes.boxes.QueueAnswer(kAnswerNo);  // the score before is not saved
        OpenFromMenu(CopyOfGolden("split_system_pages.mjp"));
        OneAutosavePeriod();
        std::string written = FileBytes(AutosavePath());
        ASSERT_FALSE(written.empty());
        if (c.damage == Damage::CutInHalf) written.resize(written.size() / 2);
        if (c.damage == Damage::NotAScore) written = "\x01\x02 these bytes are no score";
        if (c.damage != Damage::None)
            std::ofstream(AutosavePath(), std::ios::binary | std::ios::trunc) << written;

        EXPECT_EQ(KillAndStartAgain(), c.outcome);
        form_ = MainForm();  // the window of the new run
        ASSERT_NE(form_, nullptr);
        ASSERT_FALSE(boxes.boxes.shown.empty());
        const std::u16string& told = boxes.boxes.shown.back().text;
        if (c.damage == Damage::CutInHalf) {
            EXPECT_NE(told.find(gMsgScoreFileCutShort), std::u16string::npos)
                << "the damage is not told: " << ToUtf8(told);
            EXPECT_EQ(boxes.boxes.shown.back().icon, MsgIcon::Warning);
        } else if (c.damage == Damage::NotAScore) {
            EXPECT_EQ(told, gMsgRecoveryFailed);
        } else {
            EXPECT_EQ(told, gMsgRecoveredFile);
        }
        if (c.damage != Damage::NotAScore) {
            EXPECT_EQ(gScoreFilePath, u"");
            EXPECT_EQ(gScoreModified, 1);
        } else {
            MarkScoreModified();  // the user's work in the new run, which the autosave keeps
        }

        // The next autosave: a damaged file is kept aside and named; a whole one is replaced.
        boxes.boxes.shown.clear();
        OneAutosavePeriod();
        std::vector<fs::path> kept;
        for (const fs::directory_entry& entry : fs::directory_iterator(AutosavePath().parent_path()))
            if (entry.path().filename().string().starts_with("temp-")) kept.push_back(entry.path());
        if (c.keptLead != nullptr) {
            ASSERT_EQ(kept.size(), 1u) << "the damaged file is gone";
            EXPECT_EQ(FileBytes(kept[0]), written);
            ASSERT_EQ(boxes.boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.boxes.shown[0].text, *c.keptLead + PathForDisplay(TextOfPath(kept[0])));
        } else {
            EXPECT_TRUE(kept.empty());
            EXPECT_TRUE(boxes.boxes.shown.empty());
        }
        EXPECT_EQ(FileBytes(AutosavePath()), ScoreBytes());
    }
}

// The same damaged autosave, and the user quits before the next autosave: the exit moves it aside
// and says where, so that the next run's first autosave cannot replace it.
TEST_F(AutosaveRecoveryWindowTest, ADamagedAutosaveIsKeptAsideWhenTheUserQuitsBeforeTheNextAutosave) {
    OpenFromMenu(CopyOfGolden("split_system_pages.mjp"));
    OneAutosavePeriod();
    std::string written = FileBytes(AutosavePath());
    ASSERT_FALSE(written.empty());
    written.resize(written.size() / 2);
    std::ofstream(AutosavePath(), std::ios::binary | std::ios::trunc) << written;
    ASSERT_EQ(KillAndStartAgain(), StartupOutcome::RecoveredInPart);
    form_ = MainForm();
    ASSERT_NE(form_, nullptr);

    boxes.boxes.shown.clear();
    boxes.boxes.QueueAnswer(kAnswerNo);  // the recovered part is not saved
    form_->close();
    SettleEventLoop();
    std::vector<fs::path> kept;
    for (const fs::directory_entry& entry : fs::directory_iterator(AutosavePath().parent_path()))
        if (entry.path().filename().string().starts_with("temp-")) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << "the damaged file waits where the next run's autosave replaces it";
    EXPECT_EQ(FileBytes(kept[0]), written);
    EXPECT_FALSE(fs::exists(AutosavePath()));
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgDamagedAutosaveKept + PathForDisplay(TextOfPath(kept[0])))
        << "the box calls it the damaged autosave that was recovered in part";
}

}  // namespace
}  // namespace notarion
