/*
 * Checks helpers that find things in a score, such as the lines of a system, the final barline or
 * a tagged note, and some conversions of names, locales and time. Most tests write items into the
 * grid with SetItemAttr and compare the helpers' answers. MakeScore(3, 8) gives the systems 0 to
 * 2, 3 to 5 and 6 to 8, which the expected line numbers rest on.
 */
#include "model/score_helpers.h"

#include <functional>
#include <utility>

#include "model/cell_ops.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model_fixture.h"
#include "platform/clock.h"
#include "platform/locale.h"

namespace notarion {
namespace {

using HelpersTest = ScoreTest;

TEST_F(HelpersTest, LineAndSystemArithmetic) {
    MakeScore(3, 8);
    EXPECT_EQ(VoiceOfLine(7), 1);
    EXPECT_EQ(FirstLineOfSystem(7), 6);
    EXPECT_EQ(LastLineOfSystem(7), 8);
    EXPECT_EQ(FirstLineOfSystem(0), 0);
    EXPECT_EQ(LastLineOfSystem(2), 2);
    EXPECT_EQ(FirstNormalLineOfSystem(7), 6);
    EXPECT_EQ(CountShownLinesOfSystem(7), 3);
}

TEST_F(HelpersTest, NoteBeatsAndCodeTests) {
    // The first eight follow 12 / code: 3 gives 4 beats and 24 gives 0.5. Codes 7 and 0 must
    // answer 1 beat, not 12 / 7 or a division by zero.
    const std::pair<int, double> beats[] = {{3, 4},    {4, 3},     {6, 2},      {12, 1},
                                            {24, 0.5}, {48, 0.25}, {96, 0.125}, {192, 0.0625},
                                            {7, 1},    {0, 1}};
    for (auto [code, want] : beats) {
        SetItemAttr(10, 0, 23, 2, -1);
        SetItemAttr(10, 0, 23, 6, code);
        EXPECT_EQ(NoteBeats(10, 0, 1), want) << code;
    }
    EXPECT_TRUE(IsBarlineCode(4));
    EXPECT_TRUE(IsBarlineCode(243));
    EXPECT_TRUE(IsBarlineCode(252));
    EXPECT_FALSE(IsBarlineCode(253));
    EXPECT_FALSE(IsBarlineCode(5));
    EXPECT_TRUE(IsNoteCode(5));
    EXPECT_TRUE(IsNoteCode(-1));
    EXPECT_FALSE(IsNoteCode(0));
    EXPECT_TRUE(IsJianpuNoteCode(-1));
    EXPECT_FALSE(IsJianpuNoteCode(5));
    EXPECT_EQ(GetBit(5, 0), 1);
    EXPECT_EQ(GetBit(5, 1), 0);
    EXPECT_EQ(SetBit(5, 1, 1), 7);
    EXPECT_EQ(SetBit(5, 0, 0), 4);
}

TEST_F(HelpersTest, FinalBarlineAndNoteScans) {
    MakeScore(3, 8);
    // -7 is no column. It must survive a search that finds nothing, so a caller may use the column
    // only when the result is not -1.
    int32_t column = -7;
    EXPECT_EQ(FindFinalBarline(column), -1);
    EXPECT_EQ(column, -7);
    PutFinalBarlineOnSystem(3);
    for (int l = 3; l <= 5; ++l) EXPECT_EQ(GetItemCode(56, l, 45, 2), 251);
    EXPECT_EQ(FindFinalBarline(column), 3);
    EXPECT_EQ(column, 56);
    PutBarlineOnSystem(0, 20);
    for (int l = 0; l <= 2; ++l) EXPECT_EQ(GetItemCode(20, l, 45, 2), 4);
    EXPECT_EQ(GetItemCode(20, 3, 45, 2), 0);
    EXPECT_FALSE(RangeHasNotes(0, 8));
    SetItemAttr(2, 4, 5, 2, -1);  // the line-head column is not scanned
    EXPECT_FALSE(RangeHasNotes(0, 8));
    SetItemAttr(30, 7, 23, 2, 5);
    EXPECT_FALSE(RangeHasNotes(0, 6));
    EXPECT_TRUE(RangeHasNotes(7, 7));
}

// The place of the final barline follows the cells: wherever a command put it, and the place of
// a new score when the score holds none.
TEST_F(HelpersTest, TheFinalBarlinePlaceFollowsTheCells) {
    MakeScore(3, 8);
    gRowEditFirst = 0;
    gRowEditLast = 7;
    FollowFinalBarline();
    EXPECT_EQ(gRowEditFirst, kNoFinalBarlineLine) << "no final barline";
    EXPECT_EQ(gRowEditLast, gEndColumn - 1);
    PutFinalBarlineOnSystem(0);
    FollowFinalBarline();
    EXPECT_EQ(gRowEditFirst, 0);
    EXPECT_EQ(gRowEditLast, gEndColumn - 1);
    // Moved to the third system, to a column of its own.
    PutBarlineOnSystem(0, gEndColumn - 1);
    for (int l = 6; l <= 8; ++l) SetItemAttr(30, l, 45, 2, 251);
    FollowFinalBarline();
    EXPECT_EQ(gRowEditFirst, 6);
    EXPECT_EQ(gRowEditLast, 30);
}

// The search keeps what each line and each cell's list last answered; every way a cell's items
// can change is seen by the next search all the same.
TEST_F(HelpersTest, TheFinalBarlineSearchSeesEveryWayACellsItemsChange) {
    constexpr int32_t kBar = 30, kNote = 31;
    const auto listOf = [](int32_t column, int32_t line) {
        return static_cast<size_t>(gCellGrid(column, line).listNumber);
    };
    struct Case {
        const char* edit;
        std::function<void()> run;
        int32_t line;  // where the search finds the final barline after the edit; -1 nowhere
        int32_t column;
    };
    const Case cases[] = {
        {"attribute written", [] { SetItemAttr(kBar, 0, kSlotBarline, kAttrCode, 251); }, 0, kBar},
        {"item written in place",
         [] { CellItem(kBar, 0, FindItemBySlot(kBar, 0, kSlotBarline))->code = 251; }, 0, kBar},
        {"item moved into the barline's slot",
         [] {
             ScoreItem* note = CellItem(kNote, 0, 1);
             note->slot = kSlotBarline;
             note->code = 251;
         },
         0, kNote},
        {"final barline removed", [] { RemoveCellItem(gEndColumn - 1, 6, 1); }, -1, 0},
        {"cell given fewer items", [] { gCellGrid(gEndColumn - 1, 6).itemCount = 0; }, -1, 0},
        {"cell's items detached", [] { DetachCellItems(gEndColumn - 1, 6); }, -1, 0},
        {"line cleared", [] { ClearLineCells(6); }, -1, 0},
        {"snapshot written back",
         [] {
             UndoCellSnapshot snapshot = TakeCellSnapshot(kBar, 0);
             snapshot.items[0].code = 251;
             RestoreCellSnapshot(snapshot);
         },
         0, kBar},
        {"list copied", [&] { gItemLists[listOf(kBar, 0)] = gItemLists[listOf(gEndColumn - 1, 6)]; }, 0, kBar},
        {"list moved away",
         [&] { gItemLists[listOf(gEndColumn - 1, 7)] = std::move(gItemLists[listOf(gEndColumn - 1, 6)]); }, -1, 0},
        {"a final barline put on the first system and taken out again after a search",
         [] {
             PutFinalBarlineOnSystem(0);
             int32_t column = 0;
             FindFinalBarline(column);
             for (int32_t l = 0; l <= 2; ++l) RemoveCellItem(gEndColumn - 1, l, 1);
         },
         6, gEndColumn - 1},
        {"the measure numbering taking its own list before the search",
         [] {
             SetItemAttr(kBar, 3, kSlotBarline, kAttrCode, 251);
             RenumberMeasures();
         },
         3, kBar},
        {"the score ending before the final barline",
         [] { gSettingsFloats[kSettingLastLine] = 5.0f; }, -1, 0},
        {"the score ending before the final barline and written again after it",
         [] {
             gSettingsFloats[kSettingLastLine] = 5.0f;
             int32_t column = 0;
             FindFinalBarline(column);
             RemoveCellItem(gEndColumn - 1, 6, 1);
             gSettingsFloats[kSettingLastLine] = 8.0f;
         },
         -1, 0},
    };
    for (const Case& c : cases) {
        MakeScore(3, 8);
        PutFinalBarlineOnSystem(6);
        SetItemAttr(kBar, 0, kSlotBarline, kAttrCode, kCodeBarline);
        SetItemAttr(kNote, 0, 23, kAttrCode, -1);
        int32_t column = -7;
        // This search has to come before the edit: it fills the kept answers that the edit then
        // puts out of date.
        ASSERT_EQ(FindFinalBarline(column), 6) << c.edit;
        ASSERT_EQ(column, gEndColumn - 1) << c.edit;
        c.run();
        EXPECT_EQ(FindFinalBarline(column), c.line) << c.edit;
        if (c.line >= 0) {
            EXPECT_EQ(column, c.column) << c.edit;
        }
    }
}

TEST_F(HelpersTest, FindTaggedNoteForward) {
    MakeScore(1, 3);
    // Volta mark three cells after the start.
    SetItemAttr(13, 0, 16, 2, 34);
    // The result is the distance in cells, 13 - 10 = 3. The last argument limits it, so 2 is too
    // short. The starting cell is not looked at: from column 13 the answer is 0, as for nothing
    // found.
    EXPECT_EQ(FindTaggedNoteForward(10, 0, 16, 2, 34, true, false, 140), 3);
    EXPECT_EQ(FindTaggedNoteForward(10, 0, 16, 2, 34, true, false, 2), 0);
    EXPECT_EQ(FindTaggedNoteForward(13, 0, 16, 2, 34, true, false, 140), 0);
    // A tie end on the next line: counting runs on across the line break.
    SetItemAttr(4, 1, 23, 2, -1);
    SetItemAttr(4, 1, 23, 4, u"~YY0000~AW0003~SS0000");
    EXPECT_EQ(FindTaggedNoteForward(56, 0, 23, 4, u"延音尾", true, true, 40), 3);
    EXPECT_EQ(FindTaggedNoteForward(56, 0, 23, 4, u"延音头", true, true, 40), 0);
    // A staff note with the marks does not count for the numbered-notation text test.
    SetItemAttr(4, 1, 23, 2, 5);
    EXPECT_EQ(FindTaggedNoteForward(56, 0, 23, 4, u"延音尾", true, true, 40), 0);
}

TEST_F(HelpersTest, FindNearbyNote) {
    SetItemAttr(10, 0, 23, 2, -1);
    SetItemAttr(11, 0, 24, 2, 5);
    int32_t c = -1, l = -1, s = -1;
    // One slot below the note: found in the same cell before the neighbour column.
    EXPECT_EQ(FindNearbyNote(10, 0, 24, c, l, s), 1);
    EXPECT_EQ(c, 10);
    EXPECT_EQ(s, 23);
    EXPECT_EQ(FindNearbyNote(12, 0, 25, c, l, s), 1);  // the column to the left
    EXPECT_EQ(c, 11);
    EXPECT_EQ(s, 24);
    // A failed search must leave the outputs alone; no note stands near column 30.
    c = l = s = -9;
    EXPECT_EQ(FindNearbyNote(30, 0, 23, c, l, s), 0);
    EXPECT_EQ(c, -9);
}

TEST_F(HelpersTest, LowestOctaveDotOffset) {
    gScreenTwipsPerPixel = 15;
    gZoom = 1;
    gFontZoom = 1;
    SetItemAttr(10, 0, 23, 2, -1);
    SetItemAttr(10, 0, 23, 7, 13);
    SetItemAttr(11, 0, 23, 2, -1);
    SetItemAttr(11, 0, 23, 7, 11);
    // The 13 in column 10 sets the offset, -6 pixels of 15 twips = -90; column 11 alone, with 11,
    // gives 0. Both zooms are 1, so only the pixel size scales it.
    EXPECT_DOUBLE_EQ(LowestOctaveDotOffset(10, 11, 23, 0), -6 * 15.0);
    EXPECT_DOUBLE_EQ(LowestOctaveDotOffset(11, 11, 23, 0), 0);
}

TEST(HelperFunctions, NamesExtensionsAndLanguage) {
    EXPECT_EQ(MapTupletTagName(u"连音头"), u"357头");
    EXPECT_EQ(MapTupletTagName(u"连音尾"), u"357尾");
    EXPECT_EQ(MapTupletTagName(u"圆滑头"), u"圆滑头");
    EXPECT_EQ(ReplaceExtension(u"/home/u/歌.mjp", u".mus"), u"/home/u/歌.mus");
    EXPECT_EQ(ReplaceExtension(u"", u".mus"), u"");
    EXPECT_EQ(ReplaceExtension(u"ab", u".mus"), u".mus");
    // These are Windows locale identifiers: 2052, 4100 and 4 are Simplified Chinese, language 1;
    // 1028 and 3076 are Traditional Chinese, language 2; US English, 1033, gives 0.
    EXPECT_EQ(LanguageCodeForLcid(2052), 1);
    EXPECT_EQ(LanguageCodeForLcid(4100), 1);
    EXPECT_EQ(LanguageCodeForLcid(4), 1);
    EXPECT_EQ(LanguageCodeForLcid(1028), 2);
    EXPECT_EQ(LanguageCodeForLcid(3076), 2);
    EXPECT_EQ(LanguageCodeForLcid(1033), 0);
    EXPECT_EQ(LcidFromLocaleName("zh_CN.UTF-8"), 2052);
    EXPECT_EQ(LcidFromLocaleName("zh_TW.UTF-8"), 1028);
    EXPECT_EQ(LcidFromLocaleName("zh_HK"), 3076);
    EXPECT_EQ(LcidFromLocaleName("en_US.UTF-8"), 1033);
    EXPECT_EQ(LcidFromLocaleName("C"), 1033);
    FakeClock clock;
    SetClock(&clock);
    EXPECT_TRUE(WaitMilliseconds(40));
    EXPECT_EQ(clock.now, 40u);
    // The clock is a local variable, so the global must let go of it before the test ends.
    SetClock(nullptr);
}

}  // namespace
}  // namespace notarion
