/*
 * Builds the Qt widgets around the global SeZiWindow, which holds the values. A user event goes to
 * a handler or callback; after nearly every one ShowModel copies the whole model back into the
 * widgets, so a change made by a handler becomes visible. While it copies, showing_ is set, so
 * that signals raised by the copying are not taken for user input. Prepare loads or refreshes the
 * model and has to run before the dialog is shown. A second, small dialog takes a custom paper
 * size and hands it to CustomPaperForm.
 */
#include "layout/layout_centre_qt.h"
#include "platform/qt_text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <span>

#include "layout/layout_centre.h"
#include "layout/paper_presets.h"

namespace notarion {

namespace {

std::u16string U(const QString& text) { return text.toStdU16String(); }

// Text3 rows of the middle and third columns with the Label22 index of their label.
struct Row {
    // Index into Text2 and Text3 for the two column tables, into Text1 and Text4 for kPageRows.
    int box;
    // Suffix of the label's object name: {0, 24} puts Label22_24 beside Text2_0 and Text3_0.
    int label;
};
// The order here is the order on screen, which is why boxes 13 to 16 stand before 2. Together with
// kThirdRows it names each of the boxes 0 to 17 once; a box missing from both would have no
// widget, and ShowModel would skip its value.
constexpr Row kMiddleRows[] = {{0, 24}, {1, 51}, {13, 48}, {14, 49}, {15, 47}, {16, 46}, {2, 11}, {3, 13}};
constexpr Row kThirdRows[] = {{4, 10}, {5, 6}, {6, 9}, {17, 7}, {7, 8}, {8, 12}, {9, 14}, {10, 37}, {11, 36}, {12, 40}};
// Type-area rows: page box index and Label22 index.
constexpr Row kPageRows[] = {{2, 27}, {3, 26}, {4, 2}, {5, 3}, {6, 4}, {7, 5}, {8, 34}};
// Needs exactly seven entries, since addChecks reads seven through a bare pointer. With the second
// row it covers the indexes 0 to 13 of Check1 once each.
constexpr int kFirstRowChecks[] = {5, 1, 2, 3, 4, 11, 13};
constexpr int kSecondRowChecks[] = {0, 6, 7, 8, 9, 10, 12};
constexpr int kFontButtons[] = {1, 2, 3, 4, 5, 7, 8, 9, 10};
// Placed two to a row from left to right: 5 and 2, then 3 and 0, then 4 and 6, then 7.
constexpr int kTemplateButtons[] = {5, 2, 3, 0, 4, 6, 7};

// A box grows to show its whole text: a line edit too narrow for its text scrolls it so that the
// end shows, and a number such as "157.2656" would read "57.2656". The width counts the text,
// the frame, the text margins, the edit's inner margin of 2 pixels a side and the caret.
void WidenForText(QLineEdit& box) {
    const QMargins margins = box.textMargins();
    const int frame = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box) : 0;
    const int need = box.fontMetrics().horizontalAdvance(box.text()) + margins.left() + margins.right() +
                     2 * frame + 2 * 2 + 2;
    // AddBox caps the width at 70. A text 66 pixels wide with no text margins and a frame of 1
    // needs 66 + 2 + 4 + 2 = 74, so both limits go to 74. They are not lowered again when the text
    // gets shorter.
    if (box.maximumWidth() < need) box.setMaximumWidth(need);
    if (box.minimumWidth() < need) box.setMinimumWidth(need);
}

}  // namespace

