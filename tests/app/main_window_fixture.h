#pragma once
// The real main window over a fresh one-voice numbered score, lines 0 to 15, laid out on its first
// page, for tests that drive it with QTest: toolbar buttons by key, menu entries by name, presses,
// moves and clicks on the page canvas at score positions, text typed as an input method commits it,
// and pictures of the window for a look by eye.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_input.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/print_commands_qt.h"
#include "app_fixture.h"
#include "input/button_dispatch.h"
#include "input/input_window.h"
#include "input/toolbar_state.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/file_dialog.h"
#include "platform/screen.h"
#include "playback/playback_engine.h"
#include "render/page_redraw.h"
#include "render/render_device.h"

namespace notarion {

// The tool code of the quarter note's value button, which window tests click before a note.
inline constexpr int kQuarterNote = 76;

class MainWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        InstallPrintCommands();
        form_ = &CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        ResetDocument();
        ScoreBuilder().Voices(1).Notation(kVoiceJianpu).LastLine(15).Build();
        BuildShownLineList();
        ComputeLineHeights(0);
        gPageFirstLine = 0;
        ResetMainWindowInput();
        form_->resize(1100, 820);
        form_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form_));
        SettleEventLoop();
    }
    void TearDown() override {
        EndAwaitedModals();
        gPlaybackStatus = kPlaybackIdle;
        DestroyMainForm();
        UninstallPrintCommands();
        AppTest::TearDown();
    }

    // The widget of the button `key` on the toolbar `toolbar`, or null.
    QWidget* ButtonWidget(const QString& toolbar, const QString& key) {
        auto* bar = form_->findChild<QToolBar*>(toolbar);
        if (bar == nullptr) return nullptr;
        for (QAction* action : bar->actions())
            if (action->objectName() == key) return bar->widgetForAction(action);
        return nullptr;
    }
    // The toolbar button "a<code>", clicked as the user clicks it on the toolbar that holds it.
    // This and the presses, moves and clicks on the canvas below let the event loop wait after
    // the event, as it does before the user's next action: the window shows what it changed.
    void Click(int32_t code) {
        const QString bar = QStringLiteral("Toolbar1_%1").arg(ToolbarOfCode(code));
        const QString key = QString::fromStdU16String(ButtonKey(code));
        QWidget* button = ButtonWidget(bar, key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
    }
    // Whether the toolbar button "a<code>" stands pressed.
    bool Down(int32_t code) {
        QWidget* w = ButtonWidget(QStringLiteral("Toolbar1_%1").arg(ToolbarOfCode(code)),
                                  QString::fromStdU16String(ButtonKey(code)));
        auto* tool = qobject_cast<QToolButton*>(w);
        return tool != nullptr && tool->isChecked();
    }
    QWidget* Canvas() { return form_->findChild<QWidget*>(QStringLiteral("Pic0")); }
    // The canvas pixel of a score position.
    static QPoint At(int column, int line, int slot) {
        const double tpp = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
        return QPoint(static_cast<int>(ColumnToX(column, line) / tpp + 0.5),
                      static_cast<int>(LineSlotToY(static_cast<double>(slot), gLineToShownLine[line]) / tpp + 0.5));
    }
    void Press(Qt::MouseButton b, QPoint p) {
        QTest::mousePress(Canvas(), b, {}, p);
        SettleEventLoop();
    }
    void Release(Qt::MouseButton b, QPoint p) {
        QTest::mouseRelease(Canvas(), b, {}, p);
        SettleEventLoop();
    }
    void ClickCanvas(Qt::MouseButton b, QPoint p) {
        QTest::mouseClick(Canvas(), b, {}, p);
        SettleEventLoop();
    }
    void MoveTo(QPoint p) {
        QMouseEvent move(QEvent::MouseMove, p, Canvas()->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &move);
        SettleEventLoop();
    }
    void DoubleClick(QPoint p) {
        ClickCanvas(Qt::LeftButton, p);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, p, Canvas()->mapToGlobal(p), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Canvas(), &dbl);
        Release(Qt::LeftButton, p);
    }
    QMenu* Popup() { return form_->findChild<QMenu*>(QStringLiteral("tccd")); }
    std::vector<std::string> VisiblePopupItems() {
        std::vector<std::string> items;
        for (QAction* a : Popup()->actions())
            if (a->isVisible()) items.push_back(a->objectName().toStdString());
        return items;
    }
    // The menu entry with this object name.
    QAction* MenuEntry(const char* name) {
        for (QAction* action : form_->findChildren<QAction*>())
            if (action->objectName() == QString::fromUtf8(name)) return action;
        return nullptr;
    }
    // Chooses the menu entry with this object name, which must be there and enabled, and runs
    // the event loop after it.
    void Menu(const char* name) {
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        SettleEventLoop();
    }
    // "调入MIDI" with `file` named in the scripted file dialog and its options window
    // ("选择midi特性") confirmed as it comes; the event loop run after.
    void MenuImportMidi(ScopedFileDialogs& dialogs, const std::filesystem::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        WhenModal(QStringLiteral("选择midi特性"), [](QWidget* form) {
            auto* go = form->findChild<QAbstractButton*>(QStringLiteral("Command1"));
            EXPECT_NE(go, nullptr);
            if (go != nullptr) QTest::mouseClick(go, Qt::LeftButton);
            else form->close();
        });
        MenuEntry("调入MIDI")->trigger();
        SettleEventLoop();
    }
    // On the new-score wizard: its two-voice preset ("二声部乐曲") clicked (a failure where it is
    // missing).
    static void ClickTwoVoicePreset(QWidget* wizard) {
        auto* two = wizard->findChild<QAbstractButton*>(QStringLiteral("Option1_2"));
        EXPECT_NE(two, nullptr);
        if (two != nullptr) QTest::mouseClick(two, Qt::LeftButton);
    }
    // On the new-score wizard: its list of bars per row (where there is one) set to its entry
    // `entry` as a pick from the list sets it.
    static void PickBarsPerRow(QComboBox* bars, int entry) {
        if (bars == nullptr) return;
        bars->setCurrentIndex(entry);
        emit bars->activated(entry);
    }
    // The new-score wizard closed with its OK button `ok`, or without it where it is missing.
    static void CloseWizardWithOk(QWidget* wizard, QAbstractButton* ok) {
        if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
        else wizard->close();
    }
    // A new score from the wizard ("开始新曲"), left in the wizard's other choices (4/4, four
    // measures to a row): one entry of `staff` per voice, true for a staff voice, false for a
    // numbered one. One voice, or two by the wizard's two-voice preset ("二声部乐曲"); each voice
    // is chosen on the wizard's voice bar and given its notation there. The event loop runs
    // after; whether the new score counts as modified is left as the wizard leaves it.
    void NewWizardScore(const std::vector<bool>& staff) {
        const int voices = static_cast<int>(staff.size());
        ASSERT_TRUE(voices == 1 || voices == 2) << "the wizard's presets used here give one or two voices";
        WhenModal(QStringLiteral("向导"), [voices, staff](QWidget* wizard) {
            if (voices == 2) ClickTwoVoicePreset(wizard);
            auto* chooser = wizard->findChild<QScrollBar*>(QStringLiteral("HScroll1"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(chooser != nullptr && ok != nullptr);
            // The last voice first, so that the bar ends on voice 1 as the wizard opened.
            for (int v = voices; v >= 1 && chooser != nullptr; --v) {
                auto* notation = wizard->findChild<QAbstractButton*>(
                    staff[static_cast<size_t>(v - 1)] ? QStringLiteral("Option6_5") : QStringLiteral("Option6_1"));
                EXPECT_NE(notation, nullptr);
                if (notation == nullptr) continue;
                chooser->setValue(v);
                QTest::mouseClick(notation, Qt::LeftButton);
            }
            CloseWizardWithOk(wizard, ok);
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard closed";
        ASSERT_EQ(gVoiceCount, voices);
        for (int32_t line = 0; line < voices; ++line)
            ASSERT_EQ(IsStaffVoiceRow(line), staff[static_cast<size_t>(line)]) << "line " << line;
    }
    // A new one-voice score from the wizard, staff or numbered.
    void NewWizardScore(bool staff) { NewWizardScore(std::vector<bool>(1, staff)); }
    // A new score from the wizard ("开始新曲") of its preset `preset` ("Option1_<preset>"; 0 keeps
    // the preset it opens at), with the notation chosen where it opens numbered or, by `staff`,
    // staff; whatever is missing, the wizard closes, so that its modal loop ends. The event loop
    // runs after; whether the new score counts as modified is left as the wizard leaves it.
    void NewPresetScore(int preset, bool staff) {
        WhenModal(QStringLiteral("向导"), [preset, staff](QWidget* wizard) {
            if (preset > 0) {
                auto* chosen = wizard->findChild<QAbstractButton*>(QStringLiteral("Option1_%1").arg(preset));
                EXPECT_NE(chosen, nullptr);
                if (chosen != nullptr) QTest::mouseClick(chosen, Qt::LeftButton);
            }
            auto* notation = wizard->findChild<QAbstractButton*>(staff ? QStringLiteral("Option6_5")
                                                                       : QStringLiteral("Option6_1"));
            auto* ok = wizard->findChild<QAbstractButton*>(QStringLiteral("OKButton"));
            EXPECT_TRUE(notation != nullptr && ok != nullptr);
            if (notation != nullptr) QTest::mouseClick(notation, Qt::LeftButton);
            if (ok != nullptr) QTest::mouseClick(ok, Qt::LeftButton);
            else wizard->close();
        });
        MenuEntry("opennew")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr) << "the wizard closed";
    }

    // Chinese text arrives from the input method as committed strings.
    static void Commit(QWidget* widget, const QString& text) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(widget, &commit);
    }
    // With NOTARION_SHOT_DIR set, a picture of the widget.
    static void Shoot(QWidget& widget, const char* name) {
        const std::string file = std::string(name) + ".png";
        EXPECT_TRUE(SaveShot(widget, file.c_str())) << file;
    }
    // The window with the open popup drawn where it stands, saved into the build folder.
    void ShootWithPopup(const char* name) {
        QCoreApplication::processEvents();
        QImage picture = form_->grab().toImage();
        if (Popup()->isVisible()) {
            QPainter painter(&picture);
            painter.drawPixmap(form_->mapFromGlobal(Popup()->pos()), Popup()->grab());
        }
        const std::filesystem::path file =
            std::filesystem::path(NOTARION_BINARY_TEST_DIR) / (std::string("input_") + name + ".png");
        EXPECT_TRUE(picture.save(QString::fromStdString(file.string()))) << file;
    }

    // Runs `step` on the modal window named `name` once it is shown: the caller then opens it
    // and runs its modal loop. A window that never shows fails the test after about ten seconds.
    // A key the user types, delivered as the program receives it: to the focus widget of the
    // active window, through that window's shortcuts. After a modal dialog closed, a window
    // manager gives the activation back to the main window behind it; the offscreen platform of
    // the tests leaves no window active, so the main window is activated here as it would be.
    void TypeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        if (QApplication::activeWindow() == nullptr && QApplication::activeModalWidget() == nullptr) {
            form_->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
        }
        QWidget* active = QApplication::activeWindow();
        ASSERT_NE(active, nullptr) << "no window is active to take the key";
        QWidget* focus = active->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : active, key, modifiers);
    }
    // The test program's screen named `name`, or null.
    static QScreen* ScreenNamed(const char* name) {
        for (QScreen* screen : QGuiApplication::screens())
            if (screen->name() == QString::fromLatin1(name)) return screen;
        return nullptr;
    }
    // The main window shown again on `screen`, at its top left, and `window` placed on it where
    // it opens, 40 and 30 pixels in.
    void ShowOnScreen(QScreen* screen, QWidget& window) {
        form_->hide();
        form_->setScreen(screen);
        form_->move(screen->availableGeometry().topLeft());
        form_->show();
        SettleEventLoop();
        window.setScreen(screen);
        window.move(screen->availableGeometry().topLeft() + QPoint(40, 30));
    }
    // A window WhenModal waits for: still waited for, or come (`done`), or given up at the end of
    // the test that asked for it (`ended`).
    struct AwaitedModal {
        QString name;
        bool done = false;
        bool ended = false;
    };
    static std::vector<std::shared_ptr<AwaitedModal>>& AwaitedModals() {
        static std::vector<std::shared_ptr<AwaitedModal>> awaited;
        return awaited;
    }
    static void WhenModal(const QString& name, std::function<void(QWidget*)> step) {
        auto awaited = std::make_shared<AwaitedModal>();
        awaited->name = name;
        AwaitedModals().push_back(awaited);
        auto tries = std::make_shared<int>(0);
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = poll;
        *poll = [name, step, tries, self, awaited] {
            if (awaited->ended) return;
            QWidget* modal = QApplication::activeModalWidget();
            if (modal != nullptr && modal->objectName() == name && modal->isVisible()) {
                awaited->done = true;
                step(modal);
                return;
            }
            if (++*tries > 1000) {
                awaited->ended = true;
                ADD_FAILURE() << "the window " << name.toStdString() << " never showed";
                return;
            }
            if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
    }
    // A window waited for that has not come by the end of its test fails that test, not a later
    // one that happens to run when the wait gives up; its wait ends with the test.
    static void EndAwaitedModals() {
        for (const std::shared_ptr<AwaitedModal>& awaited : AwaitedModals()) {
            if (!awaited->done && !awaited->ended)
                ADD_FAILURE() << "the window " << awaited->name.toStdString() << " never showed";
            awaited->ended = true;
        }
        AwaitedModals().clear();
    }

    // Lets the window's own timer run through the end of an autosave period: the ticks before
    // its last one are counted as done.
    static void OneAutosavePeriod() {
        const uint64_t end = (gTimer1Ticks / kAutosaveTicks + 1) * kAutosaveTicks;
        gTimer1Ticks = end - 1;
        QElapsedTimer waited;
        waited.start();
        while (gTimer1Ticks < end && waited.elapsed() < 5000) QTest::qWait(20);
        ASSERT_GE(gTimer1Ticks, end) << "the window's timer did not run";
    }

    Form1Window* form_ = nullptr;
};

