#pragma once
// The Qt forms of printing: the start-page dialog `指定页码`, the part-output dialog
// `分谱输出`, the print preview `printshow`, and the printer side of the page loop (the
// printer dialog on QPrintDialog). Each form forwards its events to its model.
#include <QDialog>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/device_qt.h"
#include "render/part_output.h"
#include "render/print_pages.h"
#include "render/print_preview.h"
#include "render/start_page_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace notarion {

class StartPageDialog : public QDialog {
public:
    explicit StartPageDialog(QWidget* parent = nullptr);
    StartPageDialogModel model;

private:
    QLineEdit* text1_;
};

class PartOutputDialog : public QDialog {
public:
    explicit PartOutputDialog(QWidget* parent = nullptr);
    PartOutputModel model;

private:
    void ShowModel();
    void TakeTicks();
    QCheckBox* checks_[kPartOutputBoxes] = {};
};

class PrintPreviewWindow : public QWidget {
public:
    explicit PrintPreviewWindow(QWidget* parent = nullptr);
    // Renders the preview page and shows it.
    void RenderAndShow();
    // Renders the preview page into the picture without showing the window.
    void RenderOnly();
    // "设置": opens the layout centre, which the application installs.
    std::function<void()> onSettings;
    PrintPreviewModel model;
    QtImageDevice& Picture() { return pic1_; }

private:
    void ShowPicture();
    void UniversalPrint();
    QtImageDevice pic1_;
    QLabel* pic1Label_;
    QComboBox* combo1_;
};

// The printer dialog and start-page dialog of the page loop on Qt.
class QtPrintJobWindow : public PrintJobWindow {
public:
    void ShowStartPageDialog() override;
    OutputDevice* ChoosePrinter(PrintRange& range) override;
    void SetPrinterLandscape(bool landscape) override;
    void PlaceRowControls() override {}
    void LayoutMainWindow() override {}

private:
    std::unique_ptr<QtPrinterDevice> printer_;
};

}  // namespace notarion
