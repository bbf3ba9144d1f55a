/*
 * Puts Qt windows over the small dialog models and runs them modally. Each constructor builds and
 * names its widgets, then applies the captions; clicks go to the model, and accepting or rejecting
 * ends the dialog. The key, credits and volta windows are built anew for each showing, so their
 * results must leave through the models' globals. The text window is kept and shares its text and
 * font with callers through gForm10.
 */
#include "input/small_dialogs_qt.h"

#include <QFontDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "input/input_dialog_util_qt.h"
#include "platform/qt_text.h"
#include "texts/captions_qt.h"
#include "texts/input_captions.h"

namespace notarion {

namespace {

// Auto-default is switched off because QDialog would otherwise let Enter in a text box press one
// of the buttons. The parent owns the button and deletes it.
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& caption = {}) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

std::u16string U(const QString& text) { return text.toStdU16String(); }

// Starts the font dialog from the stored font and writes back only on acceptance; a cancel returns
// false with the state untouched.
bool ChooseFontWithDialog(QWidget* parent, Form10State& state) {
    QFont initial(Q(state.FontName));
    initial.setBold(state.FontBold);
    initial.setItalic(state.FontItalic);
    // Qt takes only sizes above 0 here. A font sized in pixels reports a point size of -1, which
    // may be what the last choice stored.
    if (state.FontSize > 0) initial.setPointSizeF(state.FontSize);
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent);
    if (!ok) return false;
    state.FontName = U(font.family());
    state.FontBold = font.bold();
    state.FontItalic = font.italic();
    state.FontSize = font.pointSizeF();
    return true;
}

}  // namespace

Form8::Form8(QWidget* parent) : QDialog(parent) {
    setObjectName("Form8");
    setModal(true);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < Form8Model::kKeyButtons; ++i) {
        QPushButton* b = MakeButton(this, QStringLiteral("Command1_%1").arg(i), Q(Form8Model::KeyCaption(i)));
        // Five to a row: button 11 goes to row 2, column 1. The fifteen keys fill rows 0 to 2,
        // which leaves row 3 for the confirming button.
        grid->addWidget(b, i / 5, i % 5);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.Command1_Click(i); });
    }
    QPushButton* ok = MakeButton(this, "Command2");
    grid->addWidget(ok, 3, 1, 1, 3);
    connect(ok, &QPushButton::clicked, this, [this] {
        model_.Command2_Click();
        // Must be set before accept, which runs done: otherwise done would report the confirmed
        // key as cancelled.
        confirmed_ = true;
        accept();
    });
    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(Form8Captions(), resolver);
    model_.Form_Load();
    adjustSize();
    CentreOnScreen(*this);
}

// Accept, reject, Escape and the title bar all end here, so leaving by anything but the confirming
// button counts as a cancelled choice.
void Form8::done(int result) {
    if (!confirmed_) model_.CloseFromTitleBar();
    // Keeps a second call from reporting the cancel again.
    confirmed_ = true;
    QDialog::done(result);
}

Sezi2::Sezi2(QWidget* parent) : QDialog(parent) {
    setObjectName("Sezi2");
    setModal(true);
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        text_[i] = new QLineEdit(this);
        text_[i]->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        text_[i]->setMinimumWidth(260);
        grid->addWidget(label, i, 0);
        grid->addWidget(text_[i], i, 1, 1, 2);
    }
    QPushButton* ok = MakeButton(this, "Command1");
    QPushButton* cancel = MakeButton(this, "Command2");
    grid->addWidget(ok, 3, 1);
    grid->addWidget(cancel, 3, 2);
    connect(ok, &QPushButton::clicked, this, [this] {
        // The boxes are copied first because Command1_Click compares and stores the model's
        // fields, not the widgets.
        model_.Text1 = U(text_[0]->text());
        model_.Text2 = U(text_[1]->text());
        model_.Text3 = U(text_[2]->text());
        model_.Command1_Click();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        model_.Command2_Click();
        reject();
    });
    // Form_Load: the captions (with the boxes' default texts), centred, then the score's texts.
    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(Sezi2Captions(), resolver);
    adjustSize();
    CentreOnScreen(*this);
    model_.Form_Load();
    text_[0]->setText(Q(model_.Text1));
    text_[1]->setText(Q(model_.Text2));
    text_[2]->setText(Q(model_.Text3));
}

