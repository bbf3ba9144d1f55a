#include "pages.h"

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

#include "base/numeric.h"
#include "files/score_file.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/page_redraw.h"
#include "render/page_redraw_entry.h"
#include "render/render_device.h"
#include "texts/language.h"

namespace notarion {

namespace {

std::string Utf8(std::u16string_view text) {
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

// Message boxes of the tool: every message is kept for the result; questions are answered Yes.
class CollectedMessages : public MessageBoxes {
public:
    int Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons,
             MsgIcon) override {
        if (!text_.empty()) text_ += "\n";
        text_ += Utf8(title.empty() ? text : std::u16string(title) + u": " + std::u16string(text));
        return buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel ? kAnswerOk : kAnswerYes;
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Puts the drawing state back when the tool is done, so that a caller's state is not disturbed.
struct DrawingTargets {
    ~DrawingTargets() {
        ReleaseLayerPen();
        gPic0 = nullptr;
        gPic5 = nullptr;
        gPrintSurface = nullptr;
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
    }
};

QString PagePath(const std::filesystem::path& dir, int page) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.png", page);
    return QString::fromStdString((dir / name).string());
}

}  // namespace

PagesResult WriteScorePages(const std::string& scorePath, const std::string& outDir, float zoom) {
    PagesResult result;
    CollectedMessages messages;
    SetMessageBoxes(&messages);
    ScopedPageRedrawWindow window;
    DrawingTargets restore;

    InstallMusicGlyphMap();
    LoadNotationFonts();
    gLanguage = 0;
    ApplyGlobalTexts();
    gScreenTwipsPerPixel = 15;
    QtImageDevice cache(1, 1, 15);
    QtImageDevice firstPicture(1, 1, 15);
    gPic5 = &cache;
    gPic0 = &firstPicture;

    const std::u16string path = QString::fromStdString(scorePath).toStdU16String();
    if (!OpenScoreFile(path)) {
        result.exitCode = 1;
        result.message = "the score file was refused: " + scorePath;
        if (!messages.Text().empty()) result.message += "\n" + messages.Text();
        SetMessageBoxes(nullptr);
        return result;
    }
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    // Screen pages.
    gZoom = zoom;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    BuildGlyphCache();
    const int32_t pages = gLastPageIndex + 1;
    const int width = RoundToLong(gZoomedPaperWidth / 15.0);
    const int height = RoundToLong(gZoomedPaperHeight / 15.0);
    for (int32_t p = 0; p < pages; ++p) {
        QtImageDevice picture(width, height, 15);
        gPic0 = &picture;
        gDrawingToPrint = 0;
        window.window.pageScrollValue = p;
        RedrawPageAt(0);
        // The page picture ends with this pass: the redraw must not reach it afterwards.
        gPic0 = &firstPicture;
        if (!picture.Picture().save(PagePath(outDir, p + 1))) {
            result.exitCode = 1;
            result.message = "cannot write " + PagePath(outDir, p + 1).toStdString();
            SetMessageBoxes(nullptr);
            return result;
        }
        ++result.pages;
    }

    // The print path at 100 %.
    gZoom = 1.0f;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    BuildGlyphCache();
    const QString pdf = QString::fromStdString((std::filesystem::path(outDir) / "score.pdf").string());
    {
        QtPrinterDevice printer(pdf, 600);
        gPrintSurface = &printer;
        gTargetIsPrinter = -1;
        gDrawingToPrint = 1;
        gPrintPageHeight = RoundToLong(printer.HeightPixels() * printer.TwipsPerPixelY());
        for (int32_t p = 0; p <= gLastPageIndex; ++p) {
            if (p > 0) printer.NewPage();
            gCurrentPage = p;
            gPageFirstLine = gPageTable[p].firstLine;
            gPrintBodyDrawn = 0;
            RedrawPageAt(0);
        }
        printer.EndDocument();
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gPrintSurface = nullptr;
        if (!printer.IsValid()) {
            result.exitCode = 1;
            result.message = "cannot write " + pdf.toStdString();
        }
    }
    gCurrentPage = 0;
    gPageFirstLine = 0;
    if (result.message.empty()) result.message = messages.Text();
    SetMessageBoxes(nullptr);
    return result;
}

}  // namespace notarion
