// The Qt windows show their models: the style buttons and the jukebox's song buttons, choosers
// and full view follow the model's state.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <set>
#include <string>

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

// The real jukebox window, shown, with the pointer moved by the window system into its corner
// areas, which lie over the bare window: the drive and folder lists at the lower left, the disc
// chooser with its panel at the lower right (which switches to disc mode and shows disc 0), the
// two speed labels at the top corners; anywhere else hides them. In disc mode a song dropped on
// the title plate leaves the play list.
TEST_F(WindowsTest, TheJukeboxsCornerAreasShowTheirControlsAndASongLeavesItsDisc) {
    const auto folder = dataDir.Path() / "songs";
    std::filesystem::create_directories(folder);
    for (const char* n : {"a.mid", "b.mid", "c.mid"}) std::ofstream(folder / n) << "x";
    {
        std::ofstream disc(DiscFilePath(0), std::ios::binary);
        disc << DiscFileBytes({{folder.u16string(), u"a.mid"}, {folder.u16string(), u"b.mid"},
                               {folder.u16string(), u"c.mid"}});
    }
    gSettingsFloats[kSettingStartupDone] = 1;
    Form2().dir1 = folder.u16string();
    Form2Window window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(gSettingsFloats[kSettingJukeboxDiscMode], 0.0f);

    const std::vector<std::string> corner = {"Drive1", "Dir1", "VScroll1", "SSPanel1", "Label1_0", "Label1_1"};
    auto shown = [&] {
        std::set<std::string> names;
        for (const std::string& name : corner)
            if (window.findChild<QWidget*>(QString::fromStdString(name))->isVisible()) names.insert(name);
        return names;
    };
    // Points in pixels (15 twips each) inside each area, each followed by a bare point of the
    // window right of the song buttons, where all of them hide again.
    struct Area {
        const char* what;
        QPoint at;
        std::set<std::string> visible;
    };
    const QPoint bare(470, 100);
    const std::vector<Area> areas = {
        {"lower left", {20, 400}, {"Drive1", "Dir1"}},
        {"top left", {20, 5}, {"Label1_0", "Label1_1"}},
        {"top right", {470, 5}, {"Label1_0", "Label1_1"}},
        {"lower right", {470, 380}, {"VScroll1", "SSPanel1"}},
    };
    for (const Area& area : areas) {
        SCOPED_TRACE(area.what);
        ASSERT_EQ(window.childAt(area.at), nullptr) << "the area lies over the bare window";
        QTest::mouseMove(window.windowHandle(), area.at);
        EXPECT_EQ(shown(), area.visible);
        QTest::mouseMove(window.windowHandle(), bare);
        EXPECT_EQ(shown(), std::set<std::string>{});
    }
    // The disc area chose disc 0: disc mode, its panel and its songs.
    EXPECT_EQ(gSettingsFloats[kSettingJukeboxDiscMode], 1.0f);
    QTest::mouseMove(window.windowHandle(), {470, 380});
    EXPECT_EQ(window.findChild<QLabel*>("SSPanel1")->text(), QStringLiteral("Disc 0"));
    // Over the chooser itself the pointer still keeps it.
    QTest::mouseMove(window.windowHandle(), window.findChild<QScrollBar*>("VScroll1")->geometry().center());
    EXPECT_TRUE(window.findChild<QScrollBar*>("VScroll1")->isVisible());
    auto* second = window.findChild<QPushButton*>("mnusounds_1");
    ASSERT_EQ(second->text(), QStringLiteral("b"));

    // The right button drags the song; the title plate takes the drop.
    QTest::mousePress(second, Qt::RightButton);
    QTest::mouseRelease(second, Qt::RightButton);
    auto* title = window.findChild<QPushButton*>("SSCommand4");
    QMimeData song;
    song.setData("application/x-notarion-jukebox-song", QByteArray::number(1));
    const QPointF middle = QRectF(title->rect()).center();
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &song, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(title, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(middle, Qt::CopyAction, &song, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(title, &drop);

    std::ifstream in(DiscFilePath(0), std::ios::binary);
    const std::string left((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<DiscEntry> entries = ReadDiscText(left).entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].file, u"a.mid");
    EXPECT_EQ(entries[1].file, u"c.mid");
    EXPECT_EQ(window.findChild<QPushButton*>("mnusounds_0")->text(), QStringLiteral("a"));
    EXPECT_EQ(second->text(), QStringLiteral("c"));
    EXPECT_EQ(window.findChild<QPushButton*>("mnusounds_2")->text(), QString());
    window.close();
}

}  // namespace
}  // namespace notarion
