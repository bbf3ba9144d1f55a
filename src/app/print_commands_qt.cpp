/*
 * Connects the program's print commands to Qt windows through replaceable hooks. A single preview
 * window is created when first needed and kept until DestroyPrintPreviewForm; it and the main
 * window take turns on the screen, with an event filter bringing the main window back. Precise
 * printing goes past the preview and marks the printer as the target in a global around the call
 * of PrintPages.
 */
#include "app/print_commands_qt.h"

#include <QApplication>
#include <QEvent>
#include <memory>

#include "app/form1_qt.h"
#include "app/layout_windows.h"
#include "app/main_window.h"
#include "app/main_window_view.h"
#include "layout/view_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "render/page_redraw_entry.h"
#include "app/page_commands.h"
#include "platform/device.h"
#include "platform/msgbox.h"
#include "platform/save_dialog_qt.h"
#include "render/print_pages.h"
#include "render/print_windows_qt.h"
#include "render/render_device.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

std::unique_ptr<PrintPreviewWindow> gPreview;
void NoPrintCommand() {}
QtPrintJobWindow gQtPrintJobWindow;
QtSaveDialogs gQtSaveDialogs;

// Brings the main window back when the preview closes. Closing unloads the preview (the next
// preview starts on its first page) and puts the main window on its first page.
class PreviewCloseWatcher : public QObject {
public:
    using QObject::QObject;
    // Closing does the full reset, while merely hiding the preview only brings the main window
    // back. The base class's result is returned, so the event still reaches the preview itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            Form1Window* form = MainForm();
            if (form != nullptr && !form->isVisible()) form->show();
            if (form != nullptr) {
                // Scroll position, first line and print flag are all reset before the redraw,
                // which would otherwise run with values left from the preview.
                SetVScroll1Value(0);
                gPageFirstLine = 0;
                gDrawingToPrint = 0;
                RedrawPageAt(0);
            }
            if (gPreview) gPreview->Unload();
        } else if (event->type() == QEvent::Hide) {
            if (Form1Window* form = MainForm(); form != nullptr && !form->isVisible()) form->show();
        }
        return QObject::eventFilter(watched, event);
    }
};

void ShowZoomTextInPreview(std::u16string_view text) { PrintPreviewForm().SetZoomText(text); }
void NoZoomText(std::u16string_view) {}

}  // namespace

PrintPreviewWindow& PrintPreviewForm() {
    if (!gPreview) {
        gPreview = std::make_unique<PrintPreviewWindow>();
        // The preview is the filter's QObject parent, so it deletes the filter along with itself.
        gPreview->installEventFilter(new PreviewCloseWatcher(gPreview.get()));
        gPreview->onSettings = [] { ShowLayoutCentreModal(); };
        gPreview->onZoomText = [](std::u16string_view text) { Form1.Combo1Text = text; };
    }
    return *gPreview;
}

void InstallPrintCommands() {
    SetDefaultPrintJobWindow(&gQtPrintJobWindow);
    SetDefaultSaveDialogs(&gQtSaveDialogs);
    PrintPreviewCommand = &dyyp_Click;
    PrecisePrintCommand = &精密打印_Click;
    RenderPrintPreviewHidden = [] { PrintPreviewForm().RenderOnly(); };
    ShowPreviewZoomText = &ShowZoomTextInPreview;
}

void UninstallPrintCommands() {
    SetDefaultPrintJobWindow(nullptr);
    SetDefaultSaveDialogs(nullptr);
    PrintPreviewCommand = &NoPrintCommand;
    PrecisePrintCommand = &NoPrintCommand;
    RenderPrintPreviewHidden = &NoPrintCommand;
    ShowPreviewZoomText = &NoZoomText;
    DestroyPrintPreviewForm();  // the preview goes with the commands that made it
}

void dyyp_Click() {
    PrintPreviewForm().RenderAndShow();
    if (Form1Window* form = MainForm(); form != nullptr) form->hide();
}

void 精密打印_Click() {
    if (!PrinterAvailable()) {
        ShowMessage(gMsgNoPrinter, {}, MsgIcon::Critical);
        return;
    }
    // Set only past the printer check, so the early return leaves the target as it was. It goes
    // back to 0 after PrintPages, whereas gPrintMode keeps its new value.
    gTargetIsPrinter = -1;
    gPrintMode = kPrintModePrinter;
    PrintPages();
    gTargetIsPrinter = 0;
}

void fpscgn_Click() {
    PartOutputDialog dialog(MainForm());
    dialog.exec();
}

QWidget& PrintPreviewWidget() { return PrintPreviewForm(); }

void UsePreviewPictureAsPrintSurface() { gPrintSurface = &PrintPreviewForm().Picture(); }

void DestroyPrintPreviewForm() {
    // gPrintSurface may point into the preview, so it is cleared before the preview is destroyed
    // and cannot dangle; a surface set from elsewhere is left alone.
    if (gPreview && gPrintSurface == &gPreview->Picture()) gPrintSurface = nullptr;
    gPreview.reset();
}

}  // namespace notarion
