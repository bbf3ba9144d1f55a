// Click entry on the real main window: left clicks on the page picture at points of the page
// mapping, with the tool buttons pressed before them. Every click that writes is one undo step;
// refused clicks change nothing. A recorded session (click_entry_script.txt) is replayed, saved
// through the save command, read back into a fresh score and compared cell by cell.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>
#include <fstream>
#include <sstream>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/print_commands_qt.h"
#include "app/recent_files.h"
#include "app_fixture.h"
#include "files/score_file.h"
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

namespace notarion {
namespace {

namespace fs = std::filesystem;

QMenu* MenuHolding(QWidget& form, QAction* action) {
    for (QMenu* menu : form.findChildren<QMenu*>())
        if (menu->actions().contains(action)) return menu;
    return nullptr;
}

void ClickMenuEntry(Form1Window& form, const char* name) {
    SCOPED_TRACE(name);
    QAction* action = form.findChild<QAction*>(QString::fromUtf8(name));
    ASSERT_NE(action, nullptr);
    QMenu* menu = MenuHolding(form, action);
    ASSERT_NE(menu, nullptr);
    menu->popup(form.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    menu->hide();
    QCoreApplication::processEvents();
}

// What the user does in the next modal dialog: press buttons, type into the text box.
void ArmDialog(std::vector<std::string> steps) {
    QTimer::singleShot(0, [steps] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        for (const std::string& step : steps) {
            if (step.rfind("type:", 0) == 0) {
                auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Text1"));
                ASSERT_NE(box, nullptr);
                box->setText(QString::fromStdString(step.substr(5)));
                continue;
            }
            auto* button = dialog->findChild<QPushButton*>(QString::fromStdString(step));
            ASSERT_NE(button, nullptr) << step;
            QTest::mouseClick(button, Qt::LeftButton);
        }
        if (dialog->isVisible()) dialog->close();
    });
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

    // The main window with a score of two voices: voice 1 numbered, voice 2 a treble staff,
    // opened through the open command.
    Form1Window& ShowScore() {
        ResetDocument();
        ScoreBuilder().Voices(2).LastLine(7).Build();
        gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 0};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        for (int line = 1; line <= 7; line += 2) StaffHead(line, 0, 0);
        const std::u16string fixture = (folder / "fixture.mjp").u16string();
        EXPECT_TRUE(WriteScoreFile(fixture, 0, 7, false));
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
        ClickMenuEntry(form, "m12");
        form.Sync();
        gClickOnlyInput = 1;
        gScoreModified = 0;
        ResetUndoRings();
        return form;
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
        QCoreApplication::processEvents();
    }
    static void Shoot(QWidget& window, const std::string& name) {
        QCoreApplication::processEvents();
        const fs::path file = fs::path(NOTARION_BINARY_TEST_DIR) / ("click_entry_" + name + ".png");
        EXPECT_TRUE(window.grab().save(QString::fromStdString(file.string()))) << file;
    }
    // The score's cells.
    static Snapshot Cells() { return TakeSnapshot(static_cast<int>(gSettingsFloats[kSettingLastLine])); }

