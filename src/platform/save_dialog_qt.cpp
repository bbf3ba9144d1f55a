/*
 * Shows Qt's save dialog over the active window and turns the choice back into a path. Names pass
 * through QFile's decodeName and encodeName, so both directions use the encoding Qt applies to
 * file names.
 */
#include "platform/save_dialog_qt.h"

#include <QApplication>
#include <QFileDialog>

#include "platform/qt_text.h"

namespace notarion {

std::optional<std::filesystem::path> QtSaveDialogs::AskSaveFile(std::u16string_view title,
                                                               const std::filesystem::path& initialPath,
                                                               std::u16string_view filter) {
    const QString chosen = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QString::fromStdU16String(std::u16string(title)),
        QFile::decodeName(QByteArray::fromStdString(initialPath.native())), QString::fromStdU16String(std::u16string(filter)),
        nullptr, QFileDialog::DontConfirmOverwrite);
    // Qt reports a cancelled dialog as an empty string.
    if (chosen.isEmpty()) return std::nullopt;
    return std::filesystem::path(QFile::encodeName(chosen).toStdString());
}

}  // namespace notarion
