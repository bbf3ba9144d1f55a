/*
 * Runs the commands that make, open, import, save and close a score against scripted dialogs and
 * message boxes, and checks what they leave behind. Each test sets up the open score through
 * globals (path, title, modified flag, last line, recent captions), queues the answers a user
 * would give, calls the command, and then reads the same globals and the requests the dialogs
 * recorded. Answers have to be queued before the command runs, since it asks for them while it
 * runs. Hooks for the wizard, the MIDI reader and the window close are swapped for stubs, so that
 * a command that goes on past its questions can be noticed.
 */
#include "app/file_commands.h"

#include <functional>

#include <filesystem>
#include <fstream>

#include "app/layout_windows.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own and an unnamed, unmodified score with a blank recent
// list. The commands work on globals, so anything a test leaves in them would reach the next one
// if it were not reset here.
class FileCommandsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // NOTARION_DATA_DIR has to be set before the tests run, as the path is built straight from
        // the result of getenv.
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "file_commands";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ClearRecentFiles();
        // The stored list goes as well as the one in memory; otherwise the load that follows could
        // bring back entries of an earlier test.
        fs::remove(RecentFilesPath());
        LoadRecentFiles();
        for (auto& caption : KSLQM) caption = gTextBlank;
        gScoreFilePath.clear();
        gScoreTitle.clear();
        gScoreModified = 0;
        gScoreImportedUnnamed = false;
    }
    void TearDown() override {
        fs::remove_all(folder);
        fs::remove(RecentFilesPath());
        // Puts back the MIDI reader after tests that stub it. The wizard and window-close hooks
        // are not covered here, so a test that replaces one of those restores it itself.
        ReadMidiFileForImport = savedReader;
        AppTest::TearDown();
    }
    // Names a file in the test's folder without creating it, so it serves for missing files and
    // save targets too.
    std::u16string Path(const char* name) const { return (folder / name).u16string(); }
    // A saved one-system score at `name`, its last line `lastLine`.
    std::u16string SavedScore(const char* name, int32_t lastLine) {
        // Building the file replaces the open score and leaves its last line at `lastLine`.
        // Callers that must tell the open score from the saved one reset or change it afterwards.
        ResetDocument();
        gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
        const std::u16string path = Path(name);
        EXPECT_TRUE(WriteScoreFile(path, 0, lastLine, false));
        return path;
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
    // Taken when the fixture is constructed, before a test body can install its stub, so it holds
    // the real reader.
    bool (*savedReader)(const std::u16string&) = ReadMidiFileForImport;
};

TEST_F(FileCommandsTest, OpenReadsTheChosenFileAndAddsItToTheRecentList) {
    const std::u16string path = SavedScore("song.mjp", 3);
    // Clears away the score just written, so the path and the recent entry checked below come from
    // the open command.
    ResetDocument();
    gScoreModified = 0;
    dialogs.dialogs.QueuePath(path);
    M12_Click();
    ASSERT_EQ(dialogs.dialogs.shown.size(), 1u);
    const FileDialogRequest& asked = dialogs.dialogs.shown[0].request;
    EXPECT_EQ(asked.title, gTitleOpenOldScore);
    // The open dialog is given the file patterns where a save dialog would have its proposed name.
    EXPECT_EQ(asked.fileName, u"*.mus;*.mjp;*.mjw");
    EXPECT_EQ(asked.filter, u"Notarion文件(*.mjp;*.mus;*.mjw)|*.mjp;*.mus;*.mjw|AllFiles(*.*)|*.*|");
    EXPECT_EQ(gScoreFilePath, path);
    EXPECT_EQ(KSLQM[0], path);
    EXPECT_EQ(gScoreModified, 0);
}

TEST_F(FileCommandsTest, FailedOpenKeepsPathModifiedFlagAndRecentList) {
    gScoreFilePath = Path("current.mjp");
    gScoreModified = 1;
    const std::u16string damaged = Path("damaged.mjp");
    std::ofstream(fs::path(damaged)) << "not a score";
    // Two ways to fail: a file that exists but holds no score, and one that does not exist. Both
    // must leave the same state.
    for (const std::u16string& chosen : {damaged, Path("missing.mjp")}) {
        SCOPED_TRACE(ToUtf8(chosen));
        // The modified flag is still 1 in both rounds, so the save question comes before the
        // dialog; No goes on without saving.
        boxes.boxes.QueueAnswer(kAnswerNo);  // the save question
        dialogs.dialogs.QueuePath(chosen);
        M12_Click();
        EXPECT_EQ(gScoreFilePath, Path("current.mjp"));
        EXPECT_EQ(gScoreModified, 1);
        EXPECT_EQ(KSLQM[0], gTextBlank);
    }
}

