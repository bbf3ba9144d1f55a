// Click entry on the real main window: left clicks on the page picture at points of the page
// mapping, with the tool buttons pressed before them. Every click that writes is one undo step;
// refused clicks change nothing. A recorded session (click_entry_script.txt) is replayed, saved
// through the save command, read back into a fresh score and compared cell by cell.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "files/score_file.h"
#include "input/arc_click.h"
#include "input/arc_entry.h"
#include "input/bezier_dialog_qt.h"
#include "input/page_click.h"
#include "input/button_dispatch.h"
#include "input/tool_state.h"
#include "layout/page_coords.h"
#include "model/arc_marks.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "platform/midi_out.h"
#include "platform/screen.h"
#include "arcs/bezier_dialog.h"
#include "base/text.h"
#include "model/score_helpers.h"
#include "platform/device.h"
#include "render/page_redraw.h"
#include "render/render_device.h"
#include "recorded_session.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

void ClickMenuEntryAndSettle(Form1Window& form, const char* name) {
    SCOPED_TRACE(name);
    QAction* action = form.findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(action, nullptr);
    QMenu* menu = MenuHolding(form, action);
    ASSERT_NE(menu, nullptr);
    menu->popup(form.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    menu->hide();
    SettleEventLoop();
}

class ClickEntryWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        folder = fs::path(std::getenv("NOTARION_DATA_DIR")) / "click_entry";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ClearRecentFiles();
        gScoreFilePath.clear();
        gScoreModified = 0;
    }
    void TearDown() override {
        DestroyPrintPreviewForm();
        DestroyMainForm();
        UninstallPrintCommands();
        fs::remove_all(folder);
        fs::remove(RecentFilesPath());
        AppTest::TearDown();
    }

    // The main window with a score of voice 0 numbered and `staves` treble staff voices after
    // it (`systems` systems), opened through the open command.
    Form1Window& ShowScore(int staves = 1, int systems = 4) {
        ResetDocument();
        const int voices = 1 + staves;
        const int lastLine = systems * voices - 1;
        ScoreBuilder().Voices(voices).LastLine(lastLine).Build();
        gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
        for (int v = 1; v < voices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceStaff, 5};
        for (int line = 0; line <= lastLine; ++line)
            if (line % voices != 0) StaffHead(line, 0, 0);
        const std::u16string fixture = (folder / "fixture.mjp").u16string();
        EXPECT_TRUE(WriteScoreFile(fixture, 0, lastLine, false));
        InstallPrintCommands();
        Form1Window& form = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        ResetDocument();
        form.resize(1100, 860);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        dialogs.dialogs.QueuePath(fixture);
        boxes.boxes.QueueAnswer(kAnswerNo);
        ClickMenuEntryAndSettle(form, "m12");
        SettleEventLoop();
        gClickOnlyInput = 1;
        gScoreModified = 0;
        ResetUndoRings();
        return form;
    }
    // A copy of tests/files/beamed_eighths/`name` opened through the open command in the
    // window at 1024 x 768.
    Form1Window& OpenFixture(const char* name) {
        DestroyPrintPreviewForm();
        DestroyMainForm();
        UninstallPrintCommands();
        ResetDocument();
        const fs::path file = folder / name;
        fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "beamed_eighths" / name, file,
                      fs::copy_options::overwrite_existing);
        InstallPrintCommands();
        Form1Window& form = CreateMainForm();
        InstallMainWindowPorts();
        Form_Load();
        ResetDocument();
        form.resize(1024, 740);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        dialogs.dialogs.QueuePath(file.u16string());
        boxes.boxes.QueueAnswer(kAnswerNo);
        ClickMenuEntryAndSettle(form, "m12");
        EXPECT_EQ(gScoreFilePath, file.u16string());
        gClickOnlyInput = 1;
        return form;
    }
    // Presses the note-head bar's button of the staff note kind, as the user does.
    static void ClickNoteKind(Form1Window& form, int kind) {
        auto* bar = form.findChild<QToolBar*>(QStringLiteral("Toolbar4"));
        ASSERT_NE(bar, nullptr);
        QWidget* button = nullptr;
        for (QAction* action : bar->actions())
            if (action->objectName() == QStringLiteral("a%1").arg(kind)) button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
        ASSERT_EQ(gStaffNoteKind, kind);
    }
    // Ctrl+Z typed into the window.
    static void TypeCtrlZ(Form1Window& form) {
        form.activateWindow();
        (void)QTest::qWaitForWindowActive(&form);
        QWidget* focus = form.focusWidget();
        QTest::keyClick(focus != nullptr ? focus : &form, Qt::Key_Z, Qt::ControlModifier);
        SettleEventLoop();
    }
    static QWidget& Page(Form1Window& form) { return *form.findChild<QWidget*>(QStringLiteral("Pic0")); }
    // The pixel of the page picture where (column, line, slot) is drawn.
    static QPoint PointOf(int column, int line, int slot) {
        const double tpp = static_cast<double>(gScreenTwipsPerPixel);
        const int x = ColumnToX(column, line);
        const int y = LineSlotToY(slot, gLineToShownLine[line]);
        return QPoint(static_cast<int>(x / tpp + 0.5), static_cast<int>(y / tpp + 0.5));
    }
    static void ClickPage(Form1Window& form, int column, int line, int slot) {
        QTest::mouseClick(&Page(form), Qt::LeftButton, {}, PointOf(column, line, slot));
        SettleEventLoop();
    }
    static void Shoot(QWidget& window, const std::string& name) {
        QCoreApplication::processEvents();
        const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / ("click_entry_" + name + ".png");
        EXPECT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
    }
    // Presses a tool button on the main window's toolbar with the mouse; a button the toolbar
    // has no room for is reached through the toolbar's extension button, as the user does.
    static void ClickTool(Form1Window& form, int code) {
        SCOPED_TRACE(code);
        QAction* action = form.findChild<QAction*>(QStringLiteral("a%1").arg(code));
        ASSERT_NE(action, nullptr);
        QToolBar* toolbar = nullptr;
        for (QToolBar* bar : form.findChildren<QToolBar*>())
            if (bar->actions().contains(action)) toolbar = bar;
        ASSERT_NE(toolbar, nullptr);
        QWidget* button = toolbar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        if (!button->isVisible()) {
            auto* more = toolbar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            ASSERT_NE(more, nullptr);
            QTest::mouseClick(more, Qt::LeftButton);
            (void)QTest::qWaitFor([button] { return button->isVisible(); }, 500);
        }
        ASSERT_TRUE(button->isVisible()) << toolbar->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
    }
    // What the page redraw draws, recorded on a device that stands in for the page picture.
    static std::vector<std::string> PageDrawing() {
        OutputDevice* const page = gPic0;
        RecordingDevice device(gScreenTwipsPerPixel, gScreenTwipsPerPixel, false, page->WidthPixels(),
                               page->HeightPixels());
        gPic0 = &device;
        int32_t a = 0, b = 0, c = 0, p = 0;
        RedrawPage(a, b, c, p);
        gPic0 = page;
        RedrawCurrentPage(0);
        std::vector<std::string> calls = device.calls;
        std::sort(calls.begin(), calls.end());
        return calls;
    }
    // The calls of `after` that `before` does not hold (both sorted).
    static std::vector<std::string> AddedCalls(const std::vector<std::string>& before,
                                               const std::vector<std::string>& after) {
        std::vector<std::string> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        return added;
    }
    // The score's cells.
    static Snapshot Cells() { return TakeSnapshot(static_cast<int>(gSettingsFloats[kSettingLastLine])); }

    // The items a score file keeps, cell by cell: every item of slots -3 to 45 that has a code,
    // with its stored attributes.
    static StoredCellMap StoredCells() {
        return StoredCellsWhere([](const ScoreItem& i) { return i.slot >= kSlotStaffTop && i.slot <= kSlotBarline; });
    }
    // The score saved through the save-as command as `file` in the test folder, not modified after
    // it, a copy kept in the build folder as `kept` for a look at it in the program; then read
    // back into a fresh score (`fresh` runs on the emptied score first): the same cells.
    void SaveAsAndReadBack(Form1Window& form, const char* file, const char* kept,
                           const std::function<void()>& fresh = {}) {
        const auto session = StoredCells();
        const std::u16string saved = (folder / file).u16string();
        dialogs.dialogs.QueuePath(saved);
        ClickMenuEntryAndSettle(form, "CXWJ");  // "另存为"
        ASSERT_EQ(gScoreFilePath, saved);
        EXPECT_EQ(gScoreModified, 0);
        fs::copy_file(fs::path(saved), fs::path(NOTARION_BINARY_TEST_DIR) / kept, fs::copy_options::overwrite_existing);
        ResetDocument();
        EXPECT_NE(StoredCells(), session);
        if (fresh) fresh();
        boxes.boxes.QueueAnswer(kAnswerNo);  // keep the empty systems at the end
        ASSERT_TRUE(ReadScoreFile(saved, 0));
        ExpectSameCells(session, StoredCells());
    }

    fs::path folder;
    ScopedFileDialogs dialogs;
    ScopedRecordingMidiOut midi;
};

