// The input-note preview: digit, underlines or dash and octave dots of the note a click would
// enter, at fixed pixel places around the anchor (20, 30) of the hidden preview picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "platform/device.h"
#include "platform/screen.h"
#include "render/input_preview.h"
#include "render/item_draw.h"
#include "render/staff_beams.h"

namespace notarion {
namespace {

struct Mark {
    int x, y, code;
    std::string face;
    bool operator==(const Mark&) const = default;
};

class InputPreview : public ::testing::Test {
protected:
    void SetUp() override {
        gPic6 = &pic;
        gScreenTwipsPerPixel = 15;
        gColumnWidthInt = 180;
        gZoomedJianpuNoteFont = {u"ZIZOV3I", 14, 0};
    }
    void TearDown() override { gPic6 = nullptr; }

    std::vector<Mark> Draw(int32_t degree, int32_t octave, int32_t duration, int32_t type = 1) {
        pic.ClearCalls();
        DrawInputPreview(degree, octave, duration, type);
        std::vector<Mark> out;
        for (const auto& c : pic.calls) {
            Mark m;
            char face[64] = {};
            if (std::sscanf(c.c_str(), "text %d,%d [%d] %63s", &m.x, &m.y, &m.code, face) == 4) {
                m.face = face;
                out.push_back(m);
            }
        }
        return out;
    }
    static std::vector<int> Ys(const std::vector<Mark>& marks, int code) {
        std::vector<int> ys;
        for (const auto& m : marks)
            if (m.code == code) ys.push_back(m.y);
        return ys;
    }

    RecordingDevice pic{15, 15, false, 40, 40};
};

TEST_F(InputPreview, ClearsThePictureAndWritesOnlyTheDigitOfAPlainQuarter) {
    const auto marks = Draw(4, 0, kDurationQuarter);
    ASSERT_FALSE(pic.calls.empty());
    EXPECT_EQ(pic.calls.front(), "clear 255,255,255");
    EXPECT_EQ(marks, (std::vector<Mark>{{20, 30, 37 + 14, "ZIZOV3I"}}));  // "3"
}

TEST_F(InputPreview, DigitCharacterByDegreeAndNotationType) {
    struct Case {
        int32_t degree, type, character;
    };
    for (const Case& c : {Case{1, 1, 49}, Case{64, 1, 55}, Case{128, 1, 48}, Case{129, 1, 44},
                          Case{128, 12, 48}, Case{2, 12, 44}, Case{3, 1, 14}, Case{3, 12, 44}}) {
        EXPECT_EQ(PreviewDigitCharacter(c.degree, c.type), c.character)
            << "degree " << c.degree << " type " << c.type;
    }
}

TEST_F(InputPreview, DegreeOneSetsTheCursorOffsetsAndAnUnknownDegreeKeepsThem) {
    gGlyphOffsetX = 0;
    gGlyphOffsetY = 0;
    Draw(1, 12, kDurationSixteenth);
    EXPECT_EQ(gGlyphOffsetX, 4);
    EXPECT_EQ(gGlyphOffsetY, 17);
    Draw(2, 0, kDurationQuarter);
    EXPECT_EQ(gGlyphOffsetX, 5);
    Draw(3, 0, kDurationQuarter);  // not a degree flag
    EXPECT_EQ(gGlyphOffsetX, 5);
    EXPECT_EQ(gGlyphOffsetY, 17);
}

TEST_F(InputPreview, UnderlinesDashAndDotsAtTheirPixels) {
    // Sixteenth with two dots above: lines at 19 and 22, dots at 1 and -3, all in the music face.
    auto marks = Draw(1, 12, kDurationSixteenth);
    EXPECT_EQ(Ys(marks, 81), (std::vector<int>{19, 22}));
    EXPECT_EQ(Ys(marks, 93), (std::vector<int>{1, -3}));
    for (const auto& m : marks) {
        if (m.code == 81) {
            EXPECT_EQ(m.x, 21);
        }
        if (m.code == 93) {
            EXPECT_EQ(m.x, 24);
        }
        if (m.code != 49) {
            EXPECT_EQ(m.face, "Duduvoz1");
        }
    }
    EXPECT_EQ(Ys(Draw(1, 15, kDurationSixtyFourth), 81), (std::vector<int>{19, 22, 25, 28}));
    EXPECT_EQ(Ys(Draw(1, 15, kDurationQuarter), 93), (std::vector<int>{1, -3, -7, -11, -15}));
    EXPECT_EQ(Ys(Draw(1, 11, kDurationQuarter), 93), (std::vector<int>{0}));
    // Lower dots start by duration.
    EXPECT_EQ(Ys(Draw(1, 9, kDurationEighth), 93), (std::vector<int>{22}));
    EXPECT_EQ(Ys(Draw(1, 9, kDurationQuarter), 93), (std::vector<int>{19}));
    EXPECT_EQ(Ys(Draw(1, 5, kDurationQuarter), 93), (std::vector<int>{19, 22, 25, 28, 31}));
    // Long notes: one dash a column to the right, above the digit.
    for (int32_t d : {kDurationHalf, kDurationDottedHalf, kDurationWhole}) {
        marks = Draw(1, 0, d);
        ASSERT_EQ(marks.size(), 2u);
        EXPECT_EQ(marks[1], (Mark{32, 12, 81, "Duduvoz1"}));
    }
    // Codes outside the lists draw nothing more than the digit.
    EXPECT_EQ(Draw(1, 10, 7).size(), 1u);
}

TEST_F(InputPreview, LowerDotsFollowTheScreenResolution) {
    gScreenTwipsPerPixel = 12;  // 120 dots per inch
    EXPECT_EQ(Ys(Draw(1, 9, kDurationSixteenth), 93), (std::vector<int>{24}));  // 30 + round(-6.25)
}

}  // namespace
}  // namespace notarion
