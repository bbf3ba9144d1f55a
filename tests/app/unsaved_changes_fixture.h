#pragma once
// The real main window over a copy of a score file opened through "调入旧曲", for the tests of
// what closing the program asks: menu entries and windows driven as the user drives them, the
// question "退出系统" asks, and the bytes a save writes and the file holds.
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "base/codec.h"
#include "files/score_file.h"
#include "main_window_fixture.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

// The fixture opened by every test: one numbered voice of eight lines, line spacing 1440, with a
// title, a composer and no lyricist, in score style one (zoom 1, note height 60).
inline constexpr char kUnsavedChangesFixture[] = "one_voice.mjp";

class UnsavedWindowChangeTest : public MainWindowTest {
public:
    using MainWindowTest::Commit;
    using MainWindowTest::WhenModal;
    void SetUp() override {
        MainWindowTest::SetUp();
        InstallMidiFileWindows();
        folder = dataDir.Path() / "scores";
        std::filesystem::create_directories(folder);
        file = folder / "score.mjp";
        std::filesystem::copy_file(std::filesystem::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / kUnsavedChangesFixture, file);
        original = FileBytes(file);
        // The reader's offer to remove the empty rows at the score's end is taken, as the
        // message boxes answer a question by default.
        dialogs.dialogs.QueuePath(file.u16string());
        Menu("m12");  // "调入旧曲"
        ASSERT_EQ(gScoreFilePath, file.u16string());
        ASSERT_EQ(gScoreModified, 0);
        boxes.boxes.shown.clear();
    }
    void TearDown() override {
        gSettingsFloats[kSettingExiting] = 0.0f;
        MainWindowTest::TearDown();
    }

    // The cases' steps choose menu entries from outside the fixture.
    using MainWindowTest::Menu;
    template <class W>
    static W* Child(QWidget* window, const QString& name) {
        W* widget = window->findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    static void Press(QWidget* window, const QString& button) {
        auto* b = Child<QPushButton>(window, button);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        SettleEventLoop();
    }
    // Replaces what a box holds by typed text.
    static void Type(QWidget* window, const QString& box, const QString& text) {
        auto* edit = Child<QLineEdit>(window, box);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // The layout centre as its menu entry opens it; `steps` runs in it, then its close box.
    void InLayoutCentre(const std::function<void(QWidget*)>& steps) {
        bool shown = false;
        WhenModal(QStringLiteral("SeZiWindow"), [&](QWidget* window) {
            shown = true;
            steps(window);
            window->close();
        });
        Menu("dysz");  // "页面设置"
        EXPECT_TRUE(shown);
    }
    // The voice settings window, which the menu shows beside a hidden main window.
    void InVoiceSettings(const std::function<void(QWidget*)>& steps) {
        Menu("xsbsz");  // "设置各声部音色力度节拍等"
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("OpenDlg") && w->isVisible()) window = w;
        ASSERT_NE(window, nullptr) << "the voice settings window shows";
        steps(window);
        Press(window, QStringLiteral("Command1"));  // "返回主系统"
        ASSERT_TRUE(form_->isVisible());
    }
    // The row-properties dialog of the page's second row, opened by the handle beside it.
    void InRowProperties(const std::function<void(QWidget*)>& steps) {
        PlaceRowControls();
        SettleEventLoop();
        auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_1"));
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->isVisible());
        bool shown = false;
        WhenModal(QString::fromUtf8("行设置Dialog"), [&](QWidget* dialog) {
            shown = true;
            steps(dialog);
            QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("Command2")), Qt::LeftButton);
        });
        QTest::mouseClick(handle, Qt::LeftButton);
        SettleEventLoop();
        EXPECT_TRUE(shown);
    }
    // The MIDI export texts form of "转换成MIDI文件"; `steps` ends it with one of its buttons. The
    // export's save dialog that follows its OK is cancelled.
    void InMidiExport(const std::function<void(QWidget*)>& steps) {
        bool shown = false;
        WhenModal(QStringLiteral("Formbanquan"), [&](QWidget* form) {
            shown = true;
            steps(form);
        });
        Menu("zhmidi");
        EXPECT_TRUE(shown);
    }
    // The stereo-pan form the export form's button opens; the export is then cancelled.
    void InPans(const std::function<void(QWidget*)>& steps) {
        InMidiExport([&](QWidget* form) {
            WhenModal(QStringLiteral("Form3"), [&](QWidget* pans) { steps(pans); });
            QTest::mouseClick(Child<QPushButton>(form, QStringLiteral("Command3")), Qt::LeftButton);
            QTest::mouseClick(Child<QPushButton>(form, QStringLiteral("Command2")), Qt::LeftButton);
        });
    }

    // "退出系统": the question the close asked (empty when none); `answer` answers it.
    std::vector<std::u16string> CloseProgram(int answer) {
        boxes.boxes.shown.clear();
        boxes.boxes.QueueAnswer(answer);
        QAction* exit = MenuEntry("m16");
        EXPECT_NE(exit, nullptr);
        if (exit != nullptr) exit->trigger();
        SettleEventLoop();
        EXPECT_FALSE(form_->isVisible()) << "the program closed";
        std::vector<std::u16string> asked;
        for (const auto& box : boxes.boxes.shown) asked.push_back(box.text);
        return asked;
    }
    // The bytes a save of the open score writes.
    static std::string SaveBytes() {
        return EncodeGb18030(ScoreFileText(gScoreFilePath, 0, ScoreLastLine(), false));
    }

    ScopedFileDialogs dialogs;
    std::filesystem::path folder, file;
    std::string original;
};

}  // namespace notarion
