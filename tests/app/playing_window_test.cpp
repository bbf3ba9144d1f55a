// The real main window while a run plays: the play button turns into a stop button with its
// picture and tooltip, the row markers run along the playing row, and a stop puts everything
// back. A picture of the window mid-play is saved into the build folder.
#include <QAction>
#include <filesystem>

#include "app/main_window_playback.h"
#include "playback/performance_records.h"
#include "playing_window_fixture.h"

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
    form.Sync();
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
    form.Sync();
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Idle);
    EXPECT_EQ(play->toolTip(), "试听乐曲");
    EXPECT_EQ(play->icon().cacheKey(), idlePicture);
    for (const RowMarkerLine& m : gRowMarkerLines) EXPECT_FALSE(m.Visible);
}

}  // namespace
}  // namespace notarion
