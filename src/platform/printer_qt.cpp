// The printer device on a system printer: the only part of the printer device that needs Qt's
// printer support (and through it Qt Widgets).
#include <QPrinter>

#include "platform/device_qt.h"

namespace notarion {

namespace {

// A printer set up by the printer dialog, drawn on over its whole page.
class SystemPrinterPaper : public PrinterPaper {
public:
    explicit SystemPrinterPaper(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
        printer_->setFullPage(true);
    }
    QPagedPaintDevice& Paper() override { return *printer_; }
    int Resolution() const override { return printer_->resolution(); }
    void SetResolution(int dotsPerInch) override { printer_->setResolution(dotsPerInch); }
    bool IsValid() const override { return printer_->isValid(); }

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace

QtPrinterDevice::QtPrinterDevice(std::unique_ptr<QPrinter> printer)
    : QtPrinterDevice(std::make_unique<SystemPrinterPaper>(std::move(printer))) {}

}  // namespace notarion