TEST_F(ClickEntryWindowTest, EachToolCategoryWritesItsItemsAsOneUndoStep) {
    struct Case {
        const char* name;
        std::vector<int> buttons;
        int column, line, slot;
        int checkColumn, checkLine, checkSlot, code;
    };
    const Case cases[] = {
        {"numbered note", {76, 46}, 5, 0, 23, 5, 0, 23, kCodeJianpuNote},
        {"staff note", {-3}, 5, 1, 20, 5, 1, 20, kCodeStaffNote},
        {"symbol", {20}, 6, 0, 16, 6, 0, 16, kCodeAccent},
        {"barline through the system", {54}, 7, 0, 20, 7, 1, 45, kCodeBarline},
        {"text and special: the eraser", {38}, 5, 0, 23, 5, 0, 23, 0},
        {"block copy, first corner", {33}, 5, 0, 23, 5, 0, 47, kCodeMark},
        {"user symbol", {101}, 9, 0, 14, 9, 0, 14, 1001},
    };
    Form1Window& form = ShowScore();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int b : c.buttons) PressButton(b);
        const Snapshot before = Cells();
        const int undoIndex = gUndoIndex;
        ClickPage(form, c.column, c.line, c.slot);
        EXPECT_EQ(GetItemCode(c.checkColumn, c.checkLine, c.checkSlot, kAttrCode), c.code);
        const Snapshot after = Cells();
        EXPECT_NE(after, before);
        EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);
        EXPECT_EQ(gScoreModified, 1);
        UndoStep();
        EXPECT_EQ(Cells(), before);
        RedoStep();
        EXPECT_EQ(Cells(), after);
    }
    Shoot(form, "categories");
}

