/*
 * Implements the dialog interface with Qt's widgets, converting between the program's UTF-16 text
 * and Qt's types on the way in and out. Opening and saving share one routine that differs only by
 * accept mode, and cancelling comes back as an empty optional. Filters pass through
 * SplitDialogFilter, so Qt's list and the parsed pairs have the same order and length.
 */
#include "platform/file_dialog_qt.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QSettings>
#include <QUrl>

#include "platform/paths.h"
#include "platform/qt_text.h"

namespace notarion {

namespace {

// Builds a modal dialog from the request, blocks in exec() until the user closes it, and returns
// the first selected path.
std::optional<std::u16string> Run(const FileDialogRequest& request, QFileDialog::AcceptMode mode) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdU16String(request.title));
    dialog.setObjectName("CmDialog1");
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    // The commands ask their own overwrite question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = QtDialogFilters(request.filter);
    dialog.setNameFilters(filters);
    // filterIndex counts from 1 and the list from 0. An index outside the list leaves Qt's own
    // initial filter selected and sets no default suffix.
    const int index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) {
        dialog.selectNameFilter(filters[index]);
        // A save without an extension takes the first one of the chosen filter.
        const auto pairs = SplitDialogFilter(request.filter);
        const std::u16string& patterns = pairs[static_cast<size_t>(index)].second;
        if (mode == QFileDialog::AcceptSave && patterns.rfind(u"*.", 0) == 0) {
            // For "*.abc;*.d" the semicolon is at 5, so substr(2, 3) gives "abc". Without a
            // semicolon the count stays huge and substr stops at the end of the text. "*.*" gives
            // "*", which the next test rejects as a suffix.
            const std::u16string suffix = patterns.substr(2, patterns.find(u';') - 2);
            if (suffix.find(u'*') == std::u16string::npos)
                dialog.setDefaultSuffix(QString::fromStdU16String(suffix));
        }
    }
    // A name holding "*" is a pattern, so it is not preselected as if it were a file.
    if (!request.fileName.empty() && request.fileName.find(u'*') == std::u16string::npos)
        dialog.selectFile(QtPathOfText(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return PathTextOfQt(dialog.selectedFiles().front());
}

}  // namespace

// Qt keeps its own settings (the file dialog's history and its last folder) in the data
// folder, like every other per-user file; without a usable data folder it keeps none. The
// path names a place where no file can be made, so Qt's writes fail quietly.
void KeepQtSettingsInDataFolder() {
    const std::filesystem::path dir = UserDataDir();
    const QString folder = dir.empty() ? QStringLiteral("/dev/null")
                                       : QFile::decodeName(QByteArray::fromStdString(dir.native()));
    // setPath affects only QSettings objects created later, so this has to run before Qt first
    // opens its settings. Each format has its own path, hence the two calls.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

QStringList QtDialogFilters(std::u16string_view filter) {
    QStringList list;
    for (const auto& [description, patterns] : SplitDialogFilter(filter)) {
        QString globs = QString::fromStdU16String(patterns);
        // Qt separates the patterns inside the parentheses by spaces: "Music|*.a;*.b" becomes
        // "Music (*.a *.b)".
        globs.replace(QLatin1Char(';'), QLatin1Char(' '));
        list << QString::fromStdU16String(description) + QStringLiteral(" (") + globs +
                    QStringLiteral(")");
    }
    return list;
}

std::optional<std::u16string> QtFileDialogs::ShowOpen(const FileDialogRequest& request) {
    return Run(request, QFileDialog::AcceptOpen);
}

std::optional<std::u16string> QtFileDialogs::ShowSave(const FileDialogRequest& request) {
    return Run(request, QFileDialog::AcceptSave);
}

std::optional<int32_t> QtFileDialogs::ShowColour(int32_t initial) {
    // Red is in the lowest byte: 0x00FF0000 starts the dialog at pure blue. The top byte is
    // ignored here and is zero in the result.
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, QApplication::activeWindow());
    if (!chosen.isValid()) return {};
    return static_cast<int32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

void QtFileDialogs::OpenAddress(std::u16string_view address) {
    const QString text = QString::fromStdU16String(std::u16string(address));
    // Text without "://" is taken as a local file path, so it reaches the desktop as a file URL.
    const QUrl url = text.contains(QStringLiteral("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
    QDesktopServices::openUrl(url);
}

}  // namespace notarion
