// The digest of what the score's file holds, taken after an open or a save when the program is
// idle: every way an edit reaches the score takes it first, so that it is the digest of the score
// as its file holds it, and undoing the edit brings the score back to it; a score changed before
// the digest could be taken counts as changed; only a whole save that succeeded is what the file
// holds; and the writer that feeds the digest a piece at a time gives the digest of the whole text.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/text_digest.h"
#include "files/score_writer_parts.h"
#include "files_fixture.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/cell_ops.h"
#include "model/score_texts.h"
#include "model/timed_entry.h"
#include "model/undo.h"

namespace notarion {
namespace {

constexpr int kColumn = 5;

// One command: its own step, the cell recorded, then the note's degree written.
void Command(int degree) {
    BeginUndoStep();
    RecordCellForUndo(kColumn, 0);
    SetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch, degree);
}

class SavedScoreDigestTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        gScoreTitle = u"曲";
        Note(kColumn, 0, 4, 12);
        LyricTextOfLine(0) = u"词";
        gSettingsFloats[kSettingUndoFloor] = 0;
        ResetUndoRings();
    }
};

// An edit path: what it does to the score once the digest waits (after `before`, which the file
// then holds), and how the score comes back to what the file holds.
struct EditPath {
    const char* name;
    std::function<void()> before;
    std::function<void()> edit;
    std::function<void()> back;
};

const std::vector<EditPath>& EditPaths() {
    static const std::vector<EditPath> paths = {
        {"a command's step: a cell recorded, then changed", [] {},
         [] { Command(6); }, [] { UndoStep(); }},
        {"a command that opens its step and changes a cell it does not record", [] {},
         [] {
             BeginUndoStep();
             SetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch, 6);
         },
         [] { SetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch, 4); }},
        {"a command that gives the score a title", [] {},
         [] {
             BeginUndoStep();
             RecordTitleForUndo();
             gScoreTitle = u"新曲";
         },
         [] { UndoStep(); }},
        {"a dialog's whole-score step (a line's text)", [] {},
         [] {
             ScoreStateUndoStep dialog;
             gLineLayouts[0].text = u"笛";
             ASSERT_TRUE(dialog.Commit());
         },
         [] { UndoStep(); }},
        {"an entry that may take its step back (a checkpoint first)", [] {},
         [] {
             UndoCheckpoint checkpoint;
             gLineLayouts[0].text = u"笙";
         },
         [] { gLineLayouts[0].text.clear(); }},
        {"a note of the MIDI keyboard written at a given time (no step of its own)", [] {},
         [] {
             EntryCursor cursor{kColumn + 4, 0};
             CarriedAccidentals carried;
             ASSERT_TRUE(WriteJianpuTimedNote(cursor, 62, WrittenLength{12, 0}, carried));
         },
         [] { DetachCellItems(kColumn + 4, 0); }},
        {"undo of the command before the save", [] { Command(6); },
         [] { UndoStep(); }, [] { RedoStep(); }},
        {"redo of a command undone before the save",
         [] {
             Command(6);
             UndoStep();
         },
         [] { RedoStep(); }, [] { UndoStep(); }},
    };
    return paths;
}

TEST_F(SavedScoreDigestTest, EveryEditPathTakesTheWaitingDigestBeforeItChangesTheScore) {
    for (const EditPath& path : EditPaths()) {
        SCOPED_TRACE(path.name);
        ResetUndoRings();
        SetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch, 4);
        path.before();
        // Opened or saved: only the stamp is taken, the digest waits for the idle program.
        RememberScoreAsSavedWhenIdle();
        ASSERT_TRUE(ScoreDigestPending());
        path.edit();
        EXPECT_FALSE(ScoreDigestPending()) << "taken before the edit";
        EXPECT_TRUE(ScoreDiffersFromSaved());
        EXPECT_EQ(gScoreModified, 0) << "nothing marked it";
        path.back();
        EXPECT_FALSE(ScoreDiffersFromSaved()) << "back as the file holds it";
    }
}

// A value a save writes, changed while the digest waits by no path an edit takes.
struct QuietChange {
    const char* name;
    std::function<void()> change;
    std::function<void()> putBack;  // null: the stamp cannot tell that it came back
};

