/*
 * Drives the keyboard's accompaniment tick by tick and checks the clicks and note releases it
 * sends, the beat counter and the tick interval. Tests set the state through handlers such as
 * SetMetreSlider and KeyClick, call AccompanimentTick directly, then read the messages the fixture
 * recorded. A message is one packed number: status in the low byte, then the key or controller,
 * then the velocity or value from bit 16 up. The fixture's clock is moved by hand, so the release
 * can be tested on both sides of its three seconds.
 */
#include <algorithm>

#include "keyboard/keyboard.h"
#include "keyboard_fixture.h"
#include "model/input_modes.h"
#include "model/settings.h"
#include "platform/midi_out.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

using testing::KeyboardTest;
using testing::Off;
using testing::On;

class AccompanimentTest : public KeyboardTest {
protected:
    // The velocities of the clicks of `ticks` ticks (the velocity-0 ends left out).
    std::vector<uint32_t> Clicks(int ticks) {
        // Drops what earlier set-up calls sent, so the result holds these ticks alone.
        ClearSent();
        for (int i = 0; i < ticks; ++i) AccompanimentTick();
        std::vector<uint32_t> v;
        for (uint32_t m : SentOf(0x99))
            if ((m >> 16) != 0) v.push_back(m >> 16);
        return v;
    }
};

// All cases but metre 1 run one tick past the bar, so the closing 127 shows the wrap to beat one.
// Each case also has to begin with 127, although the one before stopped just after a first beat:
// moving the slider restarts the bar.
TEST_F(AccompanimentTest, TicksFollowTheBeatTableOfTheMetre) {
    预定();
    const struct {
        int metre;
        std::vector<uint32_t> clicks;
    } cases[] = {
        {4, {127, 107, 117, 97, 127}},
        {3, {127, 117, 107, 127}},
        {2, {127, 107, 127}},
        {1, {127, 127, 127}},
    };
    for (const auto& c : cases) {
        SetMetreSlider(c.metre);
        EXPECT_EQ(Clicks(static_cast<int>(c.clicks.size())), c.clicks) << c.metre;
    }
    // Every click note is the percussion key on the drum channel.
    for (uint32_t m : SentOf(0x99)) EXPECT_EQ((m >> 8) & 0x7F, 47u);
}

TEST_F(AccompanimentTest, MetreOneAndTheFixedVelocityPlayNotesAtTheFirstBeat) {
    SetMetreSlider(1);
    AccompanimentTick();
    EXPECT_EQ(gAccompCurrentBeat, 1);
    EXPECT_EQ(PlayedVelocity(gAccompCurrentBeat), 127);
    SetMetreSlider(4);
    YZSBZLDClick();
    EXPECT_FALSE(gKeyboardView.velocityFollowsChecked);
    // Two ticks in metre 4 would normally reach the second beat; with the fixed velocity, both the
    // current and the previous beat stay at 1.
    AccompanimentTick();
    AccompanimentTick();
    EXPECT_EQ(gAccompCurrentBeat, 1);
    EXPECT_EQ(gAccompPreviousBeat, 1);
}

TEST_F(AccompanimentTest, ASilencedTickStillEndsTheClickAndStopsTheRelease) {
    KeyClick(14);
    // Already past the three-second limit, so a tick that was not silenced would also release the
    // held note on 0x81.
    clock.clock.Advance(3500);
    Command7Click();
    EXPECT_EQ(gKeyboardView.accompCaption, gLabelAccompOn);
    ClearSent();
    AccompanimentTick();
    EXPECT_EQ(Sent(), (std::vector<uint32_t>{0x99u | 47u << 8})) << "only the end of the click";
}

TEST_F(AccompanimentTest, TheReleaseAfterThreeSecondsRepeatsEveryTickInSoundModeZero) {
    SetMetreSlider(1);
    KeyClick(14);
    clock.clock.Advance(2999);
    ClearSent();
    AccompanimentTick();
    EXPECT_TRUE(SentOf(0x81).empty()) << "not yet";
    // 2999 + 2 = 3001 ms, just over the limit. Both following ticks then send the release, since
    // it is not a one-time event in sound mode 0.
    clock.clock.Advance(2);
    AccompanimentTick();
    AccompanimentTick();
    EXPECT_EQ(SentOf(0x81), (std::vector<uint32_t>{Off(67, 127), Off(67, 127)}));
    EXPECT_EQ(gKeyboardMessageLog.count, 1) << "the release is not logged";
    FS1Click();
    ClearSent();
    AccompanimentTick();
    EXPECT_TRUE(SentOf(0x81).empty()) << "sound mode 1 has no release";
}