TEST_F(ClickEntryWindowTest, RefusedClicksChangeNothing) {
    Form1Window& form = ShowScore();
    PressButton(76);
    PressButton(44);
    ClickPage(form, 5, 0, 23);
    PressButton(54);
    ClickPage(form, 8, 0, 20);
    gScoreModified = 0;
    struct Case {
        const char* name;
        int button, column, line, slot;
        bool nearBottom;
    };
    const Case cases[] = {
        {"line-head column", 45, gFirstColumn, 0, 23, false},
        {"column gEndColumn", 45, gEndColumn, 0, 23, false},
        {"barline column", 45, 8, 0, 23, false},
        {"numbered tool on the staff line", 45, 6, 1, 20, false},
        {"staff tool on the numbered line", -3, 6, 0, 23, false},
        {"the last 300 units of the page picture", 45, 6, 0, 23, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PressButton(c.button);
        const Snapshot before = Cells();
        const int undoIndex = gUndoIndex, newest = gUndoNewest;
        const int32_t height = Form1.Pic0.Height;
        if (c.nearBottom) Form1.Pic0.Height = LineSlotToY(c.slot, gLineToShownLine[c.line]) + 250;
        ClickPage(form, c.column, c.line, c.slot);
        Form1.Pic0.Height = height;
        EXPECT_EQ(Cells(), before);
        EXPECT_EQ(gUndoIndex, undoIndex);
        EXPECT_EQ(gUndoNewest, newest);
        EXPECT_EQ(gScoreModified, 0);
    }
}

// Closes the next modal window once it is up, as its close box does.
void CloseNextModalDialog() {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->close();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

// What the user does in the next curve dialog: drags control point 1 by (dx, dy) pixels with
// the mouse (no drag when both are 0), then chooses 关闭窗口 on its menu bar.
void ArmCurveDialog(int dx, int dy) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, dx, dy] {
        auto* dialog = dynamic_cast<贝赛尔*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        timer->stop();
        timer->deleteLater();
        QWidget* out = dialog->Out();
        // The dialog stands over the page: its first end over the slur's first end.
        const BezierDialogGeometry& g = dialog->Model().geometry();
        QWidget* page = dialog->parentWidget() != nullptr
                            ? dialog->parentWidget()->findChild<QWidget*>(QStringLiteral("Pic0"))
                            : nullptr;
        if (page == nullptr) {
            ADD_FAILURE() << "the curve dialog has no page under it";
        } else {
            const QPoint shown = out->mapToGlobal(QPoint(g.points[0].x, g.points[0].y));
            const QPoint onPage = page->mapToGlobal(QPoint(g.x1, g.y1));
            EXPECT_LE((shown - onPage).manhattanLength(), 1) << shown.x() << "," << shown.y();
        }
        const BezierPoint p1 = g.points[1];
        if (dx != 0 || dy != 0) {
            QTest::mousePress(out, Qt::LeftButton, {}, QPoint(p1.x, p1.y));
            QTest::mouseMove(out, QPoint(p1.x + dx / 2, p1.y + dy / 2));
            QTest::mouseRelease(out, Qt::LeftButton, {}, QPoint(p1.x + dx, p1.y + dy));
            // The reshaped curve as the dialog shows it, for a look.
            const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / "click_entry_curve_dialog.png";
            EXPECT_TRUE(dialog->grab().save(QString::fromStdString(file.string())));
        }
        auto* bar = dialog->findChild<QMenuBar*>();
        QAction* close = dialog->findChild<QAction*>(QStringLiteral("gbck"));
        if (bar != nullptr && close != nullptr)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(close).center());
        if (dialog->isVisible()) {
            ADD_FAILURE() << "关闭窗口 left the curve dialog open";
            dialog->close();
        }
    });
    timer->start();
}