// A file cut short after its head opens with what was read, unnamed and changed and out of the
// recent list: a plain save asks for a new name and the damaged file stays as it was.
TEST_F(FileCommandsTest, AFileCutShortOpensUnnamedAndAPlainSaveAsksForANewName) {
    ResetDocument();
    gSettingsFloats[kSettingLastLine] = 0;
    // Puts five notes at columns 3, 5, 7, 9 and 11. Cutting five bytes off the end damages the
    // record of column 11, while that of column 9 is still read whole.
    for (int c = 3; c <= 11; c += 2) Note(c, 0, 1, 12);
    const std::u16string whole = Path("whole.mjp");
    ASSERT_TRUE(WriteScoreFile(whole, 0, 0, false));
    std::string bytes = FileBytes(fs::path(whole));
    bytes.resize(bytes.size() - 5);  // inside the last item record
    const std::u16string cut = Path("cut.mjp");
    WriteBytes(fs::path(cut), bytes);
    gScoreFilePath = Path("current.mjp");
    gScoreModified = 0;
    dialogs.dialogs.QueuePath(cut);
    M12_Click();
    EXPECT_EQ(Degree(9, 0), 1);
    EXPECT_EQ(Degree(11, 0), 0) << "the record cut midway is dropped";
    EXPECT_TRUE(gScoreFilePath.empty());
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_EQ(KSLQM[0], gTextBlank);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgScoreFileCutShort);
    // Forgets the open dialog, so the count below is that of the save alone. No path is queued for
    // it, which the scripted dialog treats as a cancel.
    dialogs.dialogs.shown.clear();
    EXPECT_EQ(SaveCommand(), SaveResult::Cancelled) << "the save dialog was cancelled";
    EXPECT_EQ(dialogs.dialogs.shown.size(), 1u) << "a plain save asks for a name";
    EXPECT_EQ(FileBytes(fs::path(cut)), bytes);
}

TEST_F(FileCommandsTest, CancelledSaveQuestionEndsNewOpenAndRecentBeforeAnyChange) {
    gScoreFilePath = Path("kept.mjp");
    gScoreModified = 1;
    gSettingsFloats[kSettingLastLine] = 7;
    // A blank entry would end the recent command by itself, and the test would then show nothing
    // about Cancel.
    KSLQM[0] = Path("other.mjp");
    // The unary plus turns each lambda into a plain function pointer, giving the list one common
    // element type.
    for (void (*command)() : {+[] { NewScoreCommand(); }, +[] { M12_Click(); },
                              +[] { KSLQM_Click(0); }}) {
        boxes.boxes.QueueAnswer(kAnswerCancel);
        command();
        EXPECT_EQ(gScoreFilePath, Path("kept.mjp"));
        EXPECT_EQ(RoundToLong(gSettingsFloats[kSettingLastLine]), 7);
    }
    EXPECT_TRUE(dialogs.dialogs.shown.empty());
}

