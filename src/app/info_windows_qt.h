#pragma once
// The tip-of-the-day window `frmTip`, the About box `frmAbout` and the news window on Qt; their logic is in
// app/tips.h.
#include <QDialog>

namespace notarion {

// Shows the tip window modally and waits until it is closed.
void ShowTipWindowModal();

class AboutBoxDialog : public QDialog {
public:
    explicit AboutBoxDialog(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowTexts();
};

// The news window `最新动态`: one label with the fixed text, modal, centred on the screen.
class 最新动态 : public QDialog {
public:
    explicit 最新动态(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
// The help menu's "最新动态": shows the news window modally over `parent`.
void ShowNewsWindowModal(QWidget* parent);

}  // namespace notarion