// The arc tools on the page picture of a score with a numbered row and two staves per system
// (lines 0 numbered, 1 and 2 staves; the next system 3, 4, 5). The tool button is pressed on the
// toolbar; the first click writes the head and, on the numbered row, shows the prompt on the
// cursor label 界面光标; the second writes the tail (a staff slur through the curve dialog,
// closed by its close box, which hands back the shape shown), the tool is armed again, and the
// arc painters draw the arc between the two clicked columns. One Undo gives back the score as
// before the first click.
TEST_F(ClickEntryWindowTest, ArcToolsTakeTwoClicksOnThePageAndOneUndoGivesBackTheScore) {
    struct Point { int column, line, slot; };
    // An item after the second click: its code and text; bit 0 of attribute 14 when >= 0.
    struct End {
        int column, line, slot, code;
        std::u16string text;
        int voicesBit = -1;
    };
    struct Case {
        const char* name;
        int button;
        std::vector<std::string> toolDialog;  // what the user does in the tool's own dialog
        Point first, second;
        int answer;        // the answer to the cross-row question; 0: no question
        bool curveDialog;  // the curve dialog is shown at the second click
        std::u16string prompt;  // on the label between the clicks; empty: the label is left alone
        std::vector<End> ends;
        std::vector<std::u16string> messages;  // message boxes shown at the second click
        const char* drawn;  // the primitive the arc painters add to the page; nullptr: nothing
        int32_t* state;     // the kind's entry state, armed again afterwards
    };
    const std::u16string zero = u"~U~-0.00~0.00~-0.00~0.00";
    // The shapes the curve dialog hands back, closed as shown, from the head, in whole pixels of
    // the page: the upper curve over notes 12 px apart falling by two slots; the upper curve
    // down to the staff below; the lower curve after No (the tail at slot 38, mean slot 29); the
    // upper curve down to the next system (a1 = 5.95 a whole turn on, as the chord falls
    // steeply); the upper curve over slots 12, 24 px apart.
    const std::u16string falling = u"~U~-0.39~0.35~+0.34~0.35";
    const std::u16string overRows = u"~U~-0.34~0.38~+0.32~0.38";
    const std::u16string below = u"~U~+0.32~0.38~-0.31~0.38";
    const std::u16string upper = u"~U~-0.33~0.38~+0.33~0.38";
    const std::u16string level = u"~U~+5.96~0.40~+0.32~0.40";
    const std::u16string slur = u"~YT0000~AA0000~SS0000", slurEnd = u"~YW0000~AA0000~SS0000";
    const std::u16string tie = u"~YY0000~AT0000~SS0000", tieEnd = u"~YY0000~AW0000~SS0000";
    const std::vector<std::string> volta1 = {"Command1_1", "Command2"};  // digit 1 of group 1
    const Case cases[] = {
        // Staff rows. Ties and tuplets carry the shape the dialog handed back last.
        {"staff slur left to right", 52, {}, {5, 1, 20}, {6, 1, 22}, 0, true, u"",
         {{5, 1, 20, kCodeStaffNote, u"~圆滑头~0001" + zero, 0},
          {6, 1, 22, kCodeStaffNote, u"~圆滑尾~0001" + falling, 0}},
         {}, "bezier", &gSlurEntryState},
        {"staff slur right to left", 52, {}, {6, 1, 22}, {5, 1, 20}, 0, true, u"",
         {{5, 1, 20, kCodeStaffNote, u"~圆滑头~0002" + falling, 0},
          {6, 1, 22, kCodeStaffNote, u"~圆滑尾~0002" + falling, 0}},
         {}, "bezier", &gSlurEntryState},
        {"staff slur across rows, answered Yes", 52, {}, {5, 1, 20}, {7, 2, 14}, kAnswerYes, true, u"",
         {{5, 1, 20, kCodeStaffNote, u"~圆滑头~0003" + zero, 1}, {7, 2, 14, 31, u"~圆滑尾~0003" + overRows, 1}},
         {}, "bezier", &gSlurEntryState},
        // No: the tail goes onto the head's row at its own height (slot 38 of row 1), in one voice.
        {"staff slur across rows, answered No", 52, {}, {5, 1, 20}, {7, 2, 14}, kAnswerNo, true, u"",
         {{5, 1, 20, kCodeStaffNote, u"~圆滑头~0004" + zero, 0}, {7, 1, 38, 31, u"~圆滑尾~0004" + below, 0},
          {7, 2, 14, 0, u""}},
         {}, "bezier", &gSlurEntryState},
        // The next system lies beyond the head row's reach: no question, the arc in two parts.
        {"staff slur onto the next system", 52, {}, {5, 1, 20}, {7, 4, 20}, 0, true, u"",
         {{5, 1, 20, kCodeStaffNote, u"~圆滑头~0005" + zero, 0}, {7, 4, 20, 31, u"~圆滑尾~0005" + upper, 0}},
         {}, "bezier", &gSlurEntryState},
        {"staff tie, no dialog", 51, {}, {5, 1, 20}, {7, 1, 20}, 0, false, u"",
         {{5, 1, 20, kCodeStaffNote, u"~延音头~0006" + zero, 0}, {7, 1, 20, kCodeStaffNote, u"~延音尾~0006" + upper, 0}},
         {}, "bezier", &gTieEntryState},
        {"staff tuplet", 53, {}, {5, 1, 20}, {7, 1, 20}, 0, false, u"",
         {{5, 1, 20, kCodeStaffNote, u"~连音头~0007" + zero, 0}, {7, 1, 20, kCodeStaffNote, u"~连音尾~0007" + upper, 0}},
         {}, "ellipsearc", &gTupletEntryState},
        {"staff tie between two voices of one system", 51, {}, {5, 1, 20}, {6, 2, 20}, 0, false, u"",
         {{5, 1, 20, kCodeStaffNote, u"~延音头~0008" + zero, 1}, {6, 2, 20, kCodeStaffNote, u"~延音尾~0008" + upper, 1}},
         {}, "bezier", &gTieEntryState},
        {"staff tie to another voice on another system, refused", 51, {}, {5, 1, 20}, {6, 5, 20}, 0, false, u"",
         {{5, 1, 20, kCodeStaffNote, u""}, {6, 5, 20, kCodeStaffNote, u""}},
         {u"输入错误"}, nullptr, &gTieEntryState},
        {"staff slur between empty slots: anchors 30 and 31", 52, {}, {5, 1, 12}, {7, 1, 12}, 0, true, u"",
         {{5, 1, 12, 30, u"~圆滑头~0010" + zero, 0}, {7, 1, 12, 31, u"~圆滑尾~0010" + level, 0}},
         {}, "bezier", &gSlurEntryState},
        // The numbered row: marks, no ids, no shapes; notes 5 in columns 5 and 6, chords of 3
        // and 5 in columns 8 and 9.
        {"numbered slur", 52, {}, {5, 0, 23}, {6, 0, 23}, 0, false, u"v 请输入圆滑尾",
         {{5, 0, 23, kCodeJianpuNote, slur}, {6, 0, 23, kCodeJianpuNote, slurEnd}},
         {gMsgSlurSamePitches}, "ellipsearc", &gSlurEntryState},
        {"numbered tie", 51, {}, {5, 0, 23}, {6, 0, 23}, 0, false, u"v 请输入延音尾",
         {{5, 0, 23, kCodeJianpuNote, tie}, {6, 0, 23, kCodeJianpuNote, tieEnd}},
         {}, "ellipsearc", &gTieEntryState},
        {"numbered tie reversed on a chord", 51, {}, {9, 0, 23}, {8, 0, 23}, 0, false, u"v 请输入延音尾",
         {{8, 0, 23, kCodeJianpuNote, tie}, {8, 0, 17, kCodeJianpuNote, tie},
          {9, 0, 23, kCodeJianpuNote, tieEnd}, {9, 0, 17, kCodeJianpuNote, tieEnd}},
         {}, "ellipsearc", &gTieEntryState},
        {"numbered tuplet ending on an empty cell: anchor 17", 53, {}, {5, 0, 23}, {7, 0, 23}, 0, false,
         u"v 请输入连音尾",
         {{5, 0, 23, kCodeJianpuNote, u"~YY0000~AA0000~ST0000"}, {7, 0, 23, 17, u""}},
         {}, "ellipsearc", &gTupletEntryState},
        {"numbered slur clicked beside the notes goes onto slot 23", 52, {}, {5, 0, 20}, {6, 0, 20}, 0, false,
         u"v 请输入圆滑尾",
         {{5, 0, 23, kCodeJianpuNote, slur}, {6, 0, 23, kCodeJianpuNote, slurEnd}, {5, 0, 20, 0, u""},
          {6, 0, 20, 0, u""}},
         {gMsgSlurSamePitches}, "ellipsearc", &gSlurEntryState},
        {"older arc from an empty slot: anchor 28, note tail", 30, {}, {4, 0, 23}, {5, 0, 23}, 0, false,
         u"v 请输入圆滑尾",
         {{4, 0, 23, 28, u""}, {5, 0, 23, kCodeJianpuNote, u"弧线尾"}},
         {}, "ellipsearc", &gSlurEntryState},
        {"older arc reversed onto a note: anchor 29", 30, {}, {7, 0, 23}, {5, 0, 23}, 0, false, u"v 请输入圆滑尾",
         {{5, 0, 23, kCodeJianpuNote, u"弧线头"}, {7, 0, 23, 29, u""}},
         {}, "ellipsearc", &gSlurEntryState},
        {"volta through the system", 24, volta1, {5, 0, 30}, {7, 0, 30}, 0, false, u"",
         {{5, 0, 16, 34, u"1."}, {5, 1, 16, 34, u"1."}, {5, 2, 16, 34, u"1."},
          {7, 0, 16, 35, u"1."}, {7, 1, 16, 35, u"1."}, {7, 2, 16, 35, u"1."}, {5, 3, 16, 0, u""}},
         {}, "line", &gJianpuArcEntryStateA},
        {"volta entered right to left", 24, volta1, {7, 0, 30}, {5, 0, 30}, 0, false, u"",
         {{5, 0, 16, 34, u"1."}, {5, 2, 16, 34, u"1."}, {7, 0, 16, 35, u"1."}, {7, 2, 16, 35, u"1."}},
         {}, "line", &gJianpuArcEntryStateA},
        {"span arc onto the next system: 36/37, three slots up", 27, {}, {5, 0, 20}, {7, 3, 20}, 0, false, u"",
         {{5, 0, 20, 36, u""}, {7, 0, 17, 37, u""}, {7, 3, 20, 0, u""}},
         {}, "line", &gJianpuArcEntryStateB},
        {"span arc back from the next system: 38/39, three slots down", 27, {}, {7, 3, 20}, {5, 0, 20}, 0, false,
         u"",
         {{7, 3, 20, 39, u""}, {5, 3, 23, 38, u""}, {5, 0, 20, 0, u""}},
         {}, "line", &gJianpuArcEntryStateB},
    };
    Form1Window& form = ShowScore(2);
    StaffNote(5, 1, 20, 12);
    StaffNote(6, 1, 22, 12);
    StaffNote(7, 1, 20, 12);
    StaffNote(6, 2, 20, 12);
    StaffNote(6, 5, 20, 12);
    Note(5, 0, 5);
    Note(6, 0, 5);
    for (int column : {8, 9}) {
        Note(column, 0, 3);
        Note(column, 0, 5, 12, 17);
    }
    gArcIdCounter = 0;
    ResetUndoRings();
    RedrawCurrentPage(0);
    auto* label = form.findChild<QLabel*>(QStringLiteral("界面光标"));
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.toolDialog.empty()) ArmDialog(c.toolDialog);  // the volta number window 设置跳转
        ClickTool(form, c.button);
        const Snapshot before = Cells();
        const std::vector<std::string> pageBefore = PageDrawing();
        const std::u16string labelBefore = label->text().toStdU16String();
        const int undoIndex = gUndoIndex;
        ClickPage(form, c.first.column, c.first.line, c.first.slot);
        EXPECT_EQ(gTwoClickStep, 1);
        EXPECT_EQ(*c.state, 1);
        EXPECT_EQ(label->text().toStdU16String(), c.prompt.empty() ? labelBefore : c.prompt);
        boxes.boxes.shown.clear();
        if (c.answer != 0) boxes.boxes.QueueAnswer(c.answer);
        if (c.curveDialog) CloseNextModalDialog();  // the curve dialog, by its close box
        ClickPage(form, c.second.column, c.second.line, c.second.slot);
        std::vector<std::u16string> messages;
        int questions = 0;
        for (const auto& shown : boxes.boxes.shown) {
            if (shown.title == u"请选择弧线的类型") ++questions;
            else messages.push_back(shown.text);
        }
        EXPECT_EQ(questions, c.answer != 0 ? 1 : 0);
        EXPECT_EQ(messages, c.messages);
        for (const End& e : c.ends) {
            SCOPED_TRACE(testing::Message() << "item " << e.column << "," << e.line << "," << e.slot);
            EXPECT_EQ(GetItemCode(e.column, e.line, e.slot, kAttrCode), e.code);
            EXPECT_EQ(GetItemText(e.column, e.line, e.slot, kAttrText), e.text);
            if (e.voicesBit >= 0) {
                EXPECT_EQ(GetBit(GetItemAttr(e.column, e.line, e.slot, kAttrFlags), 0), e.voicesBit);
            }
        }
        // The same tool waits for the next first point, except the volta and the span arc,
        // which are one use of their button; a numbered arc resets the label to "v".
        EXPECT_EQ(gTwoClickStep, c.button != 24 && c.button != 27 ? 2 : 0);
        EXPECT_EQ(*c.state, 2);
        EXPECT_EQ(gLastButton, c.button);
        EXPECT_EQ(label->text().toStdU16String(), c.prompt.empty() ? labelBefore : u"v");
        // The volta and span-arc buttons are shown released (a click writes nothing until they
        // are pressed again), the others stay pressed.
        EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("a%1").arg(c.button))->isChecked(),
                  c.button != 24 && c.button != 27);
        const std::vector<std::string> added = AddedCalls(pageBefore, PageDrawing());
        if (c.drawn == nullptr) {
            EXPECT_EQ(added, std::vector<std::string>{});
            EXPECT_EQ(Cells(), before);
            EXPECT_EQ(gUndoIndex, undoIndex);  // a refused pair leaves no step
            continue;
        }
        // The arc starts between the two clicked columns.
        const int x1 = PointOf(c.first.column, c.first.line, c.first.slot).x();
        const int x2 = PointOf(c.second.column, c.second.line, c.second.slot).x();
        const auto between = [&](const std::string& call) {
            if (call.rfind(std::string(c.drawn) + " ", 0) != 0) return false;
            const int x = std::atoi(call.c_str() + std::strlen(c.drawn) + 1);
            return x >= std::min(x1, x2) - 2 && x <= std::max(x1, x2) + 2;
        };
        EXPECT_TRUE(std::any_of(added.begin(), added.end(), between))
            << testing::PrintToString(added);
        EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);  // both clicks are one step
        UndoStep();
        EXPECT_EQ(Cells(), before);
        EXPECT_EQ(AddedCalls(PageDrawing(), pageBefore), std::vector<std::string>{});
    }
    Shoot(form, "arcs");
}

