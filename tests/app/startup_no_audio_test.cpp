// The program's own start-up on a machine without an audio device: the built-in synthesizer's
// audio driver cannot start. The start goes on without a question, the window is shown before
// the soundfont has loaded, and once it has, the synthesizer takes notes silently and the status
// bar says once that nothing can be heard. A score opened from the command line then plays to
// its end as the program plays it: the worker's markers and its end reach the window through the
// program's own event-loop poster, and the widgets show them with no help from the test.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolBar>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/application.h"
#include "app/config_file.h"
#include "app/form1_qt.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/print_commands_qt.h"
#include "app/startup.h"
#include "app/startup_services_qt.h"
#include "app_fixture.h"
#include "keyboard/jukebox_window_qt.h"
#include "keyboard/style_window_qt.h"
#include "app/jukebox_commands.h"
#include "base/text.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/element_codes.h"
#include "playback/performance_walk.h"
#include "playback/play_commands.h"
#include "playback/play_order.h"
#include "layout/page_coords.h"
#include "texts/global_texts.h"
#include "platform/clock.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/midi_messages.h"
#include "playback/playback_engine.h"
#include "render/render_device.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnvValue {
public:
    ScopedEnvValue(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvValue() {
        if (previous_) setenv(name_, previous_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

class StartupNoAudioTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fs::remove(ConfigFilePath());  // a clean last run: no recovery of the autosave
        // A synthesizer whose audio driver cannot start: a file driver that cannot write its
        // file.
        synth->SetDriverSettings({{"audio.driver", "file"},
                                  {"audio.file.name", "/nonexistent-folder/notarion.raw"}});
        out.AddBackend(synth);
        SetMidiOut(&out);
    }
    void TearDown() override {
        // As the program ends.
        ShutDownWindowsAndOutput();
        SetMidiOut(nullptr);
        fs::remove(ConfigFilePath());
        AppTest::TearDown();
    }

    std::shared_ptr<FluidSynthBackend> synth = std::make_shared<FluidSynthBackend>();
    MidiOut out;
};

TEST_F(StartupNoAudioTest, TheStartGoesOnAndTheSynthesizerPlaysSilently) {
    if (!fs::is_regular_file(DefaultSoundfontPath())) GTEST_SKIP() << "no General MIDI soundfont";
    ScopedEnvValue xdg("XDG_DATA_HOME", (dataDir.Path() / "share").string());
    ScopedUiPoster ui;
    ScopedMidiOutChoiceStore choice;  // nothing chosen: the built-in synthesizer
    QtStartupServices services(*qobject_cast<QApplication*>(QCoreApplication::instance()), true);
    EXPECT_EQ(RunStartup(services, u"", fs::current_path()), StartupOutcome::Wizard);
    EXPECT_TRUE(boxes.boxes.shown.empty()) << "no question about the MIDI device";
    ASSERT_NE(MainForm(), nullptr);
    EXPECT_TRUE(MainForm()->isVisible());

    out.WaitUntilOpened();
    EXPECT_EQ(ui.poster.RunPosted(), 1);
    EXPECT_TRUE(out.IsOpen());
    EXPECT_TRUE(out.IsSilent());
    EXPECT_EQ(gMidiOutOpen, 1);
    EXPECT_EQ(StatusBar1.Panels[1], gMsgNoAudioOutput);
    // Notes go to the synthesizer, which takes them.
    EXPECT_TRUE(out.SendPacked(0x643C90));
    EXPECT_TRUE(out.SendPacked(0x003C90));
}

// What the page picture painted of the first row's marker, paint by paint, with the time.
class MarkerPaints : public QObject {
public:
    struct Paint {
        std::chrono::steady_clock::time_point at;
        bool shown = false;
        int32_t x2 = 0;
    };
    explicit MarkerPaints(QWidget* page) : page_(page) { page_->installEventFilter(this); }
    ~MarkerPaints() override { page_->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sees the paint just before the widget paints the markers as they stand.
        if (watched == page_ && event->type() == QEvent::Paint) {
            const bool shown = !gRowMarkerLines.empty() && gRowMarkerLines[0].Visible;
            paints.push_back({std::chrono::steady_clock::now(), shown, shown ? gRowMarkerLines[0].X2 : 0});
        }
        return false;
    }
    std::vector<Paint> paints;

private:
    QWidget* page_;
};

class ProgramPlaybackTest : public StartupNoAudioTest {
protected:
    void SetUp() override {
        StartupNoAudioTest::SetUp();
        ResetPlayCommands();  // a fresh run: from the first line, at normal speed
        keptCompiler_ = CompilePerformanceOrder;
        // As the program runs: its poster hands the worker's work to the event loop, and its
        // play-order compiler compiles the score.
        InstallWindowUiPoster();
        CompilePerformanceOrder = &CompilePlayOrder;
        SetClock(nullptr);  // the program's steady clock: the music plays in real time
        ShowJukeboxWindowHook = &ShowJukeboxWindow;
    }
    void TearDown() override {
        ResetPlayCommands();
        ShowJukeboxWindowHook = nullptr;
        StartupNoAudioTest::TearDown();
        CompilePerformanceOrder = keptCompiler_;
        SetUiPoster(nullptr);
        SetClock(&clock.clock);
    }

    // Starts the program on the fixture, as its command line names it, and lets the soundfont
    // load; the window then shows that nothing can be heard.
    Form1Window& StartOn(const char* fixture) {
        const fs::path file = fs::canonical(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / fixture);
        QtStartupServices services(*qobject_cast<QApplication*>(QCoreApplication::instance()), true);
        EXPECT_EQ(RunStartup(services, TextOfPath(file), fs::current_path()), StartupOutcome::OpenedFile);
        Form1Window& form = *MainForm();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        out.WaitUntilOpened();
        EXPECT_TRUE(RunEventLoopUntil([&] { return StatusText(form) == QString::fromStdU16String(gMsgNoAudioOutput); }, 5000))
            << "the visible status bar: " << StatusText(form).toStdString();
        EXPECT_TRUE(out.IsSilent());
        return form;
    }
    static QString StatusText(Form1Window& form) {
        auto* panel = form.findChild<QLabel*>(QStringLiteral("Panel1"));
        return panel ? panel->text() : QString();
    }
    static QAction* Button(Form1Window& form, const char* key) {
        auto* bar = form.findChild<QToolBar*>(QStringLiteral("Toolbar1_0"));
        if (bar == nullptr) return nullptr;
        for (QAction* a : bar->actions())
            if (a->objectName() == QLatin1String(key)) return a;
        return nullptr;
    }
    static QAction* Menu(Form1Window& form, const char* name) {
        for (QAction* a : form.findChildren<QAction*>())
            if (a->objectName() == QLatin1String(name)) return a;
        return nullptr;
    }
    // What the window shows when nothing plays: the idle play button, pause and back disabled,
    // the menus open to use and, after a run, the welcome text.
    bool ShowsIdle(Form1Window& form, bool afterRun = true) {
        QAction* play = Button(form, "a5");
        QAction* menu = Menu(form, "m1");
        if (play == nullptr || menu == nullptr) return false;
        if (!afterRun) idlePicture_ = play->icon().cacheKey();
        const std::u16string welcome = gTitleSystemInfo + u":" + gTextWelcome;
        return play->icon().cacheKey() == idlePicture_ && play->isEnabled() &&
               !Button(form, "a7")->isEnabled() && !Button(form, "a8")->isEnabled() &&
               menu->isEnabled() && (!afterRun || StatusText(form) == QString::fromStdU16String(welcome));
    }

    // The window's play state as it shows it, for a failure's message.
    static std::string Describe(Form1Window& form) {
        std::string d = "play: " + Button(form, "a5")->toolTip().toStdString();
        for (const char* key : {"a5", "a7", "a8"})
            d += std::string(", ") + key + (Button(form, key)->isEnabled() ? " enabled" : " disabled");
        d += std::string(", m1 ") + (Menu(form, "m1")->isEnabled() ? "enabled" : "disabled");
        d += ", run state " + std::to_string(static_cast<int>(CurrentPlayCommandState()));
        d += gWorkerThreadRunning.load() ? ", worker running" : ", no worker";
        return d + ", status: " + StatusText(form).toStdString();
    }

    void (*keptCompiler_)(int32_t) = nullptr;
    qint64 idlePicture_ = 0;  // the play button's picture before the first run
};

// The fixture plays silently to its end: the page paints the first row's marker at each note as
// the music reaches it, never ahead of the tempo, and the window goes back to idle by itself.
// Play then stops a new run at the first press, and no other run follows.
TEST_F(ProgramPlaybackTest, AFixturePlaysToItsEndWithTheMarkersFollowingTheMusic) {
    if (!fs::is_regular_file(DefaultSoundfontPath())) GTEST_SKIP() << "no General MIDI soundfont";
    ScopedEnvValue xdg("XDG_DATA_HOME", (dataDir.Path() / "share").string());
    ScopedMidiOutChoiceStore choice;
    Form1Window& form = StartOn("one_voice.mjp");
    QAction* play = Button(form, "a5");
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(ShowsIdle(form, false)) << Describe(form);
    MarkerPaints painted(form.findChild<QWidget*>(QStringLiteral("Pic0")));

    const size_t boxesBefore = boxes.boxes.shown.size();  // the opening's own question
    const auto pressed = std::chrono::steady_clock::now();
    play->trigger();
    SettleEventLoop();
    EXPECT_NE(play->icon().cacheKey(), idlePicture_) << "the stop picture";
    EXPECT_EQ(play->toolTip(), QStringLiteral("停止演奏"));
    EXPECT_EQ(StatusText(form), QString::fromStdU16String(gTitleSystemInfo + u":" + gStatusPlaying));
    // The run as the engine plays it: each note of the first voice is due once the lengths of
    // the notes before it have passed; the run ends once the last note's gate has passed too.
    struct Due {
        int32_t x = 0;       // where the row marker ends at this note
        double from = 0;     // milliseconds after the start, at the earliest
    };
    std::vector<Due> notes;
    double elapsed = 0, end = 0;
    for (const PlayEvent& e : gVoiceQueues[1].events) {
        if (e.column != 0 && LocateItemBySlot(e.column, e.line, kSlotBarline) == 0) notes.push_back({std::max(ColumnToX(e.column, e.line), gRowMarkerLines[0].X1), elapsed});
        end = elapsed + e.gate;
        elapsed += e.length;
    }
    ASSERT_GE(notes.size(), 3u) << "the fixture's notes";

    ASSERT_TRUE(RunEventLoopUntil([&] { return ShowsIdle(form); }, static_cast<int>(end) + 15000))
        << "the window is idle again by itself at the run's end: " << Describe(form);
    const double took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - pressed).count();
    EXPECT_GE(took, end - 20) << "the run lasts as long as its music";
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_FALSE(gWorkerThreadRunning.load());
    RunEventLoop(50);
    ASSERT_FALSE(painted.paints.empty());
    EXPECT_FALSE(painted.paints.back().shown) << "the last paint shows no marker";

    // Each note's marker was painted, in order, not before its time.
    size_t next = 0;
    int32_t lastX = 0;
    for (const MarkerPaints::Paint& p : painted.paints) {
        if (!p.shown) continue;
        EXPECT_GE(p.x2, lastX) << "the marker never runs back";
        lastX = p.x2;
        if (next < notes.size() && p.x2 == notes[next].x) {
            const double at = std::chrono::duration<double, std::milli>(p.at - pressed).count();
            EXPECT_GE(at, notes[next].from - 20) << "note " << next << " shown ahead of the music";
            ++next;
        }
    }
    EXPECT_EQ(next, notes.size()) << "the page painted the marker at every note, in order";
    EXPECT_EQ(boxes.boxes.shown.size(), boxesBefore) << "the run asks nothing";

    // A new run stops at the first press, and stays stopped.
    play->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return !gRowMarkerLines.empty() && gRowMarkerLines[0].Visible; }, 5000));
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    play->trigger();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    RunEventLoop(static_cast<int>(end) + 300);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_FALSE(gWorkerThreadRunning.load());
    EXPECT_TRUE(ShowsIdle(form)) << Describe(form);
}

