#pragma once
// The arc adjustment window 贝赛尔: a menu bar with 关闭窗口, 曲线向上 and 曲线向下 and the picture
// Out, which shows the curve with its four handle squares and forwards its mouse events to the
// dialog model. Closing the window in any way hands the shape shown back to the model.
#include <QDialog>

#include "arcs/arc_entry_view.h"
#include "arcs/bezier_dialog.h"

class QMenuBar;

namespace notarion {

class BezierOut;

class 贝赛尔 : public QDialog {
public:
    explicit 贝赛尔(BezierDialogModel& model, QWidget* parent = nullptr);
    BezierDialogModel& Model() { return model_; }
    QWidget* Out();
    // 设置多语言: the captions for the interface language.
    void 设置多语言();
    void done(int result) override;

private:
    BezierDialogModel& model_;
    BezierOut* out_ = nullptr;
    QMenuBar* menu_ = nullptr;
};

// The arc entry's window services with this dialog; the prompt label is left to `prompt`.
class QtArcEntryView : public ArcEntryView {
public:
    void SetPromptLabel(std::u16string_view caption) override;
    // Shows the dialog over `page` when it is set: the first end in the picture stands over the
    // first end on the page.
    void ShowBezierDialog(BezierDialogModel& dialog) override;
    void (*prompt)(std::u16string_view caption) = nullptr;
    QWidget* page = nullptr;  // the page picture the ends are measured on
};

}  // namespace notarion
