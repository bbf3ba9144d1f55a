// Repairs after a whole score is read; the questions are answered by the message-box double.
#include <vector>

#include "arcs/arc_heads.h"
#include "files_fixture.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/arc_marks.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class ScoreFixupTest : public FilesTest {
protected:
    void SaveAndRead(const std::string& name = "fix.mjp") {
        if (gScoreTitle.empty()) gScoreTitle = u"fix";
        SaveBytes(name);
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(PathText(File(name)), 0));
    }
    int Asked(const std::u16string& title) const {
        int n = 0;
        for (const auto& b : boxes.boxes.shown) n += b.title == title ? 1 : 0;
        return n;
    }
};

TEST_F(ScoreFixupTest, EmptyLastSystemsAreRemovedOnlyOnYes) {
    for (int line = 0; line <= 5; ++line) Note(5, line, 1, 12);
    boxes.boxes.defaultAnswer = kAnswerNo;
    SaveAndRead();
    EXPECT_EQ(gSettingsFloats[62], 8);
    EXPECT_EQ(Asked(gMsgExtraEmptyRows), 1);  // asked once in a call
    boxes.boxes.shown.clear();
    boxes.boxes.defaultAnswer = kAnswerYes;
    PutFinalBarlineOnSystem(8);
    SaveAndRead();
    EXPECT_EQ(gSettingsFloats[62], 7);
    EXPECT_EQ(Asked(gMsgExtraEmptyRows), 1);
    // The final barline moves to the new last system.
    int32_t column = 0;
    EXPECT_EQ(FindFinalBarline(column), 7);
    EXPECT_EQ(column, gEndColumn - 1);
}

TEST_F(ScoreFixupTest, LastSystemWithNotesStaysAndPartialSystemsAreCut) {
    gVoiceCount = 4;
    gSettingsFloats[62] = 9;  // not a whole system
    for (int line = 4; line <= 7; ++line) Note(5, line, 1, 12);
    boxes.boxes.defaultAnswer = kAnswerYes;
    SaveAndRead();
    EXPECT_EQ(gSettingsFloats[62], 7);
    EXPECT_EQ(GetItemAttr(5, 7, 23, 3), 1);
    // One system is never shortened.
    ResetDocument();
    gVoiceCount = 4;
    gSettingsFloats[62] = 3;
    SaveAndRead();
    EXPECT_EQ(gSettingsFloats[62], 3);
    // A last line inside the first system keeps that system, and the score reads again.
    ResetDocument();
    gVoiceCount = 4;
    gSettingsFloats[62] = 1;
    Note(5, 1, 1, 12);
    SaveAndRead();
    EXPECT_EQ(gSettingsFloats[62], 3);
    EXPECT_EQ(GetItemAttr(5, 1, 23, 3), 1);
    SaveAndRead();
    EXPECT_EQ(gSettingsFloats[62], 3);
}

TEST_F(ScoreFixupTest, UnpairedVoltaIsRepairedOnYes) {
    gVoiceCount = 2;
    gSettingsFloats[62] = 1;
    Note(5, 0, 1, 12);
    Note(5, 1, 1, 12);
    SetItemAttr(6, 0, 16, 2, 34.0);
    SetItemAttr(6, 0, 16, 4, u"1.");
    boxes.boxes.QueueAnswer(kAnswerYes);
    SaveAndRead();
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown[0].text, ComposeMsgVoltaUnpaired(0));
    EXPECT_EQ(GetItemAttr(gEndColumn - 2, 0, 16, 2), 35);
    EXPECT_EQ(GetItemAttr(gEndColumn - 2, 1, 16, 2), 35);
    EXPECT_EQ(GetItemAttr(6, 1, 16, 2), 34);  // the head goes through the system
    EXPECT_EQ(GetItemText(6, 1, 16, 4), u"1.");
}

// A first ending that runs from the first voice's row into the next system stands through both
// systems (as an import or a volta drawn by hand leaves it): the copy of its start on the second
// voice's line is not the first voice's next volta, so the score reads back as it was saved, with
// no question; a start in the row's last note cell as well as one inside the row.
TEST_F(ScoreFixupTest, AVoltaRunningIntoTheNextSystemReadsBackWithoutAQuestion) {
    for (const int32_t start : {30, gEndColumn - 2}) {
        SCOPED_TRACE(start);
        ResetDocument();
        gVoiceInfo[0].notationType = kVoiceJianpu;
        gVoiceInfo[1].notationType = kVoiceJianpu;
        gVoiceCount = 2;
        gSettingsFloats[62] = 3;
        for (int line = 0; line <= 3; ++line) {
            Note(5, line, 1, 12);
            Note(start, line % 2, 3, 12);
            Note(12, line, 5, 12);
        }
        for (int line : {0, 1}) {
            SetItemAttr(start, line, 16, 2, 34.0);
            SetItemAttr(start, line, 16, 4, u"1.");
        }
        for (int line : {2, 3}) {
            SetItemAttr(14, line, 45, 2, 4.0);
            SetItemAttr(14, line, 16, 2, 35.0);
            SetItemAttr(14, line, 16, 4, u"1.");
        }
        gScoreTitle = u"volta";
        const std::string saved = SaveBytes("volta.mjp");
        boxes.boxes.shown.clear();
        boxes.boxes.defaultAnswer = kAnswerYes;
        ResetDocument();
        ASSERT_TRUE(ReadScoreFile(PathText(File("volta.mjp")), 0));
        EXPECT_TRUE(boxes.boxes.shown.empty()) << ToUtf8(boxes.boxes.shown[0].text);
        EXPECT_EQ(GetItemAttr(start, 0, 16, 2), 34);
        EXPECT_EQ(GetItemText(start, 0, 16, 4), u"1.");
        EXPECT_EQ(SaveBytes("again.mjp"), saved) << "the score reads back as it was saved";
    }
}