// The font button calls through this pointer, so the chooser can be replaced. A replacement should
// likewise leave the state alone when nothing is chosen.
bool (*Form10::ChooseFont)(QWidget*, Form10State&) = &ChooseFontWithDialog;

Form10::Form10(QWidget* parent) : QDialog(parent) {
    setObjectName("Form10");
    setModal(true);
    auto* grid = new QGridLayout(this);
    text1_ = new QLineEdit(this);
    text1_->setObjectName("Text1");
    text1_->setMinimumWidth(300);
    grid->addWidget(text1_, 0, 0, 1, 2);
    QPushButton* ok = MakeButton(this, "Command1");
    QPushButton* font = MakeButton(this, "Command2");
    grid->addWidget(ok, 1, 0);
    grid->addWidget(font, 1, 1);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    // The font goes straight into gForm10, so it is kept however the form is closed afterwards.
    connect(font, &QPushButton::clicked, this, [this] { ChooseFont(this, gForm10); });
    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(Form10Captions(), resolver);
    adjustSize();
}

// The box is filled at each showing, so a text put into gForm10 before ShowForm10Modal is what the
// user sees.
void Form10::showEvent(QShowEvent* event) {
    text1_->setText(Q(gForm10.Text1));
    QDialog::showEvent(event);
}

void Form10::done(int result) {
    // The form is only hidden: what the box holds is the text its caller reads.
    gForm10.Text1 = U(text1_->text());
    QDialog::done(result);
}

设置跳转::设置跳转(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("设置跳转"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    for (int g = 0; g < 4; ++g) {
        auto* label = new QLabel(QString::number(g + 1), this);
        label->setObjectName(QStringLiteral("Label1_%1").arg(g));
        grid->addWidget(label, g, 0);
    }
    for (int i = 0; i < 设置跳转Model::kDigitButtons; ++i) {
        // Division and remainder by 9 match the model's split into group and digit: button 13
        // shows 4 in row 1, column 5, since column 0 holds the group's label.
        QPushButton* b = MakeButton(this, QStringLiteral("Command1_%1").arg(i), QString::number(i % 9));
        b->setMaximumWidth(32);
        grid->addWidget(b, i / 9, 1 + i % 9);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.Command1_Click(i); });
    }
    QPushButton* ok = MakeButton(this, "Command2");
    grid->addWidget(ok, 4, 3, 1, 5);
    connect(ok, &QPushButton::clicked, this, [this] {
        model_.Command2_Click();
        accept();
    });
    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(JumpSettingCaptions(), resolver);
    adjustSize();
}

// Clears the groups and the result text before the window appears, so closing it without
// confirming leaves an empty result.
void 设置跳转::showEvent(QShowEvent* event) {
    model_.Form_Activate();
    QDialog::showEvent(event);
}

// True only after the confirming button. The key itself is read from the globals the model wrote,
// as the dialog is gone on return.
bool ShowForm8Modal(QWidget* parent) {
    Form8 dialog(parent);
    return dialog.exec() == QDialog::Accepted;
}

void ShowSezi2Modal(QWidget* parent) {
    Sezi2 dialog(parent);
    dialog.exec();
}

void ShowForm10Modal(QWidget* parent, QPoint topLeft) {
    // One form for the program's life: it keeps its text and font between uses.
    static QPointer<Form10> form;
    // QPointer turns null when the parent deletes the form, so the next call builds a new one
    // instead of using a dead pointer. The parent given counts only when the form is built.
    if (form.isNull()) form = new Form10(parent);
    form->move(topLeft);
    form->exec();
}

// Returns nothing itself; the caller reads the chosen numbers through 跳转rt.
void Show设置跳转Modal(QWidget* parent) {
    设置跳转 dialog(parent);
    dialog.exec();
}

}  // namespace notarion
