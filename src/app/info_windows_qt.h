#pragma once
// The tip-of-the-day window `frmTip` and the About box `frmAbout` on Qt; their logic is in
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

}  // namespace notarion