// A start whose voice has no end still asks, though the next system holds an end on another
// voice's line; Yes gives it an end in its own row and keeps its label.
TEST_F(ScoreFixupTest, AVoltaStartWithoutAnEndOnItsVoiceAsks) {
    gVoiceCount = 2;
    gSettingsFloats[62] = 3;
    for (int line = 0; line <= 3; ++line) Note(5, line, 1, 12);
    SetItemAttr(20, 0, 16, 2, 34.0);
    SetItemAttr(20, 0, 16, 4, u"1.");
    SetItemAttr(8, 3, 16, 2, 35.0);
    boxes.boxes.QueueAnswer(kAnswerYes);
    SaveAndRead();
    ASSERT_FALSE(boxes.boxes.shown.empty());
    EXPECT_EQ(boxes.boxes.shown[0].text, ComposeMsgVoltaUnpaired(0));
    EXPECT_EQ(GetItemAttr(gEndColumn - 2, 0, 16, 2), 35);
    EXPECT_EQ(GetItemAttr(20, 0, 16, 2), 34);
    EXPECT_EQ(GetItemText(20, 0, 16, 4), u"1.");
}

// The end the volta repair writes never stands on a start or before it: a start in the row's
// last note cell but one gets its end in the last; a start in the last cell has no room for an
// end and is left as it stands, unasked; a start followed at once by another gets its end after
// the second.
TEST_F(ScoreFixupTest, TheVoltaRepairWritesItsEndAfterTheStart) {
    struct Case {
        const char* name;
        std::vector<int32_t> starts;
        int32_t end;  // -1: no end written, no question
    };
    const Case cases[] = {
        {"start in the cell before the last", {gEndColumn - 2}, gEndColumn - 1},
        {"start in the last cell", {gEndColumn - 1}, -1},
        {"two starts side by side", {20, 21}, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetDocument();
        boxes.boxes.shown.clear();
        gSettingsFloats[62] = 0;
        Note(5, 0, 1, 12);
        for (int32_t column : c.starts) {
            SetItemAttr(column, 0, 16, 2, 34.0);
            SetItemAttr(column, 0, 16, 4, u"1.");
        }
        boxes.boxes.defaultAnswer = kAnswerYes;
        SaveAndRead();
        for (int32_t column : c.starts) EXPECT_EQ(GetItemAttr(column, 0, 16, 2), 34) << column;
        int32_t ends = 0;
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column)
            if (GetItemAttr(column, 0, 16, 2) == 35) {
                ++ends;
                EXPECT_EQ(column, c.end);
            }
        EXPECT_EQ(ends, c.end >= 0 ? 1 : 0);
        int32_t asked = 0;
        for (const auto& box : boxes.boxes.shown) asked += box.text == ComposeMsgVoltaUnpaired(0) ? 1 : 0;
        EXPECT_EQ(asked, c.end >= 0 ? 1 : 0);
    }
}

TEST_F(ScoreFixupTest, BarlinesGoThroughTheSystemAndChordsShareDotsAndTies) {
    gVoiceCount = 2;
    gSettingsFloats[62] = 1;
    SetItemAttr(10, 0, 45, 2, 4.0);
    Note(5, 0, 1, 12, 23);
    Note(5, 0, 4, 12, 17);
    SetItemAttr(5, 0, 17, 10, 1.0);
    Note(6, 1, 1, 12, 23);
    Note(6, 1, 4, 12, 17);
    SetItemAttr(6, 1, 23, 4, u"延音尾");
    SaveAndRead();
    EXPECT_EQ(GetItemAttr(10, 1, 45, 2), 4);
    EXPECT_EQ(GetItemAttr(5, 0, 23, 10), 1);
    EXPECT_EQ(GetItemText(6, 1, 17, 4), u"延音尾");
}

TEST_F(ScoreFixupTest, TieAndTupletHeadsNeedATail) {
    Note(5, 0, 1, 12);
    SetItemAttr(5, 0, 23, 4, SetJianpuArcMark(u"", u"延音头", 1, 0));
    Note(6, 0, 1, 12);
    SetItemAttr(6, 0, 23, 4, SetJianpuArcMark(u"", u"延音尾", 1, 0));
    Note(8, 0, 1, 12);
    SetItemAttr(8, 0, 23, 4, SetJianpuArcMark(u"", u"357头", 1, 0));
    // A tie head whose tail was deleted: the notes after it run on in its slot to the end of
    // the score and none is its tail.
    Note(10, 0, 1, 12);
    SetItemAttr(10, 0, 23, 4, SetJianpuArcMark(u"", u"延音头", 1, 0));
    for (int32_t column = 11; column <= 13; ++column) Note(column, 0, 1, 12);
    SaveAndRead();
    EXPECT_EQ(GetItemText(5, 0, 23, 4), u"~YY0000~AT0000~SS0000");
    EXPECT_EQ(GetItemText(8, 0, 23, 4), u"");
    EXPECT_EQ(GetItemText(10, 0, 23, 4), u"") << "a tie head without a tail";
}

TEST_F(ScoreFixupTest, OctaveMarksBecomeOctaveCodes) {
    Note(5, 0, 1, 12);
    SetItemAttr(5, 0, 22, 2, 59.0);
    Note(6, 0, 1, 12, 17);
    SetItemAttr(6, 0, 16, 2, 63.0);
    SaveAndRead();
    EXPECT_EQ(GetItemAttr(5, 0, 23, 7), 12);
    EXPECT_EQ(GetItemAttr(5, 0, 22, 2), 0);
    EXPECT_EQ(GetItemAttr(6, 0, 17, 7), 7);
}

}  // namespace
}  // namespace notarion
