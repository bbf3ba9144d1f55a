#include "render/key_draw.h"

#include "support/world_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/device.h"
#include "platform/screen.h"
#include "render/render_device.h"
#include "render/glyph_cache.h"
#include "render/key_time_marks.h"
#include "model/line_tables.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

// The recording device measures a character of a 16-point face as 144 twips wide and 360
// twips high, so a sign's cell is centred 180 twips below the y it is printed at.
class KeyDrawTest : public WorldTest {
protected:
    static constexpr int kX = 1500;
    static constexpr int kY = 3000;  // y of staff position 25

    void SetUp() override {
        WorldTest::SetUp();
        gPic0 = &screen_;
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gScreenTwipsPerPixel = 15;
        gZoom = 1.0f;
        gFontZoom = 1.0f;
        gZoomedOrnamentFont = {u"Duduvoz1", 20.0f, 0};
        gZoomedStaffSymbolFont = {u"Duduvoz1", 20.0f, 0};
        gLineUnit = 60.0f;
        gLineUnitInt = 60;
        gHeadExtraWidth = 345.0f;
    }
    void TearDown() override { gPic0 = nullptr; }  // the screen dies with the fixture

    struct Sign {
        int x;         // twips
        int position;  // staff position of the cell's middle
        int code;
        bool operator==(const Sign&) const = default;
    };
    std::vector<Sign> Signs() const {
        std::vector<Sign> signs;
        for (const std::string& call : screen_.calls) {
            int x = 0, y = 0, code = 0;
            double points = 0;
            if (std::sscanf(call.c_str(), "text %d,%d [%d] Duduvoz1 %lf", &x, &y, &code, &points) != 4) {
                continue;
            }
            // A character cell is 1.5 pixels per point high.
            const int middle = y * 15 + static_cast<int>(1.5 * points * 15 / 2);
            signs.push_back({x * 15, 25 + (middle - kY) / 60, code});
            EXPECT_EQ((middle - kY) % 60, 0) << call;
        }
        return signs;
    }
    static std::vector<int> Positions(const std::vector<Sign>& signs) {
        std::vector<int> positions;
        for (const Sign& s : signs) positions.push_back(s.position);
        return positions;
    }

    // A twips x as the device records it: whole pixels of 15 twips.
    static int Px(double twips) { return RoundToLong(twips / 15) * 15; }

    RecordingDevice screen_{15, 15, false};
};

