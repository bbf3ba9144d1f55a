// Click entry on the page of a new wizard score made after a saved score was opened through
// "调入旧曲": the new score starts in the combined input method, and a digit button clicked in it
// turns click entry on again, as in a fresh window, though the buttons were left in the click-entry
// state of the score before. A note clicked on any row then lands on that row with the clicked
// digit: not as a rest picked by the pointer's height, nor on the row of the combined method's input
// marker where the pointer did not move.
#include <QAbstractButton>
#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "files/score_file.h"
#include "main_window_fixture.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "platform/file_dialog.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class OpenThenNewClickWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "open_then_new_click";
        fs::remove_all(folder);
        fs::create_directories(folder);
        gScoreFilePath.clear();
        gScoreModified = 0;
        boxes.boxes.defaultAnswer = kAnswerNo;
    }
    void TearDown() override {
        fs::remove_all(folder);
        MainWindowTest::TearDown();
    }

    // A new numbered one-voice score from the wizard.
    void NewWizardScore() {
        ASSERT_NO_FATAL_FAILURE(NewPresetScore(0, false));
        gScoreModified = 0;
        Click(kQuarterNote);
    }

    // The lines of the score that hold a numbered note in `column`.
    static std::vector<int32_t> NoteLines(int32_t column) {
        std::vector<int32_t> lines;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            if (GetItemCode(column, line, kSlotMiddle, kAttrCode) == kCodeJianpuNote) lines.push_back(line);
        return lines;
    }

    // A quarter note clicked at a column of a line after the digit button `digit` (1 to 7): its
    // pitch is the digit's degree bit.
    void ClickNote(int32_t column, int32_t line, int digit) {
        Click(43 + digit);
        if (pointerMoves) MoveTo(At(column, line, kSlotMiddle));
        ClickCanvas(Qt::LeftButton, At(column, line, kSlotMiddle));
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
    bool pointerMoves = false;
};

// With the pointer moved onto each place before its click, as the user's pointer goes there, and
// with bare clicks.
class OpenThenNewClickByPointer : public OpenThenNewClickWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        OpenThenNewClickWindowTest::SetUp();
        pointerMoves = GetParam();
    }
};

TEST_P(OpenThenNewClickByPointer, ANoteClickedInANewScoreAfterAnOpenLandsOnItsRowWithTheClickedDigit) {
    ASSERT_NO_FATAL_FAILURE(NewWizardScore());
    const int32_t column = gFirstNoteColumn + 1;
    // Digits the second score's clicks do not use, so that each of those is a button the toolbar
    // does not show pressed.
    ClickNote(column, 0, 6);
    ClickNote(column, 1, 7);
    ASSERT_EQ(NoteLines(column), (std::vector<int32_t>{0, 1})) << "the first wizard score";
    // Saved as a score of two rows and opened again through the open command.
    const fs::path file = folder / "two_rows.mjp";
    ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, 1, false));
    dialogs.dialogs.QueuePath(file.u16string());
    MenuEntry("m12")->trigger();
    SettleEventLoop();
    ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
    ASSERT_EQ(ScoreLastLine(), 1) << "two rows";

    ASSERT_NO_FATAL_FAILURE(NewWizardScore());
    ASSERT_GT(ScoreLastLine(), 2);
    ASSERT_TRUE(NoteLines(column).empty()) << "the new score is empty";
    for (int32_t line : {1, 2, 0}) {
        ClickNote(column, line, line + 1);
        EXPECT_EQ(GetItemCode(column, line, kSlotMiddle, kAttrCode), kCodeJianpuNote) << "the note clicked on line " << line;
        EXPECT_EQ(GetItemAttr(column, line, kSlotMiddle, kAttrPitch), 1 << line) << "the digit clicked for line " << line;
    }
    EXPECT_EQ(NoteLines(column), (std::vector<int32_t>{0, 1, 2})) << "each click on its own row";
}

INSTANTIATE_TEST_SUITE_P(Pointer, OpenThenNewClickByPointer, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Moved" : "Still"; });

}  // namespace
}  // namespace notarion