// Yes to the save question, then the save does not store the score: every command that asked
// stops there and the edited score stays open, modified, under its old path.
TEST_F(FileCommandsTest, CancelledOrFailedSaveStopsEveryCommandThatAsked) {
    const std::u16string other = SavedScore("other.mjp", 3);
    // Static, because the stubs become plain function pointers and so cannot capture local
    // variables.
    static bool wizardShown = false;
    static bool midiRead = false;
    void (*savedWizard)() = ShowNewScoreWizardModal;
    ShowNewScoreWizardModal = [] { wizardShown = true; };
    ReadMidiFileForImport = [](const std::u16string&) { return midiRead = true; };
    constexpr int32_t kLoadTemplateButton = 6;
    struct Command {
        const char* name;
        std::function<bool()> run;  // true when the command went on past the save
        bool asksForAFileFirst;     // the template dialog comes before the save question
        bool staffScore;            // the template asks only over a staff score
    };
    const std::vector<Command> commands = {
        {"new", [] { NewScoreCommand(); return wizardShown; }, false, false},
        {"open", [] { M12_Click(); return false; }, false, false},
        {"recent", [] { KSLQM_Click(0); return false; }, false, false},
        {"import MIDI", [] { 调入MIDI_Click(); return midiRead; }, false, false},
        {"template", [] { LayoutCentreTemplate(kLoadTemplateButton); return false; }, true, true},
        {"exit", [] { bool cancel = false; Form_QueryUnload(cancel); return !cancel; }, false,
         false},
    };
    enum class Failure { CancelledDialog, FailedWrite };
    for (const Command& command : commands) {
        for (const Failure failure : {Failure::CancelledDialog, Failure::FailedWrite}) {
            SCOPED_TRACE(std::string(command.name) +
                         (failure == Failure::CancelledDialog ? " / cancelled" : " / failed"));
            ResetDocument();
            if (command.staffScore) SetVoiceType(kVoiceStaff, 0);
            gSettingsFloats[kSettingLastLine] = 7;
            // An empty path makes Yes bring up the save dialog, which is then cancelled. A path in
            // a folder that does not exist lets the save start without a dialog and fail at the
            // write.
            const std::u16string kept = failure == Failure::CancelledDialog
                                            ? std::u16string()
                                            : (folder / "no_such_folder" / "kept.mjp").u16string();
            gScoreFilePath = kept;
            gScoreImportedUnnamed = false;
            gScoreModified = 1;
            KSLQM[0] = other;
            wizardShown = midiRead = false;
            // A fresh script drops the answers the previous round did not use; the file queued
            // last is left over whenever the command stops as it should.
            dialogs.dialogs = ScriptedFileDialogs();
            boxes.boxes.shown.clear();
            // Answers are taken in the order they were queued: the template's file first, then the
            // cancelled save dialog, and last the file that should stay unread.
            if (command.asksForAFileFirst) dialogs.dialogs.QueuePath(other);
            if (failure == Failure::CancelledDialog) dialogs.dialogs.QueuePath(std::nullopt);
            // What the command would read next if it went on.
            dialogs.dialogs.QueuePath(other);
            boxes.boxes.QueueAnswer(kAnswerYes);

            EXPECT_FALSE(command.run());
            EXPECT_EQ(gScoreFilePath, kept);
            EXPECT_EQ(gScoreModified, 1);
            EXPECT_EQ(RoundToLong(gSettingsFloats[kSettingLastLine]), 7);
            // For the template this gives 2 dialogs when the save is cancelled and 1 when the
            // write fails; for the other commands 1 and 0. One more would mean the command went on
            // to ask for its next file.
            EXPECT_EQ(dialogs.dialogs.shown.size(),
                      (command.asksForAFileFirst ? 1u : 0u) +
                          (failure == Failure::CancelledDialog ? 1u : 0u));
            if (failure == Failure::FailedWrite) {
                // The save question and at least one message about the failed write.
                EXPECT_GE(boxes.boxes.shown.size(), 2u);
            }
        }
    }
    // The exit rows run the closing code, so the closing mark is set back to 0 for the tests that
    // follow.
    gSettingsFloats[kSettingExiting] = 0.0f;
    ShowNewScoreWizardModal = savedWizard;
}

