#pragma once
// The Qt forms of the voice-transformation windows 简线谱转换选项 and 转换到任意声部. Each shows its
// model's fields and forwards every event to it.
#include <QDialog>
#include <string>

#include "layout/transform_dialogs.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace notarion {

class 简线谱转换选项 : public QDialog {
public:
    // The direction tags the menus jpzhxp and xpzhjp left.
    简线谱转换选项(const std::u16string& jpzhxpTag, const std::u16string& xpzhjpTag,
                  QWidget* parent = nullptr);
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

// Puts a dialog in the middle of the screen.
void CentreOnScreen(QDialog& dialog);

}  // namespace notarion
