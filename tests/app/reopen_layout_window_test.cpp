// Scores opened through the main window's open command keep the layout their files hold: a score
// made by the new-score wizard with a layout template, and a score of the oldest file version,
// whose rows the reader converts to the current row length. Saved and opened again, each shows
// the same page and is written with the same bytes.
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/file_commands.h"
#include "layout/layout_centre.h"
#include "main_window_fixture.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "platform/msgbox_qt.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(NOTARION_TEST_DIR) / ".." / "files" / "reopen_layout";

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether two files hold the same bytes; when not, the first line where they differ.
testing::AssertionResult SameBytes(const fs::path& a, const fs::path& b) {
    const std::string x = Bytes(a), y = Bytes(b);
    if (x == y) return testing::AssertionSuccess();
    std::istringstream xs(x), ys(y);
    std::string lx, ly;
    for (int n = 1;; ++n) {
        const bool hasX = static_cast<bool>(std::getline(xs, lx));
        const bool hasY = static_cast<bool>(std::getline(ys, ly));
        if (!hasX && !hasY) break;
        if (hasX != hasY || lx != ly)
            return testing::AssertionFailure() << "line " << n << ": " << (hasX ? lx : "(end)") << " | "
                                               << (hasY ? ly : "(end)");
    }
    return testing::AssertionFailure() << "the line ends differ";
}

// The fourth line of a score file of the current version: its committed layout record.
std::string LayoutRecord(const fs::path& file) {
    std::istringstream lines(Bytes(file));
    std::string line;
    for (int n = 0; n < 4; ++n) std::getline(lines, line);
    return line;
}

class ReopenLayoutWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        ResetSeZiWindow();
        MainWindowTest::TearDown();
    }
    void Menu(const char* name) {
        QAction* action = MenuEntry(name);
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
        SettleEventLoop();
    }
    // "调入旧曲" with the file chosen in its dialog.
    void Open(const fs::path& file) {
        dialogs.dialogs.QueuePath(fs::weakly_canonical(file).u16string());
        Menu("m12");
        ASSERT_EQ(gScoreFilePath, fs::weakly_canonical(file).u16string());
    }
    // "另存为" under the name typed in its dialog.
    void SaveAs(const fs::path& file) {
        dialogs.dialogs.QueuePath(file.u16string());
        Menu("CXWJ");
        ASSERT_TRUE(fs::exists(file)) << file;
        ASSERT_EQ(gScoreModified, 0);
    }
    static void ClickButton(QWidget* window, const char* name) {
        auto* button = window->findChild<QAbstractButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    ScopedFileDialogs dialogs;
};

// "开始新曲" with a staff preset and one of the wizard's templates, a title typed, OK; then a
// few notes on every row, so that the whole score is stored, and "另存为": the program's own
// file is the fixture. Opened through "调入旧曲", the fixture shows the page the new score
// showed, with the staff-line distance of its template, and is saved again byte for byte; the
// copy opens to the same page once more.
TEST_F(ReopenLayoutWindowTest, TemplateScoresKeepTheirNoteDistanceWhenOpenedAndSavedAgain) {
    struct Row {
        const char* button;   // the wizard's template button
        const char* preset;   // the wizard's voice preset
        const char* title;
        const char* fixture;
        int32_t noteDistance;  // the template's committed note distance (Y)
    };
    const Row rows[] = {
        {"Command3_3", "Option1_0", "Compact", "compact_template.mus", 52},  // 紧凑模板
        {"Command3_0", "Option1_1", "Large", "old_age_template.mus", 72},    // 老年模板
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fixture);
        gStartNotation = 5;
        static const Row* current = nullptr;
        current = &row;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            ClickButton(wizard, current->preset);
            ClickButton(wizard, current->button);
            auto* title = wizard->findChild<QLineEdit*>(QStringLiteral("Text4"));
            ASSERT_NE(title, nullptr);
            title->setFocus();
            title->end(false);
            QTest::keyClicks(title, QString::fromLatin1(current->title));
            ClickButton(wizard, "OKButton");
        });
        Menu("opennew");
        ASSERT_EQ(gSavedNoteSpacingY, row.noteDistance);
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int n = 0; n < 3; ++n) StaffNote(gFirstNoteColumn + 1 + n, line, 26 - n, 12);
        RedrawCurrentPage(0);
        SettleEventLoop();
        const QImage made = form_->PagePicture();
        const fs::path first = dataDir.Path() / row.fixture;
        ASSERT_NO_FATAL_FAILURE(SaveAs(first));
        ASSERT_TRUE(SameBytes(first, kFixtures / row.fixture)) << "the fixture is the file the program makes";

        ASSERT_NO_FATAL_FAILURE(Open(kFixtures / row.fixture));
        EXPECT_EQ(gSavedNoteSpacingY, row.noteDistance);
        EXPECT_EQ(gLineUnit, static_cast<float>(row.noteDistance));
        const QImage opened = form_->PagePicture();
        EXPECT_TRUE(opened == made) << "the page of the opened file is the one the new score showed";
        Shoot(*form_, row.fixture);
        const fs::path second = dataDir.Path() / (std::string("again_") + row.fixture);
        ASSERT_NO_FATAL_FAILURE(SaveAs(second));
        EXPECT_TRUE(SameBytes(second, kFixtures / row.fixture));

        ASSERT_NO_FATAL_FAILURE(Open(second));
        EXPECT_TRUE(form_->PagePicture() == opened);
    }
}

