// The new-score wizard shown from the real main window: "调入模板" reads a chosen template file
// through the layout centre's own button,
// and "设定音色及节拍" leaves the wizard waiting behind the voice settings window, which brings it
// back when it closes.
#include <QLineEdit>
#include <QPushButton>

#include "app/file_commands.h"
#include "app/new_score_wizard_qt.h"
#include "app/recent_files.h"
#include "files/layout_templates.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "main_window_fixture.h"
#include "platform/file_dialog.h"
#include "playback/voice_settings_dialog.h"
#include "playback/voice_settings_dialog_qt.h"
#include "base/numeric.h"
#include "model/score_helpers.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "support/builtin_templates.h"

namespace notarion {
namespace {

// Runs the wizard as a modal window over the real main window. The layout centre, SeZiWindow, is
// global and is reset after each test so that its boxes do not carry over to the next.
class NewScoreWizardWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        ResetSeZiWindow();
        MainWindowTest::TearDown();
    }
    // Gives the layout a known line spacing by way of the layout centre. The box is set after
    // Form_Load, so loading cannot replace the value, and the applied result is read back from
    // gSavedLineSpacing.
    static void ApplyLineSpacing(const char16_t* spacing) {
        SeZiWindow.Form_Load();
        SeZiWindow.SetText3(kBoxLineSpacing, spacing);
        SeZiWindow.LayoutChanged = 0;
        ASSERT_TRUE(ApplyLayoutCentre());
    }
    static void ClickButton(QWidget* window, const char* name) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(NewScoreWizardWindowTest, LoadTemplateAsksForAFileAndReadsItsLayout) {
    ScopedFileDialogs files;
    ResetSeZiWindow();
    // The template is saved with spacing 1300 and the layout then moved to 1500. So 1500 later
    // means nothing was read, and 1300 can only have come from the file.
    ApplyLineSpacing(u"1300");
    const std::u16string path = PathText(dataDir.Path() / "mine.mmb");
    ASSERT_TRUE(SaveLayoutTemplate(path));
    ApplyLineSpacing(u"1500");
    const std::u16string bad = PathText(dataDir.Path() / "missing.mmb");
    // The answers are used in order, one for each of the three clicks on Command3_6 below.
    files.dialogs.QueuePath(std::nullopt);  // cancelled
    files.dialogs.QueuePath(bad);           // cannot be read
    files.dialogs.QueuePath(path);
    struct Seen {
        int32_t spacingAfterCancel = 0, spacingAfterBad = 0, spacingAfterRead = 0;
        std::u16string recentAfterBad, recentAfterRead;
        int32_t modifiedAfterRead = -1;
        bool wizardBack = false;
    };
    // Static because the handler captures nothing. It is cleared here and checked after the wizard
    // has closed.
    static Seen seen;
    seen = Seen{};
    // The handler has to be registered before ShowNewScoreWizardModal, which does not return while
    // the wizard is open. For the same reason the handler ends by pressing OK.
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        // A known entry in the recent list, so that a failed read can be seen to leave it alone,
        // while a successful one puts the template's path in its place.
        gRecentFiles[1] = u"earlier.mjp";
        ClickButton(wizard, "Command3_6");
        seen.spacingAfterCancel = gSavedLineSpacing;
        ClickButton(wizard, "Command3_6");
        seen.spacingAfterBad = gSavedLineSpacing;
        seen.recentAfterBad = gRecentFiles[1];
        gScoreModified = 1;
        ClickButton(wizard, "Command3_6");
        seen.spacingAfterRead = gSavedLineSpacing;
        seen.recentAfterRead = gRecentFiles[1];
        seen.modifiedAfterRead = gScoreModified;
        seen.wizardBack = wizard->isVisible();
        ClickButton(wizard, "OKButton");
    });
    ShowNewScoreWizardModal();
    // One dialog for each click, with the cancelled and the unreadable choice counted too.
    ASSERT_EQ(files.dialogs.shown.size(), 3U);
    const FileDialogRequest& asked = files.dialogs.shown[0].request;
    EXPECT_EQ(files.dialogs.shown[0].kind, ScriptedFileDialogs::Kind::Open);
    EXPECT_EQ(asked.title, u"调入模板");
    // The file name box and the filter list the same four extensions in a different order, and
    // both are compared exactly as written.
    EXPECT_EQ(asked.fileName, u"*.mmb;*.mus;*.mjp;*.mjw");
    EXPECT_EQ(asked.filterIndex, 1);
    const auto filters = SplitDialogFilter(asked.filter);
    ASSERT_EQ(filters.size(), 2U);
    EXPECT_EQ(filters[0].first, u"模板文件(*.mmb,*.mjp;*.mus;*.mjw)");
    EXPECT_EQ(filters[0].second, u"*.mmb;*.mjp;*.mus;*.mjw");
    EXPECT_EQ(filters[1].first, u"AllFiles(*.*)");
    EXPECT_EQ(seen.spacingAfterCancel, 1500);
    EXPECT_EQ(seen.spacingAfterBad, 1500);
    EXPECT_EQ(seen.recentAfterBad, u"earlier.mjp");
    EXPECT_EQ(seen.spacingAfterRead, 1300);
    EXPECT_EQ(seen.recentAfterRead, path);
    EXPECT_EQ(seen.modifiedAfterRead, 1) << "a layout read leaves the modified mark as it was";
    EXPECT_TRUE(seen.wizardBack);
}

