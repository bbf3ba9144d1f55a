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
#include "platform/fonts_qt.h"
#include "platform/metrics_qt.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "playback/barline_effects.h"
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
        SetBarlinePlayback(nullptr);
    }
};

QString PagePath(const std::filesystem::path& dir, int page) {
    char name[32];
    std::snprintf(name, sizeof name, "page-%03d.png", page);
    return QString::fromStdString((dir / name).string());
}

// The installed faces, as the program sees them: a score naming a face that is missing is told
// so, and a face of the Windows face map draws with its free stand-in.
struct InstalledFonts {
    InstalledFonts() { SetDefaultFontCatalog(&fonts); }
    ~InstalledFonts() { SetDefaultFontCatalog(nullptr); }
    InstalledFonts(const InstalledFonts&) = delete;
    InstalledFonts& operator=(const InstalledFonts&) = delete;
    QtFontCatalog fonts;
};

// The glyph cache and the first page picture stay the caller's: the print path uses them after.
struct ScreenPictures {
    QtImageDevice cache{1, 1, 15, PicturePixels::kGrey};
    QtImageDevice firstPicture{1, 1, 15};
};

// Opens the score as the open command does and draws every page through the screen drawing at
// `zoom`, each on a new picture of `makePicture`, handed to `drawn` once the page is complete.
bool DrawScreenPages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                     const DrawnPage& drawn, const CollectedMessages& messages, ScopedPageRedrawWindow& window,
                     ScreenPictures& pictures, PagesResult& result) {
    InstallMusicGlyphMap();
    LoadNotationFonts();
    // A barline whose measure changes the meter makes it the current one and draws the change,
    // as in the program.
    InstallBarlineEffects();
    gLanguage = 0;
    ApplyGlobalTexts();
    gScreenTwipsPerPixel = 15;
    gPic5 = &pictures.cache;
    gPic0 = &pictures.firstPicture;

    const std::u16string path = QString::fromStdString(scorePath).toStdU16String();
    if (!OpenScoreFile(path)) {
        result.exitCode = 1;
        result.message = "the score file was refused: " + scorePath;
        if (!messages.Text().empty()) result.message += "\n" + messages.Text();
        return false;
    }

    gZoom = zoom;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    BuildGlyphCache();
    const int width = RoundToLong(gZoomedPaperWidth / 15.0);
    const int height = RoundToLong(gZoomedPaperHeight / 15.0);
    // The first redraw measures the heading, by which the pages may be made again: their count
    // is read at every page.
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        std::unique_ptr<QtImageDevice> picture = makePicture(width, height);
        gPic0 = picture.get();
        gDrawingToPrint = 0;
        window.window.pageScrollValue = p;
        RedrawPageAt(0);
        // The page picture ends with this pass: the redraw must not reach it afterwards.
        gPic0 = &pictures.firstPicture;
        if (!drawn(p + 1, *picture)) return false;
        ++result.pages;
    }
    return true;
}

// The open score through the print path at 100 %, every page into `pdf` at 600 dpi.
void PrintScorePdf(const std::filesystem::path& pdfPath, PagesResult& result) {
    gZoom = 1.0f;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    BuildGlyphCache();
    const QString pdf = QString::fromStdString(pdfPath.string());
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

}  // namespace

PagesResult DrawScorePages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                           const DrawnPage& drawn) {
    PagesResult result;
    CollectedMessages messages;
    SetMessageBoxes(&messages);
    ScopedPageRedrawWindow window;
    DrawingTargets restore;
    InstalledFonts installed;
    ScreenPictures pictures;
    if (DrawScreenPages(scorePath, zoom, makePicture, drawn, messages, window, pictures, result) &&
        result.message.empty())
        result.message = messages.Text();
    gCurrentPage = 0;
    gPageFirstLine = 0;
    SetMessageBoxes(nullptr);
    return result;
}

