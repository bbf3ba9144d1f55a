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
#include "render/pdf_file_job_qt.h"
#include "render/print_pages.h"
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

// What every entry of the tool stands on while it runs: the messages collected, the page redraw's
// window, the drawing state put back and the installed faces at the end, the screen pictures.
// The message boxes go first at the end, the rest after them.
struct ToolRun {
    ToolRun() { SetMessageBoxes(&messages); }
    ~ToolRun() { SetMessageBoxes(nullptr); }
    ToolRun(const ToolRun&) = delete;
    ToolRun& operator=(const ToolRun&) = delete;

    // `result` once the tool is done: the first page current again and, `withMessages` and
    // where nothing went wrong before, the messages the program showed.
    PagesResult Done(PagesResult result, bool withMessages = true) const {
        gCurrentPage = 0;
        gPageFirstLine = 0;
        if (withMessages && result.message.empty()) result.message = messages.Text();
        return result;
    }

    CollectedMessages messages;
    ScopedPageRedrawWindow window;
    DrawingTargets restore;
    InstalledFonts installed;
    ScreenPictures pictures;
};

// The open score laid out at `zoom` and its glyphs cached.
void LayOut(float zoom) {
    gZoom = zoom;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    BuildGlyphCache();
}

// The page `p` drawn through the print path on the print surface.
void DrawPrintedPage(int32_t p) {
    gCurrentPage = p;
    gPageFirstLine = gPageTable[p].firstLine;
    gPrintBodyDrawn = 0;
    RedrawPageAt(0);
}

// What every entry of the tool loads before it opens a score, as the program does before it
// draws: the music glyphs and fonts, the barline effects, the interface texts, and the glyph
// cache and first page picture as the drawing's targets.
void LoadDrawing(ScreenPictures& pictures) {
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
}

std::u16string ScorePathText(const std::string& scorePath) {
    return QString::fromStdString(scorePath).toStdU16String();
}

// Opens the score read ahead as the open command does; false, with the result saying why, where
// the file was refused.
bool OpenScore(ScoreReadAhead& score, const CollectedMessages& messages, PagesResult& result) {
    if (OpenScoreFile(score.read.get())) return true;
    result.exitCode = 1;
    result.message = "the score file was refused: " + score.path;
    if (!messages.Text().empty()) result.message += "\n" + messages.Text();
    return false;
}

// The score read when it is opened, on the caller's thread.
ScoreReadAhead ReadScoreWhenOpened(const std::string& scorePath) {
    const std::u16string path = ScorePathText(scorePath);
    return {scorePath, std::async(std::launch::deferred, [path] { return ScoreFileRead(path); })};
}

// Opens the score as the open command does and draws every page through the screen drawing at
// `zoom`, each on a new picture of `makePicture`, handed to `drawn` once the page is complete.
bool DrawScreenPages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                     const DrawnPage& drawn, ToolRun& run, PagesResult& result) {
    ScreenPictures& pictures = run.pictures;
    LoadDrawing(pictures);
    ScoreReadAhead score = ReadScoreWhenOpened(scorePath);
    if (!OpenScore(score, run.messages, result)) return false;

    LayOut(zoom);
    const int width = RoundToLong(gZoomedPaperWidth / 15.0);
    const int height = RoundToLong(gZoomedPaperHeight / 15.0);
    // The first redraw measures the heading, by which the pages may be made again: their count
    // is read at every page.
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        std::unique_ptr<QtImageDevice> picture = makePicture(width, height);
        gPic0 = picture.get();
        gDrawingToPrint = 0;
        run.window.window.pageScrollValue = p;
        RedrawPageAt(0);
        // The page picture ends with this pass: the redraw must not reach it afterwards.
        gPic0 = &pictures.firstPicture;
        if (!drawn(p + 1, *picture)) return false;
        ++result.pages;
    }
    return true;
}

// The printed pages only: the tool has no window, so the print command's redraw of the screen
// after the print draws nothing.
void RedrawPrintedPageOnly(int32_t position) {
    if (gDrawingToPrint != 0) RedrawWholeOrPartOfPage(position);
}

struct NoScreenAfterPrint {
    NoScreenAfterPrint() : kept(PrintRedrawPage) { PrintRedrawPage = &RedrawPrintedPageOnly; }
    ~NoScreenAfterPrint() { PrintRedrawPage = kept; }
    NoScreenAfterPrint(const NoScreenAfterPrint&) = delete;
    NoScreenAfterPrint& operator=(const NoScreenAfterPrint&) = delete;
    void (*kept)(int32_t);
};

