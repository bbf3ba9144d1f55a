/*
 * Builds the controls, links their user signals to the model's handlers, then loads the model and
 * copies its state into the controls. After that clicks flow only from window to model, since the
 * controls already show what was clicked.
 */
#include "render/measure_number_dialog_qt.h"
#include "platform/qt_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace notarion {

namespace {
}  // namespace

小节号风格::小节号风格(QWidget* parent) : QDialog(parent) {
    setObjectName("小节号风格");
    setModal(true);
    // The parent given to each widget owns it, so the member pointers are never deleted here.
    auto* layout = new QVBoxLayout(this);
    check2_ = new QCheckBox(this);
    check2_->setObjectName("Check2");
    // Qt emits clicked for user clicks but not for setChecked, so ShowModel does not run the
    // handler again.
    connect(check2_, &QCheckBox::clicked, this, [this](bool checked) { model_.Check2_Click(checked ? 1 : 0); });
    layout->addWidget(check2_);
    check1_ = new QCheckBox(this);
    check1_->setObjectName("Check1");
    connect(check1_, &QCheckBox::clicked, this, [this](bool checked) { model_.Check1_Click(checked ? 1 : 0); });
    layout->addWidget(check1_);
    combo1_ = new QComboBox(this);
    combo1_->setObjectName("Combo1");
    // ShowModel needs this: a combo box has a line edit only while it is editable.
    combo1_->setEditable(true);
    // Empty entries give ShowModel items to put its texts on.
    for (int i = 0; i < MeasureNumberStyleModel::kIntervalCount; ++i) combo1_->addItem(QString());
    connect(combo1_, &QComboBox::activated, this, [this](int index) { model_.Combo1_Click(index); });
    layout->addWidget(combo1_);
    layout->addStretch();

    model_.Form_Load();
    ShowModel();
}

void 小节号风格::ShowModel() {
    setWindowTitle(Q(model_.caption));
    check2_->setText(Q(model_.check2Caption));
    check1_->setText(Q(model_.check1Caption));
    check2_->setChecked(model_.check2Value == 1);
    check1_->setChecked(model_.check1Value == 1);
    const QSignalBlocker blocker(combo1_);
    for (int i = 0; i < MeasureNumberStyleModel::kIntervalCount; ++i)
        combo1_->setItemText(i, Q(model_.combo1Items[static_cast<size_t>(i)]));
    // No entry is current: the edit line shows the prompt.
    combo1_->setCurrentIndex(-1);
    // Must follow the index change, which clears the edit line.
    combo1_->lineEdit()->setText(Q(model_.combo1Text));
}

void 小节号风格::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const auto p = MeasureNumberStyleModel::CentredOnScreen(area.width(), area.height(), width(), height());
        // The centred point is relative, so the screen's own origin is added for a primary screen
        // that does not start at (0, 0).
        move(area.left() + p.left, area.top() + p.top);
    }
}

}  // namespace notarion