// The curve dialog opens over the slur it shapes, its first end over the slur's first end. Over
// a slur at a corner of the page that place lies partly off the screen (the dialog reaches 100
// pixels left of the slur, 140 above it, and a window's height below it): there the dialog is
// moved onto the screen, so that its menu and all of its picture can be reached.
TEST_F(ClickEntryWindowTest, TheCurveDialogStaysOnTheScreenForSlursAtThePageCorners) {
    Form1Window& form = ShowScore(1, 16);
    // The last staff row that the first page shows.
    int bottom = 1;
    for (int line = 1; line <= static_cast<int>(gSettingsFloats[kSettingLastLine]); line += 2) {
        const int32_t shown = gLineToShownLine[line];
        if (shown >= 0 && shown - gPageFirstLine < CurrentPageLineCount() &&
            LineSlotToY(24, shown) < Form1.Pic0.Height)
            bottom = line;
    }
    ASSERT_GT(bottom, 5);
    const int left = gFirstNoteColumn, right = gEndColumn - 2;
    struct Corner {
        const char* name;
        int first, second, line;
    };
    const Corner corners[] = {
        {"top left", left, left + 1, 1},
        {"top right", right, right + 1, 1},
        {"bottom left", left, left + 1, bottom},
        {"bottom right", right, right + 1, bottom},
    };
    for (const Corner& c : corners) {
        SCOPED_TRACE(c.name);
        struct Seen {
            bool shown = false;
            QRect frame, area;
        };
        static Seen seen;
        seen = Seen{};
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer] {
            auto* dialog = dynamic_cast<贝赛尔*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            timer->stop();
            timer->deleteLater();
            seen.shown = true;
            seen.frame = dialog->frameGeometry();
            seen.area = dialog->screen()->availableGeometry();
            dialog->findChild<QAction*>(QStringLiteral("gbck"))->trigger();
        });
        timer->start();
        ClickTool(form, 52);
        ClickPage(form, c.first, c.line, 20);
        ClickPage(form, c.second, c.line, 20);
        ASSERT_TRUE(seen.shown);
        EXPECT_TRUE(seen.area.contains(seen.frame))
            << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x" << seen.frame.height()
            << " in " << seen.area.width() << "x" << seen.area.height();
        EXPECT_FALSE(GetItemText(c.second, c.line, 20, kAttrText).empty()) << "the slur's tail";
    }
}

