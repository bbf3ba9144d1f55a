// The voice-settings window ("设置各声部音色力度节拍等") on the smallest screen the program
// supports, 1024 x 768: the window with its frame and every control in it (the voices, the beat
// accents, the lists, the measure records with "生效" and "清除", "返回主系统") lie on the screen.
#include <QPushButton>
#include <QScreen>

#include "app/screen_fit_qt.h"
#include "main_window_fixture.h"
#include "playback/voice_settings_dialog_qt.h"

namespace notarion {
namespace {

class VoiceSettingsFitWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        KeepWindowsOnScreen(true);
        screen = ScreenNamed("SmallestUserScreen");
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->size(), QSize(1024, 768));
    }
    void TearDown() override {
        if (VoiceSettingsForm().isVisible()) VoiceSettingsForm().close();
        KeepWindowsOnScreen(false);
        MainWindowTest::TearDown();
    }
    QScreen* screen = nullptr;
};

TEST_F(VoiceSettingsFitWindowTest, EveryControlLiesOnA1024By768Screen) {
    // The program on the small screen: the main window there, the window opened from its menu.
    OpenDlg& window = VoiceSettingsForm();
    ShowOnScreen(screen, window);
    QAction* entry = nullptr;
    for (QAction* a : form_->findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("xsbsz")) entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    SettleEventLoop();
    ASSERT_TRUE(window.isVisible());
    ASSERT_EQ(window.screen(), screen);
    const QRect area = screen->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().width() << " x " << window.frameGeometry().height() << " (smallest "
        << window.minimumSizeHint().width() << " x " << window.minimumSizeHint().height() << ")";
    int controls = 0;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->isWindow()) continue;
        ++controls;
        const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(area.contains(onScreen)) << w->objectName().toStdString() << " at " << onScreen.x() << ","
                                             << onScreen.y() << " " << onScreen.width() << "x" << onScreen.height();
        // A button is not squeezed below its text.
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 4)
                << w->objectName().toStdString();
        }
    }
    EXPECT_GT(controls, 150);
    for (const char* name : {"Command3", "Command5", "Command1"}) {
        auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
    }
    Shoot(window, "voice_settings_1024");
}

}  // namespace
}  // namespace notarion
