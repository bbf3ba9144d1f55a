/*
 * Builds the wizard's controls, runs the model's loading step and copies its captions, texts and
 * state into them. Afterwards most handlers call the model and then Sync, which writes the result
 * back under a guard flag. Qt ends a dialog's exec() when it is hidden, so RunModal loops: a
 * handler that opens another window hides the wizard first, and the loop opens it again later. A
 * pointer to the open wizard lets ReturnToNewScoreWizard end the wait behind the voice settings.
 * InstallNewScoreWizard must run before the new-score and style hooks lead here.
 */
#include "app/new_score_wizard_qt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "app/file_commands.h"
#include "app/form1_qt.h"
#include "app/tool_commands.h"
#include "playback/voice_settings_dialog.h"
#include "playback/voice_settings_dialog_qt.h"

namespace notarion {

namespace {

// A control without a caption gives a null string, which the constructor takes as "leave this
// widget's text alone".
QString Caption(const NewScoreWizardModel& model, const std::string& control) {
    auto it = model.captions.find(control);
    return it == model.captions.end() ? QString() : QString::fromStdU16String(it->second);
}

// Builds the object name of an indexed control, so Name("Option6", 11) gives "Option6_11". The
// same string is the key into the model's captions, so both must keep this form.
QString Name(const char* base, int index) { return QStringLiteral("%1_%2").arg(base).arg(index); }

// The wizard while it is open (it is modal: at most one).
NewScoreWizardDialog* gOpenWizard = nullptr;

}  // namespace

void ReturnToNewScoreWizard() {
    if (gOpenWizard == nullptr || gOpenWizard->model.unloaded) return;
    // The wizard that waits for the voice settings opens again as a modal dialog; one hidden
    // for a moment inside its own handler only shows itself again.
    if (!gOpenWizard->EndWaiting()) gOpenWizard->show();
}

// Only quits the inner loop in RunModal; the wizard is shown by RunModal's next round, not here.
bool NewScoreWizardDialog::EndWaiting() {
    if (waiting_ == nullptr) return false;
    waiting_->quit();
    return true;
}

// The flag must be set whenever a handler hides the wizard: without it RunModal takes the end of
// exec() for a real closing and unloads the model.
void NewScoreWizardDialog::StepAside() {
    steppedAside_ = true;
    hide();
}

void NewScoreWizardDialog::RunModal() {
    for (;;) {
        // Cleared each round, or a step aside from an earlier round would make an ordinary closing
        // open the wizard again.
        steppedAside_ = false;
        // A dialog that came back visible from a handler is hidden first, so that exec() shows
        // it as a modal dialog again.
        if (isVisible()) hide();
        exec();
        // An exec() that ended without a step aside means the user accepted, cancelled or closed
        // the dialog.
        if (model.unloaded || !steppedAside_) break;
        // Hiding a dialog ends its exec(): the wizard that stepped aside for the voice settings
        // waits here until they close, then opens again with everything typed into it.
        if (gWizardAwaitsVoiceSettings == 1 && VoiceSettingsForm().isVisible()) {
            // The voice settings stay open after their handler has returned, so a local event loop
            // keeps events running while this function waits.
            QEventLoop waiting;
            QTimer watch;
            // Polls every 100 ms as a second way out, in case the dialog is hidden without
            // EndWaiting being called. The timer is declared after the loop and so destroyed
            // before it, which keeps the captured reference valid.
            QObject::connect(&watch, &QTimer::timeout, &waiting, [&waiting] {
                if (!VoiceSettingsForm().isVisible()) waiting.quit();
            });
            watch.start(100);
            // Points at a local object, so it is valid only while the loop runs and has to be
            // cleared before the block ends.
            waiting_ = &waiting;
            waiting.exec();
            waiting_ = nullptr;
        }
        if (model.unloaded) break;
    }
    // Catches endings that send no close event, such as Escape; the flag keeps a model that is
    // already unloaded from being unloaded again.
    if (!model.unloaded) model.Form_QueryUnload();
}

NewScoreWizardDialog::~NewScoreWizardDialog() {
    if (gOpenWizard == this) gOpenWizard = nullptr;
}

NewScoreWizardDialog::NewScoreWizardDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("向导"));
    setModal(true);
    gOpenWizard = this;
    auto* grid = new QGridLayout(this);

    // Notation of the chosen voice.
    auto* notationBox = new QGroupBox(this);
    notationBox->setObjectName(QStringLiteral("Frame1"));
    auto* notationGrid = new QGridLayout(notationBox);
    // The button ids are the notation types themselves, so idClicked hands the type straight to
    // the model. Four buttons fill a row: type 11 is cell 3 (row 0, column 3) and type 12 is cell
    // 4 (row 1, column 0). The seven types end in row 1, which leaves row 2 free for the boxes
    // below.
    notation_ = new QButtonGroup(this);
    int cell = 0;
    for (int32_t type : kWizardNotationTypes) {
        auto* button = new QRadioButton(notationBox);
        button->setObjectName(Name("Option6", type));
        notation_->addButton(button, type);
        notationGrid->addWidget(button, cell / 4, cell % 4);
        ++cell;
    }
    check1_ = new QCheckBox(notationBox);
    check1_->setObjectName(QStringLiteral("Check1"));
    check2_ = new QCheckBox(notationBox);
    check2_->setObjectName(QStringLiteral("Check2"));
    notationGrid->addWidget(check1_, 2, 0);
    notationGrid->addWidget(check2_, 2, 1);
    lineCount_ = new QComboBox(notationBox);
    lineCount_->setObjectName(QStringLiteral("Combo2"));
    // Items run from 0 to 8 in order, so the index passed to Combo2_Click equals the line count
    // shown.
    for (int k = 0; k <= 8; ++k) lineCount_->addItem(QString::number(k));
    notationGrid->addWidget(lineCount_, 2, 2);
    voices_ = new QScrollBar(Qt::Horizontal, notationBox);
    voices_->setObjectName(QStringLiteral("HScroll1"));
    voices_->setMinimum(1);
    voiceLabel_ = new QLabel(notationBox);
    voiceLabel_->setObjectName(QStringLiteral("Label3"));
    notationGrid->addWidget(voiceLabel_, 3, 0);
    notationGrid->addWidget(voices_, 3, 1, 1, 3);
    grid->addWidget(notationBox, 0, 0, 1, 2);

    // Presets.
    auto* presetBox = new QGroupBox(this);
    presetBox->setObjectName(QStringLiteral("Frame2"));
    auto* presetGrid = new QGridLayout(presetBox);
    presets_ = new QButtonGroup(this);
    for (int k = 0; k < kWizardPresetCount; ++k) {
        auto* button = new QRadioButton(presetBox);
        button->setObjectName(Name("Option1", k));
        presets_->addButton(button, k);
        presetGrid->addWidget(button, k / 3, k % 3);
    }
    grid->addWidget(presetBox, 1, 0, 1, 2);

    // Input method, screen style, score size.
    auto* options = new QGridLayout;
    // These radio buttons share the dialog as parent, and Qt would make them all exclude one
    // another. A separate group for input method, screen style and score size lets each keep its
    // own choice.
    auto* inputGroup = new QButtonGroup(this);
    for (int k = 0; k < 2; ++k) {
        auto* button = new QRadioButton(this);
        button->setObjectName(Name("Option5", k));
        inputGroup->addButton(button, k);
        options->addWidget(button, 0, k);
    }
    connect(inputGroup, &QButtonGroup::idClicked, this, [this](int id) {
        model.Option5_Click(id);
        Sync();
    });
    auto* styleGroup = new QButtonGroup(this);
    auto* wide = new QRadioButton(this);
    wide->setObjectName(QStringLiteral("Option2"));
    auto* narrow = new QRadioButton(this);
    narrow->setObjectName(QStringLiteral("Option7"));
    styleGroup->addButton(wide);
    styleGroup->addButton(narrow);
    options->addWidget(wide, 1, 0);
    options->addWidget(narrow, 1, 1);
    connect(wide, &QRadioButton::clicked, this, [this] { model.Option2_Click(); });
    connect(narrow, &QRadioButton::clicked, this, [this] { model.Option7_Click(); });
    auto* sizeGroup = new QButtonGroup(this);
    auto* size1 = new QRadioButton(this);
    size1->setObjectName(QStringLiteral("Option3"));
    auto* size2 = new QRadioButton(this);
    size2->setObjectName(QStringLiteral("Option4"));
    sizeGroup->addButton(size1);
    sizeGroup->addButton(size2);
    options->addWidget(size1, 2, 0);
    options->addWidget(size2, 2, 1);
    connect(size1, &QRadioButton::clicked, this, [this] { model.Option3_Click(); });
    connect(size2, &QRadioButton::clicked, this, [this] { model.Option4_Click(); });
    barsPerRow_ = new QComboBox(this);
    barsPerRow_->setObjectName(QStringLiteral("Combo1"));
    barsPerRow_->setEditable(true);
    options->addWidget(barsPerRow_, 3, 0, 1, 2);
    grid->addLayout(options, 2, 0);

    // Texts.
    auto* texts = new QGridLayout;
    title_ = new QLineEdit(this);
    title_->setObjectName(QStringLiteral("Text4"));
    lyricist_ = new QLineEdit(this);
    lyricist_->setObjectName(QStringLiteral("Text2"));
    composer_ = new QLineEdit(this);
    composer_->setObjectName(QStringLiteral("Text1"));
    texts->addWidget(title_, 0, 0);
    texts->addWidget(lyricist_, 1, 0);
    texts->addWidget(composer_, 2, 0);
    grid->addLayout(texts, 2, 1);

    // Templates and the other windows.
    auto* buttons = new QGridLayout;
    auto* templatesLabel = new QLabel(this);
    templatesLabel->setObjectName(QStringLiteral("Label23_1"));
    buttons->addWidget(templatesLabel, 0, 0);
    int column = 1;
    // The index is captured by value because the loop variable is gone by the time a button is
    // clicked. The buttons take columns 1 to 5, after the label in column 0.
    for (int index : {0, 2, 3, 5, 6}) {
        auto* button = new QPushButton(this);
        button->setObjectName(Name("Command3", index));
        buttons->addWidget(button, 0, column++);
        connect(button, &QPushButton::clicked, this, [this, index] {
            // Hiding marks the current exec() to end, but it returns only after this handler has
            // finished. The show() below brings the window back at once, and RunModal then hides
            // it and reopens it as modal.
            StepAside();
            model.Command3_Click(index);
            show();
        });
    }
    auto* layoutCentre = new QPushButton(this);
    layoutCentre->setObjectName(QStringLiteral("Command4"));
    connect(layoutCentre, &QPushButton::clicked, this, [this] { model.Command4_Click(); });
    auto* keyHint = new QPushButton(this);
    keyHint->setObjectName(QStringLiteral("Command5"));
    connect(keyHint, &QPushButton::clicked, this, [this] { model.Command5_Click(); });
    auto* voiceSettings = new QPushButton(this);
    voiceSettings->setObjectName(QStringLiteral("Command1"));
    connect(voiceSettings, &QPushButton::clicked, this, [this] {
        StepAside();
        model.Command1_Click();
        // The dialog brings the waiting wizard back when it closes; when it did not open (or
        // closed at once) the wizard comes back now.
        if (gWizardAwaitsVoiceSettings != 1 || !VoiceSettingsForm().isVisible()) show();
    });
    auto* manual = new QLabel(this);
    manual->setObjectName(QStringLiteral("Label1"));
    auto* ok = new QPushButton(this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    buttons->addWidget(layoutCentre, 1, 0, 1, 2);
    buttons->addWidget(keyHint, 1, 2);
    buttons->addWidget(voiceSettings, 1, 3, 1, 2);
    buttons->addWidget(manual, 2, 0, 1, 3);
    buttons->addWidget(ok, 2, 4, 1, 2);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // idClicked comes from user clicks and not from setChecked, so Sync can select buttons without
    // calling the model again.
    connect(notation_, &QButtonGroup::idClicked, this, [this](int type) {
        if (syncing_) return;
        model.Option6_Click(type);
        Sync();
    });
    connect(presets_, &QButtonGroup::idClicked, this, [this](int k) {
        model.Option1_Click(k);
        Sync();
    });
    // Unlike the click signals, valueChanged is also sent when Sync sets the range or the value,
    // so the guard is needed here to stop the model being called again in the middle of a refresh.
    connect(voices_, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_) return;
        model.HScroll1_Change(value);
        Sync();
    });
    // The default boxes react to the release of the mouse button only.
    check1_->setFocusPolicy(Qt::NoFocus);
    check2_->setFocusPolicy(Qt::NoFocus);
    // Qt has already toggled the box when this runs; the model decides the real state and Sync
    // overwrites the box with it.
    connect(check1_, &QCheckBox::clicked, this, [this] {
        model.Check1_MouseUp();
        Sync();
    });
    connect(check2_, &QCheckBox::clicked, this, [this] {
        model.Check2_MouseUp();
        Sync();
    });
    connect(lineCount_, &QComboBox::activated, this, [this](int index) {
        model.Combo2_Click(index);
        Sync();
    });
    connect(barsPerRow_, &QComboBox::activated, this, [this](int index) {
        model.Combo1_Click(index);
        Sync();
    });
    // textEdited reports typing only, so the setText calls further down do not write back into the
    // model.
    connect(title_, &QLineEdit::textEdited, this, [this](const QString& t) { model.text4 = t.toStdU16String(); });
    connect(lyricist_, &QLineEdit::textEdited, this, [this](const QString& t) { model.text2 = t.toStdU16String(); });
    connect(composer_, &QLineEdit::textEdited, this, [this](const QString& t) { model.text1 = t.toStdU16String(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        model.OKButton_Click();
        accept();
    });

    // Has to precede the code below, which reads captions, texts and control state from the model.
    model.Form_Load();
    // Matches widgets to captions by object name. Widgets with no entry, including the unnamed
    // inner parts of the combo boxes, are skipped.
    for (auto* widget : findChildren<QWidget*>()) {
        const QString caption = Caption(model, widget->objectName().toStdString());
        if (caption.isEmpty()) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(caption);
        else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(caption);
    }
    setWindowTitle(Caption(model, "form"));
    for (int k = 0; k < 4; ++k) barsPerRow_->addItem(Caption(model, "Combo1_" + std::to_string(k)));
    // Adding the first item to an empty combo box selects it, so the selection is cleared again.
    // In an editable box this also empties the text, which is why the caption is set afterwards.
    barsPerRow_->setCurrentIndex(-1);
    barsPerRow_->setEditText(Caption(model, "Combo1"));
    lineCount_->setCurrentIndex(-1);
    lineCount_->setPlaceholderText(Caption(model, "Combo2"));
    title_->setText(QString::fromStdU16String(model.text4));
    lyricist_->setText(QString::fromStdU16String(model.text2));
    composer_->setText(QString::fromStdU16String(model.text1));
    Sync();
}

