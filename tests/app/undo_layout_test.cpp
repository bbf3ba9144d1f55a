// Undoing a command that added systems lays the lines and pages out again: after the undo, the
// shown-line list, the line records' pages, the page table, the page scroll range and the status
// bar's page count are those that opening the saved undone score gives. Redo lays the added
// systems out again as the command did.
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/tool_commands.h"
#include "app_fixture.h"
#include "files/score_file.h"
#include "files/score_open.h"
#include "input/button_dispatch.h"
#include "input/page_click.h"
#include "input/tool_state.h"
#include "layout/systems.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "render/status_bar.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

struct PageLayout {
    int32_t lastLine = 0;
    int32_t lastPage = 0;
    std::vector<std::vector<int32_t>> pages;  // first and last shown line, line count
    std::vector<std::vector<int32_t>> lines;  // shown index, page, index in the page
    int32_t scrollMax = 0;
    std::u16string pageCount;
    bool operator==(const PageLayout&) const = default;
};

void PrintTo(const PageLayout& l, std::ostream* os) {
    *os << "last line " << l.lastLine << ", last page " << l.lastPage << ", scroll max " << l.scrollMax
        << ", pages:";
    for (const auto& p : l.pages) *os << " [" << p[0] << "-" << p[1] << " " << p[2] << "]";
    *os << "; lines (shown, page, index):";
    for (const auto& line : l.lines) *os << " " << line[0] << "/" << line[1] << "/" << line[2];
    *os << "; status " << QString::fromStdU16String(l.pageCount).toStdString();
}

PageLayout TakePageLayout() {
    RedrawCurrentPage(0);
    // Without a page picture the drawing stops before its end; the status bar is as a drawing
    // that reaches its end leaves it.
    RefreshStatusBar();
    PageLayout l;
    l.lastLine = ScoreLastLine();
    l.lastPage = gLastPageIndex;
    for (int32_t p = 0; p <= gLastPageIndex; ++p)
        l.pages.push_back({gPageTable[p].firstLine, gPageTable[p].lastLine, gPageTable[p].lineCount});
    for (int32_t line = 0; line <= l.lastLine; ++line)
        l.lines.push_back({gLineToShownLine[line], gLineLayouts[line].page, gLineLayouts[line].indexInPage});
    l.scrollMax = VScroll1.Max;
    l.pageCount = StatusBar1.Panels[6];
    return l;
}

class UndoLayoutTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "undo_layout";
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        AppTest::TearDown();
    }
    // A two-voice numbered score of `systems` systems, notes in both voices of the first and the
    // last system, final barlines at the end of the last, laid out on its pages.
    void Build(int systems) {
        ResetDocument();
        const int last = 2 * systems - 1;
        ScoreBuilder().Voices(2).LastLine(last).Notation(kVoiceJianpu).Build();
        for (int line : {0, 1, last - 1, last})
            for (int c = 5; c <= 8; ++c) Note(c, line, c - 4);
        Bar(gEndColumn - 1, last - 1, kCodeFinalBarline);
        Bar(gEndColumn - 1, last, kCodeFinalBarline);
        gClickOnlyInput = 1;
        gSlideInputMode = 0;
        ResetUndoRings();
        BuildShownLineList();
        ComputeLineHeights(0);
        RedrawCurrentPage(0);
        gScoreModified = 0;
    }
    // The score saved and opened again, as the open command opens it.
    PageLayout Reopened() {
        const std::u16string path = (folder / "undone.mjp").u16string();
        EXPECT_TRUE(WriteScoreFile(path, 0, ScoreLastLine(), false));
        boxes.boxes.QueueAnswer(kAnswerNo);  // keep the empty systems at the end
        EXPECT_TRUE(OpenScoreKeepingOpenOne(path));
        return TakePageLayout();
    }

public:  // the commands of the table write their files here and queue them for the dialog
    fs::path folder;
    ScopedFileDialogs dialogs;
};

TEST_F(UndoLayoutTest, UndoingGrowthLaysThePagesOutAsOpeningTheUndoneScore) {
    struct Case {
        const char* name;
        std::function<void(UndoLayoutTest&, int lastLine)> command;
    };
    const Case cases[] = {
        {"insert of whole rows in all voices",
         [](UndoLayoutTest&, int lastLine) {
             gInsertModeOn = 1;
             gInsertDeleteCount = gEndColumn - gFirstColumn;
             PressButton(44);
             for (int k = 0; k < 20; ++k) ClickCell(5, lastLine - 1, 23);
             gInsertModeOn = 0;
         }},
        {"paste in all voices past the last system",
         [](UndoLayoutTest&, int lastLine) {
             PressButton(33);
             ClickCell(5, lastLine - 1, 23);
             ClickCell(8, lastLine - 1, 23);
             for (int k = 0; k < 20; ++k) {
                 PressButton(64);
                 ClickCell(gEndColumn - 2, ScoreLastLine() - 1, 23);
             }
         }},
        {"ABC tune of 196 notes at the last system",
         [](UndoLayoutTest& test, int lastLine) {
             std::string tune = "X:1\nT:Long\nM:4/4\nL:1/4\nK:C\n";
             for (int n = 0; n < 196; ++n) tune += (n % 4 == 3) ? "C |" : "D ";
             const fs::path abc = test.folder / "long.jcx";
             WriteBytes(abc, tune);
             gCursorLine = gLineToShownLine[lastLine - 1];
             gCursorColumn = gFirstNoteColumn + 1;
             test.dialogs.dialogs.QueuePath(PathText(abc));
             RunToolCommand(u"guitar");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(30);
        const int lastLine = ScoreLastLine();
        const PageLayout before = TakePageLayout();
        c.command(*this, lastLine);
        ASSERT_GT(ScoreLastLine(), lastLine);
        const PageLayout grown = TakePageLayout();
        ASSERT_GT(grown.lastPage, before.lastPage) << "the command added a page";

        // Undo back to the score before the command, as the undo menu item does.
        for (int k = 0; k < 31 && ScoreLastLine() > lastLine; ++k) RunToolCommand(u"undofh");
        ASSERT_EQ(ScoreLastLine(), lastLine);
        const PageLayout undone = TakePageLayout();
        EXPECT_EQ(undone, before);
        // Redo lays the grown score out as the command did.
        for (int k = 0; k < 31 && ScoreLastLine() < grown.lastLine; ++k) RunToolCommand(u"redofh");
        EXPECT_EQ(TakePageLayout(), grown);
        for (int k = 0; k < 31 && ScoreLastLine() > lastLine; ++k) RunToolCommand(u"undofh");
        EXPECT_EQ(Reopened(), undone);
    }
}

}  // namespace
}  // namespace notarion
