/*
 * Shows a message box as a modal QMessageBox and translates the button pressed into the program's
 * answer numbers. Text, title, icon and buttons are set first, then exec blocks until the user
 * answers, so it needs a running QApplication and the GUI thread.
 */
#include "platform/msgbox_qt.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

namespace notarion {

int QtMessageBoxes::Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons,
                         MsgIcon icon) {
    // With no active window the parent is null and the box stands on its own.
    QMessageBox box(QApplication::activeWindow());
    // Carriage returns serve as line breaks in the program's text: "a\rb" is shown on two lines.
    box.setText(QString::fromStdU16String(std::u16string(text)).replace(QChar('\r'), QChar('\n')));
    // A box without a title of its own shows the application's title.
    box.setWindowTitle(QString::fromStdU16String(std::u16string(title.empty() ? ApplicationTitle() : title)));
    switch (icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::None: break;
    }
    switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            // The question is answered by a choice: Enter alone takes none of Yes and No.
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Cancel);
            break;
    }
    // Cancel is also the answer for any result not listed. Without a Cancel button, Escape counts
    // as the only button of an Ok box and as No in a Yes/No box.
    switch (box.exec()) {
        case QMessageBox::Ok: return kAnswerOk;
        case QMessageBox::Yes: return kAnswerYes;
        case QMessageBox::No: return kAnswerNo;
        default: return kAnswerCancel;
    }
}

}  // namespace notarion
