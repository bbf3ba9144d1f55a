#pragma once
// The fixture of every test suite with state: the world's hooks, installed for each test, and
// the world reset before it.
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace notarion::testworld {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { ResetWorld(); }

    ScopedDataDir dataDir;
    ScopedFontCatalog fonts;
    ScopedMessageBoxes boxes;
    ScopedClock clock;
};

}  // namespace notarion::testworld

namespace notarion {
// The world's helpers by their short names in every test.
using testworld::Bar;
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
using testworld::Snapshot;
using testworld::StaffHead;
using testworld::StaffNote;
using testworld::TakeSnapshot;
using testworld::WorldTest;
using testworld::WriteBytes;
}  // namespace notarion
