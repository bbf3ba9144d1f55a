#pragma once
// The line properties window `行设置Dialog` over LineDialogModel. Its button Command6 opens the
// percussion style window of the keyboard subsystem through a hook the application installs.
#include <QDialog>
#include <cstdint>
#include <map>

#include "layout/line_dialog.h"

class QLabel;

namespace notarion {

class 行设置Dialog : public QDialog {
public:
    explicit 行设置Dialog(QWidget* parent = nullptr);

    LineDialogModel& Model() { return model_; }
    // Loads the model for its line, shows its state and centres the dialog on the screen.
    void Load();
    void ShowModel();

    // Every way of closing (the button "退 出", the close box, Escape) writes the shown values
    // back: the dialog has no cancel.
    void done(int result) override;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    LineDialogModel model_;
    bool showing_ = false;
};

// Shows the percussion style window modally for the dialog's row (its position among the rows
// of the current page); nothing while no window is installed.
extern void (*ShowPercussionStyleWindow)(QWidget* parent, int32_t rowIndexOnPage);

}  // namespace notarion
