// The page redraw: one dense four-voice page at zoom 1 and 2; opening a 100-page four-voice
// score and drawing every page on the page picture; the same score (and a staff one) printed to
// PDF page by page, and through the print command; a staff score imported from a MIDI file of
// four parts and 1000 measures printed through the print command, its music glyphs written as
// outlines and as characters of the music font.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench_four_voice_midi.h"
#include "bench_gui_main.h"
#include "bench_page_targets.h"
#include "base/numeric.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "support/pdf_job_window.h"
#include "render/page_redraw.h"
#include "render/print_pages.h"
#include "render/render_device.h"
#include "texts/language.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;
constexpr int kVoices = 4;

std::u16string U16(const fs::path& p) { return QString::fromStdString(p.string()).toStdU16String(); }

void Note(int32_t c, int32_t line, int32_t degree, int32_t duration, int32_t group) {
    SetItemAttr(c, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
    SetItemAttr(c, line, kSlotMiddle, kAttrPitch, degree);
    SetItemAttr(c, line, kSlotMiddle, kAttrDuration, duration);
    SetItemAttr(c, line, kSlotMiddle, kAttrGroup, group);
}

// A four-voice numbered score of `systems` systems. Dense: every note column holds a sixteenth
// of a four-note group with a lyric syllable under it, a barline every five columns. Plain: a
// quarter note in every other column.
fs::path WriteScore(const char* name, int systems, bool dense) {
    ScopedMessageBoxes boxes;
    ResetDocument();
    gVoiceCount = kVoices;
    for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceJianpu, 5};
    const int32_t last = kVoices * systems - 1;
    SetScoreLineCount(last);
    gScoreTitle = u"我的祖国";
    for (int32_t line = 0; line <= last; ++line) {
        std::u16string verse;
        int k = 0;
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            if ((c - gFirstNoteColumn) % 5 == 4) {
                SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
                continue;
            }
            if (dense) {
                Note(c, line, 1 << (k % 7), kDurationSixteenth,
                     k % 4 == 0 ? kGroupMarkFirst : k % 4 == 3 ? kGroupMarkLast : kGroupMarkMiddle);
                verse += u"歌";
            } else if (k % 2 == 0) {
                Note(c, line, 1 << (k % 7), kDurationQuarter, 0);
            }
            ++k;
        }
        if (dense) gLyricTexts[line] = verse;
    }
    const fs::path path = fs::temp_directory_path() / name;
    WriteScoreFile(U16(path), 0, last, false);
    return path;
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    LoadPageDrawing();
}

void BM_RedrawDensePage(benchmark::State& state) {
    Prepare();
    static const fs::path path = WriteScore("notarion-bench-dense.mjp", 2, true);
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    OpenScoreFile(U16(path));
    targets.Layout(static_cast<float>(state.range(0)));
    for (auto _ : state) {
        int32_t a = 0, b = 0, c = 0, p = 0;
        RedrawPage(a, b, c, p);
        benchmark::DoNotOptimize(targets.page.Picture().constBits());
    }
    state.counters["notes"] = static_cast<double>(gPageTable[0].lineCount) * 43;
    state.counters["lines"] = gPageTable[0].lineCount;
}
BENCHMARK(BM_RedrawDensePage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

const fs::path& LongScore() {
    static const fs::path path = WriteScore("notarion-bench-long.mjp", 250, false);
    return path;
}

// The same length in four staff voices: a quarter note in every other column, on and between
// the staff lines and on ledger lines, a barline every five columns.
const fs::path& LongStaffScore() {
    static const fs::path path = [] {
        ScopedMessageBoxes boxes;
        ResetDocument();
        gVoiceCount = kVoices;
        for (int v = 0; v < kVoices; ++v) gVoiceInfo[v] = VoiceInfo{kVoiceStaff, 5};
        const int32_t last = kVoices * 250 - 1;
        SetScoreLineCount(last);
        gScoreTitle = u"我的祖国";
        static constexpr int32_t kShape[8] = {14, 18, 20, 22, 32, 28, 26, 24};
        for (int32_t line = 0; line <= last; ++line) {
            int k = 0;
            for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
                if ((c - gFirstNoteColumn) % 5 == 4) {
                    SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
                    continue;
                }
                if (k % 2 == 0) {
                    const int32_t slot = kShape[k % 8];
                    SetItemAttr(c, line, slot, kAttrCode, kCodeStaffNote);
                    SetItemAttr(c, line, slot, kAttrPitch, kStaffKindHead);
                    SetItemAttr(c, line, slot, kAttrDuration, kDurationQuarter);
                }
                ++k;
            }
        }
        const fs::path p = fs::temp_directory_path() / "notarion-bench-long-staff.mus";
        WriteScoreFile(U16(p), 0, last, false);
        return p;
    }();
    return path;
}

