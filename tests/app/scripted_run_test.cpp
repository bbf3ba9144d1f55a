// A user's session on the real main window, driven by synthetic mouse events: open a score,
// switch an option, add a system, save under a new name, close, open the saved file again.
// The file dialogs are scripted; the window, its menus and its buttons are the real ones. A
// picture of the window is saved into the build folder after each kind of command.
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/option_commands.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "files/score_file.h"
#include "model/settings.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Pops up the menu that holds the entry, as its title's click would, at the window's top.
void OpenMenu(Form1Window& form, QMenu* menu) {
    menu->popup(form.mapToGlobal(QPoint(20, 20)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu)) << menu->title().toStdString();
}

// Clicks the menu entry named `name` through its menus.
void ClickMenuEntry(Form1Window& form, const char* name) {
    SCOPED_TRACE(name);
    QAction* action = form.findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(action, nullptr);
    QMenu* menu = MenuHolding(form, action);
    ASSERT_NE(menu, nullptr);
    OpenMenu(form, menu);
    bool triggered = false;
    const auto connection = QObject::connect(action, &QAction::triggered, [&triggered] { triggered = true; });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    QObject::disconnect(connection);
    menu->hide();
    EXPECT_TRUE(triggered);
    QCoreApplication::processEvents();
}

class ScriptedRunTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "scripted_run";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ClearRecentFiles();
        gScoreFilePath.clear();
        gScoreModified = 0;
        gScoreImportedUnnamed = false;
    }
    void TearDown() override {
        DestroyPrintPreviewForm();
        DestroyMainForm();
        UninstallPrintCommands();
        fs::remove_all(folder);
        fs::remove(RecentFilesPath());
        AppTest::TearDown();
    }

    Form1Window& ShowWindow() {
        InstallPrintCommands();
        Form1Window& form = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        ResetDocument();
        form.resize(1000, 760);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        SettleEventLoop();
        return form;
    }
    // A picture of the window after the command `kind`, in the build folder.
    static void Shoot(QWidget& window, const char* kind) {
        QCoreApplication::processEvents();
        const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / (std::string("scripted_run_") + kind + ".png");
        EXPECT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
};

TEST_F(ScriptedRunTest, OpenSwitchAddSaveAsCloseReopenKeepsTheChanges) {
    // The fixture: a saved one-voice score of four lines in the arc style 0.
    ResetDocument();
    gSettingsFloats[kSettingLastLine] = 3.0f;
    gArcStyle = 0;
    const std::u16string original = (folder / "fixture.mjp").u16string();
    ASSERT_TRUE(WriteScoreFile(original, 0, 3, false));
    const std::u16string copy = (folder / "changed.mjp").u16string();

    Form1Window& form = ShowWindow();
    Shoot(form, "0_start");

    // The score has no notes: the reader offers to remove the empty systems at its end, and the
    // user keeps them.
    dialogs.dialogs.QueuePath(original);
    boxes.boxes.QueueAnswer(kAnswerNo);
    ClickMenuEntry(form, "m12");  // "调入旧曲"
    EXPECT_EQ(gSettingsFloats[kSettingLastLine], 3.0f);
    ASSERT_EQ(gScoreFilePath, original);
    Shoot(form, "1_open");

    ClickMenuEntry(form, "JPHXFG");
    EXPECT_EQ(gArcStyle, 2);
    Shoot(form, "2_option");

    auto* addRow = form.findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_NE(addRow, nullptr);
    ASSERT_TRUE(addRow->isVisible());
    const float linesBefore = gSettingsFloats[kSettingLastLine];
    QTest::mouseClick(addRow, Qt::LeftButton);  // "增行"
    const float linesAfter = gSettingsFloats[kSettingLastLine];
    EXPECT_GT(linesAfter, linesBefore);
    EXPECT_EQ(gScoreModified, 1);
    Shoot(form, "3_add_system");

    dialogs.dialogs.QueuePath(copy);
    ClickMenuEntry(form, "CXWJ");  // "另存为"
    EXPECT_EQ(gScoreFilePath, copy);
    EXPECT_EQ(gScoreModified, 0);
    ASSERT_TRUE(fs::exists(fs::path(copy)));
    Shoot(form, "4_save_as");

    ClickMenuEntry(form, "dyyp");  // "打印预览": the preview shows the page, the main window hides
    EXPECT_TRUE(PrintPreviewWidget().isVisible());
    Shoot(PrintPreviewWidget(), "5_preview");
    PrintPreviewWidget().close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isVisible());

    ClickMenuEntry(form, "m16");  // "退出系统"
    EXPECT_FALSE(form.isVisible());
    DestroyPrintPreviewForm();
    DestroyMainForm();

    // A fresh window and a fresh score; the saved file brings the changes back.
    ResetDocument();
    gArcStyle = 0;
    gSettingsFloats[kSettingExiting] = 0.0f;
    Form1Window& again = ShowWindow();
    dialogs.dialogs.QueuePath(copy);
    boxes.boxes.QueueAnswer(kAnswerNo);
    ClickMenuEntry(again, "m12");
    EXPECT_EQ(gScoreFilePath, copy);
    EXPECT_EQ(gSettingsFloats[kSettingLastLine], linesAfter);
    EXPECT_EQ(gArcStyle, 2);
    Shoot(again, "6_reopen");
}

}  // namespace
}  // namespace notarion
