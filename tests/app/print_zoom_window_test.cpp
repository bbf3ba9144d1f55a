// The printed page is the whole page at any zoom, on the real main window: a two-page score with
// its title and page numbers, shown at 50 %, 100 % and 200 % with the zoom box, printed with
// "精密打印" and with the print preview's "列印" to a PDF file, and its page exported from the
// preview with "输出图片": every zoom gives the pages of 100 %, pixel for pixel; the preview shows
// the page at the zoom chosen; and the window, looked at as the commands leave it, keeps the zoom
// its zoom box shows and its page as it was.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/print_commands_qt.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "platform/save_dialog.h"
#include "printed_pages.h"
#include "render/print_preview.h"
#include "render/print_windows_qt.h"
#include "score_folder_fixture.h"

namespace notarion {
namespace print_zoom {

namespace fs = std::filesystem;

// Pictures of the printed pages at this resolution: enough to tell every mark's place.
constexpr int kPrintDpi = 60;

// What one zoom gives: the pages of each print, the exported page picture, and the main window's
// page picture before and after.
struct Printed {
    std::vector<QImage> menuPrint;
    std::vector<QImage> previewPrint;
    QImage exported;
    QImage preview;  // the page as the preview shows it
    QImage screenBefore, screenAfter;
    float zoomAfter = 0;
    QString zoomBoxAfter;
};

// The width of the ink of a picture: from its leftmost to its rightmost dark pixel.
int InkWidth(const QImage& image) {
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0 : right - left + 1;
}

class PrintZoomWindowTest : public ScoreFolderWindowTest {
protected:
    PrintZoomWindowTest() : ScoreFolderWindowTest("print_zoom") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        // As much room as a 1024 x 768 screen gives the window.
        form_->resize(1024, 740);
        SettleEventLoop();
    }

    // Chooses a zoom from the main window's zoom box as the user does.
    void Zoom(const QString& percent) {
        auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
        ASSERT_NE(zoom, nullptr);
        emit zoom->textActivated(percent);
        SettleEventLoop();
    }
    QImage Screen() { return Canvas()->grab().toImage(); }

    // A print command run with its printer dialog answered by a PDF file of every page; the
    // pages read back.
    std::vector<QImage> PrintToPdf(const std::string& name, const std::function<void()>& command) {
        const fs::path pdf = folder / (name + ".pdf");
        std::vector<QImage> pages;
        {
            QtPrinterDevice printer(QString::fromStdString(pdf.string()), 600);
            PdfFileJobWindow job(printer);
            job.chosenFrom = 0;
            job.chosenTo = 99;
            SetPrintJobWindow(&job);
            command();
            SettleEventLoop();
            SetPrintJobWindow(nullptr);
            EXPECT_EQ(job.printerDialogs, 1) << name;
            EXPECT_FALSE(printer.HasFailed()) << name;
        }
        return PdfPagePictures(pdf, kPrintDpi);
    }

    QAbstractButton* PreviewButton(const char* name) {
        return PrintPreviewForm().findChild<QAbstractButton*>(QString::fromLatin1(name));
    }