// The wizard's four template buttons read the program's template files: each changes the layout
// to its own while the wizard waits, and the wizard comes back.
TEST_F(NewScoreWizardWindowTest, BuiltInTemplateButtonsChangeTheLayout) {
    using Row = testworld::BuiltInTemplateButton;
    for (const Row& row : testworld::kBuiltInTemplateButtons) {
        SCOPED_TRACE(row.button);
        ResetSeZiWindow();
        // Each button starts from spacing 1700 and arc style 1, so that a row is never measured
        // against the layout the row before it left behind.
        ApplyLineSpacing(u"1700");
        gArcStyle = 1;
        struct Seen {
            int32_t lineSpacing = 0, notesPerRow = 0, arcStyle = -1;
            bool wizardBack = false;
        };
        static Seen seen;
        // The static is initialised once only, so it is cleared on every pass; otherwise a handler
        // that never ran would leave the last row's values to be checked.
        seen = Seen{};
        static const Row* current = nullptr;
        // Hands the row to the handler, which captures nothing and so cannot see the loop
        // variable.
        current = &row;
        WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
            ClickButton(wizard, current->button);
            // Read before OK is pressed, which shows that the template takes effect on the button
            // and not when the wizard finishes.
            seen.lineSpacing = gSavedLineSpacing;
            seen.notesPerRow = gSavedNotesPerRow;
            seen.arcStyle = gArcStyle;
            seen.wizardBack = wizard->isVisible();
            ClickButton(wizard, "OKButton");
        });
        ShowNewScoreWizardModal();
        EXPECT_EQ(seen.lineSpacing, row.lineSpacing);
        EXPECT_EQ(seen.notesPerRow, row.notesPerRow);
        EXPECT_EQ(seen.arcStyle, row.arcStyle);
        EXPECT_TRUE(seen.wizardBack);
    }
    // Puts the global arc style back to 0 after the loop has changed it.
    gArcStyle = 0;
}

TEST_F(NewScoreWizardWindowTest, VoiceSettingsBringTheWaitingWizardBackWhenTheyClose) {
    struct Seen {
        bool wizardHidden = false, settingsShown = false, waiting = false, mainHidden = false;
        bool wizardBack = false, mainBack = false, settingsGone = false;
    };
    static Seen seen;
    seen = Seen{};
    static QWidget* mainWindow = nullptr;
    mainWindow = form_;
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        // The click returns while the settings window is still open, so the lines after it can
        // look at both windows from inside the same handler.
        ClickButton(wizard, "Command1");
        seen.wizardHidden = !wizard->isVisible();
        seen.settingsShown = VoiceSettingsForm().isVisible();
        seen.waiting = gWizardAwaitsVoiceSettings == 1;
        seen.mainHidden = !mainWindow->isVisible();
        // Closing the settings brings back the wizard and the main window before close() returns;
        // the next lines check this without running any events in between.
        VoiceSettingsForm().close();
        seen.settingsGone = !VoiceSettingsForm().isVisible();
        seen.wizardBack = wizard->isVisible();
        seen.mainBack = mainWindow->isVisible();
        ClickButton(wizard, "OKButton");
    });
    ShowNewScoreWizardModal();
    EXPECT_TRUE(seen.wizardHidden);
    EXPECT_TRUE(seen.settingsShown);
    EXPECT_TRUE(seen.waiting);
    EXPECT_TRUE(seen.mainHidden);
    EXPECT_TRUE(seen.settingsGone);
    EXPECT_TRUE(seen.wizardBack);
    EXPECT_TRUE(seen.mainBack);
    EXPECT_EQ(gWizardAwaitsVoiceSettings, 0);
}

