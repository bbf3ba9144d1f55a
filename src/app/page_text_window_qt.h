#pragma once
// The Qt form of the full-screen page text window 全屏文本.
#include <QDialog>

#include "app/page_text_window.h"

class QPlainTextEdit;

namespace notarion {

class PageTextWindow : public QDialog {
public:
    // `opened`: the model after the opening command (font and page size).
    explicit PageTextWindow(const PageTextWindowModel& opened, QWidget* parent = nullptr);
    PageTextWindowModel model;
    QPlainTextEdit* Text4() const { return text4_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape and every other way out store the text as "退出" does.
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceText();
    void ShowFont();
    QPlainTextEdit* text4_ = nullptr;
    QWidget* page_ = nullptr;
};

// Installs the window as the page-text menu command.
void InstallPageTextWindow();

}  // namespace notarion
