#pragma once
// The print command's job window for a PDF file, where no dialog asks: the printer dialog hands
// back the file with the pages chosen, and the file turns as the layout asks.
#include "platform/device_qt.h"
#include "render/print_pages.h"

namespace notarion {

class PdfFileJobWindow : public RecordingPrintJobWindow {
public:
    explicit PdfFileJobWindow(QtPrinterDevice& pdf) : pdf_(pdf) { printer = &pdf; }
    void SetPrinterLandscape(bool on) override {
        RecordingPrintJobWindow::SetPrinterLandscape(on);
        pdf_.SetLandscape(on);
    }

private:
    QtPrinterDevice& pdf_;
};

}  // namespace notarion
