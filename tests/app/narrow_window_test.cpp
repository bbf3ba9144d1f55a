// A main window too narrow for the page is widened once, on the screen as well as in the window's
// state: on a screen of a user's size it becomes 14000 twips wide and asks for a larger screen
// once per narrowing; on a screen too small for that it becomes as wide as the screen allows and
// asks once, not at every later resize or show.
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "app/screen_fit_qt.h"
#include "main_window_fixture.h"

namespace notarion {
namespace {

class NarrowWindowTest : public MainWindowTest {
protected:
    // How many times the window asked for a larger screen so far.
    size_t ResolutionBoxes() const {
        size_t count = 0;
        for (const ScriptedMessageBoxes::Shown& box : boxes.boxes.shown) count += box.text == gMsgNeedResolution;
        return count;
    }
    static int Pixels(int32_t twips) {
        return static_cast<int>(static_cast<float>(twips) / static_cast<float>(gScreenTwipsPerPixel));
    }
    void ShowAgain() {
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
        SettleEventLoop();
    }
};

TEST_F(NarrowWindowTest, AWindowMadeTooNarrowIsWidenedTo14000TwipsWithOneBox) {
    ASSERT_GE(form_->screen()->availableGeometry().width(), 1280);
    ASSERT_EQ(ResolutionBoxes(), 0u);
    form_->resize(780, 700);  // 11700 twips
    SettleEventLoop();
    EXPECT_EQ(ResolutionBoxes(), 1u);
    EXPECT_EQ(form_->width(), Pixels(14000));
    EXPECT_GE(Form1.Width, 13000);
    SettleEventLoop();
    EXPECT_EQ(ResolutionBoxes(), 1u) << "the widened window asked again";

    // Narrower than before, and still wide enough: no box.
    form_->resize(Pixels(13000) + 1, 700);
    SettleEventLoop();
    EXPECT_EQ(ResolutionBoxes(), 1u);
    EXPECT_EQ(form_->width(), Pixels(13000) + 1);

    // Hidden, as a dialog that stands in for the main window hides it, and shown again.
    form_->hide();
    SettleEventLoop();
    ShowAgain();
    EXPECT_EQ(ResolutionBoxes(), 1u);
    EXPECT_EQ(form_->width(), Pixels(13000) + 1);

    // Made too narrow once more: one more box, and the window is widened again.
    form_->resize(800, 700);
    SettleEventLoop();
    EXPECT_EQ(ResolutionBoxes(), 2u);
    EXPECT_EQ(form_->width(), Pixels(14000));
}

TEST_F(NarrowWindowTest, OnAScreenTooSmallTheWindowTakesTheScreensWidthAndAsksOnce) {
    QScreen* narrow = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QStringLiteral("SmallScreen")) narrow = screen;
    ASSERT_NE(narrow, nullptr);
    ASSERT_EQ(narrow->availableGeometry().width(), 800);
    ASSERT_NE(narrow, QGuiApplication::primaryScreen());
    // Windows keep inside their screen as the program has them do.
    KeepWindowsOnScreen(true);
    struct Unfit {
        ~Unfit() { KeepWindowsOnScreen(false); }
    } unfit;

    form_->hide();
    SettleEventLoop();
    form_->setScreen(narrow);
    form_->move(narrow->availableGeometry().topLeft());
    ASSERT_EQ(ResolutionBoxes(), 0u);
    ShowAgain();
    ASSERT_EQ(form_->screen(), narrow);
    EXPECT_EQ(ResolutionBoxes(), 1u);
    EXPECT_EQ(form_->frameGeometry().width(), narrow->availableGeometry().width()) << "as wide as the screen allows";

    // The dialogs that stand in for the main window hide it and show it again.
    for (int i = 0; i < 3; ++i) {
        form_->hide();
        SettleEventLoop();
        ShowAgain();
    }
    EXPECT_EQ(ResolutionBoxes(), 1u);
    EXPECT_EQ(form_->frameGeometry().width(), narrow->availableGeometry().width());

    // Made narrower than the screen allows by the user: asked again, and widened again.
    form_->resize(600, form_->height());
    SettleEventLoop();
    EXPECT_EQ(ResolutionBoxes(), 2u);
    EXPECT_EQ(form_->frameGeometry().width(), narrow->availableGeometry().width());
}

}  // namespace
}  // namespace notarion