// Entry 2 is blank from the set-up. The command must stop there before it asks anything or touches
// the score.
TEST_F(FileCommandsTest, BlankRecentEntryDoesNothing) {
    gSettingsFloats[kSettingLastLine] = 5;
    KSLQM_Click(2);
    EXPECT_EQ(RoundToLong(gSettingsFloats[kSettingLastLine]), 5);
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

TEST_F(FileCommandsTest, RecentEntryLoadsItsFileAndLeavesTheListWhenAlreadyFirst) {
    const std::u16string path = SavedScore("recent.mjp", 4);
    // The file added last stands first, so `path` is entry 0 and the older file entry 1. If
    // opening entry 0 inserted it again, `path` would push the older file out of entry 1.
    AddRecentFile(Path("older.mjp"));
    AddRecentFile(path);
    ResetDocument();
    KSLQM_Click(0);
    EXPECT_EQ(gScoreFilePath, path);
    EXPECT_EQ(KSLQM[0], path);
    EXPECT_EQ(KSLQM[1], Path("older.mjp"));
}

// The proposal comes from the path when it has a name before its extension, then from the title,
// and else from a fixed default. A path's extension is replaced by that of the score's kind, while
// a title is proposed without one.
TEST_F(FileCommandsTest, SaveAsProposesANameByNotationKind) {
    struct Case {
        const char* name;
        std::u16string path;
        std::u16string title;
        std::u16string proposed;
    } cases[] = {
        {"unnamed, untitled", u"", u"", u"曲名没有设置.mjp"},
        {"unnamed with a title", u"", u"春天", u"春天"},
        {"a staff extension becomes the jianpu one", u"/a/song.mus", u"", u"/a/song.mjp"},
        {"only an extension counts as unnamed", u".mus", u"", u"曲名没有设置.mjp"},
    };
    // The expected .mjp names and the jianpu filter hold for notation kind 1, so the cases rest on
    // this.
    ASSERT_EQ(ScoreNotationKind(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.dialogs.shown.clear();
        gScoreFilePath = c.path;
        gScoreTitle = c.title;
        EXPECT_EQ(CXWJ_Click(), SaveResult::Cancelled);
        ASSERT_EQ(dialogs.dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.dialogs.shown[0].request.fileName, c.proposed);
        EXPECT_EQ(dialogs.dialogs.shown[0].request.filter, gFilterJianpuFiles);
        EXPECT_EQ(dialogs.dialogs.shown[0].request.title, gTitleSaveNewFile);
        // A cancelled dialog leaves the current path as it was.
        EXPECT_EQ(gScoreFilePath, c.path);
    }
    EXPECT_EQ(ExtensionOfKind(5), u".mus");
    EXPECT_EQ(ExtensionOfKind(10), u".mjw");
}

TEST_F(FileCommandsTest, SaveAsAsksBeforeOverwritingAndNoKeepsTheOldFile) {
    const std::u16string existing = SavedScore("exists.mjp", 0);
    const auto before = fs::file_size(fs::path(existing));
    ResetDocument();
    gSettingsFloats[kSettingLastLine] = 5;
    gScoreModified = 1;
    dialogs.dialogs.QueuePath(existing);
    boxes.boxes.QueueAnswer(kAnswerNo);
    EXPECT_EQ(CXWJ_Click(), SaveResult::Cancelled);
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown.back().text, gMsgFileExistsOverwrite);
    EXPECT_EQ(boxes.boxes.shown.back().title, gTitleStoreFile);
    EXPECT_EQ(boxes.boxes.shown.back().buttons, MsgButtons::YesNoDefaultNo);
    EXPECT_EQ(fs::file_size(fs::path(existing)), before);
    EXPECT_TRUE(gScoreFilePath.empty());
    EXPECT_EQ(gScoreModified, 1);

    // The same choice again, now answered Yes: path, modified flag and recent list change together
    // once the file is stored.
    dialogs.dialogs.QueuePath(existing);
    boxes.boxes.QueueAnswer(kAnswerYes);
    EXPECT_EQ(CXWJ_Click(), SaveResult::Saved);
    EXPECT_EQ(gScoreFilePath, existing);
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_EQ(KSLQM[0], existing);
    EXPECT_NE(fs::file_size(fs::path(existing)), before);
    // Opens the overwritten file from an empty document, to show that it is a readable score and
    // not merely of a different size.
    ResetDocument();
    EXPECT_TRUE(OpenScoreFile(existing));
}

TEST_F(FileCommandsTest, FailedWriteIsReportedAndChangesNothing) {
    gScoreFilePath = Path("old.mjp");
    gScoreModified = 1;
    // The missing folder makes the write itself fail, after a name was chosen. The path, the flag
    // and the recent list must not take on the new name before the write succeeds.
    dialogs.dialogs.QueuePath((folder / "no_such_folder" / "x.mjp").u16string());
    EXPECT_EQ(CXWJ_Click(), SaveResult::Failed);
    EXPECT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(gScoreFilePath, Path("old.mjp"));
    EXPECT_EQ(gScoreModified, 1);
    EXPECT_EQ(KSLQM[0], gTextBlank);
}

TEST_F(FileCommandsTest, PlainSaveWritesNamedScoresAndAsksForNamesOtherwise) {
    gScoreFilePath = Path("named.mjp");
    gScoreModified = 1;
    EXPECT_EQ(SaveCommand(), SaveResult::Saved);
    EXPECT_TRUE(fs::exists(fs::path(gScoreFilePath)));
    EXPECT_EQ(gScoreModified, 0);
    EXPECT_TRUE(dialogs.dialogs.shown.empty());

    // A path that is just an extension counts as no name, the same as an empty one.
    for (const std::u16string& unnamed : {std::u16string(), std::u16string(u".mus")}) {
        gScoreFilePath = unnamed;
        dialogs.dialogs.shown.clear();
        EXPECT_EQ(SaveCommand(), SaveResult::Cancelled);
        EXPECT_EQ(dialogs.dialogs.shown.size(), 1u);
    }
}

TEST_F(FileCommandsTest, ImportedScoreIsUnnamedUntilTheUserChoosesAName) {
    // The MIDI extension is matched in either case and removed even when doubled, so a.mid.mid
    // gives a.mus. A dot in a folder name is not taken for an extension: /m.d/tune keeps its
    // folder.
    EXPECT_EQ(ImportedScorePath(u"/m/Tune.MID"), u"/m/Tune.mus");
    EXPECT_EQ(ImportedScorePath(u"/m/a.mid.mid"), u"/m/a.mus");
    EXPECT_EQ(ImportedScorePath(u"/m/tune.midi"), u"/m/tune.mus");
    EXPECT_EQ(ImportedScorePath(u"/m.d/tune"), u"/m.d/tune.mus");

    ReadMidiFileForImport = [](const std::u16string&) { return true; };
    const std::u16string midi = Path("Tune.MID");
    // A file already stands under the name the import will derive, so a plain save that trusted
    // the path would overwrite it.
    std::ofstream(fs::path(Path("Tune.mus"))) << "keep me";
    dialogs.dialogs.QueuePath(midi);
    调入MIDI_Click();
    EXPECT_EQ(gScoreFilePath, Path("Tune.mus"));
    EXPECT_EQ(gScoreTitle, u"Tune");
    // A plain save asks for a name instead of overwriting the file named after the import.
    dialogs.dialogs.shown.clear();
    EXPECT_EQ(SaveCommand(), SaveResult::Cancelled);
    EXPECT_EQ(dialogs.dialogs.shown.size(), 1u);
    std::ifstream in(fs::path(Path("Tune.mus")));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "keep me");
}

