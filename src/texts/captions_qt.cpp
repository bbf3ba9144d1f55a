/*
 * Finds the Qt object that an entry names and writes the text in the way its class and the
 * property ask for. Assign goes from window to control to item, and a step that fails returns
 * false, which stops the pass in ApplyCaptionTable. Tabs are not objects of their own, so they
 * branch off to AssignTab. Other targets, list-box rows aside, end in AssignText, where the order
 * of the class tests decides.
 */
#include "texts/captions_qt.h"
#include "platform/qt_text.h"
#include "texts/ui_fonts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

namespace notarion {

namespace {

// Tab number 1.. of a tab bar or tab widget; -1 when the item is not a number in range.
int TabIndex(QObject* control, std::u16string_view item) {
    // Entries count tabs from 1 and Qt counts from 0: in a control of three tabs "3" gives 2,
    // while "0" and "4" give -1.
    bool ok = false;
    int n = Q(item).toInt(&ok);
    if (!ok) return -1;
    int count = 0;
    if (auto* bar = qobject_cast<QTabBar*>(control)) count = bar->count();
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) count = tabs->count();
    return n >= 1 && n <= count ? n - 1 : -1;
}

// Expects an index that TabIndex has checked. QTabBar and QTabWidget share no tab interface, so
// both casts are tried and the one that does not fit is null.
bool AssignTab(QObject* control, int tab, CaptionProperty property, const QString& text) {
    auto* bar = qobject_cast<QTabBar*>(control);
    auto* tabs = qobject_cast<QTabWidget*>(control);
    if (property == CaptionProperty::ToolTipText) {
        if (bar) bar->setTabToolTip(tab, text);
        if (tabs) tabs->setTabToolTip(tab, text);
    } else {
        if (bar) bar->setTabText(tab, text);
        if (tabs) tabs->setTabText(tab, text);
    }
    return true;
}

// The widget's actions come first because a widget can show an action that is not its child, which
// findChild would miss. The child search then covers the rest, nested objects included.
QObject* FindItem(QObject* control, std::u16string_view item) {
    const QString name = Q(item);
    if (auto* widget = qobject_cast<QWidget*>(control)) {
        for (QAction* action : widget->actions()) {
            if (action->objectName() == name) return action;
        }
    }
    return control->findChild<QObject*>(name);
}

bool AssignText(QObject* target, bool isWindow, CaptionProperty property, const QString& text) {
    if (property == CaptionProperty::FontName) {
        auto* widget = qobject_cast<QWidget*>(target);
        if (!widget) return false;
        // The marker is replaced at the time of the call, so the face follows the interface font
        // then in force.
        const std::u16string named = text.toStdU16String();
        const std::u16string face =
            SubstituteFontFace(named == kInterfaceFontText ? gDefaultFontName : named);
        // An empty face leaves the font as it is and still counts as done.
        if (!face.empty()) {
            QFont font = widget->font();
            font.setFamilies({Q(face)});
            widget->setFont(font);
        }
        return true;
    }
    if (property == CaptionProperty::ToolTipText) {
        if (auto* action = qobject_cast<QAction*>(target)) {
            action->setToolTip(text);
            return true;
        }
        if (auto* widget = qobject_cast<QWidget*>(target)) {
            widget->setToolTip(text);
            return true;
        }
        return false;
    }
    // Tested before the classes below, so a window's caption is its title whatever widget class
    // the window has. The cast holds because the target is then the QWidget that Assign found.
    if (isWindow) {
        if (property != CaptionProperty::Caption) return false;
        static_cast<QWidget*>(target)->setWindowTitle(text);
        return true;
    }
    // Stands before the split by property, so a label takes its text from Caption and Text alike.
    if (auto* label = qobject_cast<QLabel*>(target)) {  // labels and status-bar panels
        label->setText(text);
        return true;
    }
    if (property == CaptionProperty::Caption) {
        if (auto* action = qobject_cast<QAction*>(target)) {
            // "-" is the caption of a separator; a separator with a text would draw as a
            // titled section.
            action->setText(action->isSeparator() && text == QLatin1String("-") ? QString() : text);
            return true;
        }
        if (auto* menu = qobject_cast<QMenu*>(target)) {
            menu->setTitle(text);
            return true;
        }
        if (auto* box = qobject_cast<QGroupBox*>(target)) {
            box->setTitle(text);
            return true;
        }
        if (auto* button = qobject_cast<QAbstractButton*>(target)) {
            button->setText(text);
            return true;
        }
        return false;
    }
    // Text: text boxes and combo boxes.
    if (auto* combo = qobject_cast<QComboBox*>(target)) {
        // A fixed list can only select an entry it holds: setCurrentText leaves the choice as it
        // is when no entry matches.
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            combo->setCurrentText(text);
        }
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(target)) {
        line->setText(text);
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) {
        edit->setPlainText(text);
        return true;
    }
    if (auto* edit = qobject_cast<QTextEdit*>(target)) {
        edit->setPlainText(text);
        return true;
    }
    return false;
}

}  // namespace

QWidget* QtCaptionResolver::FindWindow(std::u16string_view name) const {
    const QString wanted = Q(name);
    // The resolver's own window comes first, so it is found even when it is not top-level, and it
    // wins over another window of the same name.
    if (window_ && window_->objectName() == wanted) return window_;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == wanted) return top;
    }
    return nullptr;
}

bool QtCaptionResolver::Assign(const CaptionEntry& entry, std::u16string_view text) {
    QWidget* window = FindWindow(entry.window);
    if (!window) return false;
    QObject* target = window;
    if (!entry.control.empty()) {
        QString name = Q(entry.control);
        if (entry.index >= 0) name += QLatin1Char('_') + QString::number(entry.index);
        target = window->findChild<QObject*>(name);
        if (!target && entry.index >= 0 && entry.property == CaptionProperty::Text) {
            // Entry `index` of a list box: the list grows to hold it.
            if (auto* list = window->findChild<QListWidget*>(Q(entry.control))) {
                while (list->count() <= entry.index) list->addItem(QString());
                // For index 4 a list of two rows has first grown by three blank ones, so item() is
                // not null here.
                list->item(entry.index)->setText(Q(text));
                return true;
            }
        }
        if (!target) return false;
    }
    const QString value = Q(text);
    if (!entry.item.empty()) {
        if (qobject_cast<QTabBar*>(target) || qobject_cast<QTabWidget*>(target)) {
            int tab = TabIndex(target, entry.item);
            return tab >= 0 && AssignTab(target, tab, entry.property, value);
        }
        target = FindItem(target, entry.item);
        if (!target) return false;
    }
    return AssignText(target, target == window, entry.property, value);
}

}  // namespace notarion
