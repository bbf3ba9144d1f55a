#pragma once
// The real main window with scripted file dialogs and an empty folder of the test's own under
// the data folder, for the window tests that save and open scores as a user does: no score file
// named and no recent files at the start, "另存为" and "调入旧曲" through the menu with the file
// named in the file dialog. The folder and the recent-files list go again at the end.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/recent_files.h"
#include "main_window_fixture.h"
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

    // A new one-voice score from the wizard ("开始新曲"), numbered or staff, left in the wizard's
    // other choices.
    void NewWizardScore(bool staff) {
        WhenModal(QStringLiteral("向导"), [staff](QWidget* wizard) {
            auto* kind = wizard->findChild<QAbstractButton*>(staff ? QStringLiteral("Option6_5")
                                                                   : QStringLiteral("Option6_1"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(kind != nullptr && ok != nullptr);
            if (kind != nullptr) QTest::mouseClick(kind, Qt::LeftButton);
            if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
            else wizard->close();
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_EQ(IsStaffVoiceRow(0), staff);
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

    std::filesystem::path folder;
    ScopedFileDialogs dialogs;

private:
    std::string folderName_;
};

}  // namespace notarion
