/*
 * Builds the two modal MIDI windows in Qt and ties their widgets to plain model objects that keep
 * the texts and the choices. Captions come from each model's text map, and user edits go to the
 * model, whose answer is then shown again. The export texts form owns its model, while the import
 * options form works on one its caller owns, so picks remain there after the form closes. The
 * import reaches its form through a function pointer that must be installed first; the export
 * command creates its form directly.
 */
#include "midi/midi_forms_qt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "platform/qt_text.h"

namespace notarion {

namespace {

// A name the map lacks gives an empty caption, so a missing text shows as a blank widget rather
// than an error.
QString Text(const std::map<std::u16string, std::u16string>& texts, const std::u16string& name) {
    const auto it = texts.find(name);
    return it == texts.end() ? QString() : Q(it->second);
}

}  // namespace

Formbanquan::Formbanquan(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Formbanquan"));
    setModal(true);
    // Loaded first, because the title, labels and boxes below are all read from the model.
    model_.Form_Load();
    setWindowTitle(Text(model_.texts, u"form"));
    auto* grid = new QGridLayout;
    // Rows in the order of the form: title, copyright, extra text.
    const int order[3] = {1, 0, 2};
    // Each entry takes two grid rows, label above box: index 1 lands in rows 0 and 1, index 0 in
    // rows 2 and 3.
    for (int row = 0; row < 3; ++row) {
        const int i = order[row];
        auto* label = new QLabel(Text(model_.texts, u"Label1_" + std::u16string(1, char16_t(u'0' + i))));
        label->setObjectName(QStringLiteral("Label1_%1").arg(i));
        auto* box = new QLineEdit(Q(model_.txtNote[static_cast<size_t>(i)]));
        box->setObjectName(QStringLiteral("txtNote_%1").arg(i));
        box->setMinimumWidth(360);
        boxes_[i] = box;
        // textEdited fires for typing only, not for setText, so the correction below cannot call
        // this handler again.
        connect(box, &QLineEdit::textEdited, this, [this, i, box](const QString& text) {
            model_.txtNote_Change(i, text.toStdU16String());
            const QString shown = Q(model_.txtNote[static_cast<size_t>(i)]);
            // The model may keep something other than what was typed. The box is rewritten only
            // then, since setText moves the cursor to the end.
            if (shown != box->text()) {
                const QSignalBlocker block(box);
                box->setText(shown);
            }
        });
        grid->addWidget(label, row * 2, 0);
        grid->addWidget(box, row * 2 + 1, 0);
    }
    auto* ok = new QPushButton(Text(model_.texts, u"Command1"));
    ok->setObjectName(QStringLiteral("Command1"));
    auto* cancel = new QPushButton(Text(model_.texts, u"Command2"));
    cancel->setObjectName(QStringLiteral("Command2"));
    auto* stereo = new QPushButton(Text(model_.texts, u"Command3"));
    stereo->setObjectName(QStringLiteral("Command3"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stereo);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Accepting only closes the dialog; zhmidi_Click runs the model's command afterwards.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, [this] {
        model_.Command2_Click();
        reject();
    });
    connect(stereo, &QPushButton::clicked, this, [] { ShowStereoPanModal(); });
}

// The model is held by reference and must outlive the form.
MidiImportOptionsForm::MidiImportOptionsForm(MidiImportOptionsDialog& model, QWidget* parent)
    : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("选择midi特性"));
    setModal(true);
    setWindowTitle(Text(model_.texts, u"form"));
    auto* grid = new QGridLayout;
    const char16_t* captionNames[4] = {u"Label1", u"Label2", u"Label3", u"Label8"};
    const char16_t* valueNames[4] = {u"Label5", u"Label6", u"Label4", nullptr};
    for (int i = 0; i < 4; ++i) {
        auto* caption = new QLabel(Text(model_.texts, captionNames[i]));
        caption->setObjectName(Q(captionNames[i]));
        auto* combo = new QComboBox;
        combo->setObjectName(QStringLiteral("Combo%1").arg(i + 1));
        // Editable, so that the field can show a text that is not among the list's items.
        combo->setEditable(true);
        combo->setMinimumWidth(110);
        combos_[i] = combo;
        grid->addWidget(caption, i, 0);
        grid->addWidget(combo, i, 1);
        if (valueNames[i]) {
            auto* value = new QLabel(Text(model_.texts, valueNames[i]));
            value->setObjectName(Q(valueNames[i]));
            value->setFrameShape(QFrame::Panel);
            value->setFrameShadow(QFrame::Sunken);
            value->setMinimumWidth(70);
            grid->addWidget(value, i, 2);
        }
        // activated comes from user choices only, so refilling the lists does not trigger it. The
        // text is copied before ShowModel clears the combo it came from.
        connect(combo, &QComboBox::activated, this, [this, i](int index) {
            const std::u16string text = combos_[i]->itemText(index).toStdU16String();
            switch (i) {
                case 0: model_.Combo1_Click(text); break;
                case 1: model_.Combo2_Click(text); break;
                case 2: model_.Combo3_Click(text); break;
                default: model_.Combo4_Click(text); break;
            }
            // All four are redrawn because one pick can change another list: a new meter refills
            // the start beats.
            ShowModel();
        });
    }
    auto* start = new QPushButton(Text(model_.texts, u"Command1"));
    start->setObjectName(QStringLiteral("Command1"));
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(start, 0, Qt::AlignRight);
    ShowModel();
}

void MidiImportOptionsForm::ShowModel() {
    const std::vector<std::u16string>* items[4] = {&model_.combo1Items, &model_.combo2Items,
                                                   &model_.combo3Items, &model_.combo4Items};
    for (int i = 0; i < 4; ++i) {
        QComboBox* combo = combos_[i];
        const QSignalBlocker block(combo);
        combo->clear();
        for (const auto& item : *items[i]) combo->addItem(Q(item));
        // Set after the items, because adding the first item to an empty combo makes it current
        // and overwrites the edit text.
        combo->setEditText(Text(model_.texts, u"Combo" + std::u16string(1, char16_t(u'1' + i))));
    }
}

void InstallMidiFileForms() {
    ShowMidiImportOptionsModal = [](MidiImportOptionsDialog& model) {
        MidiImportOptionsForm form(model);
        form.exec();
    };
}

// The model lives inside the form, so the form has to stay in scope until Command1_Click returns.
void zhmidi_Click() {
    Formbanquan form;
    if (form.exec() != QDialog::Accepted) return;
    form.hide();
    form.Model().Command1_Click();
}

}  // namespace notarion