// The window title names the file the score now belongs to, with blanks and Chinese characters
// as they stand.
TEST_F(FileCommandsTest, WindowTitleFollowsSaveAsAndMidiImport) {
    gScoreFilePath = Path("earlier.mjp");
    // Starts from a caption naming another score, so the title checked below must have been set by
    // the save. It shows the file name without folder or extension.
    CurrentScoreWindow().SetCaption(gAppTitleText + u"-earlier");
    dialogs.dialogs.QueuePath(Path("新 曲.mjp"));
    ASSERT_EQ(CXWJ_Click(), SaveResult::Saved);
    EXPECT_EQ(Form1.Caption, gAppTitleText + u"-新 曲");

    ReadMidiFileForImport = [](const std::u16string&) { return true; };
    dialogs.dialogs.QueuePath(Path("Tune 2.mid"));
    调入MIDI_Click();
    EXPECT_EQ(Form1.Caption, gAppTitleText + u"-Tune 2");
}

TEST_F(FileCommandsTest, YesToTheSaveQuestionSavesBeforeTheNewScore) {
    // The score has a usable name, so Yes stores it without a dialog. The empty path at the end
    // shows that the new score then took its place.
    gScoreFilePath = Path("before_new.mjp");
    gSettingsFloats[kSettingLastLine] = 2;
    gScoreModified = 1;
    boxes.boxes.QueueAnswer(kAnswerYes);
    NewScoreCommand();
    EXPECT_TRUE(fs::exists(fs::path(Path("before_new.mjp"))));
    EXPECT_TRUE(gScoreFilePath.empty());
}

