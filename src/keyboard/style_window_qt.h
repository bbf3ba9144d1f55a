#pragma once
// The percussion style window and its save-options window on Qt: they show the state of their
// models and forward every event to them.
#include <QDialog>
#include <vector>

#include "keyboard/style_window.h"

class QPushButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace notarion {

class 自动打击乐风格 : public QDialog {
public:
    explicit 自动打击乐风格(QWidget* parent = nullptr);
    PercussionStyleWindowModel& Model() { return model_; }
    // Shows the model's buttons, captions and places.
    void ShowModel();

private:
    PercussionStyleWindowModel model_;
    QWidget* canvas_ = nullptr;
    std::vector<QPushButton*> styleButtons_;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
};

class 自动打击风格保存选项 : public QDialog {
public:
    自动打击风格保存选项(PercussionStyleWindowModel& styles, QWidget* parent = nullptr);
    StyleSaveOptionsModel& Model() { return model_; }

private:
    void ShowModel();
    StyleSaveOptionsModel model_;
    QComboBox* combo1_ = nullptr;
    QLineEdit* text1_ = nullptr;
};

// Shows the style window modally for a row of the line properties dialog. The window stays
// loaded while it is only hidden (editing an own style), and is shown again without reloading.
void ShowPercussionStyleWindowModal(QWidget* parent, int32_t rowIndexOnPage);
// The loaded style window, or nullptr.
自动打击乐风格* LoadedPercussionStyleWindow();
void UnloadPercussionStyleWindow();

}  // namespace notarion
