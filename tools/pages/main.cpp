// notarion_pages score.mjp outdir/ [zoom]: writes every page of the score as outdir/page-NNN.png
// through the screen drawing (at the zoom, 1 when not given) and the whole score as
// outdir/score.pdf through the print path.
// notarion_pages score.mjp out.pdf: writes only the PDF, into out.pdf.
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "pages.h"

namespace {

// Ends the process once what it wrote is closed, without taking Qt down piece by piece (its
// thread pool's threads joined, its fonts and plugin let go) and the score's tables freed one
// by one: the system takes all of it back at once.
[[noreturn]] void EndWith(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

// Runs `write` in a GUI application on the offscreen platform (unless one is chosen), tells
// what it wrote into `out`, or what went wrong, and ends the process with the exit code.
template <class Write>
[[noreturn]] void WriteAndReport(int argc, char** argv, const char* out, Write write) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    const notarion::PagesResult r = write();
    if (r.exitCode != 0) {
        std::fprintf(stderr, "notarion_pages: %s\n", r.message.c_str());
        EndWith(r.exitCode);
    }
    if (!r.message.empty()) std::fprintf(stderr, "%s\n", r.message.c_str());
    std::printf("%d pages written to %s\n", r.pages, out);
    EndWith(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: notarion_pages score.mjp outdir/ [zoom]\n"
                             "       notarion_pages score.mjp out.pdf\n");
        return 2;
    }
    const std::string out = argv[2];
    if (argc == 3 && out.size() > 4 && out.compare(out.size() - 4, 4, ".pdf") == 0) {
        // The score is read and parsed on a thread of its own while Qt and the fonts start.
        notarion::ScoreReadAhead score = notarion::ReadScoreAhead(argv[1]);
        WriteAndReport(argc, argv, argv[2], [&] { return notarion::WriteScorePdf(std::move(score), out); });
    }
    const float zoom = argc == 4 ? std::strtof(argv[3], nullptr) : 1.0f;
    if (!(zoom >= 0.25f && zoom <= 4.0f)) {
        std::fprintf(stderr, "notarion_pages: the zoom must lie between 0.25 and 4\n");
        return 2;
    }
    WriteAndReport(argc, argv, argv[2], [&] { return notarion::WriteScorePages(argv[1], argv[2], zoom); });
}