// A change of what a save writes that no command marked (the zoom of the score's style, set
// here directly) is asked about at every question before the score is replaced or the program
// closes, and marks the score; Cancel keeps the score. The score as its file holds it asks
// nothing.
TEST_F(FileCommandsTest, AnUnmarkedChangeOfWhatASaveWritesIsAskedAboutAtEveryQuestion) {
    const std::u16string song = SavedScore("song.mjp", 3);
    const std::u16string other = SavedScore("other.mjp", 3);
    // One mark for the wizard, the MIDI reader and an allowed exit. The stubs are plain function
    // pointers, so they reach it as a static.
    static bool went = false;
    void (*savedWizard)() = ShowNewScoreWizardModal;
    ShowNewScoreWizardModal = [] { went = true; };
    ReadMidiFileForImport = [](const std::u16string&) { return went = true; };
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Command> commands = {
        {"new", [] { NewScoreCommand(); }},
        {"open", [] { M12_Click(); }},
        {"recent", [] { KSLQM_Click(0); }},
        {"import MIDI", [] { 调入MIDI_Click(); }},
        {"exit", [] { bool cancel = false; Form_QueryUnload(cancel); went = !cancel; }},
    };
    for (const Command& command : commands) {
        for (const bool changed : {true, false}) {
            SCOPED_TRACE(std::string(command.name) + (changed ? " / changed" : " / as saved"));
            dialogs.dialogs = ScriptedFileDialogs();
            dialogs.dialogs.QueuePath(song);
            // Each round opens the file through the real command, so the score starts out equal to
            // what its file holds.
            M12_Click();
            ASSERT_EQ(gScoreFilePath, song);
            ASSERT_EQ(gScoreModified, 0);
            // The modified flag stays 0 here, so the question can come only from the command
            // noticing the difference itself.
            if (changed) gFontZoom = 0.8f;
            // Set after the opening, which puts `song` at the head of the list.
            KSLQM[0] = other;
            // In the unchanged rounds the open and import commands go on to their file dialog, and
            // this cancels it.
            dialogs.dialogs.QueuePath(std::nullopt);
            boxes.boxes.shown.clear();
            boxes.boxes.QueueAnswer(kAnswerCancel);
            went = false;
            command.run();
            if (changed) {
                ASSERT_EQ(boxes.boxes.shown.size(), 1u) << "the save question";
                EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFileModifiedSave);
                EXPECT_FALSE(went);
                EXPECT_EQ(gScoreFilePath, song);
                EXPECT_EQ(gFontZoom, 0.8f);
                EXPECT_EQ(gScoreModified, 1);
            } else {
                // What the command goes on to open may ask its own questions.
                for (const auto& box : boxes.boxes.shown)
                    EXPECT_NE(box.text, gMsgFileModifiedSave) << "no save question";
            }
            // Drops the Cancel that an unchanged round did not use. With the zoom and the flag
            // also put back, the next round's opening is not met by a save question.
            boxes.boxes = ScriptedMessageBoxes();
            gFontZoom = 1.0f;
            gScoreModified = 0;
        }
    }
    gSettingsFloats[kSettingExiting] = 0.0f;
    ShowNewScoreWizardModal = savedWizard;
}

TEST_F(FileCommandsTest, WebEntriesOpenTheReadmeThroughTheDesktop) {
    OpenWebPageCommand();
    ASSERT_EQ(dialogs.dialogs.addresses.size(), 1u);
    EXPECT_TRUE(dialogs.dialogs.addresses[0].ends_with(u"README.md"));
}

TEST_F(FileCommandsTest, ExitClosesTheWindowAndARefusalClearsTheClosingMark) {
    bool (*saved)() = CloseMainWindow;
    // The stub stands for a window that refuses to close, and the closing mark must then fall back
    // to 0. When the close is accepted the mark stays at 1, so the test clears it by hand before
    // it ends.
    CloseMainWindow = [] { return false; };
    m16_Click();
    EXPECT_EQ(gSettingsFloats[kSettingExiting], 0.0f);
    CloseMainWindow = [] { return true; };
    m16_Click();
    EXPECT_EQ(gSettingsFloats[kSettingExiting], 1.0f);
    gSettingsFloats[kSettingExiting] = 0.0f;
    CloseMainWindow = saved;
}

}  // namespace
}  // namespace notarion
