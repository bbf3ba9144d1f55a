// A main window too narrow for the page is widened once, on the screen as well as in the window's
// state: on a screen of a user's size it becomes 14000 twips wide and asks for a larger screen
// once per narrowing; on a screen too small for that it becomes as wide as the screen allows and
// asks once, not at every later resize or show.
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "app/screen_fit_qt.h"
#include "main_window_fixture.h"
#include "platform/msgbox_qt.h"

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

// The program's own message boxes, counted as they open and close.
class CountedQtMessageBoxes : public MessageBoxes {
public:
    int Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons, MsgIcon icon) override {
        ++opened;
        deepest = std::max(deepest, ++open);
        const int answer = real.Show(text, title, buttons, icon);
        --open;
        return answer;
    }
    QtMessageBoxes real;
    int opened = 0;   // boxes shown so far
    int open = 0;     // boxes up now
    int deepest = 0;  // the most boxes up at once
};

// A drag of the window's edge: the first step below 13000 twips raises the box, and the rest of
// the drag resizes the window while the box is up, each step narrower. One box, and once it is
// closed the window is 14000 twips wide.
TEST_F(NarrowWindowTest, AnEdgeDragPastTheBoxGivesOneBoxAndTheWidenedWindow) {
    ASSERT_GE(form_->screen()->availableGeometry().width(), 1280);
    CountedQtMessageBoxes counted;
    SetMessageBoxes(&counted);
    struct Restore {
        ScriptedMessageBoxes& scripted;
        ~Restore() { SetMessageBoxes(&scripted); }
    } restore{boxes.boxes};

    // The first box gets the rest of the drag from inside its own loop; any other box that shows
    // is closed at once, and the first when the drag has ended.
    QMessageBox* first = nullptr;
    bool dragEnded = false;
    std::vector<int> widthsDuringDrag;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        if (first == nullptr) {
            first = box;
            QTimer::singleShot(0, [&] {
                for (int px = Pixels(13000) - 10; px >= 750; px -= 12) {
                    form_->resize(px, 700);
                    QCoreApplication::processEvents();
                    widthsDuringDrag.push_back(form_->width());
                }
                dragEnded = true;
            });
        } else if (box != first || dragEnded) {
            box->done(QMessageBox::Ok);
        }
    });
    closer.start();
    form_->resize(Pixels(13000) - 1, 700);
    SettleEventLoop();
    QElapsedTimer waited;
    waited.start();
    while (counted.open > 0 && waited.elapsed() < 10000) QTest::qWait(20);
    closer.stop();
    SettleEventLoop();

    ASSERT_TRUE(dragEnded) << "the box never showed";
    ASSERT_FALSE(widthsDuringDrag.empty());
    EXPECT_LT(widthsDuringDrag.back(), Pixels(13000)) << "the resizes while the box was up did not reach the window";
    EXPECT_EQ(counted.opened, 1);
    EXPECT_EQ(counted.deepest, 1);
    EXPECT_EQ(form_->width(), Pixels(14000));
    EXPECT_GE(Form1.Width, 13000);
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
