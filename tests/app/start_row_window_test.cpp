// The start-row box on the top tool bar of the real main window, typed into as a user types: it
// takes the number of every line of the score, from 1 to the last line's number, in one voice
// and in two; opening another score through "调入旧曲" or making one with "开始新曲" puts "1"
// back, and "减行" that takes the box's line away brings the number down to the new last line.
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>

#include "app/page_commands.h"
#include "files/score_file.h"
#include "model/settings.h"
#include "playback/playback_engine.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace {

class StartRowWindowTest : public ScoreFolderWindowTest {
protected:
    StartRowWindowTest() : ScoreFolderWindowTest("start_row") {}

    QLineEdit* Box() { return form_->findChild<QLineEdit*>(QStringLiteral("Text3")); }
    // The box cleared and `text` typed into it, as a user clicks into it and types.
    void Type(const QString& text) {
        QLineEdit* box = Box();
        ASSERT_NE(box, nullptr);
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &in);
        while (!box->text().isEmpty()) QTest::keyClick(box, Qt::Key_Backspace);
        box->end(false);
        QTest::keyClicks(box, text);
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &out);
        SettleEventLoop();
    }
    // A numbered score of `voices` voices and `systems` systems with a note in each line, saved
    // as `name` and opened through "调入旧曲".
    void OpenScore(int voices, int systems, const std::string& name) {
        ScoreBuilder().Voices(voices).Notation(kVoiceJianpu).LastLine(voices * systems - 1).Build();
        for (int line = 0; line < voices * systems; ++line) Note(gFirstNoteColumn, line, 1, 12);
        const std::filesystem::path file = folder / name;
        ASSERT_TRUE(WriteScoreFile(file.u16string(), 0, ScoreLastLine(), false));
        gScoreModified = 0;
        MenuOpen(file);
        ASSERT_EQ(gScoreFilePath, file.u16string()) << "opened";
        ASSERT_EQ(ScoreLastLine(), voices * systems - 1);
    }
};

TEST_F(StartRowWindowTest, TheBoxTakesEveryLineOfTheScore) {
    struct Case {
        int voices, systems;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {1, 3, "2", "2"}, {1, 3, "3", "3"}, {1, 3, "4", "3"}, {1, 3, "12", "3"},
        {2, 2, "3", "3"}, {2, 2, "4", "4"}, {2, 2, "5", "4"}, {2, 2, "1", "1"},
    };
    int opened = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.voices) + " voices, " + std::to_string(c.systems) + " systems, typed " + c.typed);
        ASSERT_NO_FATAL_FAILURE(OpenScore(c.voices, c.systems, "score" + std::to_string(++opened) + ".mjp"));
        ASSERT_NO_FATAL_FAILURE(Type(QString::fromLatin1(c.typed)));
        EXPECT_EQ(Box()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(gStartRow, std::stoi(c.shown)) << "a run starts at the line the box shows";
    }
}

TEST_F(StartRowWindowTest, AnotherScoreOrARemovedSystemChecksTheBoxAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenScore(1, 12, "long.mjp"));
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("11")));
    ASSERT_EQ(Box()->text(), QStringLiteral("11"));
    EXPECT_TRUE(SaveShot(*form_, "start_row_box.png"));
    ASSERT_NO_FATAL_FAILURE(OpenScore(1, 3, "short.mjp"));
    EXPECT_EQ(Box()->text(), QStringLiteral("1")) << "another score starts at its first line";
    EXPECT_EQ(gStartRow, 1);

    // The box names the last line; "减行" takes that line away (是 to its question).
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("3")));
    ASSERT_EQ(gStartRow, 3);
    auto* removeRow = form_->findChild<QPushButton*>(QStringLiteral("Command2"));
    ASSERT_NE(removeRow, nullptr);
    boxes.boxes.defaultAnswer = kAnswerYes;
    removeRow->click();
    SettleEventLoop();
    ASSERT_EQ(ScoreLastLine(), 1) << "the last system went";
    EXPECT_EQ(Box()->text(), QStringLiteral("2"));
    EXPECT_EQ(gStartRow, 2);
    EXPECT_EQ(RunStartRow(), 2);

    // A new score from the wizard ("开始新曲") starts at its first line too.
    ASSERT_NO_FATAL_FAILURE(Type(QStringLiteral("2")));
    ASSERT_EQ(gStartRow, 2);
    ASSERT_NO_FATAL_FAILURE(NewWizardScore(false));
    EXPECT_EQ(Box()->text(), QStringLiteral("1"));
    EXPECT_EQ(gStartRow, 1);
}

}  // namespace
}  // namespace notarion
