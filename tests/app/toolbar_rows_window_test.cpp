// Every button of the tool bars the main window shows at start stands inside the window, none
// folded into a bar's overflow menu, from the start size of 1024 x 768 up to a maximised window;
// and in a staff score made with the wizard, a note is entered with the note-value bar's buttons
// and a click on a staff row.
#include <QAbstractButton>
#include <QApplication>
#include <QToolBar>
#include <QToolButton>

#include <string>
#include <vector>

#include "main_window_fixture.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_store.h"

namespace notarion {
namespace {

// The bars shown at start: the three rows of editing tools, the symbol columns beside the page,
// the melody tools, the durations and the note heads.
const char* const kStartBars[] = {"Toolbar1_0", "Toolbar1_1", "Toolbar1_2", "Toolbar1_3", "Toolbar1_4",
                                  "Toolbar1_5", "Toolbar1_30", "Toolbar1_31", "Toolbar4"};

class ToolbarRowsWindowTest : public MainWindowTest {
protected:
    // What of the bars shown at start does not stand inside the window, one line each; empty
    // when every button does.
    std::vector<std::string> ButtonsOutside() {
        std::vector<std::string> outside;
        const QRect window = form_->rect();
        for (const char* name : kStartBars) {
            auto* bar = form_->findChild<QToolBar*>(QString::fromLatin1(name));
            if (bar == nullptr || !bar->isVisible()) {
                outside.push_back(std::string(name) + " is not shown");
                continue;
            }
            auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
            if (overflow != nullptr && overflow->isVisible()) outside.push_back(std::string(name) + " shows its overflow button");
            int buttons = 0;
            for (QAction* action : bar->actions()) {
                if (!action->isVisible()) continue;
                ++buttons;
                QWidget* widget = bar->widgetForAction(action);
                const std::string what = std::string(name) + " " + action->objectName().toStdString();
                if (widget == nullptr || !widget->isVisible()) {
                    outside.push_back(what + " is folded away");
                    continue;
                }
                const QRect at(widget->mapTo(form_, QPoint(0, 0)), widget->size());
                if (!window.contains(at)) outside.push_back(what + " stands outside the window");
            }
            if (buttons < 10) outside.push_back(std::string(name) + " has " + std::to_string(buttons) + " buttons");
        }
        return outside;
    }
    QToolButton* ValueButton(const char* key) {
        return qobject_cast<QToolButton*>(ButtonWidget(QStringLiteral("Toolbar1_30"), QString::fromLatin1(key)));
    }
};

TEST_F(ToolbarRowsWindowTest, EveryButtonShownAtStartStandsInsideTheWindow) {
    for (const QSize size : {QSize(1024, 768), QSize(1280, 900)}) {
        form_->resize(size);
        SettleEventLoop();
        ASSERT_EQ(form_->size(), size);
        EXPECT_EQ(ButtonsOutside(), std::vector<std::string>{}) << size.width() << " x " << size.height();
    }
    form_->showMaximized();
    SettleEventLoop();
    ASSERT_TRUE(form_->isMaximized());
    ASSERT_GT(form_->width(), 1200) << "on a screen 1280 pixels wide";
    EXPECT_EQ(ButtonsOutside(), std::vector<std::string>{}) << "maximised";
    Shoot(*form_, "toolbar_rows_maximised");
}

TEST_F(ToolbarRowsWindowTest, AStaffNoteIsEnteredWithTheValueBarAndAClick) {
    form_->resize(1024, 768);
    SettleEventLoop();
    ASSERT_NO_FATAL_FAILURE(NewPresetScore(0, true));
    ASSERT_TRUE(IsStaffVoiceRow(0)) << "the wizard made a staff score";
    ASSERT_EQ(form_->size(), QSize(1024, 768));
    Shoot(*form_, "toolbar_rows_staff_score");

    // A half note, then a quarter, each value chosen on the bar as the user sees it.
    struct Entry {
        const char* key;
        int32_t column;
        int32_t value;  // the note's duration code
    };
    for (const Entry& entry : {Entry{"a-2", 5, 6}, Entry{"a-3", 9, 12}}) {
        QToolButton* button = ValueButton(entry.key);
        ASSERT_NE(button, nullptr) << entry.key;
        ASSERT_TRUE(button->isVisible()) << entry.key << " is folded away";
        ASSERT_TRUE(form_->rect().contains(QRect(button->mapTo(form_, QPoint(0, 0)), button->size()))) << entry.key;
        QTest::mouseClick(button, Qt::LeftButton);
        SettleEventLoop();
        EXPECT_TRUE(button->isChecked()) << entry.key;
        ClickCanvas(Qt::LeftButton, At(entry.column, 0, 20));
        EXPECT_EQ(ItemCodeAtSlot(entry.column, 0, 20), kCodeStaffNote) << entry.key;
        EXPECT_EQ(GetItemAttr(entry.column, 0, 20, kAttrDuration), entry.value) << entry.key;
    }
}

}  // namespace
}  // namespace notarion
