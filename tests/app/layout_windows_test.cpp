// The layout centre's buttons that reach beyond the layout (template files with their dialogs
// and the recent files, apply with the page position, refresh with the page and the preview),
// and the windows that the menus, the tab strip and the preview open.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "app/form1_qt.h"
#include "app/layout_windows.h"
#include "app/layout_windows_qt.h"
#include "app/main_window_life.h"
#include "app/option_commands.h"
#include "app/page_commands.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "base/text.h"
#include "files/layout_templates.h"
#include "files/score_file.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "render/print_windows_qt.h"
#include "support/builtin_templates.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// Drives the layout centre in two ways: by calling its command functions directly, with scripted
// answers standing in for the file dialogs, and by opening the real modal window and clicking its
// buttons. A modal call blocks until its window closes, so the answer or the action has to be
// queued before the call that needs it. The tests meet in program-wide state: the SeZiWindow form,
// the recent-file list KSLQM, the score globals and several replaceable command pointers. What a
// test changes there it sets up first and, for the pointers, puts back, so that the next one
// starts from known values.
int gPreviewRenders = 0;
// A plain function with a global counter, because RenderPrintPreviewHidden is a bare function
// pointer and cannot carry captured state.
void CountPreviewRender() { ++gPreviewRenders; }

class LayoutWindowsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // NOTARION_DATA_DIR has to be set by this point, since the path is built straight from its
        // value.
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "layout_windows";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ClearRecentFiles();
        gPreviewRenders = 0;
        // The real renderer is kept before the counter replaces it; TearDown puts it back.
        savedPreview_ = RenderPrintPreviewHidden;
        RenderPrintPreviewHidden = &CountPreviewRender;
        SeZiWindow.Form_Load();
    }
    void TearDown() override {
        RenderPrintPreviewHidden = savedPreview_;
        fs::remove_all(folder);
        AppTest::TearDown();
    }
    std::u16string PathIn(const char* name) const { return PathText(folder / name); }

    fs::path folder;
    // Holds the queued answers, one taken per dialog, and records each request in `shown`, so a
    // test can check both what was asked and what followed.
    ScopedFileDialogs dialogs;
    void (*savedPreview_)() = nullptr;
};

// The proposed name comes from the score's own path: song.mjp gives song.mmb in the same folder.
// It is checked on the recorded request, not on the queued answer, so the match does not simply
// echo what the test supplied.
TEST_F(LayoutWindowsTest, SaveTemplateProposesTheScoreNameAndRemembersTheFile) {
    gScoreFilePath = PathIn("song.mjp");
    const std::u16string path = PathIn("song.mmb");
    dialogs.dialogs.QueuePath(path);
    LayoutCentreTemplate(4);
    ASSERT_EQ(dialogs.dialogs.shown.size(), 1u);
    const FileDialogRequest& asked = dialogs.dialogs.shown[0].request;
    EXPECT_EQ(dialogs.dialogs.shown[0].kind, ScriptedFileDialogs::Kind::Save);
    EXPECT_EQ(asked.title, gTitleSaveNewFile);
    EXPECT_EQ(asked.filter, gFilterTemplateFiles);
    EXPECT_EQ(asked.fileName, path);
    EXPECT_TRUE(fs::exists(folder / "song.mmb"));
    EXPECT_EQ(KSLQM[0], path);
    EXPECT_EQ(gScoreFilePath, PathIn("song.mjp"));  // the score keeps its own file

    // A cancelled dialog writes nothing and leaves the list.
    dialogs.dialogs.QueuePath(std::nullopt);
    // A different score name gives a different would-be file, other.mmb, because song.mmb already
    // exists from the first save and could not show that nothing was written.
    gScoreFilePath = PathIn("other.mjp");
    LayoutCentreTemplate(4);
    EXPECT_FALSE(fs::exists(folder / "other.mmb"));
    EXPECT_EQ(KSLQM[0], path);
}

