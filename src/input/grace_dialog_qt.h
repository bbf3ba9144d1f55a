#pragma once
// The grace-note dialog window Form9: it forwards its buttons to its model and applies its
// captions when it loads.
#include <QDialog>

#include "input/grace_dialog.h"

class QPushButton;

namespace notarion {

class Form9 : public QDialog {
public:
    explicit Form9(QWidget* parent = nullptr);
    Form9Model& Model() { return model_; }
    QPushButton* Button(const char* name);
    void done(int result) override;

private:
    Form9Model model_;
    bool handled_ = false;
};

// Shows the dialog modally (the grace-note click).
void ShowForm9Modal(QWidget* parent);

}  // namespace notarion