void NewScoreWizardDialog::Sync() {
    syncing_ = true;
    // No button has id 0 or -1, so when the model has nothing selected button() returns null and
    // the group is left as it is.
    if (auto* button = notation_->button(model.option6)) button->setChecked(true);
    if (auto* button = presets_->button(model.option1)) button->setChecked(true);
    // The maximum goes first because setValue clamps to the range: with an old maximum of 1,
    // setting voice position 3 of 4 would end at 1. At least 1 is kept so that the range never
    // falls below its minimum.
    voices_->setMaximum(std::max(model.hScroll1Max, 1));
    voices_->setValue(model.hScroll1);
    voiceLabel_->setText(Caption(model, "Label3"));
    check1_->setChecked(model.check1);
    check2_->setChecked(model.check2);
    lineCount_->setEnabled(model.combo2Enabled);
    syncing_ = false;
}

void NewScoreWizardDialog::closeEvent(QCloseEvent* event) {
    // Runs before the base class hides the dialog and ends exec(), so RunModal finds the model's
    // final state.
    if (!model.unloaded) model.Form_QueryUnload();
    QDialog::closeEvent(event);
}

// The dialog lives on the stack of the hook, so its destructor clears the open-wizard pointer when
// RunModal returns. Styles other than 1 to 3 do nothing.
void InstallNewScoreWizard() {
    ShowNewScoreWizardModal = [] {
        NewScoreWizardDialog dialog(MainForm());
        dialog.RunModal();
    };
    ApplyScoreStyle = [](int32_t style) {
        if (style == 1) 设置风格1();
        else if (style == 2) 设置风格2();
        else if (style == 3) 设置风格3();
    };
}

}  // namespace notarion