// The open score laid out at 100 % and printed into `pdf` at 600 dpi by the print command's own
// page loop, as a user prints it; the pages printed.
int32_t PrintScorePdf(const std::filesystem::path& pdfPath, PagesResult& result) {
    NoScreenAfterPrint noScreen;
    LayOut(1.0f);
    const QString pdf = QString::fromStdString(pdfPath.string());
    QtPrinterDevice printer(pdf, 600);
    PdfFileJobWindow job(printer);
    SetPrintJobWindow(&job);
    gPrintMode = kPrintModePrinter;
    gTargetIsPrinter = -1;
    const PrintOutcome outcome = PrintPages();
    SetPrintJobWindow(nullptr);
    printer.EndDocument();
    gTargetIsPrinter = 0;
    gPrintSurface = nullptr;
    if (outcome != PrintOutcome::Done || printer.HasFailed() || !printer.IsValid()) {
        result.exitCode = 1;
        result.message = "cannot write " + pdf.toStdString();
        return 0;
    }
    return job.offered.toPage - job.offered.fromPage + 1;
}

}  // namespace

PagesResult DrawScorePages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                           const DrawnPage& drawn) {
    PagesResult result;
    ToolRun run;
    // Where the drawing stopped short, the messages the program showed are not the result's.
    const bool whole = DrawScreenPages(scorePath, zoom, makePicture, drawn, run, result);
    return run.Done(result, whole);
}

namespace {

// Opens the score and lays it out as for the screen, its first page drawn there and left; false
// where the score was refused.
bool OpenAsOnScreen(const std::string& scorePath, ToolRun& run, PagesResult& result) {
    const auto screenPicture = [](int width, int height) { return std::make_unique<QtImageDevice>(width, height, 15); };
    DrawScreenPages(scorePath, 1.0f, screenPicture, [](int, QtImageDevice&) { return false; }, run, result);
    return result.exitCode == 0;
}

// Draws every page through the print path at `zoom`, on pictures of `twipsPerPixel` that stand
// for the printer's pages (`printer`) or for the print preview's picture.
PagesResult DrawPrintPathPages(const std::string& scorePath, float zoom, double twipsPerPixel, bool printer,
                               const PictureMaker& makePicture, const DrawnPage& drawn) {
    PagesResult result;
    ToolRun run;
    if (!OpenAsOnScreen(scorePath, run, result)) return result;
    result.pages = 0;
    LayOut(zoom);
    const int width = RoundToLong(gZoomedPaperWidth / twipsPerPixel);
    const int height = RoundToLong(gZoomedPaperHeight / twipsPerPixel);
    for (int32_t p = 0; p <= gLastPageIndex; ++p) {
        std::unique_ptr<QtImageDevice> picture = makePicture(width, height);
        gPrintSurface = picture.get();
        gTargetIsPrinter = printer ? -1 : 0;
        gDrawingToPrint = 1;
        gPrintPageHeight = RoundToLong(picture->HeightPixels() * picture->TwipsPerPixelY());
        DrawPrintedPage(p);
        gDrawingToPrint = 0;
        gTargetIsPrinter = 0;
        gPrintSurface = nullptr;
        if (!drawn(p + 1, *picture)) break;
        ++result.pages;
    }
    return run.Done(result);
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
    ToolRun run;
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
    if (!DrawScreenPages(scorePath, zoom, makePicture, save, run, result)) return result;
    PrintScorePdf(std::filesystem::path(outDir) / "score.pdf", result);
    return run.Done(result);
}

ScoreReadAhead ReadScoreAhead(const std::string& scorePath) {
    const std::u16string path = ScorePathText(scorePath);
    return {scorePath, std::async(std::launch::async, [path] { return ScoreFileRead(path); })};
}

PagesResult WriteScorePdf(const std::string& scorePath, const std::string& pdfPath) {
    return WriteScorePdf(ReadScoreWhenOpened(scorePath), pdfPath);
}

PagesResult WriteScorePdf(ScoreReadAhead score, const std::string& pdfPath) {
    PagesResult result;
    ToolRun run;
    LoadDrawing(run.pictures);
    if (!OpenScore(score, run.messages, result)) return result;
    // Nothing is drawn for a screen first: the print lays the score out itself.
    const int32_t pages = PrintScorePdf(pdfPath, result);
    if (result.exitCode != 0) return run.Done(result, false);
    result.pages = pages;
    return run.Done(result);
}

}  // namespace notarion
