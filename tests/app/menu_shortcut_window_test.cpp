// Every menu shortcut of the main window typed as real key events into the window while a run
// plays, while it is paused and when it is stopped, with keyboard entry ("简谱专用输入") on and the
// input cursor on a note: a shortcut goes to its menu item or does nothing, never to the entry
// key of its letter (Ctrl+S no sixteenth, Ctrl+A no thirty-second, Ctrl+Q/W/E/T/Y no octave,
// Ctrl+U no "回头运行", Ctrl+O/P/I no paste or copy): the notes, the value and octave buttons,
// the cursor and the run stay as they were. The menu items' commands themselves are held back
// while the keys are typed (their signals blocked), so that a shortcut that reaches its item is
// seen arriving there and opens nothing.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QToolButton>
#include <QToolBar>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/form1_captions.h"
#include "input/button_dispatch.h"
#include "input/input_cursor.h"
#include "input/input_window.h"
#include "input/key_entry.h"
#include "input/toolbar_state.h"
#include "input/tool_state.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/input_modes.h"
#include "model/score_store.h"
#include "playing_window_fixture.h"

namespace notarion {
namespace {

// Counts the shortcut events an action receives.
class ShortcutCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Shortcut) ++counts[watched];
        return false;
    }
    std::map<QObject*, int> counts;
};

struct Shortcut {
    std::string name;
    QAction* action = nullptr;
    QKeyCombination keys;
};

class MenuShortcutWindowTest : public PlayingWindowFixture {
protected:
    // The menu items that carry a shortcut, with their keys.
    static std::vector<Shortcut> Shortcuts(Form1Window& form) {
        std::vector<Shortcut> out;
        for (const Form1MenuShortcut& row : Form1MenuShortcuts()) {
            QString name = QString::fromStdU16String(std::u16string(row.name));
            if (row.index >= 0) name += QStringLiteral("_%1").arg(row.index);
            QAction* action = nullptr;
            for (QAction* candidate : form.findChildren<QAction*>(name))
                if (candidate->menu() == nullptr && !candidate->isSeparator()) action = candidate;
            EXPECT_NE(action, nullptr) << name.toStdString();
            if (action == nullptr) continue;
            const QKeySequence keys(QString::fromStdU16String(std::u16string(row.keys)), QKeySequence::PortableText);
            out.push_back({name.toStdString(), action, keys[0]});
        }
        return out;
    }
    // A key as the user types it: to the focus widget of the active main window, through its
    // shortcuts.
    void TypeInto(Form1Window& form, QKeyCombination keys) {
        if (QApplication::activeWindow() != &form) {
            form.activateWindow();
            if (!QTest::qWaitForWindowActive(&form)) ADD_FAILURE() << "the main window never became active";
        }
        // Through the window system's way in (the shortcuts, then the focus widget), each key
        // at its own time, as a hand types them: the modifiers go down, the key a moment after.
        QWindow* window = form.windowHandle();
        const Qt::KeyboardModifiers mods = keys.keyboardModifiers();
        const auto step = [&](bool press, int key, Qt::KeyboardModifiers held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            QTest::simulateEvent(window, press, key, held, QString(), false);
        };
        if (mods & Qt::ShiftModifier) step(true, Qt::Key_Shift, Qt::NoModifier);
        if (mods & Qt::ControlModifier) step(true, Qt::Key_Control, mods & Qt::ShiftModifier);
        step(true, keys.key(), mods);
        step(false, keys.key(), mods);
        if (mods & Qt::ControlModifier) step(false, Qt::Key_Control, mods);
        if (mods & Qt::ShiftModifier) step(false, Qt::Key_Shift, mods & Qt::ShiftModifier);
        ui.poster.RunPosted();
        SettleEventLoop();
    }
    // What an entry key would change: the cells, the pressed value and octave buttons, the tool
    // and the value and octave of the next note, the input cursor and the run.
    struct State {
        Snapshot cells;
        std::vector<bool> buttons;
        int32_t tool = 0, ticks = 0, octave = 0;
        int32_t cursorColumn = 0, cursorLine = 0;
        PlayCommandState run = PlayCommandState::Idle;
        bool operator==(const State&) const = default;
    };
    static bool Pressed(Form1Window& form, int32_t code) {
        for (QToolBar* bar : form.findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (action->objectName() == QString::fromStdU16String(ButtonKey(code)))
                    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) return button->isChecked();
        return false;
    }
    static State Now(Form1Window& form) {
        State s;
        s.cells = TakeSnapshot(ScoreLastLine());
        for (int32_t code : {8, 11, 12, 13, 14, 15, 16, 17, 73, 74, 75, 76, 77, 78, 79}) s.buttons.push_back(Pressed(form, code));
        s.tool = gCurrentTool;
        s.ticks = gInputTicks;
        s.octave = gInputOctave;
        s.cursorColumn = gCursorColumn;
        s.cursorLine = gCursorLine;
        s.run = CurrentPlayCommandState();
        return s;
    }
    static QAction* Button(Form1Window& form, const char* key) {
        for (QAction* a : form.findChildren<QAction*>(QString::fromLatin1(key)))
            if (a->parent() && a->parent()->objectName().startsWith(QStringLiteral("Toolbar1_"))) return a;
        return nullptr;
    }

