/*
 * Exercises the queries and small edits on the items of one score cell, along with notation checks
 * on rows and a test for a readable file. A cell is addressed by column and line, and an item
 * inside it by its slot or by its number in storage order, counted from 1. The tests write items
 * through SetItemAttr, mostly by way of Note, call one function and read the cell back. The score
 * is global state, so the cases within a test use different columns to stay apart.
 */
#include "model/cell_predicates.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "base/text.h"
#include "model/undo.h"
#include "model/voices.h"
#include "model_fixture.h"

namespace notarion {
namespace {

class CellPredicatesTest : public ScoreTest {
protected:
    // The defaults give a numbered note, code -1, that sounds in layer 0; code 5 gives a staff
    // note. Writing to a slot that has no item yet creates the item, so the order of the calls is
    // the order in which the items are stored.
    static void Note(int column, int line, int slot, int code = -1, int pitch = 1, int layer = 0) {
        SetItemAttr(column, line, slot, 2, code);
        SetItemAttr(column, line, slot, 3, pitch);
        SetItemAttr(column, line, slot, 11, layer);
    }
    // Walks the items by number, from 1 to itemCount, so the result shows the storage order that
    // sorting changes.
    static std::vector<int> Slots(int column, int line) {
        std::vector<int> slots;
        for (int n = 1; n <= gCellGrid(column, line).itemCount; ++n) slots.push_back(GetItemSlot(column, line, n));
        return slots;
    }
};

TEST_F(CellPredicatesTest, FreeChordSlotsInTheirOrder) {
    EXPECT_EQ(FindFreeNoteSlot(10, 30, 0), 23);
    Note(10, 0, 23, 5);  // a staff note in slot 23 leaves it free
    EXPECT_EQ(FindFreeNoteSlot(10, 30, 0), 23);
    Note(11, 0, 23, 90);  // so does a text item
    EXPECT_EQ(FindFreeNoteSlot(11, 30, 0), 23);
    Note(12, 0, 23);
    Note(12, 0, 11);
    EXPECT_EQ(FindFreeNoteSlot(12, 0, 0), 17);  // first free in the order, not the lowest
    Note(12, 0, 17);
    EXPECT_EQ(FindFreeNoteSlot(12, 0, 0), 5);
    Note(12, 0, 5);
    EXPECT_EQ(FindFreeNoteSlot(12, 0, 0), -1);
    Note(12, 0, -1);
    // By now the cell has numbered notes in 23, 17, 11, 5 and -1. With no slot left, 23 as the
    // second argument still gives 23 and keeps gClickPending, while 17 gives no slot at all and
    // clears it. A result of -1 is a real slot, which is why a failure is nullopt.
    gClickPending = 1;
    EXPECT_EQ(FindFreeNoteSlot(12, 23, 0), 23);
    EXPECT_EQ(gClickPending, 1);
    EXPECT_EQ(FindFreeNoteSlot(12, 17, 0), std::nullopt);
    EXPECT_EQ(gClickPending, 0);
}

TEST_F(CellPredicatesTest, SnapToNoteSlot) {
    // Values up to 0 give slot -1; above that a value goes up to the next slot, so 6 gives 5, 7
    // gives 11 and 13 gives 17. From 19 on the result stays at 23, the highest slot.
    const std::pair<double, int> cases[] = {{-3, -1}, {0, -1}, {0.5, 5}, {6, 5},   {7, 11},
                                            {12, 11}, {13, 17}, {18, 17}, {19, 23}, {44, 23}};
    for (auto [value, slot] : cases) EXPECT_EQ(SnapToNoteSlot(value), slot) << value;
    for (int slot : {23, 17, 11, 5, -1}) EXPECT_TRUE(IsNoteSlot(slot) && IsNoteSlotType(slot));
    for (int slot : {0, 20, 45}) EXPECT_FALSE(IsNoteSlot(slot));
}

TEST_F(CellPredicatesTest, SortNotesBySlot) {
    // The item in slot 45 is stored first, so both notes have to move ahead of it: 45, 17, 23
    // becomes 17, 23, 45.
    SetItemAttr(10, 0, 45, 2, 4);
    Note(10, 0, 17);
    Note(10, 0, 23);
    SortCellNotesBySlot(10, 0);
    EXPECT_EQ(Slots(10, 0), (std::vector<int>{17, 23, 45}));
    Note(11, 0, 23);
    SetItemAttr(11, 0, 16, 2, 90);  // a text item never moves forward by itself
    SortCellNotesBySlot(11, 0);
    EXPECT_EQ(Slots(11, 0), (std::vector<int>{23, 16}));
    Note(12, 0, -1);
    Note(12, 0, 23);
    Note(12, 0, 5);
    Note(12, 0, 11);
    SortCellNotesBySlot(12, 0);
    EXPECT_EQ(Slots(12, 0), (std::vector<int>{-1, 5, 11, 23}));
}

TEST_F(CellPredicatesTest, NotesChordsAndCounts) {
    EXPECT_FALSE(CellHasNote(10, 0));
    // Rests and drum heads count as notes but not as sounding ones. What marks them depends on the
    // code: pitch 128 for a numbered rest, pitches 2 and 3 for the staff items.
    Note(10, 0, 23, -1, 128);  // numbered rest
    Note(10, 0, 17, 5, 2);     // staff rest
    Note(10, 0, 11, 5, 3);     // drum note head
    EXPECT_TRUE(CellHasNote(10, 0));
    EXPECT_FALSE(CellHasSoundingNote(10, 0));
    // Pitch 0 sounds too, so a test for a nonzero pitch would miss this note.
    Note(11, 0, 23, -1, 0);
    EXPECT_TRUE(CellHasSoundingNote(11, 0));
    Note(12, 0, 30, 5, 1);
    EXPECT_TRUE(CellHasSoundingNote(12, 0));

    Note(13, 0, 23);
    // Slot 20 is not one of the five note slots, so two numbered notes here do not make a chord;
    // slots 23 and 17 below do.
    Note(13, 0, 20);
    EXPECT_EQ(IsJianpuChordCell(13, 0), 0);
    Note(14, 0, 23);
    Note(14, 0, 17);
    EXPECT_EQ(IsJianpuChordCell(14, 0), 1);

    // The layer decides the group, not the notation: slot 17 with code -1 and slot 11 with code 5
    // are both in layer 1 and give 2, while slot 23 in layer 0 is left out.
    Note(15, 0, 23, -1, 1, 0);
    Note(15, 0, 17, -1, 1, 1);
    Note(15, 0, 11, 5, 1, 1);
    SetItemAttr(15, 0, 45, 2, 4);
    SetItemAttr(15, 0, 44, 2, 253);
    SetItemAttr(15, 0, 43, 2, 252);
    EXPECT_EQ(CountGroupNotes(15, 0, 1), 2);
    EXPECT_EQ(CountBarlineItems(15, 0), 2);
}

TEST_F(CellPredicatesTest, ChordLengthIsRecordedForUndo) {
    gSettingsFloats[kSettingUndoFloor] = 0;
    ResetUndoRings();
    Note(10, 0, 23, -1, 1, 1);
    Note(10, 0, 17, -1, 1, 1);
    Note(10, 0, 11, -1, 1, 2);
    // The step opens after the notes are in place, so the undo below takes back the length and
    // keeps the notes. The call writes 24 to attribute 6 and 1 to attribute 10 of layer 1; slot 11
    // is in layer 2 and keeps 0.
    BeginUndoStep();
    SetGroupNoteLength(10, 0, 1, 24, 1);
    EXPECT_EQ(GetItemAttr(10, 0, 17, 6), 24);
    EXPECT_EQ(GetItemAttr(10, 0, 23, 10), 1);
    EXPECT_EQ(GetItemAttr(10, 0, 11, 6), 0);
    UndoStep();
    EXPECT_EQ(GetItemAttr(10, 0, 17, 6), 0);
    EXPECT_EQ(GetItemAttr(10, 0, 23, 10), 0);
}

TEST_F(CellPredicatesTest, ResetAndCopyItems) {
    Note(10, 0, 23);
    SetItemAttr(10, 0, 23, 4, u"~延音头");
    SetItemAttr(10, 0, 23, 15, 77);
    SetItemAttr(10, 0, 17, 2, 90);
    // A reset keeps the item and its slot and puts the other fields back to their defaults, so the
    // cell still has two items and the first equals a new ScoreItem with slot 23.
    ResetSlotItem(10, 0, 23);
    EXPECT_EQ(gCellGrid(10, 0).itemCount, 2);
    ScoreItem blank;
    blank.slot = 23;
    EXPECT_EQ(*CellItem(10, 0, 1), blank);
    ResetSlotItem(11, 0, 23);  // no list: stays without items
    EXPECT_EQ(gCellGrid(11, 0).listNumber, 0);

    Note(20, 0, 17, -1, 8, 2);
    SetItemAttr(20, 0, 17, 1, 3);
    SetItemAttr(20, 0, 17, 9, 1);
    SetItemAttr(20, 0, 17, 4, u"x");
    SetItemAttr(20, 0, 17, 16, -4);
    Note(21, 0, 23, -1, 2);
    SetItemAttr(21, 0, 23, 9, 2);
    SetItemAttr(21, 0, 23, 1, 5);
    CopyItemByType(21, 23, 0, 20, 17, 0);
    const ScoreItem& copied = *CellItem(21, 0, 1);
    EXPECT_EQ(copied.pitch, 8);
    EXPECT_EQ(copied.layer, 2);
    EXPECT_EQ(copied.text.str(), u"x");
    EXPECT_EQ(copied.fineOffset, -4);
    EXPECT_EQ(copied.stem, 2);   // attribute 9 stays
    EXPECT_EQ(copied.attr1, 5);  // so does attribute 1
    EXPECT_EQ(copied.slot, 23);
    CopyItemByNumber(22, 1, 0, 20, 1, 0);  // creates the item: attributes 1 and 9 are 0
    EXPECT_EQ(CellItem(22, 0, 1)->pitch, 8);
    EXPECT_EQ(CellItem(22, 0, 1)->stem, 0);
    ClearItemPitchFlags(22, 1, 0);
    EXPECT_EQ(CellItem(22, 0, 1)->pitch, 0);
}

TEST_F(CellPredicatesTest, ArcTags) {
    // The tag is matched as a prefix, so text after it does no harm, but the leading ~ and the
    // final character for head or tail are both needed.
    EXPECT_TRUE(IsArcTag(u"~延音尾"));
    EXPECT_TRUE(IsArcTag(u"~延音尾and more"));
    EXPECT_TRUE(IsArcTag(u"~连音头"));
    EXPECT_FALSE(IsArcTag(u"延音尾"));
    EXPECT_FALSE(IsArcTag(u"~延音"));
    EXPECT_FALSE(IsArcTag(u""));
}

TEST_F(CellPredicatesTest, NotationFamilyOfLines) {
    MakeScore(2, 3);
    for (int i = 0; i <= 3; ++i) gShownLineToLine[i] = i;  // every line shown
    gVoiceInfo[0].notationType = 13;
    gVoiceInfo[1].notationType = 51;
    EXPECT_FALSE(IsStaffVoiceRow(2));
    EXPECT_TRUE(IsStaffVoiceRow(3));
    EXPECT_TRUE(ScoreMixesNotations());
    EXPECT_TRUE(IsFirstSystemJianpuRow(0));
    EXPECT_FALSE(IsFirstSystemJianpuRow(1));
    EXPECT_FALSE(IsFirstSystemJianpuRow(2));  // not in the first system
    gVoiceInfo[1].notationType = 0;
    EXPECT_FALSE(ScoreMixesNotations());
    gVoiceInfo[1].notationType = 6;
    gSettingsFloats[kSettingLastLine] = 0;
    EXPECT_FALSE(ScoreMixesNotations());
    // With no voices a row belongs to none, and both checks have to answer false.
    gVoiceCount = 0;
    EXPECT_FALSE(IsStaffVoiceRow(3));
    EXPECT_FALSE(IsFirstSystemJianpuRow(0));
    gVoiceCount = 1;
    gVoiceInfo[0].notationType = 0;
    gVoiceInfo[1].notationType = 0;
}

TEST_F(CellPredicatesTest, FileExists) {
    // The process id keeps test runs at the same time from sharing a file, and the Chinese
    // characters check that the UTF-16 name reaches the file system as the right path.
    const auto path = std::filesystem::temp_directory_path() / ("notarion_exists_测试_" + std::to_string(::getpid()) + ".tmp");
    std::FILE* f = std::fopen(path.string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(FileExists(FromUtf8(path.string())), 1);
    std::filesystem::remove(path);
    EXPECT_EQ(FileExists(FromUtf8(path.string())), 0);
    EXPECT_EQ(FileExists(u""), 0);
    // A folder is not a file that can be read.
    const auto folder = std::filesystem::temp_directory_path() / ("notarion_exists_folder_" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    // On Linux fopen can open a folder for reading, so a successful open alone would not prove
    // that there is a readable file.
    EXPECT_EQ(FileExists(FromUtf8(folder.string())), 0);
    std::filesystem::remove(folder);
}

}  // namespace
}  // namespace notarion