TEST_F(LayoutWindowsTest, LoadTemplateAsksForATemplateOrScoreAndTakesItsLayout) {
    const std::u16string path = PathIn("wide.mmb");
    // The template is saved from the current layout, so loading it back has to leave this number
    // as it was.
    const int32_t notesPerRow = gWorkNotesPerRow;
    dialogs.dialogs.QueuePath(path);
    LayoutCentreTemplate(4);  // the current layout as a template
    ClearRecentFiles();
    // Slot 0 gets a known value after the save has filled it, so the path found there later can
    // come only from the load.
    KSLQM[0] = gTextBlank;

    dialogs.dialogs.QueuePath(path);
    LayoutCentreTemplate(6);
    // The save that made the template was recorded too, so the open request is the second entry,
    // index 1.
    ASSERT_EQ(dialogs.dialogs.shown.size(), 2u);
    const FileDialogRequest& asked = dialogs.dialogs.shown[1].request;
    EXPECT_EQ(dialogs.dialogs.shown[1].kind, ScriptedFileDialogs::Kind::Open);
    EXPECT_EQ(asked.title, u"调入模板");
    EXPECT_EQ(asked.fileName, u"*.mmb;*.mus;*.mjp;*.mjw");
    EXPECT_EQ(SplitDialogFilter(asked.filter).size(), 2u);
    EXPECT_EQ(KSLQM[0], path);
    EXPECT_EQ(gWorkNotesPerRow, notesPerRow);
    EXPECT_EQ(SeZiWindow.LayoutChanged, 0);

    // Cancelled: nothing read, nothing remembered.
    ClearRecentFiles();
    KSLQM[0] = gTextBlank;
    dialogs.dialogs.QueuePath(std::nullopt);
    LayoutCentreTemplate(6);
    EXPECT_EQ(KSLQM[0], gTextBlank);
}

TEST_F(LayoutWindowsTest, ApplyAndRefreshTakeTheEditsOnceAndRefreshRendersThePreview) {
    struct Case {
        int32_t changed;     // LayoutChanged before the click
        bool badBox;         // the notes-per-row box emptied
        bool refresh;        // "刷 新" rather than "应用新的纸张设置"
        // 0 once the edits are taken over, still 1 when they are refused, so that they stay
        // pending.
        int32_t changedAfter;
        int renders;
    };
    const Case cases[] = {
        {1, false, false, 0, 0},  // apply: taken over, no preview
        {1, true, false, 1, 0},   // apply refused by the bad box
        {1, false, true, 0, 1},   // refresh: applied first, then the preview
        {0, false, true, 0, 1},   // refresh without edits: only the preview
        {1, true, true, 1, 0},    // refresh refused by the bad box: nothing drawn
    };
    for (const Case& c : cases) {
        // Reloads the boxes, so that one emptied by an earlier row does not spoil the next: row 2
        // empties it, row 3 expects to succeed.
        SeZiWindow.Form_Load();
        gPreviewRenders = 0;
        if (c.badBox) SeZiWindow.SetText3(kBoxNotesPerRow, u"");
        // Set last, so that the row's value stands whatever the loading and the box edit did to
        // the flag.
        SeZiWindow.LayoutChanged = c.changed;
        if (c.refresh) LayoutCentreRefresh();
        else LayoutCentreApply();
        EXPECT_EQ(SeZiWindow.LayoutChanged, c.changedAfter) << c.refresh << c.badBox;
        EXPECT_EQ(gPreviewRenders, c.renders) << c.refresh << c.badBox;
    }
}

TEST_F(LayoutWindowsTest, EachTabPutsTheLayoutCentreAwayAndRunsItsCommand) {
    // Static, because the lambdas below must convert to plain function pointers and so cannot
    // capture.
    static std::string ran;
    void (*print)() = PrecisePrintCommand;
    void (*preview)() = PrintPreviewCommand;
    void (*centre)() = ShowLayoutCentreModal;
    PrecisePrintCommand = [] { ran = "print"; };
    PrintPreviewCommand = [] { ran = "preview"; };
    ShowLayoutCentreModal = [] { ran = "centre"; };
    for (const auto& [tab, command] : {std::pair{0, "print"}, std::pair{1, "centre"}, std::pair{2, "preview"}}) {
        ran.clear();
        // Raised before each click, so that the false expected afterwards shows the click itself
        // lowered it.
        SeZiWindow.visible = true;
        TabStrip1_Click(tab);
        EXPECT_EQ(ran, command);
        EXPECT_FALSE(SeZiWindow.visible) << command;
    }
    // Reached even when a check above fails, as those are EXPECTs, so the stubs do not leak into
    // later tests.
    PrecisePrintCommand = print;
    PrintPreviewCommand = preview;
    ShowLayoutCentreModal = centre;
}

