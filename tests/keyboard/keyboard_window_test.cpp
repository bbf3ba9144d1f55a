/*
 * Runs the Qt keyboard window on top of the keyboard model. Captions are taken when the window is
 * constructed, from the language in force at that moment. Mouse and key events sent to its widgets
 * end in the model's globals and logs, with Qt keys first turned into classic codes below 256. The
 * window can also be loaded hidden under an owner widget, whose destruction takes it along.
 */
#include "keyboard/keyboard_window_qt.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <filesystem>
#include <memory>

#include "keyboard/form4.h"
#include "keyboard/keyboard_files.h"
#include "keyboard/key_codes_qt.h"
#include "keyboard_fixture.h"
#include "model/input_modes.h"
#include "texts/captions_qt.h"
#include "texts/global_texts.h"
#include "texts/keyboard_captions.h"
#include "texts/language.h"

namespace notarion {
namespace {

using testing::KeyboardTest;

class KeyboardWindowTest : public KeyboardTest {
protected:
    void TearDown() override {
        // The language is a global that the caption test switches, so it is put back for later
        // tests.
        gLanguage = 0;
        KeyboardTest::TearDown();
    }
    static QString ActionText(QWidget& w, const char* name) {
        auto* a = w.findChild<QAction*>(QString::fromLatin1(name));
        // A missing action yields a visible marker, so the comparison fails with a readable text
        // instead of a null dereference.
        return a ? a->text() : QStringLiteral("<missing>");
    }
};

TEST_F(KeyboardWindowTest, TheWindowTakesItsCaptionsInTheScriptInForceWhenItLoads) {
    const struct {
        int language;
        const char16_t* title;
        const char16_t* save;
    } cases[] = {{1, u"超級電子琴", u"樂 曲 存 檔"}, {0, u"超级电子琴", u"乐 曲 存 盘"}};
    for (const auto& c : cases) {
        gLanguage = c.language;
        // The language and global texts must be in place before the window is built, as it takes
        // its captions then.
        ApplyGlobalTexts();
        FORMDZQ window;
        QtCaptionResolver resolver(&window);
        EXPECT_TRUE(ApplyFormDzqTexts(resolver).ok) << "every control of the table exists";
        EXPECT_EQ(window.windowTitle().toStdU16String(), c.title);
        EXPECT_EQ(ActionText(window, "GQCP").toStdU16String(), c.save);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(ActionText(window, QStringLiteral("kbdzq_%1").arg(i).toLatin1().constData()).toStdU16String(), u"空白");
        // A switch while the window is loaded leaves its texts alone.
        gLanguage = 1 - c.language;
        EXPECT_EQ(window.windowTitle().toStdU16String(), c.title);
    }
}

TEST_F(KeyboardWindowTest, MouseAndKeysOnTheWindowPlayTheModel) {
    FORMDZQ window;
    auto* key = window.findChild<QPushButton*>(QStringLiteral("SSRibbon2_14"));
    ASSERT_NE(key, nullptr);
    ClearSent();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(key, &press);
    EXPECT_EQ(gKeyboardKeyLog.count, 1);
    EXPECT_EQ(gKeyboardKeyLog.Last().note, 67);
    // "Z" plays key 0 of the shipped first map; a repeat sounds nothing more.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
    // Qt reports a held key as release and press pairs marked as auto-repeat, here by the last
    // argument. Acting on the pair would log a third note.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), true);
    QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), true);
    QApplication::sendEvent(&window, &down);
    QApplication::sendEvent(&window, &repeatUp);
    QApplication::sendEvent(&window, &repeatDown);
    EXPECT_EQ(gKeyboardKeyLog.count, 2);
    EXPECT_EQ(gKeyboardKeyLog.Last().note, 43);
    EXPECT_EQ(gKeyboardKeyLog.Last().keyCode, 90);
}

TEST_F(KeyboardWindowTest, PianoModeLoadsTheWindowHiddenAndItGoesWithItsOwner) {
    auto owner = std::make_unique<QWidget>();
    gKeyboardPianoMode = 1;
    LoadKeyboardWindowHidden(true, owner.get());
    ASSERT_NE(KeyboardWindow(), nullptr);
    EXPECT_FALSE(KeyboardWindow()->isVisible());
    // The map is emptied after loading, since a code found in several entries plays the highest
    // one and a loaded map could hold 65 elsewhere.
    gKeyboardKeyMap.fill(0);
    gKeyboardKeyMap[14] = 65;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    // A hidden window has no keyboard focus, so the key is handed to it by a call.
    KeyboardWindow()->ForwardKey(&down, true);
    EXPECT_EQ(host.host.log.back(), "jianpu 67 +1");
    owner.reset();
    EXPECT_EQ(KeyboardWindow(), nullptr);
    EXPECT_EQ(gKeyboardPianoMode, 0);
    EXPECT_TRUE(std::filesystem::exists(KeyboardDataPath(u"dzqj.ini"))) << "the settings are kept";
}

TEST(KeyCodes, QtKeysMapToTheClassicCodes) {
    const struct {
        int key;
        int32_t code;
    } cases[] = {{Qt::Key_A, 65},        {Qt::Key_Z, 90},         {Qt::Key_0, 48},      {Qt::Key_9, 57},
                 {Qt::Key_Space, 32},    {Qt::Key_Left, 37},      {Qt::Key_F1, 112},    {Qt::Key_F12, 123},
                 {Qt::Key_Semicolon, 186}, {Qt::Key_Comma, 188},  {Qt::Key_Period, 190}, {Qt::Key_Slash, 191},
                 {Qt::Key_BracketLeft, 219}, {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},
                 {Qt::Key_Minus, 189},   {Qt::Key_Equal, 187},    {Qt::Key_Delete, 46}, {Qt::Key_VolumeUp, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(KeyCodeOfQtKey(c.key), c.code) << c.key;
        // A key without a code gives 0, as volume-up does; the bounds hold each result to 0
        // through 255.
        EXPECT_GE(KeyCodeOfQtKey(c.key), 0);
        EXPECT_LT(KeyCodeOfQtKey(c.key), 256);
    }
    // The keypad modifier decides: keypad 5 is 96 + 5 = 101, while the 5 of the top row is 48 + 5
    // = 53.
    QKeyEvent pad(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier);
    EXPECT_EQ(KeyCodeOfEvent(pad), 101);
}

}  // namespace
}  // namespace notarion
