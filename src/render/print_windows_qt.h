#pragma once
// The Qt forms of printing: the start-page dialog `指定页码`, the part-output dialog
// `分谱输出`, the print preview `printshow`, and the printer side of the page loop (the
// printer dialog on QPrintDialog). Each form forwards its events to its model.
#include <QDialog>
#include <QImage>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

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
class QScrollBar;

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
    // A zoom chosen here: the main window's zoom box shows the same text.
    std::function<void(std::u16string_view)> onZoomText;
    // The zoom box shows `text` (a zoom chosen in the main window).
    void SetZoomText(std::u16string_view text);
    // Back to the state of a freshly loaded window: the first page, the window hidden.
    void Unload();
    PrintPreviewModel model;
    QtImageDevice& Picture() { return pic1_; }
    // The page as the window shows, prints and exports it: the rendered page over the
    // background picture.
    const QImage& ShownPicture() const { return shown_; }
    // The window's size and place on the screen and its controls' places, in twips, as the last
    // render laid them out.
    const PreviewWindowGeometry& Geometry() const { return geometry_; }
    // The width the window is made with, in twips: an A4 page at 100 % fits in it.
    static constexpr int32_t kDesignWidth = 13000;

protected:
    // The window manager's frame arrives after the window shows: once it is known (or changes)
    // the window is laid out again, so that the frame too stands on the screen.
    bool event(QEvent* event) override;
    // Escape leaves the preview as its close button and "返回" do.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowPicture();
    // The preview page at its own size with the background picture behind it: what the picture
    // export, the copy and the universal print take, at any zoom.
    QImage OwnSizePicture();
    // `picture` with the background picture laid behind its white.
    QImage WithBackground(const QImage& picture) const;
    void UniversalPrint();
    QMargins FrameMargins() const;
    // As high as the screen and centred; the picture and the scroll bars in their places.
    void LayOut();
    // pic1 where the scroll bars put it: 20 twips a step, the page's top 500 twips down at 0.
    void PlacePicture();
    int Px(int32_t twips) const;
    QtImageDevice pic1_;
    QImage shown_;
    QImage background_;
    std::u16string backgroundPath_;
    QLabel* pic1Label_;
    QComboBox* combo1_;
    QWidget* buttonRow_;
    QScrollBar* hscroll1_;
    QScrollBar* vscroll1_;
    PreviewWindowGeometry geometry_;
    QMargins laidOutFrame_;
    bool layingOut_ = false;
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
