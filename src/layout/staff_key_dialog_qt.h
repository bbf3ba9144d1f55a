#pragma once
// The staff key dialog window. It shows the state of its model and forwards every event to it.
#include <QDialog>

#include "layout/staff_key_dialog.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QToolButton;

namespace notarion {

class 五线谱调号 : public QDialog {
public:
    explicit 五线谱调号(QWidget* parent = nullptr);

    StaffKeyDialogModel& Model() { return model_; }

private:
    void ShowModel();

    StaffKeyDialogModel model_;
    QToolButton* clefButtons_[StaffKeyDialogModel::kLastClefButton -
                              StaffKeyDialogModel::kFirstClefButton + 1] = {};
    QListWidget* list1_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QLabel* label1_ = nullptr;
};

// The picture of a clef button: a five-line staff with the clef of button 10 to 16.
QPixmap ClefButtonPicture(int button, int width, int height);

}  // namespace notarion