// Creates the widgets mostly without texts or values; those arrive with the first ShowModel. The
// scroll bar ranges are the exception: AddBar reads them from the model here. The object names
// matter, because SetText and the findChild calls look widgets up by them.
SeZiWindowDialog::SeZiWindowDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("SeZiWindow");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(4);

    // Display switches in two rows.
    auto* checks = new QGridLayout;
    auto addChecks = [&](const int* indexes, int row) {
        for (int col = 0; col < 7; ++col) {
            const int i = indexes[col];
            auto* box = new QCheckBox(this);
            box->setObjectName(QString("Check1_%1").arg(i));
            if (i == 13) box->setStyleSheet("background-color: rgb(255,192,128);");
            // The signal is clicked, which setChecked does not emit. ClickCheck1 toggles the
            // model's value, and ShowModel then sets the box from it, so the tick follows the
            // model even if the handler decides otherwise.
            connect(box, &QCheckBox::clicked, this, [this, i] {
                if (showing_) return;
                SeZiWindow.ClickCheck1(i);
                ShowModel();
            });
            checks_[i] = box;
            checks->addWidget(box, row, col);
        }
    };
    addChecks(kFirstRowChecks, 0);
    addChecks(kSecondRowChecks, 1);
    outer->addLayout(checks);

    // Offset bars in groups under their captions.
    auto* offsets = new QHBoxLayout;
    struct Group {
        const char* caption;
        std::vector<std::pair<const char*, const char*>> bars;  // bar, value label
    };
    // Bar names must equal the keys of SeZiWindow.bars, and their first letter picks the
    // orientation below. Label names must match entries of SeZiWindow.texts to receive a text.
    const Group groups[] = {
        {"Label1", {{"VScroll4", "Label3"}}},
        {"Label2", {{"VScroll1", "Label5"}, {"HScroll2", "Label9"}}},
        {"Label4", {{"VScroll2", "Label7"}, {"HScroll3", "Label10"}}},
        {"Label6", {{"VScroll3", "Label8"}, {"HScroll4", "Label11"}}},
        {"Label16", {{"VScroll6", "Label15"}, {"HScroll5", "Label17"}}},
        {"Label18", {{"HScroll6", "Label21"}}},
        {"Label19", {{"HScroll7", "Label20"}}},
        {"Label28", {{"HScroll8", "Label27"}}},
    };
    for (const Group& g : groups) {
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(2, 0, 2, 0);
        v->addWidget(AddLabel(box, g.caption));
        auto* h = new QHBoxLayout;
        for (const auto& [bar, label] : g.bars) {
            const bool vertical = bar[0] == 'V';
            h->addWidget(AddBar(box, bar, vertical ? Qt::Vertical : Qt::Horizontal));
            h->addWidget(AddLabel(box, label));
        }
        v->addLayout(h);
        offsets->addWidget(box);
    }
    outer->addLayout(offsets);

    auto* columns = new QHBoxLayout;
    // Type area and paper.
    {
        auto* col = new QGridLayout;
        col->addWidget(AddLabel(this, "Label23_4"), 0, 0, 1, 3);
        int row = 1;
        for (const Row& r : kPageRows) {
            col->addWidget(AddLabel(this, QString("Label22_%1").arg(r.label)), row, 0);
            col->addWidget(AddBox(this, QString("Text1_%1").arg(r.box), true), row, 1);
            // Of the boxes 2 to 8 in kPageRows, 2, 3 and 8 are read-only in the custom column; 4
            // to 7 take typing.
            col->addWidget(AddBox(this, QString("Text4_%1").arg(r.box), r.box <= 3 || r.box == 8), row, 2);
            ++row;
        }
        combo1_ = new QComboBox(this);
        combo1_->setObjectName("Combo1");
        combo1_->setEditable(true);
        connect(combo1_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
            if (showing_) return;
            SeZiWindow.Combo1_Click(U(combo1_->itemText(index)));
            ShowModel();
        });
        // Unlike activated, this signal also fires when code sets the text, so the showing_ check
        // is essential here. A choice from the list changes the edit text too and can therefore
        // reach both handlers.
        connect(combo1_, &QComboBox::editTextChanged, this, [this](const QString& text) {
            if (showing_) return;
            SeZiWindow.SetCombo1Text(U(text));
            ShowModel();
        });
        col->addWidget(combo1_, row, 0, 1, 3);
        ++row;
        for (int i = 0; i < 2; ++i) {
            option2_[i] = new QRadioButton(this);
            option2_[i]->setObjectName(QString("Option2_%1").arg(i));
            connect(option2_[i], &QRadioButton::clicked, this, [this, i] {
                if (showing_) return;
                SeZiWindow.Option2_Click(i);
                ShowModel();
            });
            col->addWidget(option2_[i], row, 1 + i);
        }
        ++row;
        // The paper boxes 0 and 1 exist only as Text1; no Text4 widget is made for them, and
        // ShowModel passes over those two values.
        for (int i = 0; i < 2; ++i) {
            col->addWidget(AddLabel(this, QString("Label22_%1").arg(i)), row, 0);
            col->addWidget(AddBox(this, QString("Text1_%1").arg(i), true), row, 1);
            ++row;
        }
        col->addWidget(AddLabel(this, "Label26"), row, 0, 1, 3);
        columns->addLayout(col);
    }
    // Heading distances and rows; note distances and sizes.
    for (const auto& [rows, header] : {std::pair{std::span<const Row>(kMiddleRows), "Label23_0"},
                                       std::pair{std::span<const Row>(kThirdRows), "Label23_5"}}) {
        auto* col = new QGridLayout;
        col->addWidget(AddLabel(this, header), 0, 0, 1, 3);
        int row = 1;
        for (const Row& r : rows) {
            col->addWidget(AddLabel(this, QString("Label22_%1").arg(r.label)), row, 0);
            col->addWidget(AddBox(this, QString("Text2_%1").arg(r.box), true), row, 1);
            // Box 4, kBoxNoteSpacingX, is the only custom box here that cannot be typed into.
            col->addWidget(AddBox(this, QString("Text3_%1").arg(r.box), r.box == kBoxNoteSpacingX), row, 2);
            ++row;
        }
        // The row after the last one takes the spare height, which keeps the shorter column's rows
        // at the top.
        col->setRowStretch(row, 1);
        columns->addLayout(col);
    }
    // Font buttons and templates.
    {
        auto* col = new QVBoxLayout;
        col->addWidget(AddLabel(this, "Label23_2"));
        for (int k : kFontButtons) {
            auto* b = new QPushButton(this);
            b->setObjectName(QString("Command10_%1").arg(k));
            connect(b, &QPushButton::clicked, this, [this, k] {
                const FontChoice start = SeZiWindow.FontDialogStart(k);
                QFont font(Q(start.face));
                // A size of 0 or less is not passed on, since Qt accepts only positive point
                // sizes; the font then keeps its default size.
                if (start.size > 0) font.setPointSizeF(start.size);
                font.setBold(start.bold != 0);
                bool ok = false;
                const QFont chosen = QFontDialog::getFont(&ok, font, this);
                // Stays empty when the font dialog is cancelled. Command10_Click is called even
                // then and tells the two cases apart by this. Bold is handed over as -1, the
                // model's convention, not as 1.
                std::optional<FontChoice> answer;
                if (ok) answer = FontChoice{U(chosen.family()), static_cast<float>(chosen.pointSizeF()), chosen.bold() ? -1 : 0};
                SeZiWindow.Command10_Click(k, answer);
                ShowModel();
            });
            col->addWidget(b);
        }
        col->addWidget(AddLabel(this, "Label23_1"));
        auto* grid = new QGridLayout;
        int n = 0;
        for (int k : kTemplateButtons) {
            auto* b = new QPushButton(this);
            b->setObjectName(QString("Command3_%1").arg(k));
            connect(b, &QPushButton::clicked, this, [this, k] {
                // Without a callback a template button does no more than refresh the widgets.
                if (onTemplate) onTemplate(k);
                ShowModel();
            });
            grid->addWidget(b, n / 2, n % 2);
            ++n;
        }
        col->addLayout(grid);
        col->addStretch(1);
        columns->addLayout(col);
    }
    // Right column.
    {
        auto* col = new QVBoxLayout;
        auto* text5 = new QPlainTextEdit(this);
        text5->setObjectName("Text5");
        text5->setReadOnly(true);
        text5->setMaximumHeight(60);
        col->addWidget(text5);
        auto* note = AddLabel(this, "Label24");
        note->setWordWrap(true);
        col->addWidget(note);
        // Only created here; their click handlers are connected at the end of the constructor,
        // found by these names.
        for (const char* name : {"Command4", "Command2", "Command1"}) {
            auto* b = new QPushButton(this);
            b->setObjectName(name);
            col->addWidget(b);
        }
        col->addStretch(1);
        columns->addLayout(col);
    }
    outer->addLayout(columns);

    // The hidden band: custom layouts, custom paper, layout styles.
    auto* band = new QWidget(this);
    band->setObjectName("HiddenBand");
    auto* bandLayout = new QHBoxLayout(band);
    for (int i = 0; i <= 5; ++i) {
        auto* b = new QPushButton(band);
        b->setObjectName(QString("Command8_%1").arg(i));
        b->setText(QString::fromUtf8("存为自定义%1").arg(i + 1));
        connect(b, &QPushButton::clicked, this, [i] { SeZiWindow.Command8_Click(i); });
        bandLayout->addWidget(b);
    }
    for (const char* name : {"Command9", "Command5", "Command6"}) {
        auto* b = new QPushButton(band);
        b->setObjectName(name);
        bandLayout->addWidget(b);
    }
    // Hiding the parent hides its buttons as well, yet findChild still reaches them for the
    // connections below.
    band->hide();
    outer->addWidget(band);

    auto* apply = findChild<QPushButton*>("Command4");
    // A callback, when set, replaces the built-in apply completely, including the reset of
    // LayoutChanged. In the built-in path the flag is cleared only after a successful apply, so
    // edits refused for a bad value stay pending.
    connect(apply, &QPushButton::clicked, this, [this] {
        if (onApply) onApply();
        else if (SeZiWindow.ApplyLayoutDialog()) SeZiWindow.LayoutChanged = 0;
        ShowModel();
    });
    // Unlike Command4, the built-in path applies only when edits are pending; otherwise the
    // widgets are just refreshed.
    connect(findChild<QPushButton*>("Command1"), &QPushButton::clicked, this, [this] {
        if (onRefresh) onRefresh();
        else if (SeZiWindow.LayoutChanged == 1 && SeZiWindow.ApplyLayoutDialog()) SeZiWindow.LayoutChanged = 0;
        ShowModel();
    });
    connect(findChild<QPushButton*>("Command2"), &QPushButton::clicked, this, [this] {
        if (onPrint) onPrint();
    });
    connect(findChild<QPushButton*>("Command9"), &QPushButton::clicked, this, [this] {
        自定义纸张 form(this);
        form.exec();
        // Runs however the paper dialog was closed. It reloads the working copies from the
        // committed values, so layout edits not yet applied are replaced.
        SeZiWindow.Form_Activate();
        ShowModel();
    });
    connect(findChild<QPushButton*>("Command5"), &QPushButton::clicked, this, [this] {
        SeZiWindow.Command5_Click();
        ShowModel();
    });
    connect(findChild<QPushButton*>("Command6"), &QPushButton::clicked, this, [this] {
        SeZiWindow.Command6_Click();
        ShowModel();
    });
}