namespace {

// Draws every page through the print path at `zoom`, on pictures of `twipsPerPixel` that stand
// for the printer's pages (`printer`) or for the print preview's picture.
PagesResult DrawPrintPathPages(const std::string& scorePath, float zoom, double twipsPerPixel, bool printer,
                               const PictureMaker& makePicture, const DrawnPage& drawn) {
    PagesResult result;
    CollectedMessages messages;
    SetMessageBoxes(&messages);
    ScopedPageRedrawWindow window;
    DrawingTargets restore;
    InstalledFonts installed;
    ScreenPictures pictures;
    // Opened and laid out as for the screen; its first page is drawn there and left.
    const auto screenPicture = [](int width, int height) { return std::make_unique<QtImageDevice>(width, height, 15); };
    DrawScreenPages(scorePath, 1.0f, screenPicture, [](int, QtImageDevice&) { return false; }, messages, window,
                    pictures, result);
    if (result.exitCode != 0) {
        SetMessageBoxes(nullptr);
        return result;
    }
    result.pages = 0;
    gZoom = zoom;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    BuildGlyphCache();
    const int width = RoundToLong(gZoomedPaperWidth / twipsPerPixel);
    const int height = RoundToLong(gZoomedPaperHeight / twipsPerPixel);
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        std::unique_ptr<QtImageDevice> picture = makePicture(width, height);
        gPrintSurface = picture.get();
        gTargetIsPrinter = printer ? -1 : 0;
        gDrawingToPrint = 1;
        gPrintPageHeight = RoundToLong(picture->HeightPixels() * picture->TwipsPerPixelY());
        gCurrentPage = p;
        gPageFirstLine = gPageTable[p].firstLine;
        gPrintBodyDrawn = 0;
        RedrawPageAt(0);
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gPrintSurface = nullptr;
        if (!drawn(p + 1, *picture)) break;
        ++result.pages;
    }
    gCurrentPage = 0;
    gPageFirstLine = 0;
    if (result.message.empty()) result.message = messages.Text();
    SetMessageBoxes(nullptr);
    return result;
}

}  // namespace

PagesResult DrawScorePrintPages(const std::string& scorePath, double twipsPerPixel,
                                const PictureMaker& makePicture, const DrawnPage& drawn) {
    return DrawPrintPathPages(scorePath, 1.0f, twipsPerPixel, true, makePicture, drawn);
}

PagesResult DrawScorePreviewPages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                                  const DrawnPage& drawn) {
    return DrawPrintPathPages(scorePath, zoom, 15.0, false, makePicture, drawn);
}

PagesResult WriteScorePages(const std::string& scorePath, const std::string& outDir, float zoom) {
    PagesResult result;
    CollectedMessages messages;
    SetMessageBoxes(&messages);
    ScopedPageRedrawWindow window;
    DrawingTargets restore;
    InstalledFonts installed;

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    const auto makePicture = [](int width, int height) {
        return std::make_unique<QtImageDevice>(width, height, 15);
    };
    const auto save = [&](int page, QtImageDevice& picture) {
        if (picture.Picture().save(PagePath(outDir, page))) return true;
        result.exitCode = 1;
        result.message = "cannot write " + PagePath(outDir, page).toStdString();
        return false;
    };
    ScreenPictures pictures;
    if (!DrawScreenPages(scorePath, zoom, makePicture, save, messages, window, pictures, result)) {
        SetMessageBoxes(nullptr);
        return result;
    }

    PrintScorePdf(std::filesystem::path(outDir) / "score.pdf", result);
    gCurrentPage = 0;
    gPageFirstLine = 0;
    if (result.message.empty()) result.message = messages.Text();
    SetMessageBoxes(nullptr);
    return result;
}

PagesResult WriteScorePdf(const std::string& scorePath, const std::string& pdfPath) {
    PagesResult result;
    CollectedMessages messages;
    SetMessageBoxes(&messages);
    ScopedPageRedrawWindow window;
    DrawingTargets restore;
    InstalledFonts installed;
    ScreenPictures pictures;
    // Opened and laid out as for the screen, its first page drawn there and left.
    const auto screenPicture = [](int width, int height) { return std::make_unique<QtImageDevice>(width, height, 15); };
    DrawScreenPages(scorePath, 1.0f, screenPicture, [](int, QtImageDevice&) { return false; }, messages, window,
                    pictures, result);
    if (result.exitCode == 0) {
        PrintScorePdf(pdfPath, result);
        if (result.exitCode == 0) result.pages = gLastPageIndex + 1;
    }
    gCurrentPage = 0;
    gPageFirstLine = 0;
    if (result.message.empty()) result.message = messages.Text();
    SetMessageBoxes(nullptr);
    return result;
}

}  // namespace notarion
