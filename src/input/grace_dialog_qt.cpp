/*
 * Builds the grace-note dialog in code and passes each button click to the model, which holds the
 * chosen degree, octave, duration and accidental. The constructor creates and connects the
 * buttons, then applies the captions, resets the choices and places the window. There are several
 * ways to close the dialog but all of them end in done(), and handled_ tells it whether a button
 * has already settled the cell.
 */
#include "input/grace_dialog_qt.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "input/input_dialog_util_qt.h"
#include "texts/captions_qt.h"
#include "texts/input_captions.h"

namespace notarion {

Form9::Form9(QWidget* parent) : QDialog(parent) {
    setObjectName("Form9");
    setModal(true);
    auto* grid = new QGridLayout(this);
    auto add = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Qt makes push buttons in a dialog auto-default, so Enter would click one of them; this
        // turns that off, for "确 定" as well.
        b->setAutoDefault(false);
        return b;
    };
    // Degrees "1" .. "7" and "0", with their "清除".
    const char* degreeCaptions[8] = {"1", "2", "3", "4", "5", "6", "7", "0"};
    for (int i = 0; i < 8; ++i) {
        QPushButton* b = add(QStringLiteral("Command7_%1").arg(i), QString::fromUtf8(degreeCaptions[i]));
        grid->addWidget(b, 0, i);
        // The index is captured by value because the loop variable is gone by the time of a click.
        connect(b, &QPushButton::clicked, this, [this, i] { model_.Command7_Click(i); });
    }
    QPushButton* c12 = add("Command12", {});
    grid->addWidget(c12, 0, 8);
    connect(c12, &QPushButton::clicked, this, [this] { model_.Command12_Click(); });
    // Octaves above, below, and the accidentals.
    const char* octaveCaptions[9] = {".", ":", "", ".", ":", ": .", "＃", "b", "0"};
    // Read in parallel by index: button 4 goes to row 2, column 1, and the accidentals 6 to 8 fill
    // row 3.
    const int octaveRow[9] = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    const int octaveColumn[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
    for (int i = 0; i < 9; ++i) {
        QPushButton* b = add(QStringLiteral("Command8_%1").arg(i), QString::fromUtf8(octaveCaptions[i]));
        grid->addWidget(b, octaveRow[i], octaveColumn[i]);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.Command8_Click(i); });
    }
    QPushButton* c10 = add("Command10", {});
    // Spans rows 1 and 2, beside both octave rows.
    grid->addWidget(c10, 1, 3, 2, 1);
    connect(c10, &QPushButton::clicked, this, [this] { model_.Command10_Click(); });
    const char* durationCaptions[3] = {"-", "=", "= -"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = add(QStringLiteral("Command9_%1").arg(i), QString::fromUtf8(durationCaptions[i]));
        grid->addWidget(b, 1, 4 + i);
        connect(b, &QPushButton::clicked, this, [this, i] { model_.Command9_Click(i); });
    }
    QPushButton* c11 = add("Command11", {});
    grid->addWidget(c11, 1, 7);
    connect(c11, &QPushButton::clicked, this, [this] { model_.Command11_Click(); });

    struct Action {
        const char* name;
        void (Form9Model::*member)();
        int row, column;
    };
    const Action actions[] = {
        {"Command1", &Form9Model::Command1_Click, 4, 0},   {"Command2", &Form9Model::Command2_Click, 4, 2},
        {"Command16", &Form9Model::Command16_Click, 4, 4}, {"Command18", &Form9Model::Command18_Click, 4, 6},
        {"Command3", &Form9Model::Command3_Click, 5, 0},   {"Command4", &Form9Model::Command4_Click, 5, 2},
        {"Command15", &Form9Model::Command15_Click, 5, 4}, {"Command17", &Form9Model::Command17_Click, 5, 6},
        {"Command13", &Form9Model::Command13_Click, 3, 4}, {"Command14", &Form9Model::Command14_Click, 3, 6},
    };
    for (const Action& a : actions) {
        QPushButton* b = add(QString::fromUtf8(a.name), {});
        // Each button is two columns wide, so columns 0, 2, 4 and 6 fill the eight columns without
        // overlap.
        grid->addWidget(b, a.row, a.column, 1, 2);
        // Copied because the table is local to the constructor; a captured reference to it would
        // dangle at the first click.
        const auto member = a.member;
        connect(b, &QPushButton::clicked, this, [this, member] { (model_.*member)(); });
    }
    QPushButton* ok = add("Command5", {});
    QPushButton* cancel = add("Command6", {});
    grid->addWidget(ok, 6, 2, 1, 2);
    grid->addWidget(cancel, 6, 5, 1, 2);
    // accept() runs done() at once, so handled_ must be set before it, or the closing step would
    // run a second time.
    connect(ok, &QPushButton::clicked, this, [this] {
        model_.Command5_Click();
        handled_ = true;
        accept();
    });
    // Without the flag, done() would treat the cancel as "确 定" after the cell was restored.
    connect(cancel, &QPushButton::clicked, this, [this] {
        model_.Command6_Click();
        handled_ = true;
        reject();
    });
    // Form_Load: the captions of the current script, the choices at 0, centred on the screen.
    QtCaptionResolver resolver(this);
    (void)ApplyWindowTexts(Form9Captions(), resolver);
    model_.Form_Load();
    adjustSize();
    // Comes after adjustSize(), since centring uses the final width and height.
    CentreOnScreen(*this);
}

// Finds the button by the object name given in the constructor; null when no child has that name.
QPushButton* Form9::Button(const char* name) { return findChild<QPushButton*>(QString::fromUtf8(name)); }

void Form9::done(int result) {
    // The close box and Escape behave like "确 定".
    if (!handled_) model_.Form_QueryUnload();
    handled_ = true;
    QDialog::done(result);
}

// exec() returns only once the dialog is closed, so it can live on the stack.
void ShowForm9Modal(QWidget* parent) {
    Form9 dialog(parent);
    dialog.exec();
}

}  // namespace notarion
