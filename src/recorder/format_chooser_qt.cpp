/*
 * Shows the formats as a list in a modal dialog and returns the row picked, which equals the index
 * into choices because entries are added in that order.
 */
#include "recorder/format_chooser_qt.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qt_text.h"

namespace notarion {

std::optional<size_t> QtFormatChooser::Choose(const std::vector<WaveFormatChoice>& choices,
                                              std::u16string_view title, size_t current) {
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("FormatChooser"));
    dialog.setWindowTitle(Q(title));
    // The widgets made with new belong to the dialog through Qt's parent relation and go with it
    // when it leaves scope; deleting them here would be wrong.
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("lstFormats"));
    for (const WaveFormatChoice& c : choices) list->addItem(Q(c.tagText) + QStringLiteral(" - ") + Q(c.formatText));
    // The check also covers an empty list, for which no row is set.
    if (current < choices.size()) list->setCurrentRow(static_cast<int>(current));
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    // exec blocks until the dialog is closed. OK without a selected row counts as cancelled, since
    // a row of -1 would turn into a huge index.
    if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
    return static_cast<size_t>(list->currentRow());
}

}  // namespace notarion
