#pragma once
// The articulation fine-tuning window form6, the stereo pan window Form3 and the plain
// instrument-mark form 音色标记 on Qt. The first two show their models' state and forward every
// slider move to them; all three take their captions from the caption tables when they load.
#include <QDialog>

#include "playback/performance_dialogs.h"

class QLabel;
class QPushButton;
class QScrollBar;

namespace notarion {

class form6 : public QDialog {
public:
    explicit form6(QWidget* parent = nullptr);
    // Form_Load for gArticulationKind in the current script.
    void Load();
    ArticulationDialog& Model() { return model_; }

private:
    void ShowModel();
    ArticulationDialog model_;
    QPushButton* command1_ = nullptr;
    QScrollBar* hscroll1_ = nullptr;
    QLabel* label1_ = nullptr;
    bool showing_ = false;
};

class Form3 : public QDialog {
public:
    explicit Form3(QWidget* parent = nullptr);
    void Load();
    PanDialog& Model() { return model_; }

private:
    void ShowModel();
    PanDialog model_;
    QScrollBar* sliders_[PanDialog::kSliders] = {};
    QLabel* values_[PanDialog::kSliders] = {};
    bool showing_ = false;
};

// The per-voice instrument marks: a label and a text box per voice 1 to 32 showing the marks
// the score keeps, and Command1 to close. No command opens it yet (its menu entry shows a
// message); its caption procedures run on it.
class 音色标记 : public QDialog {
public:
    explicit 音色标记(QWidget* parent = nullptr);
    void Load();
};

// The main window's articulation menu entries: form6, modal, for gArticulationKind.
void ShowArticulationForm();
// The export dialog's "设置立体声": Form3, modal.
void ShowPanForm();

}  // namespace notarion
