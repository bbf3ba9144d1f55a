/*
 * Builds three Qt windows from model objects that hold the texts and the behaviour; each model's
 * Form_Load runs before its texts are read. The tip and news windows use a model local to the
 * call, while the About box reads and changes frmAbout, which lives outside the dialog. Widgets
 * carry their control's name as object name, and the About box depends on it: its label lookup and
 * its click test both go by that name.
 */
#include "app/info_windows_qt.h"
#include "platform/qt_text.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/tips.h"
#include "input/input_dialog_util_qt.h"

namespace notarion {

namespace {
// A control with no entry in the model gives an empty text rather than an error.
QString Caption(const TipWindow& model, const char16_t* control) {
    auto it = model.captions.find(std::u16string_view(control));
    return it == model.captions.end() ? QString() : Q(it->second);
}
// The About box's labels in the order they are shown.
constexpr const char16_t* kAboutLabels[] = {u"lblTitle", u"Label6",  u"Label14", u"Label7",
                                            u"Label15",  u"lblVersion", u"Label11", u"Label10",
                                            u"Label8",   u"Label19", u"Label21", u"Label17",
                                            u"Label1",   u"Label9"};
}  // namespace

void ShowTipWindowModal() {
    // Declared before the dialog, so it outlives the connections that hold it by reference.
    TipWindow model;
    model.Form_Load();
    QDialog dialog;
    dialog.setObjectName("frmTip");
    dialog.setWindowTitle(Caption(model, u""));
    auto* layout = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(Caption(model, u"Label1"), &dialog);
    heading->setObjectName("Label1");
    auto* tip = new QLabel(Q(model.lblTipText), &dialog);
    tip->setObjectName("lblTipText");
    tip->setWordWrap(true);
    tip->setMinimumSize(360, 120);
    auto* check = new QCheckBox(Caption(model, u"chkLoadTipsAtStartup"), &dialog);
    check->setObjectName("chkLoadTipsAtStartup");
    // Set before the toggled connection is made, so showing the stored choice does not run the
    // click handler.
    check->setChecked(model.chkLoadTipsAtStartup);
    auto* next = new QPushButton(Caption(model, u"cmdNextTip"), &dialog);
    next->setObjectName("cmdNextTip");
    auto* ok = new QPushButton(Caption(model, u"cmdOK"), &dialog);
    ok->setObjectName("cmdOK");
    layout->addWidget(heading);
    layout->addWidget(tip);
    layout->addWidget(check);
    layout->addWidget(next);
    layout->addWidget(ok);
    QObject::connect(check, &QCheckBox::toggled, &dialog, [&model](bool on) {
        model.chkLoadTipsAtStartup = on;
        model.chkLoadTipsAtStartup_Click();
    });
    QObject::connect(next, &QPushButton::clicked, &dialog, [&model, tip] {
        model.cmdNextTip_Click();
        tip->setText(Q(model.lblTipText));
    });
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    dialog.exec();
}

AboutBoxDialog::AboutBoxDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    frmAbout.Form_Load();
    auto* layout = new QVBoxLayout(this);
    for (const char16_t* name : kAboutLabels) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromUtf16(name));
        label->installEventFilter(this);
        layout->addWidget(label);
    }
    ShowTexts();
}

// Runs at construction and again once the contact line is revealed. An empty caption hides its
// label and a later non-empty one shows it again; an empty font name keeps the label's present
// font.
void AboutBoxDialog::ShowTexts() {
    setWindowTitle(Q(frmAbout.Caption));
    for (const char16_t* name : kAboutLabels) {
        auto* label = findChild<QLabel*>(QString::fromUtf16(name));
        const AboutBox::Label& model = frmAbout[name];
        label->setText(Q(model.Caption));
        label->setVisible(!model.Caption.empty());
        if (!model.FontName.empty()) {
            QFont font = label->font();
            font.setFamily(Q(model.FontName));
            label->setFont(font);
        }
    }
}

// Shift with the right button reveals the contact line and keeps the box open; a press with
// another button, or without Shift, closes it.
void AboutBoxDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton && (event->modifiers() & Qt::ShiftModifier)) {
        frmAbout.ShowContactLine();
        ShowTexts();
        return;
    }
    close();
}

// Sees a press on a label before the label does. Names that ClickCloses accepts close the box,
// with or without Shift, and returning true keeps that press from also reaching mousePressEvent.
bool AboutBoxDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        AboutBox::ClickCloses(watched->objectName().toStdU16String())) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

最新动态::最新动态(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("最新动态"));
    setModal(true);
    NewsWindow model;
    model.Form_Load();
    setWindowTitle(Q(model.Caption));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(Q(model.Label1), this);
    label->setObjectName("Label1");
    label->setWordWrap(true);
    label->setMinimumWidth(360);
    layout->addWidget(label);
    // The wrapped text's height is known before the window is placed.
    adjustSize();
}

void 最新动态::showEvent(QShowEvent* event) {
    // The base class places a dialog relative to its parent at this point, so the centring has to
    // come after it.
    QDialog::showEvent(event);
    CentreOnScreen(*this);
}

void ShowNewsWindowModal(QWidget* parent) {
    最新动态 news(parent);
    news.exec();
}

}  // namespace notarion
