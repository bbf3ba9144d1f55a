/*
 * Builds three Qt dialogs in code and connects two of them to their models. A slider move goes to
 * the model, and ShowModel then copies the model's state back into the widgets, so limits and
 * label texts are decided in one place. Each form needs Load after construction and before it is
 * shown: it sets the captions first, then fills in the current values. The Show functions at the
 * end keep that order and block until the dialog closes.
 */
#include "playback/performance_dialogs_qt.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "model/score_texts.h"
#include "platform/qt_text.h"
#include "texts/captions_qt.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "texts/playback_captions.h"

namespace notarion {

namespace {

// Names one member of a numbered group: "HScroll1" with 3 gives "HScroll1_3". The Load methods
// find widgets again by these names, so both sides must build them alike.
QString Indexed(const char* name, int i) { return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i); }

// Hands the widget back with its own type, so that it can be created, named and stored in one
// expression.
template <class W>
W* Named(W* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

void ApplyTexts(QWidget& window, std::span<const CaptionEntry> table) {
    QtCaptionResolver resolver(&window);
    (void)ApplyWindowTexts(table, resolver);
}

}  // namespace

// The widgets are children of the form, so Qt deletes them with it and the member pointers own
// nothing.
form6::form6(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("form6"));
    auto* layout = new QVBoxLayout(this);
    command1_ = Named(new QPushButton(this), QStringLiteral("Command1"));
    hscroll1_ = Named(new QScrollBar(Qt::Horizontal, this), QStringLiteral("HScroll1"));
    hscroll1_->setPageStep(5);
    hscroll1_->setMinimumWidth(260);
    label1_ = Named(new QLabel(this), QStringLiteral("Label1"));
    label1_->setAlignment(Qt::AlignCenter);
    layout->addWidget(command1_);
    layout->addWidget(hscroll1_);
    layout->addWidget(label1_);
    connect(hscroll1_, &QScrollBar::valueChanged, this, [this](int v) {
        if (showing_) return;
        model_.SliderChanged(v);
        ShowModel();
    });
}

void form6::Load() {
    // The form's own one-button procedure, then the caption table, then the kind's texts.
    command1_->setText(gLanguage ? QStringLiteral("精心調節") : QStringLiteral("精心调节"));
    ApplyTexts(*this, Form6Captions());
    model_.Load(gLanguage);
    ShowModel();
}

void form6::ShowModel() {
    showing_ = true;
    // Setting range or value can emit valueChanged, which would send a half-updated slider back
    // into the model and overwrite the setting. The block ends with this scope.
    const QSignalBlocker block(hscroll1_);
    if (!model_.command1.empty()) command1_->setText(Q(model_.command1));
    // The range goes first because setValue limits its argument to the range in force at that
    // moment.
    hscroll1_->setRange(model_.min, model_.max);
    hscroll1_->setValue(model_.value);
    label1_->setText(Q(model_.label1));
    showing_ = false;
}

Form3::Form3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(2);
    layout->addLayout(grid);
    for (int i = 0; i < PanDialog::kSliders; ++i) {
        const int line = i % 16;
        // Two blocks of 16 rows, each four grid columns apart: i = 20 lands in row 4 with its
        // label, slider and value in columns 4, 5 and 6.
        const int c0 = (i / 16) * 4;
        // Voices 1 to 16 take Label1(0 to 15) of the caption table; voices 17 to 32 have
        // labels of their own, captioned like those.
        auto* voice = Named(new QLabel(this), i < 16 ? Indexed("Label1", i) : Indexed("Label2", i));
        sliders_[i] = Named(new QScrollBar(Qt::Horizontal, this), Indexed("HScroll1", i));
        sliders_[i]->setRange(0, 127);
        sliders_[i]->setPageStep(10);
        sliders_[i]->setMinimumWidth(200);
        // The value labels continue the Label1 numbering after the 16 voice captions, from
        // Label1_16 to Label1_47, so no two names clash.
        values_[i] = Named(new QLabel(this), Indexed("Label1", 16 + i));
        values_[i]->setMinimumWidth(28);
        grid->addWidget(voice, line, c0);
        grid->addWidget(sliders_[i], line, c0 + 1);
        grid->addWidget(values_[i], line, c0 + 2);
        if (i < 16) grid->setColumnMinimumWidth(3, 16);
        // The index is captured by value, since the loop variable is gone by the time a slider
        // moves.
        connect(sliders_[i], &QScrollBar::valueChanged, this, [this, i](int v) {
            if (showing_) return;
            model_.SliderChanged(i, v);
            ShowModel();
        });
    }
    auto* buttons = new QHBoxLayout();
    auto* ok = Named(new QPushButton(this), QStringLiteral("Command1"));
    auto* cancel = Named(new QPushButton(this), QStringLiteral("Command2"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The model commits before accept() closes the dialog, so the new pans are already in place
    // when exec() returns.
    connect(ok, &QPushButton::clicked, this, [this] {
        model_.Ok();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, [this] {
        model_.Cancel();
        reject();
    });
}

void Form3::Load() {
    ApplyTexts(*this, Form3Captions());
    // These labels are captioned here by name, as the form keeps no pointers to them; index 16
    // shows voice 17.
    for (int i = 16; i < PanDialog::kSliders; ++i) {
        if (auto* label = findChild<QLabel*>(Indexed("Label2", i)))
            label->setText(Q(gLabelVoice + u" ") + QString::number(i + 1));
    }
    model_.Load();
    ShowModel();
}

// Refreshes all 32 rows after each move, with signals blocked one slider at a time so that
// setValue does not call back into the model.
void Form3::ShowModel() {
    showing_ = true;
    for (int i = 0; i < PanDialog::kSliders; ++i) {
        const auto k = static_cast<size_t>(i);
        const QSignalBlocker block(sliders_[i]);
        sliders_[i]->setValue(model_.value[k]);
        sliders_[i]->setEnabled(model_.enabled[k]);
        values_[i]->setEnabled(model_.enabled[k]);
        values_[i]->setText(Q(model_.valueLabel[k]));
    }
    showing_ = false;
}

// Has no model: the text boxes are read-only and the button just closes the form.
音色标记::音色标记(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("音色标记"));
    setWindowTitle(QStringLiteral("设置音色标记"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    for (int i = 0; i < 32; ++i) {
        // The designed captions: "声部" directly followed by the voice number.
        auto* label = Named(new QLabel(QStringLiteral("声部") + QString::number(i + 1), this), Indexed("Label1", i));
        auto* text = Named(new QLineEdit(this), Indexed("Text1", i));
        text->setReadOnly(true);
        text->setMinimumWidth(120);
        // Label and text box take two columns per block, so i = 17 goes to row 1, columns 2 and 3.
        grid->addWidget(label, i % 16, (i / 16) * 2);
        grid->addWidget(text, i % 16, (i / 16) * 2 + 1);
    }
    auto* ok = Named(new QPushButton(this), QStringLiteral("Command1"));
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
}

void 音色标记::Load() {
    ApplyTexts(*this, InstrumentMarkDialogCaptions());
    for (int i = 0; i < 32; ++i) {
        if (auto* text = findChild<QLineEdit*>(Indexed("Text1", i))) text->setText(Q(gTimbreMarkTexts[i]));
    }
}

// The result of exec() is not needed, because each slider move has already stored its setting.
void ShowArticulationForm() {
    form6 form;
    form.Load();
    form.exec();
}

void ShowPanForm() {
    Form3 form;
    form.Load();
    form.exec();
}

}  // namespace notarion