// The next modal window: its object name, then what `act` does with it before it closes.
void ArmModal(QString* seen, std::function<void(QWidget&)> act) {
    // The timer fires in the next event loop to run, which is normally the modal window's own.
    // `seen` must therefore outlive that loop. With no modal window up, nothing is done and `seen`
    // stays empty.
    QTimer::singleShot(0, [seen, act] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog == nullptr) return;
        *seen = dialog->objectName();
        // An ASSERT failing inside `act` returns from `act` alone, so the close below still runs
        // and the blocked modal call can end.
        act(*dialog);
        dialog->close();
    });
}

TEST_F(LayoutWindowsTest, TabMenuAndPreviewOpenTheLayoutCentre) {
    Form1Window& form = CreateMainForm();
    (void)form;
    InstallLayoutWindows();
    for (const char* way : {"tab", "menu"}) {
        QString seen;
        // Marked as edited, so that the 0 after closing proves the Apply button was reached by
        // this way of opening.
        SeZiWindow.LayoutChanged = 1;
        ArmModal(&seen, [](QWidget& dialog) {
            // A picture of the window as the menu shows it, for looking at.
            dialog.grab().save(QString(NOTARION_BINARY_TEST_DIR) + "/layout_windows_centre.png");
            auto* apply = dialog.findChild<QPushButton*>(QStringLiteral("Command4"));
            ASSERT_NE(apply, nullptr);
            apply->click();
        });
        if (std::string(way) == "tab") TabStrip1_Click(1);
        else ShowLayoutCentreModal();
        EXPECT_EQ(seen, QStringLiteral("SeZiWindow")) << way;
        EXPECT_EQ(SeZiWindow.LayoutChanged, 0) << way;
        EXPECT_FALSE(SeZiWindow.visible) << way;
    }

    // The preview's "设置" opens it too.
    int opened = 0;
    static int* counter = nullptr;
    // Pointed at this run's local through a static, as the replacement hook cannot capture.
    counter = &opened;
    void (*saved)() = ShowLayoutCentreModal;
    ShowLayoutCentreModal = [] { ++*counter; };
    auto* settings = PrintPreviewForm().findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_NE(settings, nullptr);
    settings->click();
    EXPECT_EQ(opened, 1);
    ShowLayoutCentreModal = saved;
    DestroyPrintPreviewForm();
    DestroyMainForm();
}

// The layout centre's four template buttons read the program's template files: each changes the
// layout to its own at once, and the window stays open.
TEST_F(LayoutWindowsTest, TemplateButtonsReadTheProgramsTemplateFiles) {
    Form1Window& form = CreateMainForm();
    (void)form;
    InstallLayoutWindows();
    using Row = testworld::BuiltInTemplateButton;
    for (const Row& row : testworld::kBuiltInTemplateButtons) {
        SCOPED_TRACE(row.button);
        SeZiWindow.Form_Load();
        // A starting layout made with 1700 and applied, plus arc style 1, so that the values read
        // later can be told from those of the template.
        SeZiWindow.SetText3(kBoxLineSpacing, u"1700");
        SeZiWindow.LayoutChanged = 0;
        ASSERT_TRUE(ApplyLayoutCentre());
        gArcStyle = 1;
        struct Seen {
            int32_t lineSpacing = 0, notesPerRow = 0, arcStyle = -1;
            bool open = false;
        };
        static Seen seen;
        // The static outlives each row; clearing it keeps a click that never happened from passing
        // on the previous row's values.
        seen = Seen{};
        static const Row* current = nullptr;
        current = &row;
        QString shown;
        ArmModal(&shown, [](QWidget& dialog) {
            auto* button = dialog.findChild<QPushButton*>(QString::fromUtf8(current->button));
            ASSERT_NE(button, nullptr);
            button->click();
            // Read while the window is still up, since ArmModal closes it right after; this is
            // what shows that the change needs no closing or applying.
            seen.lineSpacing = gSavedLineSpacing;
            seen.notesPerRow = gSavedNotesPerRow;
            seen.arcStyle = gArcStyle;
            seen.open = dialog.isVisible();
        });
        ShowLayoutCentreModal();
        EXPECT_EQ(shown, QStringLiteral("SeZiWindow"));
        EXPECT_EQ(seen.lineSpacing, row.lineSpacing);
        EXPECT_EQ(seen.notesPerRow, row.notesPerRow);
        EXPECT_EQ(seen.arcStyle, row.arcStyle);
        EXPECT_TRUE(seen.open);
    }
    gArcStyle = 0;
    DestroyMainForm();
}

