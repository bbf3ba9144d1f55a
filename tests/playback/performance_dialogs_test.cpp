/*
 * Drives the articulation and pan dialogs without a window and checks the playback globals they
 * edit. The articulation dialog edits the setting chosen by gArticulationKind, which must be set
 * before Load, and writes each slider move straight to it. The pan dialog works on a copy of the
 * voices' values and writes them back on OK.
 */
#include "playback/performance_dialogs.h"

#include "model/settings.h"
#include "model/voice_playback.h"
#include "playback_fixture.h"

namespace notarion {
namespace {

class PerformanceDialogsTest : public PlaybackTest {
protected:
    void SetUp() override {
        PlaybackTest::SetUp();
        gAccentFactor = 1.1f;
        gFermataFactor = 1.5f;
        gStaccatoSlider = 3;
        gStaccatoFactor = 0.375f;
        gNormalGateSlider = 8;
        gNormalGateEighths = 1;
        // Pan values sit at 2500 plus the voice index, 32 in a row; 64 is the middle of 0 to 127.
        for (int i = 0; i < 32; ++i) gSettingsFloats[2500 + i] = 64;
    }
    void TearDown() override {
        // The kind is a global, so it would otherwise carry over into the next test.
        gArticulationKind = 0;
        PlaybackTest::TearDown();
    }
};

TEST_F(PerformanceDialogsTest, AccentSliderShowsAndSetsTheFactorAtOnce) {
    gArticulationKind = 1;
    ArticulationDialog d;
    d.Load(0);
    EXPECT_EQ(d.command1, u"重音记号调整");
    // The slider counts tenths: factor 1.1 loads as 11, and moving to 15 stores 1.5.
    EXPECT_EQ(d.value, 11);
    EXPECT_EQ(d.label1, u" 1.1");
    d.SliderChanged(15);
    EXPECT_FLOAT_EQ(gAccentFactor, 1.5f);
    EXPECT_EQ(d.label1, u" 1.5");
}

TEST_F(PerformanceDialogsTest, SlidersOfEveryKindMapToTheirSettings) {
    struct Row {
        int32_t kind;
        std::u16string_view title, titleTraditional;
        int32_t loaded;
        std::u16string_view label;
        int32_t moved;
    };
    const Row rows[] = {
        {2, u"延长记号调整", u"延長記號調整", 15, u" 1.5", 20},
        {3, u"断音记号调整", u"斷音記號調整", 3, u" 3/8", 5},
        {4, u"普通音符演奏时间", u"普通音符演奏時間", 8, u" 8/8", 4},
    };
    for (const Row& r : rows) {
        gArticulationKind = r.kind;
        ArticulationDialog d;
        // Load takes the caption language, 1 for traditional and 0 for simplified characters, and
        // can be called again on the same dialog.
        d.Load(1);
        EXPECT_EQ(d.command1, r.titleTraditional);
        d.Load(0);
        EXPECT_EQ(d.command1, r.title);
        EXPECT_EQ(d.value, r.loaded);
        EXPECT_EQ(d.label1, r.label);
        d.SliderChanged(r.moved);
    }
    // Each row moves a different setting, so the results can be read after the loop: 20 tenths
    // give 2.0 and 5 eighths give 0.625.
    EXPECT_FLOAT_EQ(gFermataFactor, 2.0f);
    EXPECT_EQ(gStaccatoSlider, 5);
    EXPECT_FLOAT_EQ(gStaccatoFactor, 0.625f);
    EXPECT_EQ(gNormalGateSlider, 4);
    EXPECT_EQ(gNormalGateEighths, 0);
}

TEST_F(PerformanceDialogsTest, NormalGateEighthsRoundsHalfToZero) {
    gArticulationKind = 4;
    ArticulationDialog d;
    d.Load(0);
    // The slider position n is taken as n/8 and rounded to 0 or 1: 4/8 is exactly half and gives
    // 0, 5/8 gives 1.
    for (auto [n, eighths] : {std::pair{1, 0}, {4, 0}, {5, 1}, {8, 1}}) {
        d.SliderChanged(n);
        EXPECT_EQ(gNormalGateEighths, eighths) << n;
        EXPECT_EQ(gNormalGateSlider, n);
    }
}

TEST_F(PerformanceDialogsTest, StoredValuesOutsideTheRangeAreLimited) {
    gArticulationKind = 1;
    gAccentFactor = 7.0f;
    ArticulationDialog d;
    d.Load(0);
    // 7.0 would be slider position 70, and the accent slider ends at 20.
    EXPECT_EQ(d.value, 20);
    gSettingsFloats[2500] = 500;
    gVoiceCount = 1;
    PanDialog p;
    p.Load();
    EXPECT_EQ(p.value[0], 127);
}

TEST_F(PerformanceDialogsTest, PanOkCommitsAndCancelLeavesTheValues) {
    gVoiceCount = 4;
    for (bool ok : {true, false}) {
        // Set again in each round, because the OK round leaves 100 behind.
        gSettingsFloats[2501] = 64;
        PanDialog p;
        p.Load();
        for (int i = 0; i < 32; ++i) EXPECT_EQ(p.enabled[static_cast<size_t>(i)], i < 4) << i;
        p.SliderChanged(1, 100);
        // The label follows the slider before OK, while the stored value waits.
        EXPECT_EQ(p.valueLabel[1], u"100");
        if (ok) p.Ok();
        else p.Cancel();
        EXPECT_EQ(gSettingsFloats[2501], ok ? 100.0f : 64.0f);
    }
}

TEST_F(PerformanceDialogsTest, PanShowsVoicesPastSixteenOfALargerScore) {
    gVoiceCount = 20;
    gSettingsFloats[2500 + 18] = 10;
    PanDialog p;
    p.Load();
    EXPECT_TRUE(p.enabled[18]);
    EXPECT_EQ(p.value[18], 10);
    // Voices count from 0, so 20 is the first index past the score.
    EXPECT_FALSE(p.enabled[20]);
}

}  // namespace
}  // namespace notarion
