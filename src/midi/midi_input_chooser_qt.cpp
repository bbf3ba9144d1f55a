/*
 * Builds the chooser window in code and keeps its two lists in step with the model. The
 * constructor lays out the widgets, applies the captions, loads the model, fills the lists and
 * only then connects the clicks. A click passes its row to the model, and ShowModel then copies
 * the resulting selection back. The lists are filled once, in vector order, so a row number is
 * also the model's index.
 */
#include "midi/midi_input_chooser_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt_text.h"
#include "texts/captions_qt.h"
#include "texts/playback_captions.h"

namespace notarion {

namespace {

void Fill(QListWidget* list, const std::vector<std::u16string>& names) {
    for (const auto& name : names) list->addItem(Q(name));
}

}  // namespace

frmDevCap::frmDevCap(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmDevCap"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setModal(true);
    auto* outLabel = new QLabel(QStringLiteral("输出"));
    outLabel->setObjectName(QStringLiteral("lbl_0"));
    auto* inLabel = new QLabel(QStringLiteral("输入"));
    inLabel->setObjectName(QStringLiteral("lbl_1"));
    lstIn_ = new QListWidget;
    lstIn_->setObjectName(QStringLiteral("lstIn"));
    lstOut_ = new QListWidget;
    lstOut_->setObjectName(QStringLiteral("lstOut"));
    for (QListWidget* list : {lstIn_, lstOut_}) list->setMinimumSize(260, 160);
    cmdOK_ = new QPushButton;
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    auto* properties = new QPushButton(QStringLiteral("Properties"));
    properties->setObjectName(QStringLiteral("cmdEigensch"));
    properties->setEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(inLabel, 0, 0);
    grid->addWidget(outLabel, 0, 1);
    grid->addWidget(lstIn_, 1, 0);
    grid->addWidget(lstOut_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(properties);
    buttons->addStretch();
    buttons->addWidget(cmdOK_);
    auto* layout = new QVBoxLayout(this);
    // Adding to the dialog's own layout makes the dialog the parent of the widgets, which Qt then
    // deletes with it.
    layout->addLayout(grid);
    layout->addLayout(buttons);

    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(FrmDevCapCaptions(), resolver);

    model_.Form_Load();
    Fill(lstIn_, model_.inputs);
    Fill(lstOut_, model_.outputs);
    ShowModel();
    connect(lstIn_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        model_.lstIn_Click(lstIn_->row(item));
        ShowModel();
    });
    connect(lstOut_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The result can be ignored: after a refused output, ShowModel puts the highlight back on
        // the one the model reports.
        model_.lstOut_Click(lstOut_->row(item));
        ShowModel();
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        model_.cmdOK_Click();
        accept();
    });
}

// A selection of -1 leaves no current row. The blockers keep these updates from being signalled as
// selection changes and end on return.
void frmDevCap::ShowModel() {
    const QSignalBlocker blockIn(lstIn_);
    const QSignalBlocker blockOut(lstOut_);
    lstIn_->setCurrentRow(model_.selectedInput);
    lstOut_->setCurrentRow(model_.selectedOutput);
    cmdOK_->setEnabled(model_.OkEnabled());
}

void ShowMidiDevicePicker(QWidget* parent) {
    // exec returns only once the dialog closes, so it can live on the stack.
    frmDevCap chooser(parent);
    chooser.exec();
}

}  // namespace notarion
