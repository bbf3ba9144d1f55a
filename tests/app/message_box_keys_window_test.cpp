// A key that closes a message box over the real main window closes the box and changes no tool:
// neither its press, which the box takes, nor its release, which reaches the main window's key
// routing once the box is gone, while the pointer last stood where the slide input would pick a
// low octave.
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <map>
#include <string>

#include "input/key_entry.h"
#include "input/pointer_tracking.h"
#include "layout/view_state.h"
#include "main_window_fixture.h"
#include "model/input_modes.h"
#include "platform/msgbox_qt.h"

namespace notarion {
namespace {

class MessageBoxKeysTest : public MainWindowTest {
protected:
    // The tool state a key could change: every tool-bar button's pressed and enabled state and
    // the values the tools leave for the next note.
    std::map<std::string, std::string> Take() {
        SettleEventLoop();
        std::map<std::string, std::string> s;
        for (QToolBar* bar : form_->findChildren<QToolBar*>()) {
            for (QAction* a : bar->actions()) {
                if (a->objectName().isEmpty()) continue;
                const std::string name = bar->objectName().toStdString() + " " + a->objectName().toStdString();
                s["pressed " + name] = a->isChecked() ? "1" : "0";
                s["enabled " + name] = a->isEnabled() ? "1" : "0";
            }
        }
        s["octave"] = std::to_string(gInputOctave);
        s["degree"] = std::to_string(gInputDegree);
        s["ticks"] = std::to_string(gInputTicks);
        s["tool"] = std::to_string(gCurrentTool);
        s["last button"] = std::to_string(gLastButton);
        s["move pending"] = std::to_string(gMovePending);
        s["prompt"] = QString::fromStdU16String(Form1.PromptCaption).toStdString();
        return s;
    }

    // Shows a box as the program does and closes it with `key`: the press reaches the box, the
    // release reaches whatever has the focus once the box is gone.
    int CloseBoxWith(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QtMessageBoxes qtBoxes;
        SetMessageBoxes(&qtBoxes);
        bool pressed = false;
        auto poll = std::make_shared<std::function<void()>>();
        std::weak_ptr<std::function<void()>> self = poll;
        int tries = 0;
        *poll = [&, self] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible()) {
                QWidget* target = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyPress(target, key, modifiers);
                pressed = true;
                return;
            }
            if (++tries > 500) {
                if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
                return;
            }
            if (auto next = self.lock()) QTimer::singleShot(10, [next] { (*next)(); });
        };
        QTimer::singleShot(0, [poll] { (*poll)(); });
        const int answer = ShowMessage(gMsgVoiceTypeMismatch);
        SetMessageBoxes(&boxes.boxes);
        EXPECT_TRUE(pressed) << "the box never showed";
        QWidget* focus = QApplication::focusWidget();
        QTest::keyRelease(focus != nullptr && focus->window() == form_ ? focus : Canvas(), key, modifiers);
        QApplication::processEvents();
        return answer;
    }
};

TEST_F(MessageBoxKeysTest, AKeyThatClosesABoxChangesNoToolState) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int32_t keyInput;  // gJianpuKeyInput: 1 keys enter at the cursor on key-down, 0 choose tools on key-up
    };
    const Case cases[] = {
        {"Enter, keys choose tools", Qt::Key_Return, Qt::NoModifier, 0},
        {"keypad Enter, keys choose tools", Qt::Key_Enter, Qt::KeypadModifier, 0},
        {"Escape, keys choose tools", Qt::Key_Escape, Qt::NoModifier, 0},
        {"Enter, keys enter notes", Qt::Key_Return, Qt::NoModifier, 1},
        {"Escape, keys enter notes", Qt::Key_Escape, Qt::NoModifier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Slide input on, the pointer last over the page well below the first row (where it
        // picks a low octave), then the note 1 chosen and the octave set back to 0 with their
        // buttons.
        gClickOnlyInput = 0;
        gSlideInputMode = 0;
        gJianpuKeyInput = c.keyInput;
        MoveTo(At(gFirstNoteColumn + 2, 0, 40));
        ASSERT_NE(gLastPointerY, 0.0);
        Click(44);
        Click(14);
        ASSERT_EQ(gInputOctave, 0);
        const auto before = Take();
        EXPECT_EQ(CloseBoxWith(c.key, c.modifiers), kAnswerOk);
        const auto after = Take();
        for (const auto& [what, value] : before) EXPECT_EQ(after.at(what), value) << what;
        EXPECT_FALSE(Down(13)) << "no octave button went down";
    }
}

}  // namespace
}  // namespace notarion
