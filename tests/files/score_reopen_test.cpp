// Opening one score again and again must not make the score store grow: each open hands the
// previous score's records back.
#include "files_fixture.h"
#include "model/element_codes.h"

namespace notarion {
namespace {

class ScoreReopenTest : public FilesTest {};

struct PoolSize {
    int32_t cellDataCount;
    size_t cellData, cellDataCapacity, itemLists, itemListsCapacity;
    int32_t itemListCount;
    bool operator==(const PoolSize&) const = default;
};

PoolSize CurrentPoolSize() {
    return {gCellDataCount,       gCellData.size(),  gCellData.capacity(),
            gItemLists.size(), gItemLists.capacity(), gItemListCount};
}

TEST_F(ScoreReopenTest, RepeatedOpensKeepThePoolSize) {
    // Barlines on every line of a few systems: each gets a cell-data record when measures are
    // numbered after the open.
    gSettingsFloats[kSettingLastLine] = 6;
    for (int line = 0; line <= 6; ++line)
        for (int column = 8; column < 50; column += 4) {
            Note(column - 2, line, 1, 12);
            SetItemAttr(column, line, kSlotBarline, 2, kCodeBarline);
        }
    gScoreTitle = u"bars";
    SaveBytes("bars.mjp");
    const std::u16string path = PathText(File("bars.mjp"));

    ASSERT_TRUE(OpenScoreFile(path));
    const PoolSize first = CurrentPoolSize();
    EXPECT_GT(first.cellDataCount, 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(OpenScoreFile(path));
        const PoolSize again = CurrentPoolSize();
        EXPECT_EQ(again.cellDataCount, first.cellDataCount) << "open " << i;
        EXPECT_EQ(again.cellData, first.cellData) << "open " << i;
        EXPECT_EQ(again.cellDataCapacity, first.cellDataCapacity) << "open " << i;
        EXPECT_EQ(again.itemLists, first.itemLists) << "open " << i;
        EXPECT_EQ(again.itemListsCapacity, first.itemListsCapacity) << "open " << i;
        EXPECT_EQ(again.itemListCount, first.itemListCount) << "open " << i;
    }
    // The new-score reset gives the records back as well.
    ResetDocument();
    EXPECT_EQ(gCellDataCount, 0);
    EXPECT_LT(gCellData.capacity(), first.cellDataCapacity);
}

}  // namespace
}  // namespace notarion
