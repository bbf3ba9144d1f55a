#include "layout/line_dialog_qt.h"
#include "platform/qt_text.h"
#include "layout/transform_dialogs_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace notarion {

void (*ShowPercussionStyleWindow)(QWidget* parent, int32_t rowIndexOnPage) = nullptr;

namespace {

constexpr int kKinds[] = {0, 1, 2, 5, 6};
constexpr int kTypes[] = {1, 11, 12, 13, 5, 51, 6};

// Releases a mouse button over a notation-type option: the model hears of every button.
class TypeOption : public QRadioButton {
public:
    TypeOption(int type, LineDialogModel& model, 行设置Dialog* dialog)
        : QRadioButton(dialog), type_(type), model_(model), dialog_(dialog) {}

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QRadioButton::mouseReleaseEvent(event);
        model_.Option6_MouseUp(type_);
        dialog_->ShowModel();
    }

private:
    int type_;
    LineDialogModel& model_;
    行设置Dialog* dialog_;
};
}  // namespace

行设置Dialog::行设置Dialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromUtf8("行设置Dialog"));
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(this);
    heading->setObjectName("Label2");
    outer->addWidget(heading);

    // Kinds and notation types are two separate sets of options.
    auto* kindGroup = new QButtonGroup(this);
    auto* typeGroup = new QButtonGroup(this);
    auto* kinds = new QHBoxLayout;
    for (int k : kKinds) {
        auto* option = new QRadioButton(this);
        kindGroup->addButton(option);
        option->setObjectName(QString("Option1_%1").arg(k));
        connect(option, &QRadioButton::clicked, this, [this, k] {
            if (showing_) return;
            model_.Option1_Click(k);
        });
        kinds->addWidget(option);
    }
    outer->addLayout(kinds);

    auto* spacing = new QHBoxLayout;
    auto* spacingLabel = new QLabel(this);
    spacingLabel->setObjectName("Label1_0");
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    bar->setObjectName("VScroll1");
    bar->setRange(-1500, 1500);
    bar->setSingleStep(15);
    bar->setPageStep(15);
    auto* value = new QLabel(this);
    value->setObjectName("Label3");
    connect(bar, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        model_.SetVScroll1(v);
        ShowModel();
    });
    spacing->addWidget(spacingLabel);
    spacing->addWidget(bar, 1);
    spacing->addWidget(value);
    outer->addLayout(spacing);

    auto* groups = new QGridLayout;
    const std::pair<int, const char*> groupBoxes[] = {{1, "Check2_0"}, {2, "Check1_0"}, {3, "Check3_0"}};
    const char* groupLabels[] = {"Label18_0", "Label20_0", "Label16_0"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(groupBoxes[i].second);
        const int group = groupBoxes[i].first;
        connect(box, &QCheckBox::clicked, this, [this, group](bool checked) {
            if (showing_) return;
            model_.CheckGroup_Click(group, 0, checked ? 1 : 0);
            ShowModel();
        });
        auto* label = new QLabel(this);
        label->setObjectName(groupLabels[i]);
        groups->addWidget(box, i, 0);
        groups->addWidget(label, i, 1);
    }
    for (int index : {3, 4}) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QString("Check2_%1").arg(index));
        connect(box, &QCheckBox::clicked, this, [this, index](bool checked) {
            model_.CheckGroup_Click(1, index, checked ? 1 : 0);
        });
        groups->addWidget(box, index - 3, 2);
    }
    auto* brace = new QCheckBox(this);
    brace->setObjectName("Check4");
    connect(brace, &QCheckBox::clicked, this, [this](bool checked) {
        if (!showing_) model_.Check4_Click(checked ? 1 : 0);
    });
    groups->addWidget(brace, 2, 2);
    outer->addLayout(groups);

    auto* text = new QLineEdit(this);
    text->setObjectName("Text1");
    connect(text, &QLineEdit::textEdited, this, [this](const QString& t) { model_.SetText1(t.toStdU16String()); });
    outer->addWidget(text);

    auto* types = new QHBoxLayout;
    for (int t : kTypes) {
        auto* option = new TypeOption(t, model_, this);
        typeGroup->addButton(option);
        option->setObjectName(QString("Option6_%1").arg(t));
        types->addWidget(option);
    }
    auto* lines = new QComboBox(this);
    lines->setObjectName("Combo2");
    lines->setEditable(true);
    for (int i = 0; i <= 8; ++i) lines->addItem(QString::number(i));
    connect(lines, qOverload<int>(&QComboBox::activated), this, [this](int i) { model_.Combo2_Click(i); });
    types->addWidget(lines);
    outer->addLayout(types);

    auto* buttons = new QHBoxLayout;
    for (const char* name : {"Command3", "Command4", "Command1", "Command6", "Check5", "Command2"}) {
        QWidget* w = std::string_view(name) == "Check5" ? static_cast<QWidget*>(new QCheckBox(this))
                                                          : new QPushButton(this);
        w->setObjectName(name);
        buttons->addWidget(w);
    }
    outer->addLayout(buttons);
    connect(findChild<QPushButton*>("Command3"), &QPushButton::clicked, this, [this] { model_.Command3_Click(); });
    connect(findChild<QPushButton*>("Command4"), &QPushButton::clicked, this, [this] { model_.Command4_Click(); });
    connect(findChild<QPushButton*>("Command1"), &QPushButton::clicked, this, [this] { model_.Command1_Click(); });
    connect(findChild<QPushButton*>("Command6"), &QPushButton::clicked, this, [this] {
        if (ShowPercussionStyleWindow) ShowPercussionStyleWindow(this, model_.lineIndexOnPage);
    });
    connect(findChild<QPushButton*>("Command2"), &QPushButton::clicked, this, [this] { close(); });
}

