// The first page's first row stands low enough under the heading for the ink of the first
// system's numbered chords: a chord typed into a row of the first system lowers it at once, and
// taking the chord back, or hiding the row that holds it, raises it again; showing the row again
// lowers it again. The page is laid out between the steps as the program lays it out.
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

TEST_F(FirstRowDropTest, AChordInTheSecondRowOfTheFirstSystemCountsOnlyWhileItsRowIsShown) {
    const int32_t plain = FirstRowNoteLine();
    TypeChord(8, 1);
    const int32_t lowered = FirstRowNoteLine();
    EXPECT_GT(lowered, plain);
    // Hidden with the line dialog: the chord is no longer on the page.
    SetRowKind(1, kLineHidden);
    ASSERT_EQ(gLineLayouts[1].kind, kLineHidden);
    EXPECT_EQ(FirstRowNoteLine(), plain);
    // All rows shown: the hidden row stands on the page again, and its chord with it.
    gShowAllLines = 1;
    LayOut();
    EXPECT_EQ(FirstRowNoteLine(), lowered);
    gShowAllLines = 0;
    LayOut();
    EXPECT_EQ(FirstRowNoteLine(), plain);
    // Made an ordinary row again through the dialog (opened while all rows are shown).
    gShowAllLines = 1;
    LayOut();
    SetRowKind(1, kLineNormal);
    gShowAllLines = 0;
    LayOut();
    ASSERT_EQ(gLineLayouts[1].kind, kLineNormal);
    EXPECT_EQ(FirstRowNoteLine(), lowered);
}

}  // namespace
}  // namespace notarion
