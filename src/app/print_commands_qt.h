#pragma once
// The main window's print commands on Qt: the print preview `printshow` ("dyyp"), the precise
// print ("精密打印"), the part-output dialog ("fpscgn"), and the Qt printer and save dialogs
// that printing and the picture exports use.
class QWidget;

namespace notarion {

class PrintPreviewWindow;

// Installs the Qt print-job window and save dialogs as the defaults and points the commands of
// the tab strip and the menus at the windows below. Called once at start-up.
void InstallPrintCommands();
// Puts the recording job window, the default save dialogs and the empty commands back.
void UninstallPrintCommands();

// Renders the preview page and shows the preview; the main window hides until it closes.
void dyyp_Click();
// Prints through the start-page and printer dialogs; without a printer, says so.
void 精密打印_Click();
// Shows the part-output dialog modally.
void fpscgn_Click();

// The one preview window, created on first use.
PrintPreviewWindow& PrintPreviewForm();
QWidget& PrintPreviewWidget();  // the same window as a widget
// Makes the preview's picture the drawing target of printing until a print run picks a printer.
void UsePreviewPictureAsPrintSurface();
void DestroyPrintPreviewForm();

}  // namespace notarion