QLabel* SeZiWindowDialog::AddLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// Registers the box under its name so that ShowModel can fill it. Only Text3 and Text4 boxes
// report typing to the model.
QLineEdit* SeZiWindowDialog::AddBox(QWidget* parent, const QString& name, bool readOnly) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setMaximumWidth(70);
    if (readOnly) box->setStyleSheet("background-color: rgb(224,224,224);");
    boxes_[name] = box;
    // "Text3_12" splits into the group Text3 and the index 12.
    const QString group = name.left(name.indexOf(u'_'));
    const int index = name.mid(name.indexOf(u'_') + 1).toInt();
    if (group == "Text3" || group == "Text4") {
        // Digits and backspace only.
        box->setValidator(nullptr);
        // textEdited fires for typing but not for setText, so no showing_ check is needed. Typing
        // that yields "12a5" stores "125", and ShowModel then writes "125" back into the box. The
        // text is stored before the KeyUp handler runs, so that handler finds the new value.
        connect(box, &QLineEdit::textEdited, this, [this, box, group, index](const QString& text) {
            QString digits;
            for (QChar c : text)
                if (SeZiWindowForm::AcceptsKey(c.unicode())) digits += c;
            if (group == "Text3") {
                SeZiWindow.SetText3(index, U(digits));
                SeZiWindow.Text3_KeyUp(index);
            } else {
                SeZiWindow.SetText4(index, U(digits));
                SeZiWindow.Text4_KeyUp(index);
            }
            ShowModel();
            (void)box;
        });
    }
    return box;
}