TEST_F(LayoutWindowsTest, RefreshRendersThePreviewBehindTheWindowWithoutShowingIt) {
    InstallPrintCommands();
    Form1Window& form = CreateMainForm();
    // Shown first, so that its visibility at the end means the refresh did not hide it.
    form.show();
    QString seen;
    ArmModal(&seen, [](QWidget& dialog) {
        auto* refresh = dialog.findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_NE(refresh, nullptr);
        refresh->click();
    });
    ShowLayoutCentreModal();
    EXPECT_EQ(seen, QStringLiteral("SeZiWindow"));
    EXPECT_FALSE(PrintPreviewWidget().isVisible());
    EXPECT_TRUE(form.isVisible());
    // Counted on the preview form's own model, not through the fixture's counter.
    EXPECT_EQ(PrintPreviewForm().model.renders, 1);
    DestroyPrintPreviewForm();
    DestroyMainForm();
    UninstallPrintCommands();
}

TEST_F(LayoutWindowsTest, AStaffScoreTakesALoadedTemplateWholeAndTheWindowCloses) {
    CreateMainForm();
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    const std::u16string path = PathIn("whole.mus");
    ASSERT_TRUE(WriteScoreFile(path, 0, ScoreLastLine(), false));
    // Emptied after the file is written, so that the path found at the end must have been set by
    // the load.
    gScoreFilePath.clear();
    gScoreModified = 0;
    dialogs.dialogs.QueuePath(path);
    QString seen;
    // Starts true, so that the test fails if the click is never reached.
    bool stillShown = true;
    ArmModal(&seen, [&stillShown](QWidget& dialog) {
        auto* load = dialog.findChild<QPushButton*>(QStringLiteral("Command3_6"));
        ASSERT_NE(load, nullptr);
        load->click();
        // Taken before ArmModal's own close, so false means the load button closed the window.
        stillShown = dialog.isVisible();
    });
    ShowLayoutCentreModal();
    EXPECT_EQ(seen, QStringLiteral("SeZiWindow"));
    EXPECT_FALSE(stillShown);
    EXPECT_EQ(gScoreFilePath, path);
    EXPECT_EQ(KSLQM[0], path);
    DestroyMainForm();
}

TEST_F(LayoutWindowsTest, MeasureNumberStyleEntryOpensItsFormAndTheTickTakesEffect) {
    CreateMainForm();
    // The click toggles the box, so the 1 expected later depends on starting from 0.
    gBarNumberStyle = 0;
    QString seen;
    ArmModal(&seen, [](QWidget& dialog) {
        auto* show = dialog.findChild<QCheckBox*>(QStringLiteral("Check2"));
        ASSERT_NE(show, nullptr);
        show->click();
        dialog.grab().save(QString(NOTARION_BINARY_TEST_DIR) + "/layout_windows_measure_numbers.png");
    });
    ASSERT_TRUE(ClickOptionEntry(u"xjxh"));
    EXPECT_EQ(seen, QStringLiteral("小节号风格"));
    EXPECT_EQ(gBarNumberStyle, 1);
    DestroyMainForm();
    gBarNumberStyle = 0;
}

TEST_F(LayoutWindowsTest, WithoutTheMainWindowTheEntriesOpenNothing) {
    // Created and destroyed again, to cover the state after the main window has gone.
    CreateMainForm();
    DestroyMainForm();
    QString seen;
    ArmModal(&seen, [](QWidget&) {});
    ShowLayoutCentreModal();
    ShowMeasureNumberStyleModal();
    // No modal loop ran, so the armed timer is still pending. It is let fire here, while `seen`
    // exists, and finds no window; left pending, it would later write through a dangling pointer
    // if another test opened one.
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
}

}  // namespace
}  // namespace notarion
