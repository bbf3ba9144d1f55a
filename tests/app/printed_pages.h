#pragma once
// The printed pages of the window tests as pictures: the open score printed to a PDF file
// through the print command's own page loop, each page read back with poppler's pdftoppm.
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/line_tables.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"

namespace notarion {

inline bool HavePdftoppm() { return !RunTool("command -v pdftoppm").empty(); }

// The pages of `pdf` as pictures at `dpi`, in page order; empty when pdftoppm fails.
inline std::vector<QImage> PdfPagePictures(const std::filesystem::path& pdf, int dpi) {
    const std::filesystem::path prefix = pdf.parent_path() / (pdf.stem().string() + "_page");
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -png '" + pdf.string() + "' '" + prefix.string() + "'");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(pdf.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix.filename().string() + "-", 0) == 0 && entry.path().extension() == ".png")
            files.push_back(entry.path());
    }
    // pdftoppm numbers the pages with as many digits as the last one needs: the names sort.
    std::sort(files.begin(), files.end());
    std::vector<QImage> pages;
    for (const auto& file : files) pages.emplace_back(QString::fromStdString(file.string()));
    return pages;
}

// Every page of the open score printed to `pdf` and read back at `dpi`.
inline std::vector<QImage> PrintedPagePictures(const std::filesystem::path& pdf, int dpi) {
    const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf.string()), false, gLastPageIndex);
    if (printed.outcome != PrintOutcome::Done || printed.failed) return {};
    return PdfPagePictures(pdf, dpi);
}

}  // namespace notarion
