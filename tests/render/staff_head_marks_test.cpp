// The measured widths of a staff row's head: the meter's width holds the widest meter number of
// any measure state, wherever in the table it stands, and follows a change of the table.
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "model/measures.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class StaffHeadMarksTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(LoadNotationFonts());
        InstallMusicGlyphMap();
        gScreenTwipsPerPixel = 15;
        gZoom = 1.0f;
        ComputeZoomedLayout();
        gPic5 = &cache_;
    }
    void TearDown() override { gPic5 = nullptr; }

    // The meter width measured with only record 0 holding `numerator`/`denominator`.
    double WidthWithFirstRecord(int32_t numerator, int32_t denominator) {
        ClearMeasureStates();
        MeasureStateAt(0).meterNumerator = numerator;
        MeasureStateAt(0).meterDenominator = denominator;
        MeasureStaffHeadMarks();
        return gStaffHeadMarks.meterWidth;
    }

private:
    QtImageDevice cache_{1, 1, 15};
};

TEST_F(StaffHeadMarksTest, TheMeterWidthHoldsTheWidestNumberOfAnyRecord) {
    const double plain = WidthWithFirstRecord(4, 4);
    struct Case {
        const char* what;
        int32_t record;
        int32_t numerator;
        int32_t denominator;
    };
    const Case cases[] = {
        {"a two-digit numerator late in the table", 4000, 12, 8},
        {"a two-digit denominator among equal records", 2500, 3, 16},
        {"a three-digit numerator past the table's first size", 6000, 100, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double expected = WidthWithFirstRecord(c.numerator, c.denominator);
        ClearMeasureStates();
        for (int32_t m = 0; m < 3000; ++m) {
            MeasureStateAt(m).meterNumerator = 4;
            MeasureStateAt(m).meterDenominator = 4;
        }
        MeasureStateAt(c.record).meterNumerator = c.numerator;
        MeasureStateAt(c.record).meterDenominator = c.denominator;
        MeasureStaffHeadMarks();
        EXPECT_GT(gStaffHeadMarks.meterWidth, plain);
        EXPECT_DOUBLE_EQ(gStaffHeadMarks.meterWidth, expected);
        // The same measure once the record is back to 4/4: the head narrows again.
        MeasureStateAt(c.record).meterNumerator = 4;
        MeasureStateAt(c.record).meterDenominator = 4;
        MeasureStaffHeadMarks();
        EXPECT_DOUBLE_EQ(gStaffHeadMarks.meterWidth, plain);
    }
}

}  // namespace
}  // namespace notarion
