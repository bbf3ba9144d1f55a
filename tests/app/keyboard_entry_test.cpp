// The electronic keyboard's notes in piano mode reach the real-time entry through the window's
// keyboard host: a chord played on the keyboard is written as one chord at the entry's cursor.
#include <gtest/gtest.h>

#include "app/keyboard_host_qt.h"
#include "keyboard/keyboard_host.h"
#include "midi/realtime_entry.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class KeyboardEntryTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
        gSettingsFloats[kSettingTempo] = 60;  // a beat is a second
        InstallKeyboardHost();
        CurrentKeyboardHost().ResetJianpuMidiEntry();
        DefaultRealtimeCursor() = EntryCursor{gFirstNoteColumn, 0};
    }
    void TearDown() override {
        SetKeyboardHost(nullptr);
        WorldTest::TearDown();
    }
    const ScoreItem* Item(int column, int line, int slot) {
        const int32_t n = LocateItemBySlot(column, line, slot);
        return n ? CellItem(column, line, n) : nullptr;
    }
};

TEST_F(KeyboardEntryTest, APianoModeChordIsWrittenByTheRealTimeEntry) {
    KeyboardHost& host = CurrentKeyboardHost();
    host.JianpuMidiNoteEvent(1000, 60, 0, +1);
    host.JianpuMidiNoteEvent(1050, 64, 0, +1);  // within the chord window at tempo 60
    host.JianpuMidiNoteEvent(1700, 60, 0, -1);
    host.JianpuMidiNoteEvent(1700, 64, 0, -1);
    const int c = gFirstNoteColumn;
    ASSERT_NE(Item(c, 0, 23), nullptr);
    ASSERT_NE(Item(c, 0, 17), nullptr);
    EXPECT_EQ(Item(c, 0, 23)->duration, 12) << "held 700 ms at tempo 60: a quarter";
    EXPECT_EQ(Item(c, 0, 17)->duration, 12);
    EXPECT_EQ(DefaultRealtimeCursor().column, c + 4) << "one advance for the chord";
    EXPECT_FALSE(JianpuRealtimeChord().open);
}

}  // namespace
}  // namespace notarion