TEST_F(SavedScoreDigestTest, AScoreChangedBeforeItsDigestCountsAsChanged) {
    const std::vector<QuietChange> changes = {
        {"zoom in the header", [] { gFontZoom = 0.85f; }, [] { gFontZoom = 1.0f; }},
        {"lyric text of a line", [] { LyricTextOfLine(0) = u"歌"; }, [] { LyricTextOfLine(0) = u"词"; }},
        {"a note's degree written by no command",
         [] { SetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch, 6); }, nullptr},
    };
    for (const QuietChange& c : changes) {
        for (const bool atIdle : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (atIdle ? ", then idle" : ", then the question"));
            SetItemAttr(kColumn, 0, kSlotMiddle, kAttrPitch, 4);
            RememberScoreAsSavedWhenIdle();
            c.change();
            if (atIdle) TakePendingScoreDigest();
            EXPECT_TRUE(ScoreDiffersFromSaved());
            if (c.putBack) {
                c.putBack();
                RememberScoreAsSavedWhenIdle();
                c.change();
                c.putBack();
                if (atIdle) TakePendingScoreDigest();
                EXPECT_FALSE(ScoreDiffersFromSaved()) << "changed and changed back";
            }
            gFontZoom = 1.0f;
            LyricTextOfLine(0) = u"词";
        }
    }
}

// Drawing a line for the first time adds its line-start mark, left of the columns a score file
// stores: looking through the pages of a score just opened, before its digest, changes nothing.
TEST_F(SavedScoreDigestTest, TheLineStartMarksOfDrawingAreNoChange) {
    gSettingsFloats[kSettingLastLine] = 7;
    RememberScoreAsSavedWhenIdle();
    const uint64_t changes = gItemChangeCount;
    for (int32_t line = 0; line <= 7; ++line)
        SetItemAttr(gFirstColumn - 1, line, kSlotBarline, kAttrCode, kCodeLineStartBarline);
    EXPECT_EQ(gItemChangeCount, changes);
    TakePendingScoreDigest();
    EXPECT_FALSE(ScoreDiffersFromSaved());
    SetItemAttr(gFirstColumn, 3, kSlotBarline, kAttrCode, kCodeBarline);
    EXPECT_GT(gItemChangeCount, changes) << "a barline in a stored column is";
    EXPECT_TRUE(ScoreDiffersFromSaved());
}

// Only a whole save that succeeded is what the file holds: a save that failed, a part of the
// score written into a file of its own and a template leave the change counted; the score saved
// whole is not changed, and a change after that save counts, before the digest or after it.
TEST_F(SavedScoreDigestTest, OnlyAWholeSaveThatSucceededIsWhatTheFileHolds) {
    Note(kColumn, 4, 2, 12);
    gSettingsFloats[kSettingLastLine] = 7;
    for (const bool digestTaken : {false, true}) {
        SCOPED_TRACE(digestTaken ? "the digest taken" : "the digest waiting");
        gFontZoom = 1.0f;
        RememberScoreAsSavedWhenIdle();
        if (digestTaken) TakePendingScoreDigest();
        gFontZoom = 0.8f;
        ASSERT_FALSE(SaveScoreFile(PathText(File("no/such/folder/x.mjp"))));
        EXPECT_TRUE(ScoreDiffersFromSaved()) << "a failed save";
        ASSERT_TRUE(WriteScoreFile(PathText(File("part.mjp")), 0, 3, false));
        EXPECT_TRUE(ScoreDiffersFromSaved()) << "a part written";
        ASSERT_TRUE(WriteScoreFile(PathText(File("head.mus")), 0, 7, true));
        EXPECT_TRUE(ScoreDiffersFromSaved()) << "a template written";
        ASSERT_TRUE(SaveScoreFile(PathText(File("x.mjp"))));
        EXPECT_FALSE(ScoreDiffersFromSaved()) << "saved whole";
        if (digestTaken) TakePendingScoreDigest();
        gFontZoom = 1.0f;
        EXPECT_TRUE(ScoreDiffersFromSaved()) << "changed after the save";
    }
}

// The writer that feeds a digest holds a piece of its text at most, and the digest is that of
// the whole text a writer without one holds: records of every kind of value, and one record far
// longer than a piece.
TEST(ScoreWriterDigestTest, APieceAtATimeGivesTheDigestOfTheWholeText) {
    using score_writer::ScoreWriter;
    TextDigest pieces;
    ScoreWriter streamed(&pieces);
    ScoreWriter whole;
    const std::u16string longText(3 * ScoreWriter::kDigestPiece + 5, u'谱');
    size_t held = 0;
    for (int record = 0; record < 5000; ++record) {
        for (ScoreWriter* w : {&streamed, &whole}) {
            w->Int(record).Real(record / 3.0).Text(u"曲\"名").Empty().RawText(u"~^");
            if (record == 2500) w->Text(longText);
            w->End();
        }
        if (record != 2500) held = std::max(held, streamed.Str().size());
    }
    streamed.Flush();
    TextDigest all;
    all.Add(whole.Str());
    EXPECT_EQ(pieces.Value(), all.Value());
    EXPECT_TRUE(streamed.Str().empty()) << "all passed on";
    EXPECT_GT(whole.Str().size(), 10 * ScoreWriter::kDigestPiece);
    EXPECT_LT(held, ScoreWriter::kDigestPiece + 64);
}

}  // namespace
}  // namespace notarion