// With the main window partly above the screen, the curve dialog over a slur of the page's first
// row would stand above the screen too. Once the window manager has put its frame around the
// dialog (the dialog is read only then), the whole frame, title bar included, lies on the screen.
TEST_F(ClickEntryWindowTest, TheCurveDialogsFrameLiesOnTheScreenOnceFramed) {
    Form1Window& form = ShowScore(1, 4);
    const QRect area = form.screen()->availableGeometry();
    form.move(area.left() + 40, area.top() - 350);
    QCoreApplication::processEvents();
    struct Seen {
        bool shown = false, framed = false;
        QRect frame, inner;
        int waited = 0;
    };
    static Seen seen;
    seen = Seen{};
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        auto* dialog = dynamic_cast<贝赛尔*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        seen.shown = true;
        seen.waited += 10;
        // Framed: the frame reaches beyond the window; then a moment more for the dialog to
        // take its place with the frame, and at most two seconds in all.
        const bool framed = dialog->frameGeometry() != dialog->geometry();
        if (!(framed && seen.framed) && seen.waited < 2000) {
            seen.framed = framed;
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (framed) QTest::qWait(100);
        seen.framed = framed;
        seen.frame = dialog->frameGeometry();
        seen.inner = dialog->geometry();
        dialog->findChild<QAction*>(QStringLiteral("gbck"))->trigger();
    });
    timer->start();
    ClickTool(form, 52);
    ClickPage(form, gFirstNoteColumn, 1, 20);
    ClickPage(form, gFirstNoteColumn + 1, 1, 20);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.framed) << "the dialog has a frame";
    EXPECT_TRUE(area.contains(seen.frame))
        << "frame " << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x"
        << seen.frame.height() << " (window at " << seen.inner.x() << "," << seen.inner.y() << ") in "
        << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
}

// Between the two clicks on the page: choosing another tool on the toolbar takes back what the
// first click wrote, and an Undo from the menu leaves no arc state, so the next click on the
// page is a new first point.
TEST_F(ClickEntryWindowTest, AHalfEnteredArcGoesWithAnotherToolOrAnUndoFromTheMenu) {
    struct Case {
        const char* name;
        int button;
        std::vector<std::string> toolDialog;
        int column, line, slot;          // the first click
        int writtenSlot, code;           // what it wrote
    };
    const Case cases[] = {
        {"staff slur head on an empty slot", 52, {}, 5, 1, 12, 12, 30},
        {"staff tie head on a note", 51, {}, 5, 1, 20, 20, kCodeStaffNote},
        {"older arc head on an empty slot", 30, {}, 7, 0, 23, 23, 28},
        {"volta start", 24, {"Command1_2", "Command2"}, 5, 0, 30, 16, 34},
        {"span arc head", 27, {}, 5, 0, 20, 20, 36},
    };
    Form1Window& form = ShowScore();
    StaffNote(5, 1, 20, 12);
    ResetUndoRings();
    for (bool byUndo : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (byUndo ? ", undone" : ", another tool"));
            if (!c.toolDialog.empty()) ArmDialog(c.toolDialog);
            ClickTool(form, c.button);
            const Snapshot before = Cells();
            ClickPage(form, c.column, c.line, c.slot);
            ASSERT_EQ(gTwoClickStep, 1);
            ASSERT_EQ(GetItemCode(c.column, c.line, c.writtenSlot, kAttrCode), c.code);
            ASSERT_NE(Cells(), before);
            if (byUndo) {
                ClickMenuEntryAndSettle(form, "undofh");  // "撤消输入"
                EXPECT_EQ(Cells(), before);
                ClickPage(form, c.column, c.line, c.slot);  // a new first point
                EXPECT_EQ(gTwoClickStep, 1);
                EXPECT_EQ(GetItemCode(c.column, c.line, c.writtenSlot, kAttrCode), c.code);
            }
            ClickTool(form, 38);  // the eraser
            EXPECT_EQ(Cells(), before);
            EXPECT_EQ(gSlurEntryState + gTieEntryState + gJianpuArcEntryStateA + gJianpuArcEntryStateB, 0);
        }
    }
}

// The eraser on an empty spot reaches the item of the line above at the clicked height, and
// only when the line above has no slot there the line below.
TEST_F(ClickEntryWindowTest, TheEraserReachesTheLineAboveAtTheClickedHeight) {
    ShowScore();
    const int clickedSlot = 2;
    const int32_t y = LineSlotToY(clickedSlot, gLineToShownLine[1]);
    const int above = static_cast<int>(std::lround(YToSlotInLine(gLineToShownLine[0], y)));
    ASSERT_GE(above, -3);
    ASSERT_LE(above, 44);
    SetItemAttr(10, 0, above, kAttrCode, kCodeAccent);
    SetItemAttr(10, 2, clickedSlot, kAttrCode, kCodeStaccato);  // a different slot of the line below
    const Snapshot before = Cells();
    PressButton(38);
    ASSERT_TRUE(ClickCell(10, 1, clickedSlot));
    EXPECT_EQ(GetItemCode(10, 0, above, kAttrCode), 0);
    UndoStep();
    EXPECT_EQ(Cells(), before);
}

