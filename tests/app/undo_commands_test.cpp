// Undo and redo of every block, barline and system command: after the command, UndoStep gives
// back exactly the score before it and RedoStep exactly the score after it. The score is every
// item of every cell in reading order, the last line and the lyric line texts.
#include <functional>
#include <string>
#include <vector>

#include "app/page_commands.h"
#include "app_fixture.h"
#include "layout/systems.h"
#include "model/barline_commands.h"
#include "model/edit_copy.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "playback/play_order.h"
#include "support/test_world.h"

namespace notarion {
namespace {

using testworld::Bar;
using testworld::Note;
using testworld::ScoreBuilder;

// Lyric lines looked at: the largest score of the table plus the systems a command may add.
constexpr int kLinesSeen = 200;

struct FullScore {
    testworld::Snapshot cells;
    int32_t lastLine = 0;
    std::vector<std::u16string> lyricLines;
    bool operator==(const FullScore&) const = default;
};

void PrintTo(const FullScore& s, std::ostream* os) {
    *os << "last line " << s.lastLine << ", " << s.cells.size() << " cells:";
    for (const auto& [at, items] : s.cells) {
        *os << " (" << at.first << ',' << at.second << ')';
        for (const ScoreItem& item : items) *os << ' ' << item.slot << '/' << item.code;
    }
    *os << "; lyric lines";
    for (size_t l = 0; l < s.lyricLines.size(); ++l)
        if (!s.lyricLines[l].empty()) *os << ' ' << l;
}

// The score as the user sees it: drawing completes the line-start barlines of the head column,
// so every snapshot is taken on a drawn page; cells are those of lines 0 to the last line.
FullScore TakeFullScore() {
    RedrawCurrentPage(0);
    FullScore s;
    s.cells = testworld::TakeSnapshot(ScoreLastLine());
    s.lastLine = ScoreLastLine();
    for (int l = 0; l < kLinesSeen; ++l) s.lyricLines.push_back(LyricTextOfLine(l));
    return s;
}

struct UndoRow {
    const char* name;
    std::function<void()> setUp;    // builds the score and the editing state
    std::function<void()> command;  // the command as one undo step
};

void OneVoiceScore() {
    ScoreBuilder().Voices(1).LastLine(1).Build();
    for (int c = 3; c <= 6; ++c) Note(c, 0, c);
    Bar(7, 0);
    for (int c = 8; c <= 10; ++c) Note(c, 0, c);
    Bar(12, 0);
    Note(56, 0, 9);
    Note(3, 1, 2);
    testworld::ResetEditing();
}

void TwoVoiceScore() {
    ScoreBuilder().Voices(2).LastLine(3).Build();
    for (int c = 3; c <= 12; ++c) {
        Note(c, 0, c % 7 + 1);
        Note(c, 1, (c + 3) % 7 + 1);
    }
    Bar(13, 0);
    Bar(13, 1);
    Note(55, 2, 4);
    Note(56, 3, 5);
    testworld::ResetEditing();
}

// A whole-row move of every voice with the lyric line texts moving along; the texts of the
// later systems have no notes under them, so only the texts move there.
void LyricLineScore(bool insert) {
    ScoreBuilder().Voices(2).LastLine(5).Build();
    for (int c = 3; c <= 5; ++c) {
        Note(c, 0, c);
        Note(c, 1, c + 1);
    }
    testworld::ResetEditing();
    gInsertDeleteCount = gEndColumn - gFirstColumn;
    gToolSubState = 9;
    (insert ? gLyricInsertArmed : gLyricDeleteArmed) = 1;
    const char16_t* texts[] = {u"一", u"二", u"三", u"四", u"五", u"六"};
    for (int l = 0; l < 6; ++l) LyricTextOfLine(l) = texts[l];
}

void CopyOneVoice() {
    gEditColumn = 3;
    gBlockStartLine = 0;
    gBlockEndColumn = 8;
    gBlockEndLine = 0;
    gBlockCopyKind = 2;
    gEditCopy.Copyn2();
}

void CopyAllVoices() {
    gEditColumn = 10;
    gBlockStartLine = 0;
    gBlockEndColumn = 13;
    gBlockEndLine = 1;
    gBlockCopyKind = 1;
    gEditCopy.Copyn();
}

const std::vector<UndoRow>& Rows() {
    static const std::vector<UndoRow> rows{
        {"PasteOneVoice", [] { OneVoiceScore(); CopyOneVoice(); },
         [] {
             gEditColumn = 54;
             gEditLine = 1;  // runs into a system the score does not have yet
             BeginUndoStep();
             gEditCopy.Writen2();
         }},
        {"PasteAllVoices", [] { TwoVoiceScore(); CopyAllVoices(); },
         [] {
             gEditColumn = 55;
             gEditLine = 2;
             BeginUndoStep();
             gEditCopy.Writen();
         }},
        {"InsertSpaceInMeasure", [] { OneVoiceScore(); gInsertDeleteCount = 2; },
         [] { InsertSpaceInMeasure(4, 0); }},
        {"InsertSpaceAcrossMeasures", [] { OneVoiceScore(); gInsertDeleteCount = 3; },
         [] { InsertSpaceAcrossMeasures(4, 0); }},
        {"DeleteSpace", [] { OneVoiceScore(); gInsertDeleteCount = 2; }, [] { DeleteSpace(4, 0); }},
        {"InsertSpaceAllVoices", [] { TwoVoiceScore(); gInsertDeleteCount = 4; },
         [] { InsertSpaceAllVoices(5, 0); }},
        {"DeleteSpaceAllVoices", [] { TwoVoiceScore(); gInsertDeleteCount = 3; },
         [] { DeleteSpaceAllVoices(5, 0); }},
        {"InsertLyricLine", [] { LyricLineScore(true); }, [] { InsertSpaceAllVoices(3, 0); }},
        {"DeleteLyricLine", [] { LyricLineScore(false); }, [] { DeleteSpaceAllVoices(3, 0); }},
        {"AddBarlinesToEmptyRows", [] { OneVoiceScore(); }, [] { AddBarlinesToEmptyRows(); }},
        {"FillMeasuresWithRests",
         [] {
             OneVoiceScore();
             CompilePerformanceOrder = &CompilePlayOrder;  // as the program installs it
         },
         [] { FillMeasuresWithRests(); }},
        {"FillMeasuresWithRestsFillsAnEmptyMeasure",
         [] {
             OneVoiceScore();
             Bar(20, 0);  // an empty measure after the second: it takes a whole rest
             testworld::ResetEditing();
             CompilePerformanceOrder = &CompilePlayOrder;
         },
         [] { FillMeasuresWithRests(); }},
        {"ShiftStaffItemsUpOnPage",
         [] {
             ScoreBuilder().Voices(1).LastLine(3).Notation(kVoiceStaff, 5).Build();
             testworld::StaffNote(10, 0, 20, 12);
             testworld::StaffNote(12, 1, 30, 12);
             gPageTable[0].firstLine = 0;
             gPageTable[0].lastLine = 3;
             for (int l = 0; l <= 3; ++l) {
                 gShownLineToLine[l] = l;
                 gLineLayouts[l].page = 0;
             }
             testworld::ResetEditing();
         },
         [] { ShiftStaffItemsUpOnPage(0); }},
        {"TidyScore",
         [] {
             OneVoiceScore();
             gBarlineColumnThreshold = 18;
         },
         [] { TidyScore(); }},
        {"TidyScoreGrowsTheScore",
         [] {
             ScoreBuilder().Voices(1).LastLine(63).Build();
             Note(3, 0, 1);
             testworld::ResetEditing();
         },
         [] { TidyScore(); }},
        {"AddSystem",
         [] {
             OneVoiceScore();
             gSettingsFloats[kSettingLastLine] = 0;
             PutFinalBarlineOnSystem(0);
         },
         [] { Command3_Click(); }},
        {"RemoveSystem",
         [] {
             OneVoiceScore();
             gSettingsFloats[kSettingLastLine] = 2;
         },
         [] { Command2_Click(); }},
    };
    return rows;
}

class UndoCommandsTest : public AppTest, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        AppTest::SetUp();
        gSettingsFloats[kSettingUndoFloor] = 0;
        ResetUndoRings();
    }
    void TearDown() override {
        CompilePerformanceOrder = &CompilePerformanceOrderDefault;
        AppTest::TearDown();
    }
};

TEST_P(UndoCommandsTest, UndoAndRedoGiveBackTheScoreExactly) {
    const UndoRow& row = Rows()[GetParam()];
    row.setUp();
    const FullScore before = TakeFullScore();
    row.command();
    const FullScore after = TakeFullScore();
    ASSERT_NE(after, before) << "the command changed nothing";
    UndoStep();
    EXPECT_EQ(TakeFullScore(), before);
    RedoStep();
    EXPECT_EQ(TakeFullScore(), after);
}

INSTANTIATE_TEST_SUITE_P(Commands, UndoCommandsTest, ::testing::Range<size_t>(0, Rows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(Rows()[info.param].name);
                         });

}  // namespace
}  // namespace notarion
