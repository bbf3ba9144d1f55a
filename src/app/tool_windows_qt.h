#pragma once
// The Qt forms of the transformation windows: 简线谱转换选项, 转换到任意声部 and 分解为小文件. Each
// shows its model's fields and forwards every event to it.
#include <QDialog>

#include "files/split_files.h"
#include "layout/transform_dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace notarion {

class 简线谱转换选项 : public QDialog {
public:
    explicit 简线谱转换选项(QWidget* parent = nullptr);
    ConversionDialogModel& Model() { return model_; }

private:
    void Take();
    ConversionDialogModel model_;
    QComboBox* combo1_ = nullptr;
    QComboBox* combo2_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QCheckBox* check3_ = nullptr;
};

class 转换到任意声部 : public QDialog {
public:
    explicit 转换到任意声部(QWidget* parent = nullptr);
    VoiceCountDialogModel& Model() { return model_; }

private:
    void Show();
    VoiceCountDialogModel model_;
    QLabel* label1_ = nullptr;
    QComboBox* combo2_ = nullptr;
};

class 分解为小文件 : public QDialog {
public:
    explicit 分解为小文件(QWidget* parent = nullptr);
    SplitDialogModel& Model() { return model_; }

private:
    SplitDialogModel model_;
    QLabel* label2_ = nullptr;
};

// Installs the three windows as the ones the menu commands open, and the save command as the
// save before a split.
void InstallToolWindows();

}  // namespace notarion
