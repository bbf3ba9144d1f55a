// What the score's file holds, as remembered at an open, a save or a new score: a save that would
// write anything else, in the head, the body or the items, counts as a change whether or not a
// command marked it or counted it as an edit; a score written back to what its file holds does
// not.
#include <functional>
#include <string>
#include <vector>

#include "files_fixture.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"

namespace notarion {
namespace {

class SavedScoreTextTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        gScoreTitle = u"曲";
        Note(5, 0, 4, 12);
        LyricTextOfLine(0) = u"词";
    }
};

// A value a save writes, changed behind the commands' backs and put back.
struct UnmarkedChange {
    const char* name;
    std::function<void()> change;
    std::function<void()> putBack;
};

const std::vector<UnmarkedChange>& Changes() {
    static const std::vector<UnmarkedChange> changes = {
        {"zoom in the header", [] { gFontZoom = 0.85f; }, [] { gFontZoom = 1.0f; }},
        {"note height in the layout",
         [] { gSavedNoteSpacingY += 7; }, [] { gSavedNoteSpacingY -= 7; }},
        {"lyric text of a line", [] { LyricTextOfLine(0) = u"歌"; }, [] { LyricTextOfLine(0) = u"词"; }},
        {"a note's degree, not counted as an edit",
         [] { SetItemAttr(5, 0, kSlotMiddle, kAttrPitch, 6); },
         [] { SetItemAttr(5, 0, kSlotMiddle, kAttrPitch, 4); }},
    };
    return changes;
}

TEST_F(SavedScoreTextTest, AnyChangeOfWhatASaveWritesCountsAndPuttingItBackDoesNot) {
    for (const UnmarkedChange& c : Changes()) {
        SCOPED_TRACE(c.name);
        RememberScoreAsSaved();
        const uint64_t edits = gScoreEditCount;
        ASSERT_FALSE(ScoreDiffersFromSaved());
        c.change();
        ASSERT_EQ(gScoreEditCount, edits) << "no command counted it";
        EXPECT_TRUE(ScoreDiffersFromSaved());
        EXPECT_EQ(gScoreModified, 0) << "asking does not mark";
        c.putBack();
        EXPECT_FALSE(ScoreDiffersFromSaved());
    }
}

// A save remembers what it wrote; a save that failed leaves the change counted.
TEST_F(SavedScoreTextTest, ASaveRemembersWhatItWroteAndAFailedOneDoesNot) {
    RememberScoreAsSaved();
    gFontZoom = 0.8f;
    ASSERT_FALSE(SaveScoreFile(PathText(File("no/such/folder/x.mjp"))));
    EXPECT_TRUE(ScoreDiffersFromSaved());
    ASSERT_TRUE(SaveScoreFile(PathText(File("x.mjp"))));
    EXPECT_FALSE(ScoreDiffersFromSaved());
    gFontZoom = 1.0f;
    EXPECT_TRUE(ScoreDiffersFromSaved());
}

// What was remembered belongs to one score: a score that replaced it (reset, then opened or
// made) compares with nothing until it is remembered itself; a score put back as it stood before
// the reset (a failed open) keeps it.
TEST_F(SavedScoreTextTest, WhatWasRememberedBelongsToTheScoreItWasTakenOf) {
    RememberScoreAsSaved();
    const uint64_t before = gDocumentResetCount;
    gFontZoom = 0.8f;
    ASSERT_TRUE(ScoreDiffersFromSaved());
    ResetDocument();
    gFontZoom = 0.8f;
    EXPECT_FALSE(ScoreDiffersFromSaved());

    ResetDocument();
    Note(5, 0, 4, 12);
    RememberScoreAsSaved();
    const uint64_t putBack = gDocumentResetCount;
    ResetDocument();
    Note(5, 0, 4, 12);
    CarrySavedScoreOverReset(putBack);
    EXPECT_FALSE(ScoreDiffersFromSaved());
    gFontZoom = 0.85f;
    EXPECT_TRUE(ScoreDiffersFromSaved());
    CarrySavedScoreOverReset(before);  // remembered for another score: nothing carried
    EXPECT_TRUE(ScoreDiffersFromSaved());
}

}  // namespace
}  // namespace notarion
