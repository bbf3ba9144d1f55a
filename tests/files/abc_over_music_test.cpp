// An ABC tune imported over music takes the music of its columns out, cell by cell: the notes
// and rests there go with their chord notes, grace notes and dots, also in the cells the tune
// writes into; a key change and the lyrics standing there stay, the music after the tune's
// closing bar line stays, and one undo gives every cell back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "files/abc_reader.h"
#include "files_fixture.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/undo.h"
#include "model/voices.h"

namespace notarion {
namespace {

class AbcOverMusicCellsTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceJianpu).Build();
    }
    // Items of the cells from `from` to `to` on line 0 in the slot.
    static int ItemsInSlot(int from, int to, int slot) {
        int n = 0;
        for (int column = from; column <= to; ++column) n += ItemCodeAtSlot(column, 0, slot) != 0;
        return n;
    }
};

TEST_F(AbcOverMusicCellsTest, TheTuneTakesOutTheNotesOfItsColumnsAndLeavesKeyChangesLyricsAndTheMusicAfter) {
    const int c = gFirstNoteColumn;
    // The tune's quarters stand at c, c+4, c+8, c+12, its closing bar line at c+16. Before it:
    // a chord at c (a second note in slot 17) with a grace note; notes at c+2 and c+5; a chord
    // note under the tune's second note; a key change (to the key of C, so nothing is respelt)
    // and a note at c+9; a lyric under the note at c+13; a dot item at c+14; notes after the
    // closing bar line at c+17 and c+20.
    Note(c, 0, 4);
    Note(c, 0, 1, 12, 17);
    SetItemAttr(c, 0, kSlotGraceAnchor, kAttrCode, kCodeGraceAfter);
    Note(c, 0, 2, 12, kGraceSlots[0]);
    Note(c + 2, 0, 8);
    Note(c + 5, 0, 8);
    Note(c + 4, 0, 2, 12, 17);
    SetItemAttr(c + 9, 0, kLineHeadSlot, kAttrCode, kLineHeadCode);
    Note(c + 9, 0, 64);
    Note(c + 13, 0, 32);
    Lyric(c + 13, 0, 0, u"啊");
    SetItemAttr(c + 14, 0, kSlotMiddle, kAttrCode, kCodeDot);
    Note(c + 17, 0, 2);
    Note(c + 20, 0, 4);
    const Snapshot before = TakeSnapshot(ScoreLastLine());
    EntryCursor cursor{c, 0};
    ASSERT_TRUE(ImportAbcText("X:1\nM:4/4\nL:1/4\nK:C\nG A B c|\n", cursor));
    // Sol la ti do where the tune wrote them, re and mi after its bar line, nothing else.
    EXPECT_EQ(Degrees(0), (std::map<int, int>{{c, 16}, {c + 4, 32}, {c + 8, 64}, {c + 12, 1}, {c + 17, 2}, {c + 20, 4}}));
    EXPECT_TRUE(IsBar(c + 16, 0));
    EXPECT_EQ(ItemsInSlot(c, c + 16, 17), 0) << "chord notes";
    EXPECT_EQ(ItemsInSlot(c, c + 16, kSlotGraceAnchor) + ItemsInSlot(c, c + 16, kGraceSlots[0]), 0) << "grace notes";
    EXPECT_EQ(ItemCodeAtSlot(c + 14, 0, kSlotMiddle), 0) << "the dot item";
    EXPECT_EQ(ItemCodeAtSlot(c + 9, 0, kLineHeadSlot), kLineHeadCode) << "the key change stays";
    EXPECT_EQ(LyricAt(c + 13, 0, 0), u"啊") << "the lyric stays";
    EXPECT_TRUE(boxes.boxes.shown.empty());
    UndoStep();
    EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before) << "one undo gives every cell back";
}

// Whole notes do re mi fa | sol la ti do, a measure of 18 columns each, three to a row; a 3/4 tune
// at the fourth measure (the second row's first) takes that row to its closing bar line at
// column 41: fa, sol and la go, every note of the tune stands, ti and do after it stay.
TEST_F(AbcOverMusicCellsTest, ATuneAtTheFourthOfEightWholeNotesKeepsEveryNoteOfItsOwn) {
    ScoreBuilder builder;
    builder.Voices(1).LastLine(3).Notation(kVoiceJianpu);
    const int degrees[8] = {1, 2, 4, 8, 16, 32, 64, 1};
    for (int m = 0; m < 8; ++m) {
        const int line = m / 3, start = gFirstNoteColumn + 18 * (m % 3);
        builder.Note(start, line, degrees[m], 3).Bar(start + 17, line);
    }
    builder.Build();
    EntryCursor cursor{gFirstNoteColumn, 1};
    ASSERT_TRUE(ImportAbcText("X:1\nM:3/4\nL:1/8\nK:D\nE2 G2 c2 | B3 A/2G/2 F2 | G6 |]\n", cursor));
    const int c = gFirstNoteColumn;
    EXPECT_EQ(Degrees(0), (std::map<int, int>{{c, 1}, {c + 18, 2}, {c + 36, 4}})) << "the measures before";
    // Mi sol flat-re (C sharp) | ti la sol flat-sol (F sharp) | sol: quarters of 4 columns, a
    // dotted quarter of 6, sixteenths of 1, a dotted half of 12, a bar line after each bar.
    EXPECT_EQ(Degrees(1), (std::map<int, int>{{c, 4}, {c + 4, 16}, {c + 8, 2}, {c + 13, 64}, {c + 19, 32},
                                              {c + 20, 16}, {c + 21, 16}, {c + 26, 16}}))
        << "the tune, and nothing of the music it replaced";
    EXPECT_EQ(Barlines(1), (std::vector<int>{c + 12, c + 25, c + 38, c + 53}));
    EXPECT_EQ(Degrees(2), (std::map<int, int>{{c, 64}, {c + 18, 1}})) << "the music after the tune";
}

}  // namespace
}  // namespace notarion