    // The items a score file keeps, cell by cell: every item of slots -3 to 45 that has a code,
    // with its stored attributes.
    using ItemKey = std::tuple<int, int, int, std::u16string, int, int, int, int, int, int, int>;
    static std::map<std::pair<int, int>, std::vector<ItemKey>> StoredCells() {
        std::map<std::pair<int, int>, std::vector<ItemKey>> cells;
        const int last = static_cast<int>(gSettingsFloats[kSettingLastLine]);
        for (int line = 0; line <= last; ++line)
            for (int column = gFirstColumn; column < gEndColumn; ++column)
                for (int n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                    const ScoreItem& i = *CellItem(column, line, n);
                    if (i.code == 0 || i.slot < kSlotStaffTop || i.slot > kSlotBarline) continue;
                    cells[{column, line}].emplace_back(i.slot, i.code, i.pitch, i.text, i.accidental, i.dots,
                                                       i.duration, i.octave, i.group, i.stem, i.layer);
                }
        for (auto& [cell, items] : cells) std::sort(items.begin(), items.end());
        return cells;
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

// The arc tools on the page picture: the first click writes the head and shows the prompt on
// the cursor label 界面光标, the second writes the tail (a staff slur through the curve dialog,
// closed by its close box), and one Undo gives back the score as before the first click.
TEST_F(ClickEntryWindowTest, ArcToolsTakeTwoClicksOnThePageAndOneUndoGivesBackTheScore) {
    struct Case {
        const char* name;
        int button;
        int headColumn, headLine, headSlot, tailColumn, tailLine, tailSlot;
        bool dialog;
        std::u16string prompt;  // on the label between the clicks; empty: none
        int checkSlot;          // where both ends are looked for
        std::u16string headText, tailText;
        int headCode, tailCode;
    };
    const Case cases[] = {
        {"staff slur", 52, 5, 1, 20, 6, 1, 22, true, u"", 0, u"", u"", 0, 0},
        {"numbered slur", 52, 5, 0, 23, 6, 0, 23, false, u"v 请输入圆滑尾", 23,
         u"~YT0000~AA0000~SS0000", u"~YW0000~AA0000~SS0000", kCodeJianpuNote, kCodeJianpuNote},
        {"numbered tie", 51, 5, 0, 23, 6, 0, 23, false, u"v 请输入延音尾", 23,
         u"~YY0000~AT0000~SS0000", u"~YY0000~AW0000~SS0000", kCodeJianpuNote, kCodeJianpuNote},
        {"volta", 24, 5, 0, 30, 6, 0, 30, false, u"", 16, u"", u"", 34, 35},
    };
    Form1Window& form = ShowScore();
    StaffNote(5, 1, 20, 12);
    StaffNote(6, 1, 22, 12);
    Note(5, 0, 5);
    Note(6, 0, 5);
    ResetUndoRings();
    auto* label = form.findChild<QLabel*>(QStringLiteral("界面光标"));
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.button == 24) CloseNextModalDialog();  // the volta number window 设置跳转
        PressButton(c.button);
        const Snapshot before = Cells();
        const int undoIndex = gUndoIndex;
        ClickPage(form, c.headColumn, c.headLine, c.headSlot);
        EXPECT_EQ(gTwoClickStep, 1);
        if (!c.prompt.empty()) {
            EXPECT_EQ(label->text().toStdU16String(), c.prompt);
            EXPECT_TRUE(label->isVisible());
        }
        if (c.dialog) CloseNextModalDialog();  // the curve dialog, by its close box
        ClickPage(form, c.tailColumn, c.tailLine, c.tailSlot);
        EXPECT_EQ(gTwoClickStep, 2);  // the tool is armed again
        if (c.dialog) {
            const int id = ArcIdInItemText(c.headColumn, c.headLine, c.headSlot);
            EXPECT_GT(id, 0);
            EXPECT_EQ(ArcIdInItemText(c.tailColumn, c.tailLine, c.tailSlot), id);
            EXPECT_EQ(GetItemText(c.tailColumn, c.tailLine, c.tailSlot, kAttrText).rfind(u"~圆滑尾~", 0), 0u);
        } else {
            EXPECT_EQ(GetItemCode(c.headColumn, c.headLine, c.checkSlot, kAttrCode), c.headCode);
            EXPECT_EQ(GetItemCode(c.tailColumn, c.tailLine, c.checkSlot, kAttrCode), c.tailCode);
            if (!c.headText.empty()) {
                EXPECT_EQ(GetItemText(c.headColumn, c.headLine, c.checkSlot, kAttrText), c.headText);
            }
            if (!c.tailText.empty()) {
                EXPECT_EQ(GetItemText(c.tailColumn, c.tailLine, c.checkSlot, kAttrText), c.tailText);
            }
        }
        if (!c.prompt.empty()) {
            EXPECT_EQ(label->text().toStdU16String(), u"v");
        }
        EXPECT_EQ(gUndoIndex, (undoIndex + 1) % kUndoRingSize);  // both clicks are one step
        UndoStep();
        EXPECT_EQ(Cells(), before);
    }
    Shoot(form, "arcs");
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

struct ScriptEvent {
    std::string kind;
    std::vector<std::string> args;
    int lineNumber;
};

std::vector<ScriptEvent> ReadScript() {
    std::ifstream in(fs::path(NOTARION_TEST_DIR) / "click_entry_script.txt");
    std::vector<ScriptEvent> events;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        ScriptEvent e{{}, {}, number};
        words >> e.kind;
        for (std::string w; words >> w;) e.args.push_back(w);
        events.push_back(e);
    }
    return events;
}

TEST_F(ClickEntryWindowTest, ARecordedSessionIsSavedAndReadBackCellByCell) {
    const std::vector<ScriptEvent> events = ReadScript();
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
    EXPECT_EQ(GetItemAttr(4, 0, 23, kAttrDots), 1);
    EXPECT_EQ(GetItemAttr(5, 0, 23, kAttrAccidental), 1);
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
    EXPECT_EQ(GetItemAttr(14, 0, 23, kAttrPitch), 1);   // the pasted measure
    EXPECT_EQ(GetItemCode(14, 1, 20, kAttrCode), kCodeStaffNote);
    Shoot(form, "session");

    // Saved through the save-as command, read back into a fresh score: the same cells.
    const auto session = StoredCells();
    const std::u16string saved = (folder / "session.mjp").u16string();
    dialogs.dialogs.QueuePath(saved);
    ClickMenuEntry(form, "CXWJ");  // "另存为"
    ASSERT_EQ(gScoreFilePath, saved);
    EXPECT_EQ(gScoreModified, 0);
    // Kept in the build folder, for a look at it in the program.
    fs::copy_file(fs::path(saved), fs::path(NOTARION_BINARY_TEST_DIR) / "click_entry_session.mjp",
                  fs::copy_options::overwrite_existing);
    ResetDocument();
    EXPECT_NE(StoredCells(), session);
    boxes.boxes.QueueAnswer(kAnswerNo);  // keep the empty systems at the end
    ASSERT_TRUE(ReadScoreFile(saved, 0));
    const auto readBack = StoredCells();
    EXPECT_EQ(readBack.size(), session.size());
    for (const auto& [cell, items] : session) {
        const auto found = readBack.find(cell);
        if (found == readBack.end()) {
            ADD_FAILURE() << "cell " << cell.first << "," << cell.second << " not read back";
            continue;
        }
        EXPECT_EQ(found->second, items) << "cell " << cell.first << "," << cell.second;
    }
}

}  // namespace
}  // namespace notarion