// The note a click sounds is cut by the main window's timer one beat after it began.
TEST_F(ClickEntryWindowTest, TheTimerEndsTheEnteredNoteAfterOneBeat) {
    ShowScore();
    for (const auto& [tempo, length] : {std::pair{100, 600}, std::pair{72, 833}}) {
        gSettingsFloats[kSettingTempo] = static_cast<float>(tempo);
        clock.clock.now = 10000;
        PressButton(76);
        PressButton(48);
        ASSERT_TRUE(ClickCell(20, 0, 23));
        const uint8_t key = static_cast<uint8_t>((gAuditionNoteOff >> 8) & 0x7F);
        midi.backend->messages.clear();
        clock.clock.now = 10000 + static_cast<uint32_t>(length);
        Timer1_Timer();
        EXPECT_TRUE(midi.backend->messages.empty()) << tempo;
        clock.clock.now += 1;
        Timer1_Timer();
        ASSERT_EQ(midi.backend->messages.size(), 1u) << tempo;
        EXPECT_EQ(midi.backend->messages[0].bytes[0] & 0xF0, 0x80);
        EXPECT_EQ(midi.backend->messages[0].bytes[1], key);
        EXPECT_EQ(gAuditionOffSent, 1);
        UndoStep();
    }
}

TEST_F(ClickEntryWindowTest, ARecordedSessionIsSavedAndReadBackCellByCell) {
    const std::vector<ScriptEvent> events = ReadScript("click_entry_script.txt");
    ASSERT_GT(events.size(), 40u);
    Form1Window& form = ShowScore();
    int clicks = 0;
    for (const ScriptEvent& e : events) {
        SCOPED_TRACE(testing::Message() << "script line " << e.lineNumber);
        if (e.kind == "button") {
            PressButton(std::stoi(e.args[0]));
        } else if (e.kind == "staffkind") {
            gStaffNoteKind = std::stoi(e.args[0]);
        } else if (e.kind == "dialog") {
            ArmDialog(std::vector<std::string>(e.args.begin() + 1, e.args.end()));
        } else if (e.kind == "click") {
            const Snapshot before = Cells();
            const int undoIndex = gUndoIndex;
            ClickPage(form, std::stoi(e.args[0]), std::stoi(e.args[1]), std::stoi(e.args[2]));
            ++clicks;
            const Snapshot after = Cells();
            if (after == before) continue;
            // One Undo gives back the score before the click, Redo the one after it.
            EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);
            UndoStep();
            EXPECT_EQ(Cells(), before);
            RedoStep();
            EXPECT_EQ(Cells(), after);
        } else {
            ADD_FAILURE() << "unknown event " << e.kind;
        }
    }
    EXPECT_GT(clicks, 20);
    // What the session wrote.
    EXPECT_EQ(GetItemAttr(4, 0, 23, kAttrPitch), 1);
    EXPECT_EQ(GetItemAttr(4, 0, 23, kAttrAccidental), 1);
    EXPECT_EQ(GetItemAttr(6, 0, 17, kAttrPitch), 4);    // the chord: mi above
    EXPECT_EQ(GetItemAttr(7, 0, 23, kAttrCode), 0);     // the erased rest
    EXPECT_EQ(GetItemCode(8, 1, 45, kAttrCode), kCodeBarline);
    EXPECT_EQ(GetItemCode(9, 0, 20, kAttrCode), kCodeGraceBefore);
    EXPECT_EQ(GetItemAttr(9, 0, 21, kAttrPitch), 4);
    EXPECT_EQ(GetItemAttr(9, 0, 22, kAttrPitch), 2);
    EXPECT_EQ(GetItemCode(11, 0, 12, kAttrCode), kCodeText);
    EXPECT_EQ(GetItemText(11, 0, 12, kAttrText).substr(0, 5), u"rit.~");
    EXPECT_EQ(GetItemCode(4, 1, 24, kAttrCode), kCodeStaffNote);
    EXPECT_EQ(GetItemAttr(6, 1, 21, kAttrDots), 0);
    EXPECT_EQ(GetItemAttr(7, 1, 23, kAttrPitch), kStaffKindRest);
    EXPECT_EQ(GetItemAttr(7, 1, 23, kAttrDots), 1);   // the dotted rest
    EXPECT_EQ(GetItemAttr(17, 0, 23, kAttrDots), 1);  // the pasted measure's dotted rest
    EXPECT_EQ(GetItemAttr(14, 0, 23, kAttrPitch), 1);   // the pasted measure
    EXPECT_EQ(GetItemCode(14, 1, 20, kAttrCode), kCodeStaffNote);
    Shoot(form, "session");

    // Saved through the save-as command, read back into a fresh score: the same cells.
    SaveAsAndReadBack(form, "session.mjp", "click_entry_session.mjp");
}