void BM_OpenAndDrawEveryPage(benchmark::State& state) {
    Prepare();
    const fs::path& path = LongScore();
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    int32_t pages = 0;
    for (auto _ : state) {
        OpenScoreFile(U16(path));
        targets.Layout(1.0f);
        pages = gLastPageIndex + 1;
        for (int32_t p = 0; p < pages; ++p) {
            window.window.pageScrollValue = p;
            int32_t a = 0, b = 0, c = 0, d = 0;
            RedrawPage(a, b, c, d);
        }
        benchmark::DoNotOptimize(targets.page.Picture().constBits());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_OpenAndDrawEveryPage)->Unit(benchmark::kMillisecond);

// The page content of a PDF, uncompressed: the bytes of every page's content streams as
// `qpdf --qdf` writes them; -1 when qpdf is not there.
double UncompressedPageContentBytes(const fs::path& pdf) {
    const fs::path qdf = fs::path(pdf).replace_extension(".qdf.pdf");
    const std::string command = "qpdf --qdf --object-streams=disable '" + pdf.string() + "' '" +
                                qdf.string() + "' >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    if (rc != 0 && !fs::exists(qdf)) return -1;
    std::ifstream in(qdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double bytes = 0;
    for (size_t at = text.find("%% Contents for page"); at != std::string::npos;
         at = text.find("%% Contents for page", at + 1)) {
        const size_t begin = text.find("stream\n", at);
        const size_t end = begin == std::string::npos ? begin : text.find("endstream", begin);
        if (end == std::string::npos) break;
        bytes += static_cast<double>(end - (begin + 7));
    }
    fs::remove(qdf);
    return bytes;
}

// Every page of the current score drawn into `pdf` at 600 dpi (or only the first `pages`).
void PrintEveryPage(const QString& pdf, bool overstrike, int32_t pages) {
    QtPrinterDevice printer(pdf, 600);
    printer.overstrikeMarks = overstrike;
    gPrintSurface = &printer;
    gTargetIsPrinter = -1;
    gDrawingToPrint = 1;
    gPrintPageHeight = RoundToLong(printer.HeightPixels() * printer.TwipsPerPixelY());
    for (int32_t p = 0; p < pages; ++p) {
        if (p > 0) printer.NewPage();
        gCurrentPage = p;
        gPageFirstLine = gPageTable[p].firstLine;
        gPrintBodyDrawn = 0;
        int32_t a = 0, b = 0, c = 0, d = 0;
        RedrawPage(a, b, c, d);
    }
    ReleaseLayerPen();
    printer.EndDocument();
    gDrawingToPrint = 0;
    gTargetIsPrinter = 0;
    gPrintSurface = nullptr;
}

// Every page of the long numbered or staff score printed to a PDF file at 600 dpi: with each
// mark drawn once (first argument 0), and with the printer overstriking every line six times,
// every glyph 31 times and every numbered digit six times (argument 1), as printing once did.
// One page is printed untimed first, so that neither case pays for loading the printer support
// and the fonts. The overstruck case runs first; the case of each mark once reports how many
// times faster it was as "x_faster".
// Goal: each mark once writes the PDF at least 5x faster and with at least 10x less uncompressed
// page content than overstriking.
void BM_PrintEveryPageToPdf(benchmark::State& state) {
    static double overstruckMs[2] = {0, 0};
    Prepare();
    const bool overstrike = state.range(0) != 0;
    const int staff = state.range(1) != 0 ? 1 : 0;
    const fs::path& path = staff != 0 ? LongStaffScore() : LongScore();
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    OpenScoreFile(U16(path));
    targets.Layout(1.0f);
    // The last file printed stays in the temporary folder to be looked at.
    const fs::path pdfPath = fs::temp_directory_path() / "notarion-bench.pdf";
    const fs::path warmPath = fs::temp_directory_path() / "notarion-bench-warm.pdf";
    const QString pdf = QString::fromStdString(pdfPath.string());
    PrintEveryPage(QString::fromStdString(warmPath.string()), overstrike, 1);
    fs::remove(warmPath);
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PrintEveryPage(pdf, overstrike, gLastPageIndex + 1);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ms /= static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(pdfPath)) / 1e6;
    state.counters["content_MB"] = UncompressedPageContentBytes(pdfPath) / 1e6;
    if (overstrike) {
        overstruckMs[staff] = ms;
        state.SetLabel("overstruck, as printing once did");
    } else {
        if (overstruckMs[staff] > 0) state.counters["x_faster"] = overstruckMs[staff] / ms;
        state.SetLabel("each mark once; goal: x_faster >= 5, >=10x less content_MB than overstruck");
    }
}
// Second argument: 0 the numbered score, 1 the staff score.
BENCHMARK(BM_PrintEveryPageToPdf)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Args({0, 1})
    ->Unit(benchmark::kMillisecond)->Iterations(2);

// The print command's own page loop (the printer dialog answered with every page) writing the
// long numbered score to a PDF file at 600 dpi: what a user waits for, with what the loop does
// for every page besides drawing it. Overstruck first (argument 1), then each mark once (0).
// Goal: as above, x_faster >= 5.
void BM_PrintCommandToPdf(benchmark::State& state) {
    static double overstruckMs = 0;
    Prepare();
    const bool overstrike = state.range(0) != 0;
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    OpenScoreFile(U16(LongScore()));
    targets.Layout(1.0f);
    const fs::path pdfPath = fs::temp_directory_path() / "notarion-bench-command.pdf";
    const fs::path warmPath = fs::temp_directory_path() / "notarion-bench-warm.pdf";
    PrintPagesToPdf(QString::fromStdString(warmPath.string()), overstrike, 0);
    fs::remove(warmPath);
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PrintPagesToPdf(QString::fromStdString(pdfPath.string()), overstrike, gLastPageIndex);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ms /= static_cast<double>(state.iterations());
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(pdfPath)) / 1e6;
    if (overstrike) {
        overstruckMs = ms;
        state.SetLabel("overstruck, as printing once did");
    } else {
        if (overstruckMs > 0) state.counters["x_faster"] = overstruckMs / ms;
        state.SetLabel("each mark once; goal: x_faster >= 5");
    }
}
BENCHMARK(BM_PrintCommandToPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

// The four-part piece of 1000 measures imported from its MIDI file into a four-voice staff
// score, written as a score file and printed through the print command's page loop to a PDF
// file at 600 dpi: the score a user prints from a played file. The MIDI file, the score file and
// the PDF stay in the temporary folder (notarion-bench-4x1000.*), so that another program can be
// given the same music and the two measured side by side. "content_MB" is the uncompressed page
// content. With the music glyphs written as outlines wherever they stand (argument 1), as
// printing once did, and as characters of the embedded music font (argument 0), which reports
// how many times faster and smaller it is.
// Goal: the glyphs as characters write the PDF at least 3x faster, with a fifth of the page
// content.
void BM_PrintImportedStaffScoreToPdf(benchmark::State& state) {
    static double outlinesMs = 0, outlinesContent = 0;
    Prepare();
    const bool outlines = state.range(0) != 0;
    const fs::path folder = fs::temp_directory_path();
    const fs::path midiPath = folder / "notarion-bench-4x1000.mid";
    const fs::path scorePath = folder / "notarion-bench-4x1000.mus";
    const fs::path pdfPath = folder / "notarion-bench-4x1000.pdf";
    {
        ScopedMessageBoxes boxes;
        const std::string bytes = FourVoiceMidiFile(1000);
        std::ofstream(midiPath, std::ios::binary) << bytes;
        ResetDocument();
        gVoiceInfo[0].notationType = kVoiceStaff;
        const auto read = ParseMidiBytes(bytes);
        if (!read.data || !ConvertMidiToScore(*read.data, {}).ok) {
            state.SkipWithError("the MIDI file was not imported");
            return;
        }
        WriteScoreFile(U16(scorePath), 0, RoundToLong(gSettingsFloats[kSettingLastLine]), false);
    }
    ScopedMessageBoxes boxes;
    ScopedPageRedrawWindow window;
    PageTargets targets;
    OpenScoreFile(U16(scorePath));
    targets.Layout(1.0f);
    const fs::path warmPath = folder / "notarion-bench-warm.pdf";
    PrintPagesToPdf(QString::fromStdString(warmPath.string()), false, 0, outlines);
    fs::remove(warmPath);
    double ms = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        PrintPagesToPdf(QString::fromStdString(pdfPath.string()), false, gLastPageIndex, outlines);
        ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    ms /= static_cast<double>(state.iterations());
    const double content = UncompressedPageContentBytes(pdfPath);
    state.counters["pages"] = gLastPageIndex + 1;
    state.counters["pdf_MB"] = static_cast<double>(fs::file_size(pdfPath)) / 1e6;
    state.counters["content_MB"] = content / 1e6;
    if (outlines) {
        outlinesMs = ms;
        outlinesContent = content;
        state.SetLabel("glyphs as outlines, as printing once did");
    } else {
        if (outlinesMs > 0) state.counters["x_faster"] = outlinesMs / ms;
        if (content > 0 && outlinesContent > 0) state.counters["x_smaller"] = outlinesContent / content;
        state.SetLabel("glyphs as characters of the music font; goal: x_faster >= 3, x_smaller >= 5");
    }
}
BENCHMARK(BM_PrintImportedStaffScoreToPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    return notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kNo);
}