    Printed PrintAt(const QString& percent) {
        Printed out;
        Zoom(percent);
        out.screenBefore = Screen();
        const std::string tag = percent.chopped(1).toStdString();
        out.menuPrint = PrintToPdf("menu_" + tag, [this] { MenuEntry("精密打印")->trigger(); });

        MenuEntry("dyyp")->trigger();
        SettleEventLoop();
        EXPECT_TRUE(PrintPreviewForm().isVisible()) << "the preview shows";
        out.preview = PrintPreviewForm().ShownPicture();
        out.previewPrint =
            PrintToPdf("preview_" + tag, [this] { QTest::mouseClick(PreviewButton("Command5"), Qt::LeftButton); });
        // "输出图片", answered "否" (BMP), saved where the save dialog is told.
        const fs::path bmp = folder / ("page_" + tag + ".bmp");
        ScopedSaveDialogs save;
        save.dialogs.QueueAnswer(bmp);
        boxes.boxes.QueueAnswer(kAnswerNo);
        QTest::mouseClick(PreviewButton("Command2"), Qt::LeftButton);
        SettleEventLoop();
        out.exported = QImage(QString::fromStdString(bmp.string()));
        QTest::mouseClick(PreviewButton("Command1"), Qt::LeftButton);  // "返回"
        SettleEventLoop();

        // The window as the commands leave it, not zoomed again.
        out.zoomAfter = gZoom;
        out.zoomBoxAfter = form_->findChild<QComboBox*>(QStringLiteral("Combo1"))->currentText();
        out.screenAfter = Screen();
        return out;
    }
};

TEST_F(PrintZoomWindowTest, EveryZoomPrintsAndExportsThePagesOfOneHundredPercent) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const fs::path file = folder / "split_system_pages.mjp";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / "split_system_pages.mjp", file);
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    ASSERT_GE(gLastPageIndex, 1) << "a score of two pages";

    const Printed full = PrintAt(QStringLiteral("100%"));
    ASSERT_EQ(full.menuPrint.size(), static_cast<size_t>(gLastPageIndex + 1)) << "one sheet a page";
    EXPECT_EQ(full.previewPrint.size(), full.menuPrint.size());
    ASSERT_FALSE(full.exported.isNull()) << "the page exported";
    // The exported page is the paper at the screen's own scale.
    EXPECT_NEAR(full.exported.width(), gSavedPaperWidth / 15.0, 1.0);
    for (const char* percent : {"50%", "200%"}) {
        SCOPED_TRACE(percent);
        const Printed zoomed = PrintAt(QString::fromLatin1(percent));
        const float zoom = static_cast<float>(QString::fromLatin1(percent).chopped(1).toInt()) / 100;
        EXPECT_FLOAT_EQ(zoomed.zoomAfter, zoom);
        EXPECT_EQ(zoomed.zoomBoxAfter, QString::fromLatin1(percent)) << "the zoom box keeps its zoom";
        EXPECT_EQ(zoomed.screenAfter.size(), zoomed.screenBefore.size()) << "the window's page as before the print";
        EXPECT_TRUE(zoomed.screenAfter == zoomed.screenBefore) << "the window's page drawn as before the print";
        EXPECT_NEAR(zoomed.screenAfter.width(), full.screenAfter.width() * zoomed.zoomAfter, 2);
        // The preview lays the page out at the zoom chosen: its ink as wide as at 100 %, times it.
        EXPECT_NEAR(InkWidth(zoomed.preview), InkWidth(full.preview) * zoom, 4 + InkWidth(full.preview) * zoom / 50)
            << "the preview's page";
        ASSERT_EQ(zoomed.menuPrint.size(), full.menuPrint.size()) << "the pages of 100 %";
        ASSERT_EQ(zoomed.previewPrint.size(), full.menuPrint.size());
        for (size_t page = 0; page < full.menuPrint.size(); ++page) {
            EXPECT_TRUE(zoomed.menuPrint[page] == full.menuPrint[page]) << "page " << page + 1 << " of 精密打印";
            EXPECT_TRUE(zoomed.previewPrint[page] == full.menuPrint[page]) << "page " << page + 1 << " of 列印";
        }
        EXPECT_TRUE(zoomed.exported == full.exported) << "the exported page";
    }
}

// The input-cursor marker "V" stands over the cursor as the page stands at the new zoom as soon as
// the zoom is chosen, not where the old zoom put it until the marker's timer next moves it.
TEST_F(PrintZoomWindowTest, TheCursorMarkerFollowsAZoomAtOnce) {
    const fs::path file = folder / "split_system_pages.mjp";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / "split_system_pages.mjp", file);
    MenuOpen(file);
    ASSERT_EQ(gScoreFilePath, file.u16string());
    auto* marker = form_->findChild<QLabel*>(QStringLiteral("界面光标"));
    ASSERT_NE(marker, nullptr);
    // The cursor on row 3, where a zoom moves it far.
    gCursorLine = 2;
    gCursorColumn = gFirstNoteColumn + 4;
    MoveCursorMarker();
    SettleEventLoop();
    ASSERT_TRUE(marker->isVisible()) << "keyboard entry shows the marker";
    // Only the zoom may move the marker from here: its timer stands still.
    gTimer1Enabled = false;
    for (const char* percent : {"50%", "200%", "100%"}) {
        SCOPED_TRACE(percent);
        const QPoint before = marker->pos();
        Zoom(QString::fromLatin1(percent));
        const QPoint shown = marker->pos();
        MoveCursorMarker();
        SettleEventLoop();
        EXPECT_NE(shown, before) << "the zoom moved the marker";
        EXPECT_EQ(shown, marker->pos()) << "the marker stands where the page at this zoom puts it";
    }
    gTimer1Enabled = true;
}

}  // namespace print_zoom
}  // namespace notarion
