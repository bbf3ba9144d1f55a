/*
 * Checks how the syllables of a verse are placed under the notes of a line by adding or removing
 * blanks. The score decides which columns take a syllable: rests, notes inside or at the end of an
 * arc, and notes before a restart code do not. CollectSyllableColumns gathers those columns,
 * NoteArcRole tells the ends of an arc, and AlignVerseOfBox applies the alignment to one line of a
 * text box.
 */
#include "model/lyric_align.h"

#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "support/marked_notes.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class LyricAlignTest : public WorldTest {
protected:
    // A numbered note at the n-th note column (1 for the first), with arc marks.
    static void NoteAt(int n, std::u16string_view marks = {}) { MarkedNoteAt(n, 0, marks); }
    // Pitch 128 turns the numbered note into a rest; n counts from 1, as in NoteAt.
    static void RestAt(int n) {
        const int column = gFirstNoteColumn + n - 1;
        Note(column, 0, 1);
        SetItemAttr(column, 0, kSlotMiddle, kAttrPitch, 128);
    }
};

TEST_F(LyricAlignTest, SyllablesGoUnderTheNotesThatTakeThem) {
    struct Row {
        const char* what;
        void (*build)();
        std::u16string verse;
        std::u16string aligned;
    };
    // A full-width character fills one note column and a blank fills half of one. Notes 1 and 4
    // leave columns 2 and 3 empty, which gives four blanks. Where blanks are removed before a
    // syllable, one stays, so notes 1 and 2 give one blank rather than none.
    const Row rows[] = {
        {"plain notes on every other column",
         [] { NoteAt(1); NoteAt(3); NoteAt(5); },
         u"一二三", u"一  二  三"},
        {"a slurred pair: the second note takes no syllable",
         [] { NoteAt(1, kSlurHeadMarks); NoteAt(2, kSlurTailMarks); NoteAt(4); },
         u"一二", u"一    二"},
        {"a tie across a note: the notes up to its end take none",
         [] { NoteAt(1, kTieHeadMarks); NoteAt(2); NoteAt(3, kTieTailMarks); NoteAt(5); NoteAt(6); },
         u"一二三", u"一      二三"},
        {"a tuplet bracket is no arc",
         [] { NoteAt(1, kTupletHeadMarks); NoteAt(2); },
         u"一  二", u"一 二"},
        {"rests take no syllable",
         [] { NoteAt(1); RestAt(2); NoteAt(3); },
         u"一二", u"一  二"},
        {"code 1017 starts the count again: the first syllable goes to the note after it",
         [] {
             NoteAt(1); NoteAt(2); NoteAt(4);
             // The code sits in the fourth note column, the cell of the last note. The two notes
             // before it no longer count, so three empty columns, or six blanks, come before the
             // first syllable.
             SetItemAttr(gFirstNoteColumn + 3, 0, 40, kAttrCode, 1017);
         },
         u"一二", u"      一二"},
        {"full-width punctuation takes a column and is never aligned",
         [] { NoteAt(1); NoteAt(4); },
         u"一，二", u"一，  二"},
        {"more syllables than notes: the surplus keeps its place",
         [] { NoteAt(1); NoteAt(3); },
         u"一二三四", u"一  二三四"},
        {"ASCII only stays as it is",
         [] { NoteAt(1); NoteAt(5); },
         u"la la la", u"la la la"},
        {"a syllable already in place is left alone",
         [] { NoteAt(1); NoteAt(3); },
         u"一  二", u"一  二"},
        {"blanks before a syllable too far right are removed",
         [] { NoteAt(1); NoteAt(2); },
         u"一      二", u"一 二"},
        {"a syllable with no blank before it stays where it falls",
         [] { NoteAt(1); NoteAt(2); },
         u"一ab二", u"一ab二"},
        {"an empty verse",
         [] { NoteAt(1); },
         u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The score is built anew for each row, so that notes and arcs of the row before do not
        // take syllables.
        ScoreBuilder().Build();
        row.build();
        EXPECT_EQ(AlignLyricText(0, row.verse), row.aligned);
    }
}

TEST_F(LyricAlignTest, RestartCodeAlignsTheFollowingSyllablesFromTheFirstColumnAgain) {
    ScoreBuilder().Build();
    NoteAt(1);
    NoteAt(3);
    NoteAt(6);
    SetItemAttr(gFirstNoteColumn + 5, 0, 40, kAttrCode, 1017);
    CollectSyllableColumns(0);
    // Columns 1 and 3 are collected first. The code in column 6 sets the count back to the start,
    // so 6 replaces 1, and 3 stays behind as the second entry.
    EXPECT_EQ(gSyllableColumns, (std::vector<int32_t>{6, 3}));
}

TEST_F(LyricAlignTest, StaffMarkersGiveTheArcRoles) {
    ScoreBuilder().Voices(1).Notation(kVoiceStaff, 5).Build();
    const int c = gFirstNoteColumn;
    StaffNote(c, 0, 23, 12);
    StaffNote(c + 1, 0, 23, 12);
    StaffNote(c + 2, 0, 23, 12);
    for (int k = 0; k < 3; ++k) SetItemAttr(c + k, 0, 23, kAttrPitch, 1);  // sounding notes
    SetItemAttr(c, 0, 23, kAttrText, u"~圆滑头~0012~U~+5.95~0.38~+0.33~0.38");
    SetItemAttr(c + 1, 0, 23, kAttrText, u"~圆滑尾~0012~U~+5.95~0.38~+0.33~0.38");
    ASSERT_TRUE(IsStaffVoiceRow(0));
    // The role is 1 where an arc begins, -1 where it ends and 0 for a note without an arc text.
    EXPECT_EQ(NoteArcRole(c, 0), 1);
    EXPECT_EQ(NoteArcRole(c + 1, 0), -1);
    EXPECT_EQ(NoteArcRole(c + 2, 0), 0);
    // The second note ends the slur and takes no syllable, so the second syllable goes to the
    // third column, one empty column or two blanks further on.
    EXPECT_EQ(AlignLyricText(0, u"一二"), u"一  二");
}

TEST_F(LyricAlignTest, DoubleClickAlignsOnlyTheCaretVerseAndKeepsTheRest) {
    ScoreBuilder().Build();
    NoteAt(1);
    NoteAt(3);
    const std::u16string box = u"一二\r\n三四\r\n";
    int32_t line = 0, column = 0;
    GetTextBoxCaret(box, 5, line, column);  // after "三"
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(AlignVerseOfBox(0, box, line), u"一二\r\n三  四\r\n");
    EXPECT_EQ(AlignVerseOfBox(0, box, 1), u"一  二\r\n三四\r\n");
    EXPECT_EQ(AlignVerseOfBox(0, box, 9), box);  // a line past the text changes nothing
}

}  // namespace
}  // namespace notarion
