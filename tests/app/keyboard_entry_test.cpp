// The electronic keyboard's notes in piano mode, written at the input cursor through the
// given-time entry.
#include "app/keyboard_entry.h"

#include <gtest/gtest.h>

#include "input/tool_state.h"
#include "keyboard/keyboard.h"
#include "layout/systems.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/timed_entry.h"
#include "model/voices.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class KeyboardEntryTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        BuildShownLineList();
        gKeyboardTempo = 60;  // a beat is a second
        gCursorLine = 0;
        gCursorColumn = gFirstNoteColumn;
    }
    const ScoreItem* At(int column, int line) {
        const int32_t n = LocateItemBySlot(column, line, kSlotMiddle);
        return n ? CellItem(column, line, n) : nullptr;
    }
};

TEST_F(KeyboardEntryTest, HeldTimesRoundToSixteenthsThatCanBeWritten) {
    const struct {
        uint32_t ms;
        int32_t tempo;
        int64_t ticks;
    } cases[] = {{1000, 60, 64}, {500, 120, 64}, {240, 60, 16}, {10, 60, 16}, {1490, 60, 96},
                 {9000, 60, 256}, {1250, 60, 80 - 16}, {833, 72, 64}};
    for (const auto& c : cases) EXPECT_EQ(HeldTicks(c.ms, c.tempo), c.ticks) << c.ms << " at " << c.tempo;
}

TEST_F(KeyboardEntryTest, AChordIsWrittenOnceEveryKeyIsUpWithItsTopNote) {
    KeyboardEntryWriter& w = CurrentKeyboardEntry();
    w.Press(1000, 60);
    w.Press(1050, 64);  // within 150 ms at tempo 60: the same chord
    EXPECT_FALSE(w.Release(1900, 60, false));
    EXPECT_EQ(At(gFirstNoteColumn, 0), nullptr) << "a key is still down";
    EXPECT_TRUE(w.Release(2000, 64, false));
    ASSERT_NE(At(gFirstNoteColumn, 0), nullptr);
    const int32_t key = GoverningJianpuKey(gFirstNoteColumn, 0);
    EXPECT_EQ(At(gFirstNoteColumn, 0)->pitch, SpellNumberedKey(64, key)->degree) << "the top note";
    EXPECT_EQ(At(gFirstNoteColumn, 0)->duration, 12) << "held a beat: a quarter";
    EXPECT_GT(gCursorColumn, gFirstNoteColumn) << "the cursor moves on";
    const int32_t next = gCursorColumn;
    w.Press(3000, 62);
    EXPECT_TRUE(w.Release(3500, 62, false));
    ASSERT_NE(At(next, 0), nullptr);
    EXPECT_EQ(At(next, 0)->pitch, SpellNumberedKey(62, key)->degree);
    EXPECT_EQ(At(next, 0)->duration, 24) << "half a beat: an eighth";
}

}  // namespace
}  // namespace notarion
