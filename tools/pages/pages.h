#pragma once
// The page tool: opens a score file as the open command does and writes every page through the
// screen drawing as page-001.png, page-002.png, … and the whole score through the print path as
// score.pdf, one printed page per page; or only the PDF, into a file of the caller's name.
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "files/score_file.h"
#include "platform/device_qt.h"

namespace notarion {

struct PagesResult {
    int exitCode = 0;      // 0 written; 1 the file was refused or a picture could not be written
    int pages = 0;         // pages written
    std::string message;   // what went wrong, or the messages the program showed
};

// A score file read on a thread of its own while the caller goes on (e.g. starts the
// application): reading and parsing a long score need no Qt and nothing of the program's state.
struct ScoreReadAhead {
    std::string path;
    std::future<ScoreFileRead> read;
};
ScoreReadAhead ReadScoreAhead(const std::string& scorePath);

// Opens the score as WriteScorePages does and writes only the PDF, as WriteScorePages prints it,
// into `pdfPath`.
PagesResult WriteScorePdf(const std::string& scorePath, const std::string& pdfPath);
// The same for a score read ahead, opened once what the drawing needs is loaded.
PagesResult WriteScorePdf(ScoreReadAhead score, const std::string& pdfPath);

// `zoom` is the page zoom of the screen pictures (1 = 100 %); the PDF is always at 100 %.
PagesResult WriteScorePages(const std::string& scorePath, const std::string& outDir,
                            float zoom = 1.0f);

// Draws every page of the score at `zoom` through the screen drawing, as WriteScorePages does,
// each on a new picture of `makePicture` (width and height in pixels), and hands it to `drawn`
// (page number from 1) once complete; `drawn` answers false to stop. Nothing is written.
using PictureMaker = std::function<std::unique_ptr<QtImageDevice>(int width, int height)>;
using DrawnPage = std::function<bool(int page, QtImageDevice& picture)>;
PagesResult DrawScorePages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                           const DrawnPage& drawn);

// Draws every page of the score through the print path at 100 %, as WriteScorePages prints it,
// each on a new picture of `makePicture` standing in for the printer's page (width and height in
// pixels of `twipsPerPixel` twips, which the picture must take), and hands it to `drawn`.
PagesResult DrawScorePrintPages(const std::string& scorePath, double twipsPerPixel,
                                const PictureMaker& makePicture, const DrawnPage& drawn);

// Draws every page through the print path as the print preview shows it at `zoom` (1 = 100 %):
// on pictures of the screen's pixels, the layout zoomed, each handed to `drawn`.
PagesResult DrawScorePreviewPages(const std::string& scorePath, float zoom, const PictureMaker& makePicture,
                                  const DrawnPage& drawn);

}  // namespace notarion