void 行设置Dialog::Load() {
    model_.Form_Load();
    ShowModel();
    CentreOnScreen(*this);  // in the middle of the screen, wherever the main window stands
}

void 行设置Dialog::ShowModel() {
    showing_ = true;
    for (const auto& [name, text] : model_.texts) {
        QString objectName = Q(name);
        objectName.replace(u'(', u'_');
        objectName.remove(u')');
        if (objectName == QString::fromUtf8("行设置Dialog")) {
            setWindowTitle(Q(text));
            continue;
        }
        QObject* target = findChild<QObject*>(objectName);
        if (auto* label = qobject_cast<QLabel*>(target)) label->setText(Q(text));
        else if (auto* button = qobject_cast<QAbstractButton*>(target)) button->setText(Q(text));
        else if (auto* combo = qobject_cast<QComboBox*>(target)) combo->setEditText(Q(text));
    }
    if (auto* o = findChild<QRadioButton*>(QString("Option1_%1").arg(model_.option1))) o->setChecked(true);
    findChild<QRadioButton*>("Option1_2")->setVisible(model_.option2Visible);
    findChild<QScrollBar*>("VScroll1")->setValue(model_.vscroll1);
    findChild<QCheckBox*>("Check1_0")->setChecked(model_.check1 == 1);
    findChild<QCheckBox*>("Check2_0")->setChecked(model_.check2 == 1);
    findChild<QCheckBox*>("Check3_0")->setChecked(model_.check3 == 1);
    findChild<QCheckBox*>("Check4")->setChecked(model_.check4 == 1);
    auto* text = findChild<QLineEdit*>("Text1");
    if (text->text() != Q(model_.text1)) text->setText(Q(model_.text1));
    if (auto* o = findChild<QRadioButton*>(QString("Option6_%1").arg(model_.option6))) o->setChecked(true);
    showing_ = false;
}

void 行设置Dialog::done(int result) {
    model_.QueryUnload();
    QDialog::done(result);
}

// Closing a dialog that is not shown does not pass through done.
void 行设置Dialog::closeEvent(QCloseEvent* event) {
    if (!isVisible()) model_.QueryUnload();
    QDialog::closeEvent(event);
}

}  // namespace notarion