QScrollBar* SeZiWindowDialog::AddBar(QWidget* parent, const QString& name, Qt::Orientation orientation) {
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(name);
    // The range is read once, at construction; ShowModel later sets only the value. A name the
    // model doesn't know keeps Qt's default range.
    const auto it = SeZiWindow.bars.find(U(name));
    if (it != SeZiWindow.bars.end()) {
        bar->setRange(it->second.min, it->second.max);
        if (it->second.smallChange > 0) bar->setSingleStep(it->second.smallChange);
        if (it->second.largeChange > 0) bar->setPageStep(it->second.largeChange);
    }
    if (orientation == Qt::Vertical) bar->setFixedHeight(48);
    else bar->setFixedWidth(70);
    // Connected after setRange, which may itself move the value. setValue in ShowModel also raises
    // this signal, and without the check each refresh would feed back into the model.
    connect(bar, &QScrollBar::valueChanged, this, [this, name](int value) {
        if (showing_) return;
        SeZiWindow.SetScrollBar(U(name), value);
        ShowModel();
    });
    bars_[name] = bar;
    return bar;
}

// The first call does the full load, which includes the work of 显示前初始化; later calls repeat only
// that part. ShowModel comes last so that it shows the fresh values.
void SeZiWindowDialog::Prepare() {
    if (!SeZiWindow.loaded) SeZiWindow.Form_Load();
    else SeZiWindow.显示前初始化();
    SeZiWindow.visible = true;
    ShowModel();
}

