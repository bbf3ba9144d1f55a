#pragma once
// The real main window with scripted file dialogs and an empty folder of the test's own under
// the data folder, for the window tests that save and open scores as a user does: no score file
// named and no recent files at the start, "另存为" and "调入旧曲" through the menu with the file
// named in the file dialog; the export through its own save, read back voice by voice. The
// folder and the recent-files list go again at the end.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "abc_midi_notes.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "main_window_fixture.h"
#include "midi/midi_export_dialog.h"
#include "model/cell_predicates.h"
#include "model/score_texts.h"
#include "platform/file_dialog.h"

namespace notarion {

class ScoreFolderWindowTest : public MainWindowTest {
protected:
    // `name`: the test's folder under the data folder.
    explicit ScoreFolderWindowTest(std::string name) : folderName_(std::move(name)) {}

    void SetUp() override {
        MainWindowTest::SetUp();
        folder = std::filesystem::path(std::getenv("NOTARION_DATA_DIR")) / folderName_;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ClearRecentFiles();
        gScoreFilePath.clear();
        gScoreModified = 0;
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        std::filesystem::remove(RecentFilesPath());
        MainWindowTest::TearDown();
    }

    // "另存为" with `file` named in its file dialog, and the event loop run after it.
    void MenuSaveAs(const std::filesystem::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("CXWJ")->trigger();
        SettleEventLoop();
    }
    // "调入旧曲" with `file` named in its file dialog, and the event loop run after it.
    void MenuOpen(const std::filesystem::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        MenuEntry("m12")->trigger();
        SettleEventLoop();
    }

    // The open score exported through the export's own save as `name` in the test's folder, and
    // read back voice by voice (see `abc_notes::VoiceNotesOfMidiFile`): what it holds equals
    // what `abc_notes::PlayedVoiceNotes` gives for a score that plays as it exports.
    abc_notes::VoiceNotes ExportedVoiceNotes(const std::string& name) {
        const std::filesystem::path file = folder / name;
        dialogs.dialogs.QueuePath(file.u16string());
        EXPECT_TRUE(SaveAsMidiDialog()) << name;
        return abc_notes::VoiceNotesOfMidiFile(file, gVoiceCount);
    }

    std::filesystem::path folder;
    ScopedFileDialogs dialogs;

private:
    std::string folderName_;
};

// The window tests of the voice settings window ("设置各声部音色力度节拍等") over a score folder:
// the export's services installed, every question answered "no", and the window's controls
// found by their object names while it shows.
class VoiceSettingsWindowTest : public ScoreFolderWindowTest {
protected:
    explicit VoiceSettingsWindowTest(std::string name) : ScoreFolderWindowTest(std::move(name)) {}

    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }

    // The voice settings window while it shows, else null.
    static QWidget* VoiceWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("OpenDlg") && w->isVisible()) return w;
        return nullptr;
    }
    // The window's control `name` (a failure when the window or the control is missing).
    template <class T>
    static T* Control(const char* name) {
        QWidget* window = VoiceWindow();
        T* control = window != nullptr ? window->findChild<T*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
};

}  // namespace notarion
