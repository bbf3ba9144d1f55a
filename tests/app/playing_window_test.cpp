// The real main window while a run plays: the play button turns into a stop button with its
// picture and tooltip, the row markers run along the playing row, and a stop puts everything
// back. A picture of the window mid-play is saved into the build folder.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <filesystem>

#include "app/main_window_playback.h"
#include "playback/performance_records.h"
#include "model/settings.h"
#include "platform/midi_out.h"
#include "playing_window_fixture.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class PlayingWindowTest : public PlayingWindowFixture {
protected:
    QAction* Button(Form1Window& form, const char* key) {
        for (QAction* a : form.findChildren<QAction*>(QString::fromLatin1(key)))
            if (a->parent() && a->parent()->objectName().startsWith(QStringLiteral("Toolbar1_"))) return a;
        return nullptr;
    }
};

TEST_F(PlayingWindowTest, PlayTurnsTheButtonIntoStopAndMarkersFollowTheRow) {
    // Two voices of quarter notes at tempo 60 along the first system.
    TwoVoicesOfQuarters(15);
    Form1Window& form = ShowWindow();
    QAction* play = Button(form, "a5");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->toolTip(), "试听乐曲");
    const qint64 idlePicture = play->icon().cacheKey();

    play->trigger();
    // The notes come a second apart and the run lasts 12 s: the markers reach the second note
    // after about a second, however late a busy machine starts the run.
    EXPECT_TRUE(PlayUntilTheMarkersMoveOn(2, 9000))
        << "the markers run from their rows' start to the notes playing";
    SettleEventLoop();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    EXPECT_EQ(play->toolTip(), "停止演奏");
    EXPECT_NE(play->icon().cacheKey(), idlePicture) << "the stop picture";
    const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / "playing_window.png";
    EXPECT_TRUE(form.grab().save(QString::fromStdString(file.string())));

    play->trigger();
    const auto stopped = [] {
        if (CurrentPlayCommandState() != PlayCommandState::Idle) return false;
        for (const RowMarkerLine& m : gRowMarkerLines)
            if (m.Visible) return false;
        return true;
    };
    EXPECT_TRUE(PlayUntil(stopped, 5000));
    SettleEventLoop();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_EQ(play->toolTip(), "试听乐曲");
    EXPECT_EQ(play->icon().cacheKey(), idlePicture);
    for (const RowMarkerLine& m : gRowMarkerLines) EXPECT_FALSE(m.Visible);
}

// What the window shows of a run: stopped (idle buttons, menus on, no marker) or not.
bool WindowStopped(Form1Window& form, QAction* play) {
    SettleEventLoop();
    if (CurrentPlayCommandState() != PlayCommandState::Idle) return false;
    if (play->toolTip() != "试听乐曲") return false;
    for (const RowMarkerLine& m : gRowMarkerLines)
        if (m.Visible) return false;
    for (const char* menu : {"m1", "m3", "XXSZ"}) {
        QAction* entry = form.findChild<QAction*>(QString::fromLatin1(menu));
        if (entry == nullptr) {
            if (QMenu* m = form.findChild<QMenu*>(QString::fromLatin1(menu))) entry = m->menuAction();
        }
        if (entry == nullptr || !entry->isEnabled()) return false;
    }
    return true;
}

// An output that stops taking notes mid-run: the run stops with one message, and every
// button, menu and marker is back to stopped; the play button then starts a new run.
TEST_F(PlayingWindowTest, AFailingOutputStopsTheRunAndEverythingGoesBackToStopped) {
    TwoVoicesOfQuarters(15);
    Form1Window& form = ShowWindow();
    QAction* play = Button(form, "a5");
    ASSERT_NE(play, nullptr);
    play->trigger();
    ASSERT_TRUE(PlayUntil([] { return MarkersRunPastTheFirstNote(2); }, 9000));
    midi.backend->failSends = true;
    EXPECT_TRUE(PlayUntil([&] { return WindowStopped(form, play); }, 5000));
    ASSERT_EQ(boxes.boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.boxes.shown[0].text, gMsgMidiOutputFailed);

    midi.backend->failSends = false;
    play->trigger();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing) << "play plays again";
    play->trigger();
    EXPECT_TRUE(PlayUntil([&] { return WindowStopped(form, play); }, 5000));
}

// A synthesizer without an audio device plays silently: the run goes on, the markers follow
// the music, and nothing is asked.
TEST_F(PlayingWindowTest, ASynthesizerWithoutAudioDevicePlaysSilentlyWithTheMarkersFollowing) {
    if (!fs::is_regular_file(DefaultSoundfontPath())) GTEST_SKIP() << "no General MIDI soundfont";
    auto synth = std::make_shared<FluidSynthBackend>();
    synth->SetDriverSettings({{"audio.driver", "file"},
                              {"audio.file.name", "/nonexistent-folder/notarion.raw"}});
    MidiOut out;
    out.AddBackend(synth);
    ASSERT_EQ(out.Open({}), kMidiOutOk);
    ASSERT_TRUE(out.IsSilent());
    SetMidiOut(&out);
    // The run ends and the recording output is back before `out` goes, whatever happens here.
    struct Restore {
        MidiOut* recording;
        ~Restore() {
            ResetPlayCommands();
            SetMidiOut(recording);
        }
    } restore{&midi.out};
    TwoVoicesOfQuarters(15);
    Form1Window& form = ShowWindow();
    QAction* play = Button(form, "a5");
    ASSERT_NE(play, nullptr);
    play->trigger();
    EXPECT_TRUE(PlayUntilTheMarkersMoveOn(2, 9000));
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    play->trigger();
    EXPECT_TRUE(PlayUntil([&] { return WindowStopped(form, play); }, 5000));
    EXPECT_TRUE(boxes.boxes.shown.empty());
}

// "减行" clicked while a run is paused ends the run: the window is back to stopped, the page
// shows the score without the system, and nothing more sounds, the continue button included.
TEST_F(PlayingWindowTest, AnEditWhilePausedEndsTheRunAndNothingMoreSounds) {
    TwoVoicesOfQuarters(15);
    Form1Window& form = ShowWindow();
    QAction* play = Button(form, "a5");
    QAction* pause = Button(form, "a7");
    auto* removeRow = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_TRUE(play != nullptr && pause != nullptr && removeRow != nullptr);
    play->trigger();
    ASSERT_TRUE(PlayUntilTheMarkersMoveOn(2, 9000));
    SettleEventLoop();  // the window shows the pause button enabled
    ASSERT_TRUE(pause->isEnabled());
    pause->trigger();
    Play(300);  // the editing timer runs while paused: it edits nothing
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    const auto strikes = [this] {
        size_t n = 0;
        for (const auto& m : midi.backend->messages)
            if (m.bytes.size() == 3 && (m.bytes[0] & 0xF0) == 0x90 && m.bytes[2] > 0) ++n;
        return n;
    };
    const size_t struck = strikes();
    const int32_t lastLine = ScoreLastLine();
    removeRow->click();
    EXPECT_TRUE(PlayUntil([&] { return WindowStopped(form, play); }, 5000));
    EXPECT_EQ(ScoreLastLine(), lastLine - 2) << "the last system went";
    EXPECT_FALSE(pause->isEnabled());
    pause->trigger();
    Play(1500);
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_EQ(strikes(), struck) << "nothing sounds after the edit";
}

}  // namespace
}  // namespace notarion
