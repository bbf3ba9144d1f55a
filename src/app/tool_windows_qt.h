#pragma once
// The Qt form of the window 分解为小文件, and the installation of the transformation windows that
// the menu commands open.
#include <QDialog>

#include "files/split_files.h"

class QLabel;

namespace notarion {

class 分解为小文件 : public QDialog {
public:
    explicit 分解为小文件(QWidget* parent = nullptr);
    SplitDialogModel& Model() { return model_; }

private:
    SplitDialogModel model_;
    QLabel* label2_ = nullptr;
};

// Installs the conversion, voice-count and split windows as the ones the menu commands open,
// and the save command as the save before a split.
void InstallToolWindows();

}  // namespace notarion
