#pragma once
// The tests' and benchmarks' print to a PDF file through the print command's own page loop,
// with the job window the page tool uses.
#include <QString>

#include <cstdint>

#include "platform/device_qt.h"
#include "render/pdf_file_job_qt.h"
#include "render/print_pages.h"
#include "render/render_device.h"

namespace notarion {

struct PdfPrintResult {
    PrintOutcome outcome;
    bool failed;  // the PDF writer reported a failure
};

// Pages 0 to `lastPage` of the open score printed to `pdf` at 600 dpi through the print command's
// own page loop, the printer dialog answered with those pages; with `glyphOutlines`, the printer
// writes the music glyphs as outlines (see QtPrinterDevice::glyphOutlines).
inline PdfPrintResult PrintPagesToPdf(const QString& pdf, bool overstrike, int32_t lastPage,
                                      bool glyphOutlines = false) {
    QtPrinterDevice printer(pdf, 600);
    printer.overstrikeMarks = overstrike;
    printer.glyphOutlines = glyphOutlines;
    PdfFileJobWindow job(printer);
    job.chosenFrom = 0;
    job.chosenTo = lastPage;
    SetPrintJobWindow(&job);
    gPrintMode = kPrintModePrinter;
    gTargetIsPrinter = -1;
    const PrintOutcome outcome = PrintPages();
    SetPrintJobWindow(nullptr);
    ReleaseLayerPen();
    gTargetIsPrinter = 0;
    gPrintSurface = nullptr;
    return {outcome, printer.HasFailed()};
}

}  // namespace notarion
