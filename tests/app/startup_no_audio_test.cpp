// The program's own start-up on a machine without an audio device: the built-in synthesizer's
// audio driver cannot start. The start goes on without a question, the window is shown before
// the soundfont has loaded, and once it has, the synthesizer takes notes silently and the status
// bar says once that nothing can be heard.
#include <QApplication>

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
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/midi_messages.h"
#include "playback/playback_engine.h"
#include "render/render_device.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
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
    ScopedEnv xdg("XDG_DATA_HOME", (dataDir.Path() / "share").string());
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

}  // namespace
}  // namespace notarion