// The interval is 60000 / tempo in milliseconds, rounded to nearest: 60000 / 72 = 833.3 gives 833
// and 60000 / 90 = 666.7 gives 667.
TEST_F(AccompanimentTest, TheIntervalFollowsTheTempoOrTheScoresTempoInAnInputMode) {
    const struct {
        int tempo;
        int interval;
    } cases[] = {{20, 3000}, {72, 833}, {500, 120}, {90, 667}};
    for (const auto& c : cases) {
        SetTempoSlider(c.tempo);
        EXPECT_EQ(gAccompInterval, c.interval) << c.tempo;
        EXPECT_EQ(gKeyboardTempo, c.tempo);
    }
    gSettingsFloats[kSettingTempo] = 120.0f;
    // One mode flag is on at a time, so each alone must make the score's tempo win: 60000 / 120 =
    // 500, whatever the slider says.
    for (int32_t* mode : {&gKeyboardPianoMode, &gKeyEntryMode}) {
        *mode = 1;
        SetTempoSlider(72);
        EXPECT_EQ(gAccompInterval, 500);
        *mode = 0;
    }
}

TEST_F(AccompanimentTest, DefaultsNeedNoWindowAndPanEveryChannelToTheCentre) {
    gAccompBeatTable.fill(5);
    gKeyboardTempo = 200;
    gKeyboardBalance = 3;
    gKeyboardSoundMode = 1;
    gKeyboardFixedVelocity = 1;
    gKeyboardPicturePath = u"x.bmp";
    预定();
    EXPECT_FALSE(gKeyboardView.loaded);
    // The row of metre m starts at index 4 * m, one entry per beat: metre 3 fills 12 to 14 with
    // 127, 117, 107 and leaves 15 at 0.
    EXPECT_EQ(gAccompBeatTable, (std::array<int32_t, 20>{0, 0, 0, 0, 127, 0, 0, 0, 127, 107, 0, 0, 127, 117,
                                                        107, 0, 127, 107, 117, 97}));
    EXPECT_EQ(gKeyboardTempo, 72);
    EXPECT_EQ(gKeyboardBalance, 64);
    EXPECT_EQ(gKeyboardSoundMode, 0);
    EXPECT_EQ(gKeyboardFixedVelocity, 0);
    EXPECT_TRUE(gKeyboardPicturePath.empty());
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 16u);
    for (uint32_t ch = 0; ch < 16; ++ch) EXPECT_EQ(sent[ch], (0xB0u + ch) | 10u << 8 | 64u << 16);
}

TEST_F(AccompanimentTest, Form7StoresTheInvertedBarAndEnablesTheBarsOfTheMetre) {
    BZSZClick(1);
    Form7State s = Form7Load();
    EXPECT_EQ(s.metreTitle, u"2/4 拍 子");
    EXPECT_EQ(s.barEnabled, (std::array<bool, 4>{true, true, false, false}));
    // A bar holds 127 minus the velocity, so 107 stands at 20, and moving a bar to 100 stores 27.
    // Bars 0 and 1 of metre 2 write table entries 8 and 9.
    EXPECT_EQ(s.bars[1], 127 - 107);
    EXPECT_EQ(s.labels[2], u"0");
    Form7BarChange(1, 0, s);
    EXPECT_EQ(gAccompBeatTable[9], 127);
    EXPECT_EQ(s.labels[1], u"127");
    Form7BarChange(0, 100, s);
    EXPECT_EQ(gAccompBeatTable[8], 27);
    SetMetreSlider(2);
    EXPECT_EQ(Clicks(2), (std::vector<uint32_t>{27, 127}));
    BZSZClick(0);
    EXPECT_EQ(Form7Load().metreTitle, u"单 拍 子");
}

}  // namespace
}  // namespace notarion
