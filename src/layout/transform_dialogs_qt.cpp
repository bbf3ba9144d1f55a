/*
 * Builds the two windows from their models' captions and carries events between widgets and model.
 * A click first copies what the widgets hold into the model, then runs the model's method, and
 * afterwards closes the window or shows the model's fields again. The models never see a widget,
 * so a value not copied before the call is not noticed.
 */
#include "layout/transform_dialogs_qt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "platform/qt_text.h"

namespace notarion {

namespace {

// Returns the widget with its own type, so that it can be named, stored and put in the grid in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

}  // namespace

// Without a primary screen the dialog stays where it is.
void CentreOnScreen(QDialog& dialog) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The size must be settled first, since the move is worked out from it: in an area 1920
        // wide starting at 0, a dialog 400 wide goes to x = 760.
        dialog.adjustSize();
        dialog.move(area.x() + (area.width() - dialog.width()) / 2, area.y() + (area.height() - dialog.height()) / 2);
    }
}

简线谱转换选项::简线谱转换选项(const std::u16string& jpzhxpTag, const std::u16string& xpzhjpTag,
                             QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("简线谱转换选项"));
    model_.jpzhxpTag = jpzhxpTag;
    model_.xpzhjpTag = xpzhjpTag;
    model_.Form_Load();
    setWindowTitle(Q(model_.caption));
    // The layout belongs to the dialog, and widgets added to it become the dialog's children,
    // which are deleted with it.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Named(new QLabel(Q(model_.label1)), "Label1"), 0, 0);
    combo1_ = Named(new QComboBox, "Combo1");
    grid->addWidget(combo1_, 0, 1);
    grid->addWidget(Named(new QLabel(Q(model_.label2)), "Label2"), 1, 0);
    combo2_ = Named(new QComboBox, "Combo2");
    grid->addWidget(combo2_, 1, 1);
    for (const auto& item : model_.comboItems) {
        combo1_->addItem(Q(item));
        combo2_->addItem(Q(item));
    }
    // The boxes accept typed text as well as list entries, so the model has to cope with any
    // string.
    combo1_->setEditable(true);
    combo2_->setEditable(true);
    // With two or more voices the window opens on source 1 and target 2, because equal voices are
    // refused by the conversion. With a single voice both boxes stay on 1.
    if (combo2_->count() > 1) combo2_->setCurrentIndex(1);
    check2_ = Named(new QCheckBox(Q(model_.check2)), "Check2");
    check3_ = Named(new QCheckBox(Q(model_.check3)), "Check3");
    grid->addWidget(check2_, 2, 0);
    grid->addWidget(check3_, 2, 1);
    grid->addWidget(Named(new QCheckBox(Q(model_.check4)), "Check4"), 3, 0, 1, 2);
    grid->addWidget(Named(new QLabel(Q(model_.label3)), "Label3"), 4, 0, 1, 2);
    grid->addWidget(Named(new QCheckBox(Q(model_.check1_0)), "Check1_0"), 5, 0);
    grid->addWidget(Named(new QCheckBox(Q(model_.check1_1)), "Check1_1"), 5, 1);
    auto* command1 = Named(new QPushButton(Q(model_.command1)), "Command1");
    auto* command2 = Named(new QPushButton(Q(model_.command2)), "Command2");
    auto* command3 = Named(new QPushButton(Q(model_.command3)), "Command3");
    grid->addWidget(command1, 6, 0);
    grid->addWidget(command3, 6, 1);
    grid->addWidget(command2, 7, 0, 1, 2);
    connect(command1, &QPushButton::clicked, this, [this] {
        Take();
        model_.Command1_Click();
        // After a refused or failed conversion the window stays open with the user's choices
        // intact.
        if (model_.unloaded) accept();
    });
    // Copying a voice leaves the window open, so a conversion can follow.
    connect(command3, &QPushButton::clicked, this, [this] {
        Take();
        model_.Command3_Click();
    });
    CentreOnScreen(*this);
}

// Must run before either click method of the model, which reads these four fields and not the
// widgets.
void 简线谱转换选项::Take() {
    model_.combo1 = combo1_->currentText().toStdU16String();
    model_.combo2 = combo2_->currentText().toStdU16String();
    model_.check2Value = check2_->isChecked();
    model_.check3Value = check3_->isChecked();
}

转换到任意声部::转换到任意声部(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("转换到任意声部"));
    model_.Form_Load();
    setWindowTitle(Q(model_.caption));
    auto* grid = new QGridLayout(this);
    grid->addWidget(Named(new QLabel(Q(model_.label4)), "Label4"), 0, 0);
    label1_ = Named(new QLabel, "Label1");
    grid->addWidget(label1_, 0, 1);
    grid->addWidget(Named(new QLabel(Q(model_.label2)), "Label2"), 1, 0);
    combo2_ = Named(new QComboBox, "Combo2");
    // Comes before setCompleter, which acts on the line edit that only an editable box has.
    combo2_->setEditable(true);
    // What is typed is the count converted to: no completion from the list ("1" is not "10").
    combo2_->setCompleter(nullptr);
    grid->addWidget(combo2_, 1, 1);
    grid->addWidget(Named(new QLabel(Q(model_.label3)), "Label3"), 2, 0, 1, 2);
    grid->addWidget(Named(new QCheckBox(Q(model_.check1_0)), "Check1_0"), 3, 0);
    grid->addWidget(Named(new QCheckBox(Q(model_.check1_1)), "Check1_1"), 3, 1);
    auto* command1 = Named(new QPushButton(Q(model_.command1)), "Command1");
    auto* command2 = Named(new QPushButton(Q(model_.command2)), "Command2");
    grid->addWidget(command1, 4, 0);
    grid->addWidget(command2, 4, 1);
    connect(command1, &QPushButton::clicked, this, [this] {
        model_.combo2 = combo2_->currentText().toStdU16String();
        model_.Command1_Click();
        // Runs after a refused count as well, so the typed text then gives way to the first entry
        // of the list.
        Show();
    });
    Show();
    CentreOnScreen(*this);
}

void 转换到任意声部::Show() {
    label1_->setText(Q(model_.label1));
    // Emptied first, or each click would append the list again. The first entry added to an empty
    // box becomes the current one, so a score of 4 voices offers 5; with no entries the text stays
    // empty and reads as 0.
    combo2_->clear();
    for (const auto& item : model_.combo2Items) combo2_->addItem(Q(item));
}

}  // namespace notarion
