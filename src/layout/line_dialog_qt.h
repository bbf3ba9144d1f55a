#pragma once
// The line properties window `行设置Dialog` over LineDialogModel, and the automatic percussion
// style window that its button "自动配器" opens.
#include <QDialog>
#include <map>

#include "layout/line_dialog.h"

class QLabel;

namespace notarion {

class 行设置Dialog : public QDialog {
public:
    explicit 行设置Dialog(QWidget* parent = nullptr);

    LineDialogModel& Model() { return model_; }
    // Loads the model for its line and shows its state.
    void Load();
    void ShowModel();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    LineDialogModel model_;
    bool showing_ = false;
};

// STAND-IN: the percussion styles window of the electronic keyboard replaces this; until then
// it only names itself.
class 自动打击乐风格 : public QDialog {
public:
    explicit 自动打击乐风格(QWidget* parent = nullptr);
};

}  // namespace notarion
