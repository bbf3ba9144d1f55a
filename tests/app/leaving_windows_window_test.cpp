// The windows that stand in for the main window (the voice settings, the print preview, the
// jukebox) hide it while they show, and the electronic keyboard runs over it. Each is left in the
// three ways a user leaves a window (Escape, its close button, its own button), from the menu and,
// for the voice settings, from the new-score wizard: the main window is shown again with the score
// and its unsaved edit as they were, and the program runs on. It ends only through its exit,
// after the save question. The program is started through its own start with a score on its
// command line, and the steps run inside its event loop, where closing the last visible window
// would end it unless that start has set the rules its windows follow.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/jukebox_commands.h"
#include "app/main_window_timers.h"
#include "keyboard/jukebox.h"
#include "keyboard/jukebox_window_qt.h"
#include "keyboard/form4.h"
#include "keyboard/keyboard.h"
#include "model/measures.h"
#include "platform/data_folder_lock.h"
#include "platform/midi_out.h"
#include "playback/voice_settings_dialog.h"
#include "playback/voice_settings_dialog_qt.h"
#include "unsaved_changes_fixture.h"

namespace notarion {
namespace {

enum class Way { Escape, CloseButton, OwnButton };

// Counts the requests to end the program that arrive before its exit was chosen, and keeps them
// from ending the loop, so that the test sees what the user would have been left with.
class EarlyQuitWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::Quit && !exitChosen) {
            ++earlyQuits;
            return true;
        }
        return false;
    }
    bool exitChosen = false;
    int earlyQuits = 0;
};

// Public: the steps shared by several tests run on it from outside.
class RunningProgramTest : public UnsavedWindowChangeTest {
public:
    using MainWindowTest::form_;

    static constexpr int kLost = 77;  // the loop ended by the test: the program had no exit left

