/*
 * Runs PrintPages and checks what reaches the paper, the preview and the screen. Some tests print
 * to a real PDF and read it back with pdfinfo and pdftotext, others let a RecordingDevice log the
 * drawing calls as strings. Dialog answers come from a job window that has to be installed before
 * PrintPages runs. The fixture's DrawTestBody stands in for the page redraw and logs each page to
 * gBodyDraws, including the screen redraw that follows a print, so the last entry there belongs to
 * the screen.
 */
#include "render/print_pages.h"

#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model/element_codes.h"
#include "model/score_store.h"
#include "platform/device_qt.h"
#include "print_fixture.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"

namespace notarion::testing {
namespace {

bool HavePoppler() { return !RunTool("command -v pdfinfo pdftotext").empty(); }
// Returns -1 when pdfinfo prints no "Pages:" line, as for a file it cannot read, so a comparison
// with an expected count fails instead of throwing.
int PdfPageCount(const std::string& path) {
    const std::string info = RunTool("pdfinfo '" + path + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}
// `page` counts from 1, as pdftotext does, while the page loop counts from 0. The final "-" sends
// the text to standard output, where RunTool picks it up.
std::string PdfPageText(const std::string& path, int page) {
    const std::string n = std::to_string(page);
    std::string text = RunTool("pdftotext -f " + n + " -l " + n + " '" + path + "' -");
    // The CJK font maps 页 to the look-alike radical ⻚ in the PDF's text table.
    for (size_t at; (at = text.find("⻚")) != std::string::npos;) text.replace(at, std::string("⻚").size(), "页");
    return text;
}
std::string PdfPageSize(const std::string& path) {
    const std::string info = RunTool("pdfinfo '" + path + "'");
    const auto at = info.find("Page size:");
    // Cuts from the label to the end of its line. Without a line break the length becomes huge and
    // substr stops at the end of the text.
    return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
}

using PrintPagesTest = PrintTest;

// The number on a sheet is start page + page index + 1, counted from the page's place in the score
// and not from the first sheet printed.
TEST_F(PrintPagesTest, APageRangePrintsOneSheetPerPageWithStartPageNumbers) {
    if (!HavePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    struct Case {
        const char* name;
        int32_t startPage, from, to;
        std::vector<std::string> numbers;  // the number at the foot of each sheet
    };
    // In the third case printing begins at page index 1, so the first sheet shows 12 + 1 + 1 = 14.
    // Numbers below ten are padded with a space to two places.
    const Case cases[] = {
        {"own numbers", 0, 0, 2, {"第 1页", "第 2页", "第 3页"}},
        {"start page 10", 10, 0, 2, {"第11页", "第12页", "第13页"}},
        {"start page 12 from the second page", 12, 1, 2, {"第14页", "第15页"}},
        {"one page", 0, 2, 2, {"第 3页"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string pdfPath = dir.filePath("print.pdf").toStdString();
        QtPrinterDevice pdf(QString::fromStdString(pdfPath), 300);
        PdfFileJobWindow job(pdf);
        job.startPageAnswer = c.startPage;
        job.chosenFrom = c.from;
        job.chosenTo = c.to;
        SetPrintJobWindow(&job);
        EXPECT_EQ(PrintPages(), PrintOutcome::Done);
        // The job window is a local of this loop turn, so it is detached before it goes out of
        // scope.
        SetPrintJobWindow(nullptr);
        EXPECT_FALSE(pdf.HasFailed());
        ASSERT_EQ(PdfPageCount(pdfPath), static_cast<int>(c.numbers.size()));
        for (size_t i = 0; i < c.numbers.size(); ++i) {
            const std::string text = PdfPageText(pdfPath, static_cast<int>(i) + 1);
            // Sheet i holds page c.from + i: with from = 1 the first sheet must carry "BodyB",
            // which shows that the range picks the right pages and not just the right count.
            EXPECT_NE(text.find("Body" + std::string(1, static_cast<char>('A' + c.from + static_cast<int>(i)))),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find(c.numbers[i]), std::string::npos) << text;
            // The page's own number gives way to the start-page number.
            if (c.startPage != 0) {
                const std::string own = "第 " + std::to_string(c.from + static_cast<int>(i) + 1) + "页";
                EXPECT_EQ(text.find(own), std::string::npos) << text;
            }
        }
        // A finished print leaves the start page at 0 whatever was answered, so the next case
        // begins without one. A cancelled print keeps it, as a later test checks.
        EXPECT_EQ(gStartPage, 0);
    }
}

// The page loop with the page redraw itself: the text items of the page's lines reach the PDF.
TEST_F(PrintPagesTest, ThePageRedrawDrawsThePrintedPage) {
    if (!HavePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    // Replaces the fixture's hook for this test only; TearDown puts the kept one back.
    PrintRedrawPage = &RedrawWholeOrPartOfPage;
    const std::pair<int32_t, const char16_t*> items[] = {{2, u"PageOneText"}, {13, u"PageTwoText"}};
    for (const auto& [line, text] : items) {
        SetItemAttr(gFirstNoteColumn, line, 10, kAttrCode, kCodeText);
        SetItemAttr(gFirstNoteColumn, line, 10, kAttrText, text);
    }
    QTemporaryDir dir;
    const std::string pdfPath = dir.filePath("redraw.pdf").toStdString();
    {
        QtPrinterDevice pdf(QString::fromStdString(pdfPath), 300);
        PdfFileJobWindow job(pdf);
        job.chosenFrom = 0;
        job.chosenTo = 0;
        SetPrintJobWindow(&job);
        EXPECT_EQ(PrintPages(), PrintOutcome::Done);
        SetPrintJobWindow(nullptr);
        EXPECT_FALSE(pdf.HasFailed());
    }
    ASSERT_EQ(PdfPageCount(pdfPath), 1);
    const std::string first = PdfPageText(pdfPath, 1);
    // The text item of the page's own lines is there, the one of a later page is not.
    EXPECT_NE(first.find("PageOneText"), std::string::npos) << first;
    EXPECT_EQ(first.find("PageTwoText"), std::string::npos) << first;
    EXPECT_TRUE(gBodyDraws.empty());  // the test body was not used
}

TEST_F(PrintPagesTest, TheLayoutDecidesTheOrientationOfThePrint) {
    if (!HavePoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are not installed";
    for (const auto& [orientation, landscape] :
         {std::pair{u"纵向", false}, std::pair{u"横向", true}}) {
        gOrientation = orientation;
        QTemporaryDir dir;
        const std::string pdfPath = dir.filePath("print.pdf").toStdString();
        QtPrinterDevice pdf(QString::fromStdString(pdfPath), 300);
        // Set to the opposite of the layout on purpose: the expected size can only come out if
        // PrintPages overrides the device's orientation.
        pdf.SetLandscape(!landscape);  // what the user picked in the printer dialog
        PdfFileJobWindow job(pdf);
        job.chosenTo = 0;
        SetPrintJobWindow(&job);
        EXPECT_EQ(PrintPages(), PrintOutcome::Done);
        SetPrintJobWindow(nullptr);
        EXPECT_EQ(job.landscape, landscape ? 1 : 0);
        const std::string size = PdfPageSize(pdfPath);
        // A4 is 595 x 842 points.
        EXPECT_NE(size.find(landscape ? "842 x 595" : "595 x 842"), std::string::npos) << size;
    }
}

// Where a text was written ("text x,y"), or "" when it was not.
std::string TextCall(const std::u16string& text, const RecordingDevice& device) {
    // The recorded calls hold a text as its character codes in brackets, so "BodyB" is looked up
    // as [66,111,100,121,66]. The brackets make the whole text match, not a part of a longer one.
    std::string codes;
    for (char16_t ch : text) codes += (codes.empty() ? "" : ",") + std::to_string(int(ch));
    for (const std::string& call : device.calls)
        if (call.find("[" + codes + "]") != std::string::npos) return call.substr(0, call.find(" ["));
    return "";
}

// Prints the same page twice, first with its own number and then with the start-page number, and
// compares the recorded positions. Zoom and offset vary so that both numbers have to follow them
// alike.
TEST_F(PrintPagesTest, TheStartPageNumberStandsWhereThePageOwnNumberWould) {
    for (float zoom : {1.0f, 2.0f}) {
        SCOPED_TRACE(zoom);
        gZoom = zoom;
        gPageNumberOffsetX = 300;
        // The page's own number of the first page.
        RecordingDevice own(15, 15, true);
        Job().printer = &own;
        Job().chosenTo = 0;
        EXPECT_EQ(PrintPages(), PrintOutcome::Done);
        const std::string ownAt = TextCall(u" 第 1页", own);
        ASSERT_FALSE(ownAt.empty());
        // The start-page number of the same page.
        RecordingDevice start(15, 15, true);
        Job().printer = &start;
        Job().startPageAnswer = 10;
        EXPECT_EQ(PrintPages(), PrintOutcome::Done);
        EXPECT_EQ(TextCall(u" 第11页", start), ownAt);
        EXPECT_TRUE(TextCall(u" 第 1页", start).empty());
        // Job() lives through both zooms. Left at 10, the answer would replace the page's own
        // number in the next turn and ownAt would be empty.
        Job().startPageAnswer = 0;
    }
    gZoom = 1.0f;
}

TEST_F(PrintPagesTest, WithoutPagePrintingNoStartPageNumberIsAdded) {
    // This option switches page numbers off; without it the answer 10 would put number 11 on the
    // first page.
    gPageOptions[5] = 1;
    RecordingDevice printer(15, 15, true);
    Job().printer = &printer;
    Job().startPageAnswer = 10;
    Job().chosenTo = 0;
    EXPECT_EQ(PrintPages(), PrintOutcome::Done);
    EXPECT_TRUE(TextCall(u" 第11页", printer).empty());
}

TEST_F(PrintPagesTest, SheetsAreSeparatedByNewPagesAndEndedOnce) {
    RecordingDevice printer(15, 15, true);
    Job().printer = &printer;
    EXPECT_EQ(PrintPages(), PrintOutcome::Done);
    EXPECT_EQ(Job().offered.minPage, 0);
    EXPECT_EQ(Job().offered.maxPage, 2);
    EXPECT_EQ(Job().offered.fromPage, 0);
    EXPECT_EQ(Job().offered.toPage, 2);
    // Three sheets need two breaks: none before the first sheet and none after the last, which
    // would eject a blank one.
    EXPECT_EQ(printer.Count("newpage"), 2);
    EXPECT_EQ(printer.Count("enddoc"), 1);
    EXPECT_EQ(printer.calls.back(), "enddoc");
    // DrawTestBody logs its call before it returns early for the screen, so the fourth entry
    // exists although nothing was drawn for it.
    ASSERT_EQ(gBodyDraws.size(), 4u);  // three printed pages, then the screen
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(gBodyDraws[p].page, p);
        EXPECT_EQ(gBodyDraws[p].drawingToPrint, 1);
    }
    EXPECT_EQ(gBodyDraws[3].drawingToPrint, 0);
}

TEST_F(PrintPagesTest, PrintingNeverDrawsErrorMarksAndKeepsTheUserSetting) {
    for (int32_t setting : {0, 1}) {
        gBodyDraws.clear();
        gErrorCheckOn = setting;
        RecordingDevice printer(15, 15, true);
        Job().printer = &printer;
        EXPECT_EQ(PrintPages(), PrintOutcome::Done);
        // The bound i + 1 < size() leaves out the last entry, the screen redraw. That one must
        // already see the user's setting again, so the flag has to be restored before the screen
        // is drawn.
        for (size_t i = 0; i + 1 < gBodyDraws.size(); ++i) EXPECT_EQ(gBodyDraws[i].errorCheck, 0);
        EXPECT_EQ(gBodyDraws.back().errorCheck, setting);  // the screen after the print
        EXPECT_EQ(gErrorCheckOn, setting);
    }
}

TEST_F(PrintPagesTest, ThePreviewDrawsItsOnePageWithoutDialogsOrSheets) {
    gPrintMode = kPrintModePreview;
    gTargetIsPrinter = 0;
    RecordingDevice preview(15, 15, false);
    gPrintSurface = &preview;
    // The preview page counts from 0, so 1 is the second page, "BodyB". The two logged draws are
    // that page and the screen.
    gSettingsFloats[kSettingPreviewPage] = 1;
    EXPECT_EQ(PrintPages(), PrintOutcome::Done);
    EXPECT_EQ(Job().startPageDialogs, 0);
    EXPECT_EQ(Job().printerDialogs, 0);
    EXPECT_EQ(preview.Count("newpage"), 0);
    EXPECT_EQ(preview.Count("enddoc"), 0);
    ASSERT_EQ(gBodyDraws.size(), 2u);
    EXPECT_EQ(gBodyDraws[0].page, 1);
    EXPECT_FALSE(TextCall(u"BodyB", preview).empty());
}

TEST_F(PrintPagesTest, ACancelledPrinterDialogRestoresTheScreenAndKeepsTheStartPage) {
    gPageFirstLine = 10;
    Job().startPageAnswer = 7;
    // No printer device plays the part of a cancelled dialog. The start page was answered before
    // it, which is why 7 is still there afterwards.
    Job().printer = nullptr;
    EXPECT_EQ(PrintPages(), PrintOutcome::Cancelled);
    EXPECT_EQ(gPageFirstLine, 10);
    EXPECT_EQ(gPageCalcBusy, 0);
    EXPECT_EQ(gDrawingToPrint, 0);
    EXPECT_EQ(gStartPage, 7);
    EXPECT_EQ(Job().mainWindowLayouts, 1);
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].text, gMsgPrintCancelled);
    ASSERT_EQ(gBodyDraws.size(), 1u);
    EXPECT_EQ(gBodyDraws[0].drawingToPrint, 0);
}

TEST_F(PrintPagesTest, APrinterErrorAbortsTheJobAndIsReportedAsAnError) {
    RecordingDevice printer(15, 15, true);
    Job().printer = &printer;
    Job().startPageAnswer = 5;
    gPageFirstLine = 10;
    // The device fails while page 1 is being drawn, after one break, so page 2 is never reached
    // and the document is not ended. The check of gDrawingToPrint keeps the later screen redraw
    // from touching the surface. The lambda captures nothing because the hook is a plain function
    // pointer.
    PrintRedrawPage = [](int32_t p) {
        DrawTestBody(p);
        if (gDrawingToPrint == 1 && gCurrentPage == 1) static_cast<RecordingDevice*>(gPrintSurface)->failed = true;
    };
    EXPECT_EQ(PrintPages(), PrintOutcome::Failed);
    EXPECT_EQ(printer.Count("enddoc"), 0);
    EXPECT_EQ(printer.Count("newpage"), 1);
    EXPECT_TRUE(TextCall(u"BodyC", printer).empty());
    ASSERT_EQ(Boxes().shown.size(), 1u);
    EXPECT_EQ(Boxes().shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(gPageFirstLine, 10);
    EXPECT_EQ(gDrawingToPrint, 0);
    EXPECT_EQ(gPageCalcBusy, 0);
}

// Sizes are in twips. The width grows only when the page is wider than the window, and then up to
// the screen's width.
TEST_F(PrintPagesTest, ThePreviewWindowIsAsHighAsTheScreenAndCentred) {
    PreviewWindowGeometry start;
    start.width = 13000;
    gZoomedPaperWidth = 11906;
    gZoomedPaperHeight = 16838;
    PreviewWindowGeometry g = LayoutPrintPreviewWindow(start, 28800, 16200);
    EXPECT_EQ(g.height, 16200);
    EXPECT_EQ(g.width, 13000);  // the page fits
    EXPECT_EQ(g.left, (28800 - 13000) / 2);
    EXPECT_EQ(g.top, 0);
    EXPECT_EQ(g.picWidth, 11906);
    EXPECT_EQ(g.picHeight, 16838);
    EXPECT_EQ(g.vScrollMax, 107);  // (16838 - 16200 + 1500) / 20 = 106.9
    EXPECT_EQ(g.hScrollMax, 0);
    // The scroll bars keep 400 from the right edge (13000 - 400) and 700 from the bottom (16200 -
    // 700).
    EXPECT_EQ(g.vScrollLeft, 12600);
    EXPECT_EQ(g.hScrollTop, 15500);
    // A page wider than the window widens it to the screen.
    gZoomedPaperWidth = 30000;
    g = LayoutPrintPreviewWindow(start, 28800, 16200);
    EXPECT_EQ(g.width, 28800);
    EXPECT_EQ(g.left, 0);
    // (30000 - 28800) / 20 = 60; unlike the vertical range, no 1500 is added here.
    EXPECT_EQ(g.hScrollMax, 60);
}

}  // namespace
}  // namespace notarion::testing