TEST_F(KeyDrawTest, SignsStandOnTheStaffPositionsOfTheirClef) {
    struct Case {
        int clef;
        int keySignature;
        std::vector<int> positions;
    };
    const Case cases[] = {
        {0, 3, {19, 22, 18}},
        {0, 7, {19, 22, 18, 21, 24, 20, 23}},
        {0, -4, {23, 20, 24, 21}},
        {2, -2, {25, 22}},
        {1, 1, {20}},
        {4, 2, {23, 26}},          // F on the middle line
        {4, -3, {20, 24, 21}},
        {5, 2, {25, 21}},
        {5, -1, {22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "clef " << c.clef << " key " << c.keySignature);
        screen_.ClearCalls();
        DrawStaffKeySignature(c.clef, c.keySignature, kX, kY);
        const std::vector<Sign> signs = Signs();
        EXPECT_EQ(Positions(signs), c.positions);
        for (size_t k = 0; k < signs.size(); ++k) {
            EXPECT_EQ(signs[k].code, c.keySignature > 0 ? 51 : 53);
            // 15 twips of one pixel, half the flat's width, 90 twips a sign.
            EXPECT_EQ(signs[k].x, Px(kX + 15 + 72 + 90 * static_cast<int>(k)));
        }
        EXPECT_EQ(screen_.Font().face, u"Duduvoz1");
        EXPECT_EQ(screen_.Font().points, 16.0);
    }
    // The placement tables of the last drawing are those of its clef.
    EXPECT_EQ(gKeySharpOffsets[0], 0);
    EXPECT_EQ(gKeyFlatOffsets[6], 0);
}

TEST_F(KeyDrawTest, CountsBeyondSevenZeroAndPercussionClefs) {
    DrawStaffKeySignature(0, 9, kX, kY);
    EXPECT_EQ(Signs().size(), 7u);
    screen_.ClearCalls();
    DrawStaffKeySignature(0, -12, kX, kY);
    EXPECT_EQ(Signs().size(), 7u);
    screen_.ClearCalls();
    for (int clef : {3, 6, 7, -1}) DrawStaffKeySignature(clef, 3, kX, kY);
    DrawStaffKeySignature(0, 0, kX, kY);
    EXPECT_TRUE(Signs().empty());
    // A signature of 0 draws nothing but still loads the tables of its clef.
    DrawStaffKeySignature(5, 0, kX, kY);
    EXPECT_EQ(gKeySharpOffsets, KeyPlacementOfClef(5)->sharps);
    EXPECT_EQ(gKeyFlatOffsets, KeyPlacementOfClef(5)->flats);
    DrawStaffKeySignature(4, 0, kX, kY);
    EXPECT_EQ(gKeySharpOffsets, KeyPlacementOfClef(4)->sharps);
    EXPECT_TRUE(Signs().empty());
}

TEST_F(KeyDrawTest, ZoomWidensTheSpacingButNotTheStaffStep) {
    gZoom = 2.0f;
    gZoomedOrnamentFont.size = 40.0f;  // the zoomed size: 32-point signs
    DrawStaffKeySignature(0, 2, kX, kY);
    ASSERT_EQ(screen_.Count("text"), 2);
    int x1 = 0, x2 = 0, y = 0, code = 0;
    std::sscanf(screen_.calls[screen_.calls.size() - 2].c_str(), "text %d,%d [%d]", &x1, &y, &code);
    std::sscanf(screen_.calls.back().c_str(), "text %d,%d [%d]", &x2, &y, &code);
    // Half a 288-twip flat (measured at the zoomed size, so zoomed once), then 90 twips per sign
    // times the zoom.
    EXPECT_EQ(x1 * 15, Px(kX + 15 + 144));
    EXPECT_EQ(x2 * 15, Px(kX + 15 + 144 + 180));
}

TEST_F(KeyDrawTest, LineHeadDrawsSignatureThenClef) {
    gFirstColumn = 2;
    gFirstNoteColumn = 3;
    gEndColumn = 57;
    gVoiceCount = 1;
    AllocateCellGrid(10);
    gShownLineToLine[0] = 0;
    gPageOptions.fill(0);
    gPageOptions[4] = 1;  // no meter here
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    RecordingDevice cache;
    cache.name = "pic5";
    gPic5 = &cache;
    gGlyphRects[166] = GlyphRect{100, 0, 20, 40};
    gGlyphRects[167] = GlyphRect{140, 0, 20, 40};
    gPixelsIn75Twips = 5;
    // Clef 4 (the C clef on the second line) with one sharp.
    int32_t y = kY;
    DrawStaffClefKeyTime(4, 1, kX, y, 0);
    const std::vector<Sign> signs = Signs();
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0], (Sign{Px(kX + 345 + 15 + 72), 23, 51}));
    // Then the clef from the glyph cache, 75 twips right of x and centred two steps lower.
    EXPECT_EQ(screen_.calls.back(), "copyand pic5 100,0 20x40 -> 105,188");
    EXPECT_EQ(y, kY + 120);

    // Percussion clefs: the clef only. No staff lines: nothing.
    screen_.ClearCalls();
    y = kY;
    DrawStaffClefKeyTime(3, 1, kX, y, 0);
    EXPECT_EQ(screen_.Count("text"), 0);
    EXPECT_EQ(screen_.calls, (std::vector<std::string>{"copyand pic5 140,0 20x40 -> 105,180"}));
    screen_.ClearCalls();
    gVoiceInfo[0].staffLineCount = -1;
    DrawStaffClefKeyTime(4, 1, kX, y, 0);
    EXPECT_TRUE(screen_.calls.empty());
    gVoiceInfo[0] = VoiceInfo{};
    gPic5 = nullptr;
    gGlyphRects.fill(GlyphRect{});
}

}  // namespace
}  // namespace notarion
