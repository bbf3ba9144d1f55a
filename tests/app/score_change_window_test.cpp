// The real main window: a meter button sets the whole score's meter, which the score file
// keeps, so it is an unsaved change that a new score or an opened one asks about first.
#include "app/recent_files.h"
#include "main_window_fixture.h"
#include "model/measures.h"
#include "model/score_texts.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

class ScoreChangeWindowTest : public MainWindowTest {};

TEST_F(ScoreChangeWindowTest, AMeterButtonIsAnUnsavedChangeThatNewAndOpenAskAbout) {
    struct Case {
        int button;
        int numerator;    // the meter the button sets
        const char* menu; // the command that must ask before the score goes
    };
    const Case cases[] = {{88, 4, "opennew"}, {57, 3, "m12"}, {88, 4, "m12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " after button " + std::to_string(c.button));
        ASSERT_FALSE(gMeasureStates.empty());
        gMeasureStates[0].meterNumerator = c.numerator == 4 ? 3 : 4;  // the other meter
        gScoreModified = 0;
        const QString caption = form_->windowTitle();
        const int undoIndex = gUndoIndex, undoNewest = gUndoNewest;
        const bool undoEnabled = MenuEntry("undofh")->isEnabled();

        Click(c.button);
        SettleEventLoop();
        EXPECT_EQ(gMeasureStates[0].meterNumerator, c.numerator);
        EXPECT_EQ(gMeasureStates[0].meterDenominator, 4);
        EXPECT_EQ(gScoreModified, 1);
        // Nothing else: no undo step, and the caption stays as it was.
        EXPECT_EQ(gUndoIndex, undoIndex);
        EXPECT_EQ(gUndoNewest, undoNewest);
        EXPECT_EQ(MenuEntry("undofh")->isEnabled(), undoEnabled);
        EXPECT_EQ(form_->windowTitle(), caption);

        boxes.boxes.shown.clear();
        boxes.boxes.QueueAnswer(kAnswerCancel);
        QAction* command = MenuEntry(c.menu);
        ASSERT_NE(command, nullptr);
        command->trigger();
        SettleEventLoop();
        ASSERT_EQ(boxes.boxes.shown.size(), 1u) << "the save question";
        EXPECT_EQ(boxes.boxes.shown[0].text, gMsgFileModifiedSave);
        // Cancelled: the score and its new meter stay.
        EXPECT_EQ(gMeasureStates[0].meterNumerator, c.numerator);
        EXPECT_EQ(gScoreModified, 1);
    }
}

}  // namespace
}  // namespace notarion