// The user's way through the wizard: the window events run between the steps, so the wizard's
// own modal loop is what brings it back (hiding a modal dialog ends that loop).
TEST_F(NewScoreWizardWindowTest, WizardComesBackAfterTheVoiceSettingsWithWhatWasTyped) {
    struct Seen {
        bool settingsShown = false, wizardBack = false, okClicked = false;
        QString titleBack;
    };
    static Seen seen;
    seen = Seen{};
    WhenModal(QStringLiteral("向导"), [](QWidget* wizard) {
        auto* title = wizard->findChild<QLineEdit*>(QStringLiteral("Text4"));
        auto* lyricist = wizard->findChild<QLineEdit*>(QStringLiteral("Text2"));
        auto* composer = wizard->findChild<QLineEdit*>(QStringLiteral("Text1"));
        ASSERT_TRUE(title && lyricist && composer);
        // The title loses its label before typing, while the two boxes below keep theirs and get
        // text behind it. That is why the title ends as 茉莉花 alone but the lyricist as 作词:甲.
        title->clear();
        Commit(title, QStringLiteral("茉莉花"));
        lyricist->end(false);
        Commit(lyricist, QStringLiteral("甲"));
        composer->end(false);
        Commit(composer, QStringLiteral("乙"));
        ClickButton(wizard, "Command1");
        // Runs from the event loop once this handler has returned, so window events are processed
        // between opening the settings and closing them.
        QTimer::singleShot(20, [] {
            seen.settingsShown = VoiceSettingsForm().isVisible();
            VoiceSettingsForm().close();
            // Registered only after the settings have closed, so it meets the wizard on its return
            // and not the one this handler started from.
            WhenModal(QStringLiteral("向导"), [](QWidget* back) {
                seen.wizardBack = true;
                seen.titleBack = back->findChild<QLineEdit*>(QStringLiteral("Text4"))->text();
                seen.okClicked = true;
                ClickButton(back, "OKButton");
            });
        });
    });
    ShowNewScoreWizardModal();
    // Hiding the wizard ends its first modal loop, so the call above may return before the second
    // handler has run. This waits for it, 200 times 10 ms or about two seconds at most.
    for (int i = 0; i < 200 && !seen.okClicked; ++i) QTest::qWait(10);
    EXPECT_TRUE(seen.settingsShown);
    EXPECT_TRUE(seen.wizardBack);
    EXPECT_EQ(seen.titleBack, QStringLiteral("茉莉花"));
    EXPECT_EQ(gScoreTitle, u"茉莉花");
    EXPECT_EQ(gLyricistText, u"作词:甲");
    EXPECT_EQ(gComposerText, u"作曲:乙");
    // OK completed the score: the final barline closes its last system.
    const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
    bool finalBarline = false;
    // Searches the first line of the last system, last - gVoiceCount + 1, and stops at the first
    // final barline found.
    for (int32_t column = 1; column <= gEndColumn && !finalBarline; ++column)
        finalBarline = ItemCodeAtSlot(column, last - gVoiceCount + 1, 45) == kCodeFinalBarline;
    EXPECT_TRUE(finalBarline);
    EXPECT_EQ(gWizardAwaitsVoiceSettings, 0);
    // No modal window may be left open, which shows that the wizard's second showing has ended as
    // well.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace notarion