// A score of the oldest version, one voice with notes and barlines from column 3 to column 56 on
// its first row, opened through "调入旧曲" with the program's own message boxes: its rows are
// converted to rows that end at column 57, so that its notes fill one whole row. The page drawn
// while the question about the empty systems at the end stands is the page shown once it is
// answered. A save writes the end column 57, and the saved file opens to the same page.
TEST_F(ReopenLayoutWindowTest, AnOldScoreOpensInRowsOfTheCurrentLength) {
    // The program's own boxes, until the test ends however it ends.
    QtMessageBoxes shownBoxes;
    SetMessageBoxes(&shownBoxes);
    auto stop = std::make_shared<bool>(false);
    struct Restore {
        std::shared_ptr<bool> stop;
        ScriptedMessageBoxes* scripted;
        ~Restore() {
            *stop = true;
            SetMessageBoxes(scripted);
        }
    } restore{stop, &boxes.boxes};
    struct Seen {
        QImage whileAsked;
        int questions = 0;
        int32_t endColumnWhileAsked = 0;
    };
    static Seen seen;
    seen = Seen{};
    // Every box is answered as it shows: the question about the empty systems with "否" (keep
    // them), once the page under it is taken; a notice with its OK button; the offer of the save
    // to take the file's name as the title with "否".
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> self = poll;
    *poll = [stop, self, this] {
        if (*stop) return;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            if (box->windowTitle() == QString::fromStdU16String(gMsgExtraEmptyRows)) {
                ++seen.questions;
                seen.whileAsked = form_->PagePicture();
                seen.endColumnWhileAsked = gEndColumn;
                box->button(QMessageBox::No)->click();
            } else if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
                ok->click();
            } else {
                box->button(QMessageBox::No)->click();
            }
        }
        if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });

    const fs::path old = kFixtures / "notes_to_56.mjp";
    ASSERT_NO_FATAL_FAILURE(Open(old));
    SettleEventLoop();
    EXPECT_EQ(gEndColumn, 57);
    EXPECT_EQ(gSavedEndColumn, 57);
    EXPECT_EQ(GetItemAttr(56, 0, kSlotBarline, kAttrCode), kCodeBarline) << "the first row ends in its barline";
    EXPECT_EQ(seen.questions, 1);
    EXPECT_EQ(seen.endColumnWhileAsked, 57);
    const QImage opened = form_->PagePicture();
    EXPECT_TRUE(opened == seen.whileAsked) << "the page stays as it was drawn under the question";
    Shoot(*form_, "old_score_opened");

    const fs::path saved = dataDir.Path() / "notes_to_56_now.mjp";
    ASSERT_NO_FATAL_FAILURE(SaveAs(saved));
    EXPECT_EQ(LayoutRecord(saved).rfind("57,3,", 0), 0U) << LayoutRecord(saved);
    ASSERT_NO_FATAL_FAILURE(Open(saved));
    SettleEventLoop();
    EXPECT_EQ(gEndColumn, 57);
    EXPECT_TRUE(form_->PagePicture() == opened);
}

}  // namespace
}  // namespace notarion