// Records every call the page picture would receive, and measures text as the page picture does,
// so that a redraw into it lays the page out as the window's own redraw does (the digits' width
// places the repeat signs, the fonts the heads).
class RecordingPagePicture : public RecordingDevice {
public:
    explicit RecordingPagePicture(OutputDevice& picture)
        : RecordingDevice(picture.TwipsPerPixelX(), picture.TwipsPerPixelY(), false, picture.WidthPixels(),
                          picture.HeightPixels()),
          picture_(picture) {}
    double CharAdvance(char16_t code) override {
        return OnPicture([&] { return picture_.CharAdvance(code); });
    }
    double TextWidth(std::u16string_view text) override {
        return OnPicture([&] { return picture_.TextWidth(text); });
    }
    double TextHeight(std::u16string_view text) override {
        return OnPicture([&] { return picture_.TextHeight(text); });
    }

private:
    template <typename F>
    double OnPicture(F measure) {
        const FontSpec kept = picture_.Font();
        picture_.SetFont(Font());
        const double value = measure();
        picture_.SetFont(kept);
        return value;
    }
    OutputDevice& picture_;
};

// The calls a redraw of the current page makes on the page picture, recorded as the page picture
// would lay them out.
inline std::vector<std::string> CallsOfARedraw() {
    OutputDevice* const picture = gPic0;
    RecordingPagePicture device(*picture);
    gPic0 = &device;
    int32_t a = 0, b = 0, d = 0, p = 0;
    RedrawPage(a, b, d, p);
    gPic0 = picture;
    return device.calls;
}

// The dark pixels of the page picture inside a rectangle of the page picture widget.
inline int DarkPixels(const QImage& page, const QRect& area) {
    int dark = 0;
    const QRect inside = area.intersected(page.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(page.pixel(x, y)) < 128) ++dark;
    return dark;
}

}  // namespace notarion
