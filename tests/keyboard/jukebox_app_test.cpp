// The main window's side of the jukebox: the system MIDI output is released while the jukebox
// is open and opened again when it closes.
#include <gtest/gtest.h>

#include "app/jukebox_commands.h"
#include "app/main_window_life.h"
#include "keyboard/jukebox.h"
#include "model/settings.h"
#include "platform/midi_out.h"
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

TEST_F(JukeboxAppTest, TheAutomaticOrchestrationEntryOnlyPointsToTheRowSettings) {
    zdjgd_Click();
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgUseAutoOrchestration);
}

}  // namespace
}  // namespace notarion
