// The main window's side of the jukebox: the system MIDI output is released while the jukebox
// is open and opened again when it closes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/jukebox_commands.h"
#include "app/main_window_life.h"
#include "keyboard/jukebox.h"
#include "model/settings.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "playback/midi_messages.h"
#include "support/world_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class JukeboxAppTest : public WorldTest {
protected:
    void TearDown() override {
        gJukeboxHost = {};
        ShowJukeboxWindowHook = nullptr;
        SetMainWindowShownForJukebox = nullptr;
        WorldTest::TearDown();
    }
    ScopedRecordingMidiOut midi;
    ScopedMidiOutChoiceStore choice;
};

TEST_F(JukeboxAppTest, TheSystemOutputIsReleasedWhileTheJukeboxIsOpen) {
    static int shows = 0;
    static std::vector<bool> mainShown;
    shows = 0;
    mainShown.clear();
    ShowJukeboxWindowHook = [] { ++shows; };
    SetMainWindowShownForJukebox = [](bool shown) { mainShown.push_back(shown); };
    InstallKeyboardHooks();
    choice.store.name = u"Recorder";
    gMidiOutOpen = 1;
    gTimer1Enabled = true;
    ASSERT_TRUE(midi.out.IsOpen());

    m31_Click();
    EXPECT_FALSE(midi.out.IsOpen());
    EXPECT_EQ(gMidiOutOpen, 1) << "closed directly, the flag as it was";
    EXPECT_FALSE(gTimer1Enabled);
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(mainShown, std::vector<bool>{false});

    gSettingsFloats[kSettingStartupDone] = 1;
    Form2().QueryUnload();
    EXPECT_TRUE(midi.out.IsOpen());
    EXPECT_EQ(gMidiOutOpen, 1);
    EXPECT_TRUE(gTimer1Enabled);
    EXPECT_EQ(mainShown, (std::vector<bool>{false, true}));
}

// A recording output whose built-in synthesizer takes its time to open: its open waits until the
// test lets it go (or, should the open wrongly run on the calling thread, a while).
class SlowSynthBackend : public RecordingMidiBackend {
public:
    int32_t Open(std::u16string_view name) override {
        if (name == kFluidSynthOutputName) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return go_; });
        }
        return RecordingMidiBackend::Open(name);
    }
    void Release() {
        {
            std::lock_guard lock(mutex_);
            go_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool go_ = false;
};

// Closing the jukebox gives the output back as the start-up opens it: the window comes back at
// once while the soundfont loads on a worker, the status bar says so, and a note waits for it.
TEST_F(JukeboxAppTest, ClosingTheJukeboxOpensTheSynthesizerOffTheWindowsThread) {
    struct Case {
        const char* name;
        const char16_t* chosen;
        bool onWorker;                 // the synthesizer loads on the worker
        const std::u16string* note;    // the status note afterwards (nullptr: none)
        const char16_t* opened;
    };
    const Case cases[] = {
        {"the synthesizer", u"", true, nullptr, kFluidSynthOutputName.data()},
        {"an outside port", u"Keys:Out", false, nullptr, u"Keys:Out"},
        {"a chosen port that is gone", u"Unplugged:Port", true, &gMsgMidiOutputFellBack,
         kFluidSynthOutputName.data()},
    };
    InstallKeyboardHooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedUiPoster ui;
        auto backend = std::make_shared<SlowSynthBackend>();
        backend->outputs = {std::u16string(kFluidSynthOutputName), u"Keys:Out"};
        MidiOut out;
        out.AddBackend(backend);
        SetMidiOut(&out);
        choice.store.name = c.chosen;
        gSettingsFloats[kSettingStartupDone] = 1;
        m31_Click();
        Form2().QueryUnload();

        EXPECT_EQ(gTimer1Enabled, true) << "the main window is back";
        EXPECT_EQ(out.Opening(), c.onWorker);
        if (c.onWorker) {
            EXPECT_EQ(Window().StatusBar1.Panels[1], gMsgSoundfontLoading);
            EXPECT_EQ(gMidiOutOpen, 0);
            // A note sent meanwhile waits for the open and is then played.
            std::thread note([] { SendMidiMessage(100, 60, 0, kMidiKindNoteOn, 0); });
            backend->Release();
            note.join();
            out.WaitUntilOpened();
            EXPECT_EQ(ui.poster.RunPosted(), 1);
            EXPECT_EQ(backend->messages.size(), 1u);
        }
        EXPECT_EQ(backend->openedName, c.opened);
        EXPECT_EQ(Window().StatusBar1.Panels[1], c.note ? *c.note : std::u16string());
        EXPECT_EQ(gMidiOutOpen, 1);
        EXPECT_TRUE(boxes.boxes.shown.empty());
        backend->Release();
        out.Close();
        SetMidiOut(&midi.out);
    }
}

TEST_F(JukeboxAppTest, TheAutomaticOrchestrationEntryOnlyPointsToTheRowSettings) {
    zdjgd_Click();
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgUseAutoOrchestration);
}

}  // namespace
}  // namespace notarion