// A recorded session of arc entry on both rows, every event a mouse event on the real main
// window (arc_entry_script.txt): slurs, one reshaped by dragging a control square in the curve
// dialog, tie chains, triplets and a volta. Saved through the save-as command and read back into
// a fresh score: every item, with the arc ids and shapes, comes back as it was.
TEST_F(ClickEntryWindowTest, ARecordedArcSessionIsSavedAndReadBackWithIdsAndShapes) {
    const std::vector<ScriptEvent> events = ReadScript("arc_entry_script.txt");
    ASSERT_GT(events.size(), 40u);
    Form1Window& form = ShowScore();
    gArcIdCounter = 0;
    boxes.boxes.shown.clear();
    for (const ScriptEvent& e : events) {
        SCOPED_TRACE(testing::Message() << "script line " << e.lineNumber);
        if (e.kind == "button") {
            PressButton(std::stoi(e.args[0]));
        } else if (e.kind == "tool") {
            ClickTool(form, std::stoi(e.args[0]));
        } else if (e.kind == "dialog") {
            ArmDialog(std::vector<std::string>(e.args.begin() + 1, e.args.end()));
        } else if (e.kind == "curve") {
            ArmCurveDialog(std::stoi(e.args[0]), std::stoi(e.args[1]));
        } else if (e.kind == "click") {
            ClickPage(form, std::stoi(e.args[0]), std::stoi(e.args[1]), std::stoi(e.args[2]));
        } else {
            ADD_FAILURE() << "unknown event " << e.kind;
        }
    }
    EXPECT_TRUE(boxes.boxes.shown.empty()) << ToUtf8(boxes.boxes.shown.front().text);
    // Staff: the reshaped slur keeps the dragged handle in a1 and r1; a2 and r2 are those of the
    // standard upper curve over its ends (one slot up), as the plain slur's are. The columns are
    // as narrow as the staff head holding its clef, key signature and meter leaves them.
    EXPECT_EQ(GetItemText(4, 1, 20, kAttrText), u"~圆滑头~0001~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(GetItemText(5, 1, 19, kAttrText), u"~圆滑尾~0001~U~+5.60~1.49~+0.35~0.34");
    EXPECT_EQ(GetItemText(9, 1, 16, kAttrText), u"~圆滑头~0002~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(GetItemText(11, 1, 17, kAttrText), u"~圆滑尾~0002~U~+6.00~0.39~+0.29~0.38");
    // The tie chain 6-7-8 is one tie with one id: the middle note's marks are gone.
    EXPECT_EQ(GetItemText(6, 1, 18, kAttrText), u"~延音头~0003~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(GetItemText(7, 1, 18, kAttrText), u"");
    EXPECT_EQ(GetItemText(8, 1, 18, kAttrText), u"~延音尾~0003~U~+6.00~0.39~+0.29~0.38");
    // The triplet's ends beside the slurred notes, on anchors of the nearest free slots.
    EXPECT_EQ(GetItemCode(9, 1, 15, kAttrCode), 30);
    EXPECT_EQ(GetItemText(9, 1, 15, kAttrText), u"~连音头~0004~U~-0.00~0.00~-0.00~0.00");
    EXPECT_EQ(GetItemCode(11, 1, 16, kAttrCode), 31);
    EXPECT_EQ(GetItemText(11, 1, 16, kAttrText), u"~连音尾~0004~U~+6.00~0.39~+0.29~0.38");
    // Numbered: marks on the notes, the volta through the system.
    EXPECT_EQ(GetItemText(4, 0, 23, kAttrText), u"~YT0000~AA0000~SS0000");
    EXPECT_EQ(GetItemText(5, 0, 23, kAttrText), u"~YW0000~AA0000~SS0000");
    EXPECT_EQ(GetItemText(6, 0, 23, kAttrText), u"~YY0000~AT0000~SS0000");
    EXPECT_EQ(GetItemText(7, 0, 23, kAttrText), u"");
    EXPECT_EQ(GetItemText(8, 0, 23, kAttrText), u"~YY0000~AW0000~SS0000");
    EXPECT_EQ(GetItemText(9, 0, 23, kAttrText), u"~YY0000~AA0000~ST0000");
    EXPECT_EQ(GetItemText(11, 0, 23, kAttrText), u"~YY0000~AA0000~SW0000");
    for (int line : {0, 1}) {
        EXPECT_EQ(GetItemCode(6, line, 16, kAttrCode), 34);
        EXPECT_EQ(GetItemCode(8, line, 16, kAttrCode), 35);
        EXPECT_EQ(GetItemText(6, line, 16, kAttrText), u"1.");
    }
    Shoot(form, "arc_session");

    // Saved through the save-as command, read back into a fresh score that counts arc ids from 0.
    ASSERT_NO_FATAL_FAILURE(SaveAsAndReadBack(form, "arcs.mjp", "arc_entry_session.mjp", [] { gArcIdCounter = 0; }));
    // The next arc gets a new id.
    EXPECT_GE(gArcIdCounter, 4);
}

// tests/files/beamed_eighths holds one treble staff voice at tempo 100, four systems: in its
// first measure two eighths the user beamed (the beam's stems down) at columns 6 and 7, column 8
// empty, a quarter at column 9 and the barline at column 14; four_four.mjp is in 4/4,
// six_eight.mjp in 6/8. Opened at 1024 x 768 through the open command, each edit beside the beam
// is a click on the page with the tool pressed on its toolbar: the beam stays where the eighths
// fill a beat and goes where their beat holds a rest, and Ctrl+Z gives back every cell exactly,
// "恢复输入" the edit.
TEST_F(ClickEntryWindowTest, AnEditBesideBeamedEighthsKeepsTheBeamWhereTheBeatSaysSoAndCtrlZGivesItBack) {
    constexpr int kEighthTool = -4, kDotTool = 19, kEraser = 38;
    struct Case {
        const char* name;
        const char* file;
        bool rest;  // the note-head bar's rest pressed before the click
        int tool, column, slot;
        int firstMark, lastMark;  // of the eighths after the edit
    };
    const Case cases[] = {
        {"an eighth rest after them in 4/4", "four_four.mjp", true, kEighthTool, 8, 23, kGroupMarkFirst, kGroupMarkLast},
        {"an eighth rest after them in 6/8", "six_eight.mjp", true, kEighthTool, 8, 23, kGroupMarkNone, kGroupMarkNone},
        {"an eighth note after them in 4/4", "four_four.mjp", false, kEighthTool, 8, 19, kGroupMarkFirst, kGroupMarkLast},
        {"the quarter after them erased in 4/4", "four_four.mjp", false, kEraser, 9, 19, kGroupMarkFirst, kGroupMarkLast},
        {"the quarter after them dotted in 4/4", "four_four.mjp", false, kDotTool, 10, 19, kGroupMarkFirst, kGroupMarkLast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form1Window& form = OpenFixture(c.file);
        ASSERT_EQ(GetItemAttr(6, 0, 20, kAttrGroup), kGroupMarkFirst);
        ASSERT_EQ(GetItemAttr(7, 0, 21, kAttrGroup), kGroupMarkLast);
        ClickTool(form, c.tool);
        ClickNoteKind(form, c.rest ? kStaffKindRest : kStaffKindHead);
        const Snapshot before = Cells();
        ClickPage(form, c.column, 0, c.slot);
        const Snapshot after = Cells();
        ASSERT_NE(after, before);
        EXPECT_EQ(GetItemAttr(6, 0, 20, kAttrGroup), c.firstMark);
        EXPECT_EQ(GetItemAttr(7, 0, 21, kAttrGroup), c.lastMark);
        TypeCtrlZ(form);
        EXPECT_EQ(Cells(), before) << "undone";
        EXPECT_EQ(GetItemAttr(6, 0, 20, kAttrGroup), kGroupMarkFirst);
        EXPECT_EQ(GetItemAttr(7, 0, 21, kAttrGroup), kGroupMarkLast);
        ClickMenuEntryAndSettle(form, "redofh");
        EXPECT_EQ(Cells(), after) << "redone";
    }
}

}  // namespace
}  // namespace notarion
