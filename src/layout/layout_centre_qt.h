#pragma once
// The layout centre window (objectName "SeZiWindow"). It shows the state of the window model
// SeZiWindow (layout/layout_centre.h) and forwards every event to it; the template buttons and
// the print button go to handlers that the application installs.
#include <QDialog>
#include <functional>
#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QWidget;

namespace notarion {

class SeZiWindowDialog : public QDialog {
public:
    explicit SeZiWindowDialog(QWidget* parent = nullptr);

    // Runs the model's 显示前初始化 (Form_Load the first time) and shows the model's state.
    void Prepare();
    // Shows the model's state in every control.
    void ShowModel();

    // "标准模板" ... "还原模板" by button index, and "打 印".
    std::function<void(int)> onTemplate;
    std::function<void()> onPrint;
    // "应用新的纸张设置" and "刷 新" where the application also moves the page, redraws it and
    // renders the preview; without them the buttons only apply the dialog.
    std::function<void()> onApply;
    std::function<void()> onRefresh;

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    QLabel* AddLabel(QWidget* parent, const QString& name);
    QLineEdit* AddBox(QWidget* parent, const QString& name, bool readOnly);
    QScrollBar* AddBar(QWidget* parent, const QString& name, Qt::Orientation orientation);
    void SetText(const QString& name, const QString& text);

    bool showing_ = false;
    std::map<QString, QLineEdit*> boxes_;       // "Text3_7"
    std::map<QString, QScrollBar*> bars_;       // "VScroll4"
    std::map<int, QCheckBox*> checks_;          // Check1_i
    QComboBox* combo1_ = nullptr;
    QRadioButton* option2_[2] = {};
};

}  // namespace notarion

namespace notarion {

// The custom paper form `自定义纸张` over CustomPaperForm: two boxes in millimetres and "确定".
class 自定义纸张 : public QDialog {
public:
    explicit 自定义纸张(QWidget* parent = nullptr);
};

}  // namespace notarion
