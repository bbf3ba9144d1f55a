// An ABC tune imported over music takes the music of its columns out, cell by cell: the notes
// and rests there go with their chord notes, grace notes and dots, also in the cells the tune
// writes into; a key change and the lyrics standing there stay, the music after the tune's
// closing bar line stays, and one undo gives every cell back.
#include <gtest/gtest.h>

#include <map>
#include <string>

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

}  // namespace
}  // namespace notarion
