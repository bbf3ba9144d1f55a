// Commands that open an undo step of their own and find nothing to change leave undo and redo as
// they were: undo takes back the edits before them, redo gives back the edits undone before them,
// and the undo button stays enabled. "增行" where the new system needs nothing written is one undo
// step that gives the score its length back, and undo goes on to the edits before it.
#include <QString>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/page_commands.h"
#include "app/tool_commands.h"
#include "app_fixture.h"
#include "files/score_file.h"
#include "input/button_dispatch.h"
#include "input/page_click.h"
#include "input/tool_state.h"
#include "keyboard/style_apply.h"
#include "layout/systems.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/msgbox.h"

namespace notarion {
namespace {

constexpr int kDoTool = 44;      // the numbered note "1"
constexpr int kEraserTool = 38;

class UndoEmptyStepTest : public AppTest {
protected:
    // A numbered score of `voices` voices and `systems` systems, a barline at the end of every
    // line, no final barline, laid out on its pages, with empty undo rings.
    void Build(int voices, int systems) {
        testworld::ResetAppWorld();
        const int last = voices * systems - 1;
        ScoreBuilder().Voices(voices).LastLine(last).Notation(kVoiceJianpu).Build();
        for (int line = 0; line <= last; ++line) Bar(gEndColumn - 1, line);
        testworld::ResetEditing();
        gClickOnlyInput = 1;
        gSlideInputMode = 0;
    }
    void StartEditing() {
        gSettingsFloats[kSettingUndoFloor] = 0;
        ResetUndoRings();
        BuildShownLineList();
        ComputeLineHeights(0);
        RedrawCurrentPage(0);
    }
    // A note clicked in with the tool "1", one undo step.
    static void ClickNote(int column, int line) {
        PressButton(kDoTool);
        ASSERT_TRUE(ClickCell(column, line, kSlotMiddle));
    }
    static std::u16string ScoreText() { return ScoreFileText(u"x.mjp", 0, ScoreLastLine(), false); }
    // The score is `expected`; else the first line where the two part.
    static ::testing::AssertionResult ScoreIs(const std::u16string& expected) {
        const std::u16string got = ScoreText();
        if (got == expected) return ::testing::AssertionSuccess();
        size_t at = 0;
        while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
        const size_t from = at == 0 ? 0 : expected.rfind(u'\n', at - 1) + 1;
        const auto line = [from](const std::u16string& text) {
            const std::u16string rest = text.substr(std::min(from, text.size()));
            return QString::fromStdU16String(rest.substr(0, rest.find(u'\r'))).toStdString();
        };
        return ::testing::AssertionFailure() << "the scores part at the line\n  got      " << line(got)
                                             << "\n  expected " << line(expected);
    }
    // Undo and redo as the menu runs them.
    static void Undo() { RunToolCommand(u"undofh"); }
    static void Redo() { RunToolCommand(u"redofh"); }
    static bool UndoEnabled() { return ToolbarButtonEnabled(u"a69"); }
    static bool RedoEnabled() { return ToolbarButtonEnabled(u"a70"); }
};

// In a numbered score without a final barline whose next system's lines kept their barlines
// (the systems "减少行数" removed leave their cells), "增行" writes nothing: its step still holds
// the last line, so undo takes the system back and then the note clicked in before it.
TEST_F(UndoEmptyStepTest, AddSystemOverKeptBarlinesIsUndoneAndUndoGoesOnToTheEditBefore) {
    Build(2, 1);
    Bar(gEndColumn - 1, 2);  // the next system's lines, past the last line
    Bar(gEndColumn - 1, 3);
    StartEditing();
    const std::u16string before = ScoreText();
    ClickNote(10, 0);
    const std::u16string edited = ScoreText();
    ASSERT_NE(edited, before);
    Command3_Click();
    ASSERT_EQ(ScoreLastLine(), 3);
    const std::u16string added = ScoreText();
    EXPECT_TRUE(UndoEnabled());
    Undo();
    EXPECT_EQ(ScoreLastLine(), 1);
    EXPECT_TRUE(ScoreIs(edited));
    EXPECT_TRUE(UndoEnabled());
    Undo();
    EXPECT_TRUE(ScoreIs(before));
    Redo();
    Redo();
    EXPECT_EQ(ScoreLastLine(), 3);
    EXPECT_TRUE(ScoreIs(added));
}

struct NothingToChange {
    const char* name;
    std::function<void()> command;  // the command, changing nothing
};

const std::vector<NothingToChange>& Commands() {
    static const std::vector<NothingToChange> rows{
        {"清除声部音符 with no note left in the voice",
         [] { 清除声部音符(0); }},
        {"块删除 of a block whose cells lost their marks",
         [] {
             gBlockMarked = 1;
             RunToolCommand(u"kusjcu");
         }},
        {"减行 of the only system", [] { Command2_Click(); }},
        {"减少行数 without an empty system at the end",
         [] { StatusBarPanelClick(u"TOTALPAGE"); }},
        {"an eraser click on an empty line",
         [] {
             PressButton(kEraserTool);
             ClickCell(20, 0, kSlotMiddle);
         }},
    };
    return rows;
}

// Two notes clicked into the third voice, the second undone; then the command: it changes
// nothing, redo still gives back the second note, and undo takes back both notes.
TEST_F(UndoEmptyStepTest, CommandsThatChangeNothingLeaveUndoAndRedoAsTheyWere) {
    for (const NothingToChange& row : Commands()) {
        SCOPED_TRACE(row.name);
        Build(3, 1);
        StartEditing();
        const std::u16string before = ScoreText();
        ClickNote(10, 2);
        const std::u16string first = ScoreText();
        ClickNote(14, 2);
        const std::u16string second = ScoreText();
        ASSERT_NE(first, before);
        ASSERT_NE(second, first);
        Undo();
        ASSERT_TRUE(ScoreIs(first));
        row.command();  // every question answered yes
        ASSERT_TRUE(ScoreIs(first)) << "the command changed the score";
        EXPECT_TRUE(UndoEnabled());
        EXPECT_TRUE(RedoEnabled());
        Redo();
        EXPECT_TRUE(ScoreIs(second));
        Undo();
        Undo();
        EXPECT_TRUE(ScoreIs(before));
        EXPECT_FALSE(UndoEnabled());
    }
}

}  // namespace
}  // namespace notarion
