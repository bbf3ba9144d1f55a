#pragma once
// The print job window of the tests and benchmarks that print to a PDF file: the printer dialog
// hands back the file, which turns as the layout asks.
#include "platform/device_qt.h"
#include "render/print_pages.h"

namespace notarion {

class PdfJobWindow : public RecordingPrintJobWindow {
public:
    explicit PdfJobWindow(QtPrinterDevice& pdf) : pdf_(pdf) { printer = &pdf; }
    void SetPrinterLandscape(bool on) override {
        RecordingPrintJobWindow::SetPrinterLandscape(on);
        pdf_.SetLandscape(on);
    }

private:
    QtPrinterDevice& pdf_;
};

}  // namespace notarion