    // Types every shortcut with the menu items' commands held back: each key reaches its item
    // or changes nothing that an entry key would.
    void TypeEveryShortcut(Form1Window& form, const char* state) {
        const std::vector<Shortcut> shortcuts = Shortcuts(form);
        ASSERT_GE(shortcuts.size(), 17u);
        ShortcutCounter counter;
        std::vector<std::unique_ptr<QSignalBlocker>> held;
        for (const Shortcut& s : shortcuts) {
            s.action->installEventFilter(&counter);
            held.push_back(std::make_unique<QSignalBlocker>(s.action));
        }
        for (const Shortcut& s : shortcuts) {
            SCOPED_TRACE(std::string(state) + ", " + s.name);
            ASSERT_EQ(gCursorColumn, gFirstNoteColumn + 1);
            ASSERT_TRUE(CellHasNote(gCursorColumn, gShownLineToLine[gCursorLine])) << "the cursor stands on a note";
            const State before = Now(form);
            const bool enabled = s.action->isEnabled();
            counter.counts.clear();
            TypeInto(form, s.keys);
            const bool reachedItem = counter.counts[s.action] > 0;
            EXPECT_TRUE(Now(form) == before) << (reachedItem ? "its menu item took it, and yet" : "it did nothing of its menu,")
                                             << " the notes, the buttons, the cursor or the run changed";
            // Stopped, every enabled item takes its shortcut (undo and redo with nothing to take
            // back are not); while a run plays or pauses, the menus are locked and the shortcuts
            // do nothing.
            if (before.run == PlayCommandState::Idle && enabled) {
                EXPECT_TRUE(reachedItem) << "its menu item takes it";
            }
        }
        for (const Shortcut& s : shortcuts) s.action->removeEventFilter(&counter);
    }
};

TEST_F(MenuShortcutWindowTest, AShortcutDoesItsMenusJobOrNothingNeverAnEntryKeys) {
    // Two voices of quarters along the whole first system at tempo 60: a run of a minute.
    TwoVoicesOfQuarters(57);
    Form1Window& form = ShowWindow();
    gJianpuKeyInput = 1;
    ResetEntryModes();
    SettleEventLoop();
    QAction* play = Button(form, "a5");
    QAction* pause = Button(form, "a7");
    ASSERT_TRUE(play != nullptr && pause != nullptr);

    ASSERT_NO_FATAL_FAILURE(TypeEveryShortcut(form, "stopped"));

    play->trigger();
    ASSERT_TRUE(PlayUntil([] { return MarkersRunPastTheFirstNote(2); }, 9000)) << "the run plays";
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);
    ASSERT_NO_FATAL_FAILURE(TypeEveryShortcut(form, "playing"));
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Playing);

    ASSERT_TRUE(pause->isEnabled());
    pause->trigger();
    Play(200);
    ASSERT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused);
    ASSERT_NO_FATAL_FAILURE(TypeEveryShortcut(form, "paused"));
    EXPECT_EQ(CurrentPlayCommandState(), PlayCommandState::Paused) << "the run is still paused";

    play->trigger();
    EXPECT_TRUE(PlayUntil([] { return CurrentPlayCommandState() == PlayCommandState::Idle; }, 5000));
}

}  // namespace
}  // namespace notarion
