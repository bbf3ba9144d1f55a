// The Qt dialogs and the beep the application installs: each dialog is shown as the program shows
// it and answered here, as a user answers it, by accepting a name or by cancelling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "base/text.h"
#include "platform/beep.h"
#include "platform/beep_qt.h"
#include "platform/file_dialog.h"
#include "platform/file_dialog_qt.h"
#include "platform/qt_text.h"
#include "platform/save_dialog.h"
#include "platform/save_dialog_qt.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Waits in the dialog's own event loop for the file dialog it shows, then answers it. The
// answer runs once; `found` tells whether a dialog was seen at all.
class DialogAnswer {
public:
    explicit DialogAnswer(std::function<void(QFileDialog&)> answer) : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    bool found = false;

private:
    void Poll() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog == nullptr || !dialog->isVisible()) continue;
            // The dialog lists its folder on a thread of its own and then selects the name it
            // was given: a user answers once the folder shows, so does the test (for one more
            // round of events after the listing arrived).
            auto* model = dialog->findChild<QFileSystemModel*>();
            const bool listed = model != nullptr && model->rowCount(model->index(dialog->directory().absolutePath())) > 0;
            const bool wasListed = listed_;
            listed_ = listed;
            if (!(listed && wasListed) && ++polls_ <= 300) return;
            timer_.stop();
            found = true;
            answer_(*dialog);
            return;
        }
        // A dialog that never shows must not leave the test waiting: nothing to answer.
        if (++polls_ > 1000) timer_.stop();
    }
    std::function<void(QFileDialog&)> answer_;
    QTimer timer_;
    int polls_ = 0;
    bool listed_ = false;
};

// Accepts a name typed into the dialog's name box, as its OK button accepts it. Should the
// dialog stay open, it is closed, so that a failing test ends.
void AcceptName(QFileDialog& dialog, const QString& name) {
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QMetaObject::invokeMethod(&dialog, "accept");
    if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog did not take " << name.toStdString();
        dialog.reject();
    }
}

class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "qt-dialogs";
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "song.mjp") << "a score";
    }
    void TearDown() override { fs::remove_all(folder); }
    static QString QtPath(const fs::path& p) { return QtPathOfText(TextOfPath(p)); }
    fs::path folder;
};

TEST_F(QtDialogsTest, TheOpenDialogShowsTheRequestAndAnswersTheNameAccepted) {
    QtFileDialogs dialogs;
    FileDialogRequest request;
    request.title = u"打开乐曲";
    request.filter = u"乐曲文件|*.mjp;*.mus|所有文件|*.*";
    request.filterIndex = 2;
    request.fileName = TextOfPath(folder / "*.mjp");  // a pattern: no name proposed
    QString title, objectName, chosenFilter;
    QStringList filters;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptSave;
    DialogAnswer answer([&](QFileDialog& d) {
        title = d.windowTitle();
        objectName = d.objectName();
        filters = d.nameFilters();
        chosenFilter = d.selectedNameFilter();
        mode = d.fileMode();
        accept = d.acceptMode();
        AcceptName(d, QtPath(folder / "song.mjp"));
    });
    const std::optional<std::u16string> chosen = dialogs.ShowOpen(request);
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(title, QStringLiteral("打开乐曲"));
    EXPECT_EQ(objectName, QStringLiteral("CmDialog1"));
    EXPECT_EQ(filters, QStringList({QStringLiteral("乐曲文件 (*.mjp *.mus)"), QStringLiteral("所有文件 (*.*)")}));
    EXPECT_EQ(chosenFilter, QStringLiteral("所有文件 (*.*)"));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(accept, QFileDialog::AcceptOpen);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, TextOfPath(folder / "song.mjp"));
}

TEST_F(QtDialogsTest, ACancelledOpenOrSaveDialogAnswersNothing) {
    QtFileDialogs dialogs;
    FileDialogRequest request;
    request.title = u"存盘";
    request.filter = u"乐曲文件|*.mjp";
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        DialogAnswer answer([](QFileDialog& d) { d.reject(); });
        const std::optional<std::u16string> chosen = save ? dialogs.ShowSave(request) : dialogs.ShowOpen(request);
        EXPECT_TRUE(answer.found);
        EXPECT_FALSE(chosen.has_value());
    }
}

// A name typed without an extension takes the first one of the chosen filter; an existing file
// is answered without a question of the dialog's own (the commands ask theirs).
TEST_F(QtDialogsTest, TheSaveDialogProposesTheNameAndAddsTheFiltersExtension) {
    QtFileDialogs dialogs;
    FileDialogRequest request;
    request.title = u"另存为";
    request.filter = u"乐曲文件|*.mjp|MIDI文件|*.mid";
    request.filterIndex = 1;
    request.fileName = TextOfPath(folder / "song.mjp");
    struct Case {
        const char* typed;
        const char* answer;
    } cases[] = {{"tune", "tune.mjp"}, {"song.mjp", "song.mjp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QString proposed;
        bool confirms = true;
        QFileDialog::AcceptMode accept = QFileDialog::AcceptOpen;
        DialogAnswer answer([&](QFileDialog& d) {
            const QStringList selected = d.selectedFiles();
            proposed = selected.isEmpty() ? QString() : selected.front();
            confirms = !d.testOption(QFileDialog::DontConfirmOverwrite);
            accept = d.acceptMode();
            AcceptName(d, QString::fromUtf8(c.typed));
        });
        const std::optional<std::u16string> chosen = dialogs.ShowSave(request);
        ASSERT_TRUE(answer.found);
        EXPECT_EQ(proposed, QtPath(folder / "song.mjp"));
        EXPECT_FALSE(confirms);
        EXPECT_EQ(accept, QFileDialog::AcceptSave);
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, TextOfPath(folder / c.answer));
    }
}

TEST_F(QtDialogsTest, TheSaveFileDialogStartsAtThePathGivenAndAnswersTheNameAccepted) {
    QtSaveDialogs dialogs;
    QString title, directory;
    DialogAnswer answer([&](QFileDialog& d) {
        title = d.windowTitle();
        directory = d.directory().absolutePath();
        AcceptName(d, QStringLiteral("export.mid"));
    });
    const std::optional<fs::path> chosen =
        dialogs.AskSaveFile(u"轉換MIDI", folder / "song.mid", u"MIDI (*.mid)");
    ASSERT_TRUE(answer.found);
    EXPECT_EQ(title, QStringLiteral("轉換MIDI"));
    EXPECT_EQ(directory, QtPath(folder));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, folder / "export.mid");

    DialogAnswer cancel([](QFileDialog& d) { d.reject(); });
    EXPECT_FALSE(dialogs.AskSaveFile(u"轉換MIDI", folder / "song.mid", u"MIDI (*.mid)").has_value());
    EXPECT_TRUE(cancel.found);
}

// The system beep goes to the window system's beep once installed as the default sink; with a
// sink set over it (as tests set theirs), the default is not used.
TEST(QtBeepTest, TheInstalledBeepSoundsAndASinkSetOverItTakesTheBeeps) {
    QtBeep beep;
    SetDefaultBeepSink(&beep);
    SystemBeep();
    beep.Beep();
    {
        ScopedBeepRecorder recorded;
        SystemBeep();
        EXPECT_EQ(recorded.recorder.count, 1);
    }
    SetDefaultBeepSink(nullptr);
}

}  // namespace
}  // namespace notarion