    // The score the program is started on, in a data folder of its own; the file types are
    // registered in a folder of the test's.
    void SetUp() override {
        AppTest::SetUp();
        file = dataDir.Path() / "score.mjp";
        std::filesystem::copy_file(std::filesystem::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / kUnsavedChangesFixture, file);
        original = FileBytes(file);
        const char* xdg = std::getenv("XDG_DATA_HOME");
        if (xdg != nullptr) keptXdg = xdg;
        std::filesystem::create_directories(dataDir.Path() / "share");
        setenv("XDG_DATA_HOME", (dataDir.Path() / "share").c_str(), 1);
        qApp->installEventFilter(&watch);
    }
    void TearDown() override {
        qApp->removeEventFilter(&watch);
        ShowJukeboxWindowHook = keptJukeboxHook;
        ResetMainWindowTimers();
        ReleaseDataFolderLock();
        if (keptXdg) setenv("XDG_DATA_HOME", keptXdg->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        UnsavedWindowChangeTest::TearDown();
    }

    // The top-level window named `name` that shows, or null.
    static QWidget* Shown(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QString::fromUtf8(name) && w->isVisible()) return w;
        return nullptr;
    }
    // The key as the user presses it in the window: to its focus widget, from which it goes up
    // to the window.
    static void PressEscape(QWidget* window) {
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus != nullptr ? focus : window, Qt::Key_Escape);
    }
    // Leaves `window` one way; `ownButton` is the name of its own button.
    static void Leave(QWidget* window, Way way, const char* ownButton) {
        switch (way) {
            case Way::Escape: PressEscape(window); break;
            case Way::CloseButton: window->close(); break;
            case Way::OwnButton: {
                auto* button = window->findChild<QPushButton*>(QString::fromUtf8(ownButton));
                ASSERT_NE(button, nullptr) << ownButton;
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
        }
        SettleEventLoop();
    }

    // After a window was left: the main window shows, with the score and its edit as before.
    void CheckMainWindowBack(const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(form_->isVisible()) << "the main window shows again";
        EXPECT_EQ(gScoreModified, 1) << "the edit is still unsaved";
        EXPECT_EQ(SaveBytes(), edited) << "the score with its edit";
        EXPECT_EQ(watch.earlyQuits, 0) << "the program was ended";
    }

    // An unsaved edit: a quarter note of degree 2 at the start of the first measure.
    void MakeUnsavedEdit() {
        Click(76);
        Click(45);
        ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1, 0, 23));
        ASSERT_EQ(gScoreModified, 1);
        edited = SaveBytes();
        ASSERT_NE(edited, original);
    }

    // Starts the program as a user starts it, through its own start with the score named on its
    // command line (its tip window answered); once its main window shows the score, makes the
    // unsaved edit, runs `steps` and chooses "退出系统" (answering No to the save question).
    // Returns what the program's run returned.
    int RunProgram(const std::function<void()>& steps) {
        watch.exitChosen = false;
        watch.earlyQuits = 0;
        asked.clear();
        WhenModal(QStringLiteral("frmTip"), [](QWidget* tip) {
            QTest::mouseClick(Child<QPushButton>(tip, QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        bool started = false;
        auto wait = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = wait;
        auto tries = std::make_shared<int>(0);
        *wait = [this, &steps, &started, self, tries] {
            Form1Window* shown = MainForm();
            if (shown != nullptr && shown->isVisible() && gScoreFilePath == file.u16string() &&
                QApplication::activeModalWidget() == nullptr) {
                started = true;
                form_ = shown;
                SettleEventLoop();
                StepsThenExit([&] {
                    MakeUnsavedEdit();
                    steps();
                });
                return;
            }
            if (++*tries > 1000) {
                ADD_FAILURE() << "the main window never showed the score";
                QCoreApplication::exit(kLost);
                return;
            }
            if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
        };
        QTimer::singleShot(10, [wait] { (*wait)(); });
        std::string program = "notarion", score = file.string();
        char* argv[] = {program.data(), score.data(), nullptr};
        const int code = notarion::RunProgram(*qApp, 2, argv);
        form_ = nullptr;
        EXPECT_TRUE(started);
        EXPECT_EQ(MainForm(), nullptr) << "the program's end closed its window";
        return code;
    }
    // Inside the running program: `steps`, then "退出系统" answered No; when no window is left
    // to exit from, the loop is ended with kLost.
    void StepsThenExit(const std::function<void()>& steps) {
        steps();
        SettleEventLoop();
        if (!form_->isVisible()) {
            // The windows still open are closed, as the test ends here.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != form_ && w->isVisible()) w->close();
            QCoreApplication::exit(kLost);
            return;
        }
        watch.exitChosen = true;
        asked = CloseProgram(kAnswerNo);
    }
    // The program ended through its exit, after asking to save the edit, and not before.
    void CheckEndedThroughExit(int code) {
        EXPECT_EQ(code, 0) << (code == kLost ? "no window was left to exit from" : "");
        EXPECT_EQ(watch.earlyQuits, 0);
        EXPECT_EQ(asked.size(), 1u) << "the save question";
    }

    EarlyQuitWatch watch;
    std::string edited;
    std::vector<std::u16string> asked;
    // The program's output is a recording one: no sound card is needed.
    ScopedRecordingMidiOut midi;
    std::optional<std::string> keptXdg;
    void (*keptJukeboxHook)() = ShowJukeboxWindowHook;
};


class LeavingWindowsTest : public RunningProgramTest, public ::testing::WithParamInterface<Way> {};

// A window shown while the main window is hidden, and closed: for a moment no window shows,
// and the program runs on.
TEST_F(RunningProgramTest, ClosingTheLastVisibleWindowDoesNotEndTheProgram) {
    const int code = RunProgram([&] {
        form_->hide();
        QDialog alone;
        alone.show();
        SettleEventLoop();
        alone.close();
        SettleEventLoop();
        EXPECT_EQ(watch.earlyQuits, 0) << "the program was ended";
        form_->show();
        SettleEventLoop();
    });
    CheckEndedThroughExit(code);
}

TEST_P(LeavingWindowsTest, VoiceSettingsFromTheMenuGiveTheMainWindowBack) {
    const int code = RunProgram([&] {
        Menu("xsbsz");  // "设置各声部音色力度节拍等"
        QWidget* window = Shown("OpenDlg");
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(form_->isVisible()) << "the window stands in for the main window";
        Leave(window, GetParam(), "Command1");  // "返回主系统"
        EXPECT_FALSE(window->isVisible());
        CheckMainWindowBack("voice settings");
    });
    CheckEndedThroughExit(code);
}

// The started program opens its windows inside the screen: the voice settings, placed where they
// would reach past the right edge of the smallest screen the program supports (1024 x 768),
// opened there from the menu of the main window on that screen.
TEST_F(RunningProgramTest, AWindowOpensInsideTheSmallestScreen) {
    QScreen* smallest = ScreenNamed("SmallestUserScreen");
    ASSERT_NE(smallest, nullptr);
    const int code = RunProgram([&] {
        // The window goes with the main window that the program's end destroys.
        OpenDlg& window = VoiceSettingsForm();
        ShowOnScreen(smallest, window);
        Menu("xsbsz");  // "设置各声部音色力度节拍等"
        ASSERT_TRUE(window.isVisible());
        ASSERT_EQ(window.screen(), smallest);
        EXPECT_TRUE(smallest->availableGeometry().contains(window.frameGeometry()))
            << window.frameGeometry().width() << " x " << window.frameGeometry().height();
        Leave(&window, Way::OwnButton, "Command1");  // "返回主系统"
        CheckMainWindowBack("voice settings on the smallest screen");
    });
    CheckEndedThroughExit(code);
}

TEST_P(LeavingWindowsTest, VoiceSettingsFromTheWizardGiveTheWizardAndThenTheMainWindowBack) {
    const Way way = GetParam();
    bool wizardBack = false, mainBehindWizard = false, okClicked = false;
    int32_t tempoKept = 0;
    const int code = RunProgram([&] {
        WhenModal(QStringLiteral("向导"), [&](QWidget* wizard) {
            auto* numbered = wizard->findChild<QAbstractButton*>(QStringLiteral("Option6_1"));
            ASSERT_NE(numbered, nullptr);
            QTest::mouseClick(numbered, Qt::LeftButton);
            auto* settings = wizard->findChild<QPushButton*>(QStringLiteral("Command1"));
            ASSERT_NE(settings, nullptr);
            QTimer::singleShot(20, [&, way] {
                QWidget* window = Shown("OpenDlg");
                ASSERT_NE(window, nullptr);
                EXPECT_FALSE(form_->isVisible());
                // An edit in the window: the tempo of the opening.
                auto* tempo = window->findChild<QScrollBar*>(QStringLiteral("VScroll3"));
                ASSERT_NE(tempo, nullptr);
                tempo->setValue(88);
                WhenModal(QStringLiteral("向导"), [&](QWidget* back) {
                    wizardBack = true;
                    mainBehindWizard = form_->isVisible();
                    okClicked = true;
                    QTest::mouseClick(back->findChild<QPushButton*>(QStringLiteral("OKButton")), Qt::LeftButton);
                });
                Leave(window, way, "Command1");
            });
            QTest::mouseClick(settings, Qt::LeftButton);  // "设定音色及节拍"
        });
        boxes.boxes.QueueAnswer(kAnswerNo);  // the edited score is not saved
        Menu("opennew");                     // "开始新曲"
        ASSERT_TRUE(RunEventLoopUntil([&] { return okClicked; }, 10000));
        SettleEventLoop();
        tempoKept = MeasureStateAt(0).tempo;
        EXPECT_TRUE(form_->isVisible()) << "the main window shows with the new score";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(watch.earlyQuits, 0);
        // A note in the new score, which the exit then asks to save.
        Click(76);
        Click(45);
        ClickCanvas(Qt::LeftButton, At(gFirstNoteColumn + 1, 0, 23));
    });
    EXPECT_TRUE(wizardBack);
    EXPECT_TRUE(mainBehindWizard) << "the wizard came back over the main window";
    EXPECT_EQ(tempoKept, 88) << "the tempo set in the window";
    CheckEndedThroughExit(code);
}

TEST_P(LeavingWindowsTest, ThePrintPreviewGivesTheMainWindowBack) {
    const int code = RunProgram([&] {
        Menu("dyyp");  // "打印预览"
        QWidget* window = Shown("printshow");
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(form_->isVisible());
        Leave(window, GetParam(), "Command1");  // "返回"
        EXPECT_FALSE(window->isVisible());
        CheckMainWindowBack("print preview");
    });
    CheckEndedThroughExit(code);
}

TEST_P(LeavingWindowsTest, TheJukeboxGivesTheMainWindowBack) {
    // The jukebox as the program's start installs it.
    JukeboxStartup();
    struct Restore {
        void (*hook)() = ShowJukeboxWindowHook;
        JukeboxHost host = gJukeboxHost;
        ~Restore() {
            DestroyJukeboxWindow();
            ShowJukeboxWindowHook = hook;
            gJukeboxHost = host;
        }
    } restore;
    ShowJukeboxWindowHook = &ShowJukeboxWindow;
    InstallKeyboardHooks();
    // The output the jukebox gives back at its closing is the test's recording one.
    ScopedMidiOutChoiceStore choice;
    choice.store.name = u"Recorder";
    const int code = RunProgram([&] {
        Menu("m31");  // "快乐点歌台"
        QWidget* window = Shown("Form2");
        ASSERT_NE(window, nullptr);
        ASSERT_FALSE(form_->isVisible());
        Leave(window, GetParam(), "SSCommand1");
        EXPECT_FALSE(window->isVisible());
        CheckMainWindowBack("jukebox");
    });
    CheckEndedThroughExit(code);
}

TEST_P(LeavingWindowsTest, TheElectronicKeyboardClosesOverTheMainWindow) {
    const Way way = GetParam();
    bool shown = false, closed = false;
    const int code = RunProgram([&] {
        WhenModal(QStringLiteral("FORMDZQ"), [&, way](QWidget* keyboard) {
            shown = true;
            QPointer<QWidget> alive(keyboard);
            Leave(keyboard, way, "Command9");  // "退出"
            closed = alive.isNull() || !alive->isVisible();
            if (!closed && alive) alive->close();  // the test goes on
        });
        Menu("xingshang");  // "演奏电子琴"
        CheckMainWindowBack("electronic keyboard");
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(closed) << "the keyboard closed";
    CheckEndedThroughExit(code);
}

// Escape leaves the electronic keyboard also after its menus were used: a menu opened with the
// mouse and closed with Escape, or closed by a click into the window, leaves the focus on the
// menu bar, where the next Escape must still leave the window as its close button does.
TEST_F(RunningProgramTest, EscapeLeavesTheElectronicKeyboardAfterItsMenus) {
    struct MenuCase {
        const char* menu;     // the menu opened on the keyboard's menu bar
        bool clickInWindow;   // closed by a click into the window rather than by Escape
    };
    const int code = RunProgram([&] {
        for (const MenuCase& c : {MenuCase{"A1", false}, MenuCase{"A2", false}, MenuCase{"A1", true}}) {
            SCOPED_TRACE(std::string(c.menu) + (c.clickInWindow ? " closed by a click" : " closed by Escape"));
            bool menuShown = false, closed = false;
            WhenModal(QStringLiteral("FORMDZQ"), [&](QWidget* keyboard) {
                QPointer<QWidget> alive(keyboard);
                auto* bar = keyboard->findChild<QMenuBar*>();
                auto* menu = keyboard->findChild<QMenu*>(QString::fromLatin1(c.menu));
                EXPECT_TRUE(bar != nullptr && menu != nullptr);
                if (bar != nullptr && menu != nullptr) {
                    keyboard->activateWindow();
                    (void)QTest::qWaitForWindowActive(keyboard);
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
                    SettleEventLoop();
                    menuShown = menu->isVisible();
                    if (c.clickInWindow) {
                        QTest::mouseClick(keyboard->windowHandle(), Qt::LeftButton, {},
                                          QPoint(keyboard->width() / 2, keyboard->height() / 2));
                    } else if (QWidget* popup = QApplication::activePopupWidget()) {
                        QTest::keyClick(popup, Qt::Key_Escape);
                    }
                    SettleEventLoop();
                    EXPECT_FALSE(menu->isVisible()) << "the menu closed";
                    EXPECT_TRUE(alive && alive->isVisible()) << "closing the menu left the keyboard open";
                    if (alive) PressEscape(alive);
                    SettleEventLoop();
                }
                closed = alive.isNull() || !alive->isVisible();
                if (!closed && alive) alive->close();  // the test goes on
            });
            Menu("xingshang");  // "演奏电子琴"
            EXPECT_TRUE(menuShown) << "the menu opened";
            EXPECT_TRUE(closed) << "Escape left the keyboard";
            CheckMainWindowBack("electronic keyboard");
        }
    });
    CheckEndedThroughExit(code);
}

// The keyboard's conversion window (Form4), opened as the keyboard opens it, hides the keyboard;
// left any way, it gives the keyboard back and leaves no keyboard session busy. With the join
// point picked on the page, which hides the main window behind it, leaving it gives the main
// window back too.
void LeaveKeyboardConversionWindow(RunningProgramTest& test, Way way, bool joinPicked) {
    bool keyboardBack = false, mainBack = false, left = false;
    const int code = test.RunProgram([&] {
        test.WhenModal(QStringLiteral("FORMDZQ"), [&](QWidget* keyboard) {
            QPointer<QWidget> alive(keyboard);
            OpenForm4FromKeyboard();  // what the keyboard's conversion command runs
            SettleEventLoop();
            QWidget* form4 = test.Shown("Form4");
            EXPECT_NE(form4, nullptr);
            EXPECT_FALSE(keyboard->isVisible()) << "the conversion window stands in for the keyboard";
            if (form4 != nullptr) {
                if (joinPicked) {
                    Form4JoinPointPicked();  // what a click on the page runs while it is picked
                    SettleEventLoop();
                    EXPECT_FALSE(test.form_->isVisible());
                }
                QPointer<QWidget> form4Alive(form4);
                // Its own button starts the conversion: the other two ways leave it.
                test.Leave(form4, way == Way::OwnButton ? Way::CloseButton : way, "");
                left = form4Alive.isNull() || !form4Alive->isVisible();
            }
            keyboardBack = alive && alive->isVisible();
            mainBack = test.form_->isVisible();
            EXPECT_EQ(gKeyboardSessionBusy, 0) << "the keyboard session is free";
            if (alive) alive->close();
        });
        test.Menu("xingshang");  // "演奏电子琴"
        test.CheckMainWindowBack("keyboard conversion window");
    });
    EXPECT_TRUE(left) << "the conversion window was left";
    EXPECT_TRUE(keyboardBack) << "the keyboard shows again";
    EXPECT_TRUE(mainBack) << "the main window shows again";
    test.CheckEndedThroughExit(code);
}

TEST_P(LeavingWindowsTest, TheKeyboardConversionWindowGivesTheKeyboardBack) {
    LeaveKeyboardConversionWindow(*this, GetParam(), false);
}

TEST_P(LeavingWindowsTest, TheKeyboardConversionWindowAfterAJoinPointGivesTheMainWindowBack) {
    LeaveKeyboardConversionWindow(*this, GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LeavingWindowsTest, ::testing::Values(Way::Escape, Way::CloseButton, Way::OwnButton),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             switch (info.param) {
                                 case Way::Escape: return std::string("Escape");
                                 case Way::CloseButton: return std::string("CloseButton");
                                 case Way::OwnButton: return std::string("OwnButton");
                             }
                             return std::string();
                         });

}  // namespace
}  // namespace notarion
