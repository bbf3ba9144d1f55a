#pragma once
// The measure-number style dialog window. It shows the state of its model and forwards every
// event to it; it has no OK or Cancel button and is closed with its close box.
#include <QDialog>

#include "render/measure_number_dialog.h"

class QCheckBox;
class QComboBox;

namespace notarion {

class 小节号风格 : public QDialog {
public:
    explicit 小节号风格(QWidget* parent = nullptr);

    MeasureNumberStyleModel& Model() { return model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowModel();

    MeasureNumberStyleModel model_;
    QCheckBox* check2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QComboBox* combo1_ = nullptr;
};

}  // namespace notarion