// Closing the jukebox opens the synthesizer again on a worker: the visible status bar says that
// the soundfont loads, and says what became of it as soon as the load has ended.
TEST_F(ProgramPlaybackTest, TheVisibleStatusBarFollowsTheSoundfontLoadAfterTheJukebox) {
    if (!fs::is_regular_file(DefaultSoundfontPath())) GTEST_SKIP() << "no General MIDI soundfont";
    ScopedEnvValue xdg("XDG_DATA_HOME", (dataDir.Path() / "share").string());
    ScopedMidiOutChoiceStore choice;
    Form1Window& form = StartOn("one_voice.mjp");
    QAction* jukebox = Menu(form, "m31");
    ASSERT_NE(jukebox, nullptr);
    jukebox->trigger();
    QApplication::processEvents();
    ASSERT_NE(JukeboxWindow(), nullptr);
    EXPECT_FALSE(out.IsOpen()) << "the jukebox has the output";
    JukeboxWindow()->close();
    ASSERT_TRUE(RunEventLoopUntil([&] { return form.isVisible(); }, 5000));
    out.WaitUntilOpened();
    EXPECT_TRUE(RunEventLoopUntil([&] { return StatusText(form) == QString::fromStdU16String(gMsgNoAudioOutput); }, 5000))
        << "the visible status bar: " << StatusText(form).toStdString();
    EXPECT_TRUE(out.IsOpen());
}

}  // namespace
}  // namespace notarion
