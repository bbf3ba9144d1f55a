// Numbered lines whose key item holds 10 or 11, the codes numbered MIDI imports once wrote for
// B-flat and B: their key reads as B-flat and B (key codes -2 and -1) wherever a key is named from
// the code, and they sound as they always did. The numbered-to-staff conversion writes B-flat's
// two flats and B's five sharps and spells every note at its compiled pitch.
#include <gtest/gtest.h>

#include <vector>

#include "layout/key_change.h"
#include "layout/key_names.h"
#include "layout/notation_convert.h"
#include "model/line_tables.h"
#include "model/play_order.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "playback/play_order.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

constexpr int kFlags[] = {1, 2, 4, 8, 16, 32, 64};

class LegacyKeyCodesTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        CompilePerformanceOrder = &CompilePlayOrder;
    }
    void TearDown() override { CompilePerformanceOrder = &CompilePerformanceOrderDefault; }

    // The compiled keys of a voice's notes, in column order.
    static std::vector<int> Keys(int line) {
        CompilePerformanceOrder(0);
        std::vector<int> keys;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn; ++column) {
            if (!CellInGrid(column, line)) continue;
            for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                const ScoreItem* item = CellItem(column, line, n);
                if (item->code != kCodeJianpuNote && item->code != kCodeStaffNote) continue;
                const int32_t record = gCellDataIndex(column, line).record;
                if (record > 0) keys.push_back(gCellData[static_cast<size_t>(record)].ItemOrZero(n).Key);
            }
        }
        return keys;
    }
};

TEST(LegacyKeyCodes, TenAndElevenNameBflatAndB) {
    EXPECT_EQ(KeyCodeOfKeyItem(10), -2);
    EXPECT_EQ(KeyCodeOfKeyItem(11), -1);
    for (int code = -2; code <= 9; ++code) EXPECT_EQ(KeyCodeOfKeyItem(code), code);
    EXPECT_EQ(KeyCodeOfKeyItem(12), 12);
    EXPECT_EQ(KeyCodeOfKeyItem(-3), -3);
}

TEST_F(LegacyKeyCodesTest, ANumberedLineInKeyTenOrElevenBecomesAStaffInBflatOrB) {
    const struct {
        int keyCode;
        int signature;
        int tonicKey;  // the key of "1" in the middle octave
    } cases[] = {{10, -2, 70}, {11, 5, 71}, {-2, -2, 58}, {-1, 5, 59}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        ScoreBuilder().Voices(2).LastLine(1).Build();
        gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        SetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrCode, kLineHeadCode);
        SetItemAttr(gFirstColumn, 0, kSlotClefKey, kAttrPitch, c.keyCode);
        StaffHead(1, kClefTreble, 0);
        // The scale from "1" up, each degree a quarter.
        for (int d = 0; d < 7; ++d) Note(gFirstNoteColumn + d, 0, kFlags[d], 12);
        Bar(gFirstNoteColumn + 7, 0);
        Bar(gFirstNoteColumn + 7, 1);
        const std::vector<int> played = Keys(0);
        ASSERT_EQ(played.size(), 7u);
        EXPECT_EQ(played.front(), c.tonicKey) << "the code sounds as it always did";
        ASSERT_EQ(ConvertJianpuRowToStaff(0, 1, {}), ConversionResult::Done);
        EXPECT_EQ(GetItemAttr(gFirstColumn, 1, kSlotClefKey, kAttrAccidental), c.signature);
        EXPECT_EQ(Keys(1), played);
        // In the key's own signature the scale needs no sign.
        for (int32_t column = gFirstNoteColumn; column < gFirstNoteColumn + 7; ++column)
            for (int32_t n = 1; n <= gCellGrid(column, 1).itemCount; ++n)
                if (CellItem(column, 1, n)->code == kCodeStaffNote) {
                    EXPECT_EQ(CellItem(column, 1, n)->accidental, 0) << "column " << column;
                }
    }
}

}  // namespace
}  // namespace notarion
