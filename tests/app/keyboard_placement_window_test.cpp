// A keyboard performance waiting for its place, on the real main window: the click on the page
// that places it opens editing again and hands over to the conversion dialog, and the main
// window comes back when that dialog closes. (The dialog opens only from controls the window
// keeps hidden, so the walk over the controls cannot reach this; it is driven directly here.)
#include <QTest>

#include "app/main_window_input.h"
#include "input/toolbar_state.h"
#include "keyboard/form4.h"
#include "keyboard/keyboard.h"
#include "keyboard/keyboard_window_qt.h"
#include "main_window_fixture.h"
#include "playback/playback_engine.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

class KeyboardPlacementWindowTest : public MainWindowTest {
protected:
    // The button with this key on the first tool bar.
    bool ButtonEnabled(const char* key) {
        QWidget* button = ButtonWidget(QStringLiteral("Toolbar1_0"), QString::fromLatin1(key));
        return button != nullptr && button->isEnabled();
    }
};

TEST_F(KeyboardPlacementWindowTest, ThePlacingClickUnlocksEditingAndTheDialogsEndBringsTheWindowBack) {
    ResetForm4();
    gPlaybackStatus = kPlaybackRunning;  // a run the keyboard left behind
    OpenForm4FromKeyboard();
    SSPanel7Click();
    SettleEventLoop();
    EXPECT_EQ(gKeyboardSessionBusy, 1);
    EXPECT_EQ(gPlaybackStatus, kPlaybackIdle);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(MenuEntry("M4")->isEnabled());  // editing is locked while the point is picked

    ClickCanvas(Qt::LeftButton, At(12, 1, 23));
    SettleEventLoop();
    EXPECT_FALSE(form_->isVisible());
    ASSERT_NE(Form4Window(), nullptr);
    EXPECT_TRUE(Form4Window()->isVisible());
    EXPECT_TRUE(gForm4.joinPicked);
    EXPECT_EQ(gForm4.joinColumn, 12);
    EXPECT_EQ(StatusBar1.Panels[1], gTitleSystemInfo + u":欢迎使用。");
    // Editing is open again: the menus and the tool buttons, with the playback buttons the
    // placement sets.
    for (const char* menu : {"M4", "XXSZ", "nxzh"}) EXPECT_TRUE(MenuEntry(menu)->isEnabled()) << menu;
    for (const char* key : {"a3", "a4", "a20"}) EXPECT_TRUE(ButtonEnabled(key)) << key;
    for (const char* key : {"a5", "a8"}) EXPECT_FALSE(ButtonEnabled(key)) << key;
    EXPECT_EQ(GetItemAttr(12, 1, 23, kAttrCode), 0);  // the click placed, it entered nothing

    Form4Window()->close();
    QApplication::processEvents();
    EXPECT_EQ(gKeyboardSessionBusy, 0);
    EXPECT_TRUE(form_->isVisible());
    ResetForm4();
}

}  // namespace

}  // namespace notarion
