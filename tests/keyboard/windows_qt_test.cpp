// The Qt windows show their models: the style buttons and the jukebox's song buttons, choosers
// and full view follow the model's state.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QScrollBar>
#include <fstream>

#include "keyboard/jukebox.h"
#include "keyboard/jukebox_window_qt.h"
#include "keyboard/style_window_qt.h"
#include "layout/line_dialog_qt.h"
#include "model/settings.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class WindowsTest : public WorldTest {};

TEST_F(WindowsTest, TheStyleWindowShowsOneButtonPerStyleAndSelectsOnClick) {
    自动打击乐风格 window;
    window.Model().Form_Load();
    window.ShowModel();
    const size_t styles = window.Model().StyleTable.size();
    ASSERT_GE(styles, 5u);
    auto* second = window.findChild<QPushButton*>("Command1_1");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text().toStdU16String(), window.Model().buttons[1].caption);
    second->click();
    EXPECT_EQ(window.Model().SelectedStyleIndex, 1);
    EXPECT_EQ(window.findChild<QPushButton*>("Command2")->text(), QString::fromUtf8("确  定"));
}

TEST_F(WindowsTest, TheLineDialogsStyleButtonOpensTheStyleWindowForItsRow) {
    static int row = -1;
    row = -1;
    ShowPercussionStyleWindow = [](QWidget*, int32_t r) { row = r; };
    行设置Dialog dialog;
    dialog.Model().lineIndexOnPage = 3;
    dialog.findChild<QPushButton*>("Command6")->click();
    ShowPercussionStyleWindow = nullptr;
    EXPECT_EQ(row, 3);
}

TEST_F(WindowsTest, TheJukeboxWindowFollowsItsModel) {
    const auto folder = dataDir.Path() / "songs";
    std::filesystem::create_directories(folder);
    for (const char* n : {"a.mid", "b.mid"}) std::ofstream(folder / n) << "x";
    gSettingsFloats[kSettingStartupDone] = 1;
    Form2().dir1 = folder.u16string();
    Form2Window window;
    auto* first = window.findChild<QPushButton*>("mnusounds_0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("a"));
    EXPECT_EQ(window.findChild<QPushButton*>("SSCommand1")->text(), QString::fromUtf8("退出"));
    EXPECT_FALSE(window.findChild<QScrollBar*>("VScroll1")->isVisibleTo(&window));
    Form2().MouseMove(7100, 6000);
    window.Sync();
    EXPECT_TRUE(window.findChild<QScrollBar*>("VScroll1")->isVisibleTo(&window));
    for (int key : {kFullViewFirstKey, kFullViewFirstKey, kFullViewSecondKey}) Form2().background.KeyDown(key);
    window.Sync();
    EXPECT_FALSE(first->isVisibleTo(&window));
    EXPECT_FALSE(window.findChild<QPushButton*>("SSCommand4")->isVisibleTo(&window));
    window.close();
    EXPECT_FALSE(Form2().loaded);
}

}  // namespace
}  // namespace notarion
