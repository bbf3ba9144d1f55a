// What the program installs at start-up, run in the real main window: the application title on
// message boxes without a title, the font of the text box Text1(0) in each script, the default
// button of a Yes/No/Cancel question, and the two forms of the MIDI file commands.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include "app/application.h"
#include "app/language_switch.h"
#include "app/midi_file_services.h"
#include "app/recent_files.h"
#include "main_window_fixture.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "platform/msgbox_qt.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

class InstalledWindowsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        savedProductTexts_ = SetProductTexts;
        InstallApplicationTitle();
        gScoreModified = 0;
    }
    void TearDown() override {
        SetMessageBoxes(&boxes.boxes);
        SetDefaultAppTitlePort(nullptr);
        SetApplicationTitle({});
        SetProductTexts = savedProductTexts_;
        gLanguage = 0;
        SetProductTexts();
        ApplyGlobalTexts();
        MainWindowTest::TearDown();
    }
    // The boxes the program shows, in place of the test's script, until the test ends.
    void UseQtBoxes() { SetMessageBoxes(&qtBoxes_); }
    // Switches the interface to a script as its menu entry does; the new score that the switch
    // starts opens the wizard, which the user closes.
    void SwitchTo(int language) {
        gScoreModified = 0;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) { wizard->close(); });
        if (language == 0) jtzw_Click();
        else ftzw_Click();
        ASSERT_EQ(gLanguage, language);
    }
    // Runs `step` on the next message box once it is shown; the caller then raises it.
    static void WhenBox(std::function<void(QMessageBox*)> step) {
        auto tries = std::make_shared<int>(0);
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = poll;
        *poll = [step, tries, self] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                step(box);
                return;
            }
            if (++*tries > 1000) {
                ADD_FAILURE() << "no message box showed";
                return;
            }
            if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
    }

    QtMessageBoxes qtBoxes_;

private:
    void (*savedProductTexts_)() = nullptr;
};

// Each script's product title captions the boxes asked for without a title; a box with a title
// of its own keeps it.
TEST_F(InstalledWindowsTest, AnUntitledBoxShowsTheApplicationTitleOfTheScript) {
    struct Case {
        int language;
        const char16_t* title;
    };
    const Case cases[] = {{1, u"Notarion 簡線譜 7.2"}, {0, u"Notarion 简线谱 7.2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        SwitchTo(c.language);
        UseQtBoxes();
        QString untitled;
        WhenBox([&](QMessageBox* box) {
            untitled = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        ShowMessage(u"没有标题的提示");
        EXPECT_EQ(untitled, QString::fromStdU16String(c.title));
        QString titled;
        WhenBox([&](QMessageBox* box) {
            titled = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        ShowMessage(u"有标题的提示", u"保存文件信息");
        EXPECT_EQ(titled, QStringLiteral("保存文件信息"));
        SetMessageBoxes(&boxes.boxes);
    }
}

// The text box Text1(0) takes the interface font of the script at size 9 after each switch.
TEST_F(InstalledWindowsTest, TheTextBoxTakesTheFontOfEachScript) {
    auto* box = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_0"));
    ASSERT_NE(box, nullptr);
    const QFont design = box->font();
    for (int language : {1, 0, 1}) {
        SCOPED_TRACE(language);
        SwitchTo(language);
        const std::u16string face = language == 1 ? gDefaultFontName : SubstituteFontFace(u"宋體");
        ASSERT_FALSE(face.empty());
        EXPECT_EQ(box->font().family(), QString::fromStdU16String(face));
        EXPECT_EQ(box->font().pointSizeF(), 9.0);
    }
    EXPECT_NE(box->font(), design);
}

// Enter on a Yes/No/Cancel question answers Cancel, and the box shows the exclamation icon.
TEST_F(InstalledWindowsTest, EnterOnAYesNoCancelQuestionAnswersCancel) {
    UseQtBoxes();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenBox([&](QMessageBox* box) {
        icon = box->icon();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_EQ(AskYesNoCancel(u"选“是”保存为GIF格式,选“否”保存为BMP格式", u"保存格式选择"), kAnswerCancel);
    EXPECT_EQ(icon, QMessageBox::Warning);
    // The save question of the file commands asks the same way.
    gScoreModified = 1;
    WhenBox([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(AskSaveIfModified(), kAnswerCancel);
}

// The MIDI import shows the options form the program installs: a meter chosen there is the
// meter of the imported score.
TEST_F(InstalledWindowsTest, TheMidiImportAsksThroughTheInstalledOptionsForm) {
    InstallMidiFileServices();
    InstallMidiFileWindows();
    ScopedFileDialogs dialogs;
    const std::filesystem::path file =
        std::filesystem::path(NOTARION_TEST_DIR) / ".." / "midi" / "corpus" / "good_two_tracks.mid";
    ASSERT_TRUE(std::filesystem::exists(file));
    for (int meterItem : {-1, 1}) {
        SCOPED_TRACE(meterItem);
        gScoreModified = 0;
        dialogs.dialogs.QueuePath(file.u16string());
        bool shown = false;
        WhenModal(QStringLiteral("选择midi特性"), [&](QWidget* form) {
            shown = true;
            if (meterItem >= 0) {
                auto* meter = form->findChild<QComboBox*>(QStringLiteral("Combo2"));
                ASSERT_NE(meter, nullptr);
                ASSERT_GT(meter->count(), meterItem);
                EXPECT_EQ(meter->itemText(meterItem), QStringLiteral("3/4"));
                emit meter->activated(meterItem);
            }
            form->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        QAction* entry = MenuEntry("调入MIDI");
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_TRUE(shown);
        if (meterItem >= 0) EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 3.0f);
        else EXPECT_EQ(gSettingsFloats[kSettingMeterNumerator], 4.0f);
    }
}

// The export texts form opens the stereo-pan form the program installs: a pan moved there and
// confirmed is the voice's pan, and cancelling the export keeps it.
TEST_F(InstalledWindowsTest, TheMidiExportOpensTheInstalledStereoPanForm) {
    InstallMidiFileWindows();
    gSettingsFloats[kSettingVoicePanFirst] = 64;
    bool panShown = false;
    WhenModal(QStringLiteral("Formbanquan"), [&](QWidget* texts) {
        WhenModal(QStringLiteral("Form3"), [&](QWidget* pan) {
            panShown = true;
            auto* slider = pan->findChild<QScrollBar*>(QStringLiteral("HScroll1_0"));
            ASSERT_NE(slider, nullptr);
            EXPECT_TRUE(slider->isEnabled());
            EXPECT_EQ(slider->value(), 64);
            slider->setValue(20);
            pan->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        });
        texts->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
        texts->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    });
    QAction* entry = MenuEntry("zhmidi");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(panShown);
    EXPECT_EQ(gSettingsFloats[kSettingVoicePanFirst], 20.0f);
}

}  // namespace
}  // namespace notarion