void SeZiWindowDialog::SetText(const QString& name, const QString& text) {
    // findChild searches descendants only, so the dialog's own name needs its own case. A name
    // without a widget gives null, all the casts fail and the text is dropped.
    QObject* target = name == "SeZiWindow" ? this : findChild<QObject*>(name);
    if (target == this) setWindowTitle(text);
    else if (auto* label = qobject_cast<QLabel*>(target)) label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target)) button->setText(text);
    else if (auto* edit = qobject_cast<QPlainTextEdit*>(target)) edit->setPlainText(text);
}

void SeZiWindowDialog::ShowModel() {
    showing_ = true;
    for (const auto& [name, text] : SeZiWindow.texts) {
        QString objectName = Q(name);
        // Turns a control name into an object name: "Command3(5)" becomes "Command3_5".
        objectName.replace(u'(', u'_');
        objectName.remove(u')');
        SetText(objectName, Q(text));
    }
    auto fill = [this](const char* group, const auto& values) {
        for (size_t i = 0; i < values.size(); ++i) {
            const auto it = boxes_.find(QString("%1_%2").arg(group).arg(i));
            if (it == boxes_.end()) continue;
            // setText moves the cursor to the end, so an unchanged text is left alone and the user
            // can go on typing in the middle of a box.
            if (it->second->text() != Q(values[i])) it->second->setText(Q(values[i]));
            WidenForText(*it->second);
        }
    };
    fill("Text1", SeZiWindow.Text1);
    fill("Text2", SeZiWindow.Text2);
    fill("Text3", SeZiWindow.Text3);
    fill("Text4", SeZiWindow.Text4);
    for (auto& [name, bar] : bars_) bar->setValue(SeZiWindow.Bar(U(name)));
    for (auto& [i, box] : checks_) box->setChecked(SeZiWindow.Check1[static_cast<size_t>(i)] == 1);
    // Rebuilt only when the number of items differs, not on every refresh.
    if (combo1_->count() != static_cast<int>(SeZiWindow.Combo1List.size())) {
        combo1_->clear();
        for (const auto& item : SeZiWindow.Combo1List) combo1_->addItem(Q(item));
    }
    // Has to follow the rebuild, because clear empties the edit text and the first item added
    // becomes the current one.
    combo1_->setEditText(Q(SeZiWindow.Combo1Text));
    // Any value other than 1 selects portrait. The two buttons share a parent and exclude each
    // other, so the other one is cleared by Qt.
    option2_[SeZiWindow.Option2 == 1 ? 1 : 0]->setChecked(true);
    if (auto* b = findChild<QPushButton*>("Command10_2")) b->setEnabled(SeZiWindow.command10_2Enabled);
    if (auto* b = findChild<QPushButton*>("Command2")) b->setEnabled(SeZiWindow.command2Enabled);
    showing_ = false;
}

// When the model refuses to unload, the dialog is only hidden and keeps its widgets for the next
// Prepare.
void SeZiWindowDialog::closeEvent(QCloseEvent* event) {
    if (SeZiWindow.QueryUnload()) event->accept();
    else {
        event->ignore();
        hide();
    }
}

自定义纸张::自定义纸张(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::fromUtf8("自定义纸张"));
    setWindowTitle(QString::fromUtf8("自定义纸张大小设定"));
    auto* grid = new QGridLayout(this);
    // The labels are buttons without an action.
    auto* width = new QPushButton(QString::fromUtf8("自定义纸张宽(毫米)"), this);
    auto* height = new QPushButton(QString::fromUtf8("自定义纸张高(毫米)"), this);
    auto* text1 = new QLineEdit(this);
    text1->setObjectName("Text1");
    auto* text2 = new QLineEdit(this);
    text2->setObjectName("Text2");
    auto* ok = new QPushButton(QString::fromUtf8("确定"), this);
    ok->setObjectName("Command3");
    grid->addWidget(width, 0, 0);
    grid->addWidget(height, 0, 1);
    grid->addWidget(text1, 1, 0);
    grid->addWidget(text2, 1, 1);
    grid->addWidget(ok, 2, 0, 1, 2);
    // Each click works on a new form filled from the two edits. The texts are copied back because
    // the form may have changed them, and the dialog closes only when Command3_Click returns true;
    // otherwise it stays open for another try.
    connect(ok, &QPushButton::clicked, this, [this, text1, text2] {
        CustomPaperForm form;
        form.Text1 = text1->text().toStdU16String();
        form.Text2 = text2->text().toStdU16String();
        const bool written = form.Command3_Click();
        text1->setText(QString::fromStdU16String(form.Text1));
        text2->setText(QString::fromStdU16String(form.Text2));
        if (written) accept();
    });
}

}  // namespace notarion
