// A row of the first page stands low enough for the ink of its own numbered chords: a chord typed
// into a row lowers that row at once, and taking the chord back raises it again; a chord in the
// second row leaves the first row where it stands, and hiding or showing the second row takes
// effect at once. The page is laid out between the steps as the program lays it out.
#include <optional>

#include "click_fixture.h"
#include "layout/line_dialog.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/page_layout.h"

namespace notarion {
namespace {

constexpr int kDoTool = 44, kReTool = 45, kMiTool = 46, kFaTool = 47, kSolTool = 48;

class FirstRowDropTest : public ClickTest {
protected:
    void SetUp() override {
        ClickTest::SetUp();
        Build(kVoiceJianpu, 2);
        gShowAllLines = 0;
        LayOut();
    }
    static void LayOut() {
        RefreshShownLineList();
        ComputeLineHeights(0);
        gCurrentPage = 0;
        gPageFirstLine = 0;
    }
    // The y of the first row's note line on the first page, as drawing and clicks place it.
    static int32_t FirstRowNoteLine() {
        gCurrentPage = 0;
        gPageFirstLine = 0;
        return LineSlotToY(0, kSlotMiddle, 0);
    }
    // The y of the note line of `line` on the first page, when it is shown there.
    static std::optional<int32_t> RowNoteLine(int32_t line) {
        gCurrentPage = 0;
        gPageFirstLine = 0;
        const auto& shown = std::as_const(gShownLineToLine);
        for (int32_t i = 0; i <= 7 && shown[i] >= 0; ++i)
            if (shown[i] == line) return LineSlotToY(0, kSlotMiddle, i);
        return std::nullopt;
    }
    // A chord of five tones clicked into (column, line): its upper tones reach far above the row.
    void TypeChord(int column, int line) {
        ASSERT_TRUE(Click(kDoTool, column, line, kSlotMiddle));
        for (int tool : {kReTool, kMiTool, kFaTool, kSolTool}) ASSERT_TRUE(Click(tool, column, line, 17));
        LayOut();
    }
    // The line dialog on the row shown at `shownIndex` of the first page, given row kind `kind`.
    static void SetRowKind(int shownIndex, int kind) {
        LineDialogModel dialog;
        dialog.lineIndexOnPage = static_cast<int16_t>(shownIndex);
        dialog.Form_Load();
        dialog.Option1_Click(kind);
        dialog.QueryUnload();
        LayOut();
    }
};

TEST_F(FirstRowDropTest, AChordTypedIntoTheFirstRowLowersItAndItsUndoRaisesItAgain) {
    const int32_t plain = FirstRowNoteLine();
    TypeChord(8, 0);
    const int32_t lowered = FirstRowNoteLine();
    EXPECT_GT(lowered, plain) << "the chord's upper tones stand within the first row's own band";
    // A second chord of the same height changes nothing; taking both back restores the row.
    TypeChord(12, 0);
    EXPECT_EQ(FirstRowNoteLine(), lowered);
    for (int click = 0; click < 10; ++click) UndoStep();
    LayOut();
    EXPECT_EQ(GetItemCode(8, 0, kSlotMiddle, kAttrCode), 0);
    EXPECT_EQ(FirstRowNoteLine(), plain);
}

TEST_F(FirstRowDropTest, AChordInTheSecondRowOfTheFirstSystemLowersThatRowOnlyWhileItIsShown) {
    const int32_t first = FirstRowNoteLine();
    ASSERT_TRUE(RowNoteLine(1).has_value());
    const int32_t plain = *RowNoteLine(1);
    TypeChord(8, 1);
    // The chord grows the second row's own band: that row stands lower, the first row stays.
    ASSERT_TRUE(RowNoteLine(1).has_value());
    const int32_t lowered = *RowNoteLine(1);
    EXPECT_GT(lowered, plain) << "the chord's upper tones stand within the second row's own band";
    EXPECT_EQ(FirstRowNoteLine(), first);
    // Hidden with the line dialog: the chord is no longer on the page, and the row shown after
    // the first stands where it stands without it (checked once the chord is taken back).
    SetRowKind(1, kLineHidden);
    ASSERT_EQ(gLineLayouts[1].kind, kLineHidden);
    EXPECT_FALSE(RowNoteLine(1).has_value());
    EXPECT_EQ(FirstRowNoteLine(), first);
    const int32_t nextWhileHidden = LineSlotToY(0, kSlotMiddle, 1);
    // All rows shown: the hidden row stands on the page again, and its chord with it.
    gShowAllLines = 1;
    LayOut();
    EXPECT_EQ(RowNoteLine(1), std::optional<int32_t>(lowered));
    EXPECT_EQ(FirstRowNoteLine(), first);
    gShowAllLines = 0;
    LayOut();
    EXPECT_FALSE(RowNoteLine(1).has_value());
    // Made an ordinary row again through the dialog (opened while all rows are shown).
    gShowAllLines = 1;
    LayOut();
    SetRowKind(1, kLineNormal);
    gShowAllLines = 0;
    LayOut();
    ASSERT_EQ(gLineLayouts[1].kind, kLineNormal);
    EXPECT_EQ(RowNoteLine(1), std::optional<int32_t>(lowered));
    EXPECT_EQ(FirstRowNoteLine(), first);
    // Taking the chord back raises the second row again; hidden, the row after the first stands
    // where it stood while the hidden row held the chord.
    for (int click = 0; click < 10; ++click) UndoStep();
    LayOut();
    ASSERT_EQ(GetItemCode(8, 1, kSlotMiddle, kAttrCode), 0);
    EXPECT_EQ(RowNoteLine(1), std::optional<int32_t>(plain));
    gShowAllLines = 1;
    LayOut();
    SetRowKind(1, kLineHidden);
    gShowAllLines = 0;
    LayOut();
    EXPECT_EQ(LineSlotToY(0, kSlotMiddle, 1), nextWhileHidden);
}

}  // namespace
}  // namespace notarion
