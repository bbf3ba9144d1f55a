#pragma once
// The fixtures of every test suite with state: the world's hooks, installed for each test, and
// the world reset before it. WorldTest records what the score layers tell their window;
// AppWorldTest has the main window take it, as in the program.
#include <gtest/gtest.h>

#include "model/score_window.h"
#include "support/app_world.h"
#include "support/test_world.h"

namespace notarion::testworld {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }
    RecordingScoreWindow& Window() { return window_.window; }

    ScopedDataDir dataDir;
    ScopedFontCatalog fonts;
    ScopedMessageBoxes boxes;
    ScopedClock clock;

private:
    ScopedScoreWindow window_;
};

class AppWorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAppWorld(); }

    ScopedDataDir dataDir;
    ScopedFontCatalog fonts;
    ScopedMessageBoxes boxes;
    ScopedClock clock;
};

}  // namespace notarion::testworld

namespace notarion {
// The world's helpers by their short names in every test.
using testworld::Bar;
using testworld::CompileForPlay;
using testworld::Barlines;
using testworld::Degree;
using testworld::Degrees;
using testworld::FileBytes;
using testworld::IsBar;
using testworld::Lyric;
using testworld::LyricAt;
using testworld::Note;
using testworld::PathText;
using testworld::ScoreBuilder;
using testworld::SetAudibleStart;
using testworld::SetStartState;
using testworld::Snapshot;
using testworld::StaffHead;
using testworld::StaffNote;
using testworld::TakeSnapshot;
using testworld::AppWorldTest;
using testworld::WorldTest;
using testworld::WriteBytes;
}  // namespace notarion
