// Printing draws every mark once. The fixtures' pages are printed to PDF twice through the page
// loop, once by a printer that overstrikes (every line six times, every glyph 31 times, every
// numbered digit six times, each mark on its own, as the layer once printed) and once as the
// layer prints now (each mark once, texts and lines of one colour gathered); both
// files, rendered at 600 dpi without anti-aliasing, give the same pixels page for page.
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/element_codes.h"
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
#include "render/print_pages.h"
#include "render/render_device.h"
#include "printed_page_fixture.h"
#include "support/pdf_job_window.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

int ToolExitStatus(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
bool HavePdftoppm() { return ToolExitStatus("command -v pdftoppm") == 0; }

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class PrintMarksOnceTest : public PrintedPageTest {
protected:
    void SetUp() override {
        PrintedPageTest::SetUp();
        // A page at 600 dots per inch is larger than Qt reads by default.
        keptLimit_ = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(1024);
    }
    void TearDown() override {
        QImageReader::setAllocationLimit(keptLimit_);
        PrintedPageTest::TearDown();
    }

    // Every page of the open score printed to `pdf` through the page loop; the number of pages.
    int PrintAll(const fs::path& pdf, bool overstrike) {
        const PdfPrintResult printed =
            PrintPagesToPdf(QString::fromStdString(pdf.string()), overstrike, gLastPageIndex);
        EXPECT_EQ(printed.outcome, PrintOutcome::Done);
        EXPECT_FALSE(printed.failed);
        return gLastPageIndex + 1;
    }

    // The two prints of the open score, rendered page by page, compared pixel for pixel.
    void ExpectSamePixels(const std::string& name) {
        SCOPED_TRACE(name);
        LayOut();
        QTemporaryDir dir;
        const fs::path folder = dir.path().toStdString();
        // The first print after the layout is one of the two: it must place everything as a
        // later print does (the title of the mixed score among them).
        const int pages = PrintAll(folder / "before.pdf", true);
        ASSERT_EQ(PrintAll(folder / "after.pdf", false), pages);
        EXPECT_LT(fs::file_size(folder / "after.pdf"), fs::file_size(folder / "before.pdf"));
        for (const char* which : {"before", "after"}) {
            const std::string command = std::string("pdftoppm -r 600 -aa no -aaVector no -png '") +
                                        (folder / which).string() + ".pdf' '" +
                                        (folder / which).string() + "'";
            ASSERT_EQ(ToolExitStatus(command), 0) << command;
        }
        for (int p = 1; p <= pages; ++p) {
            // pdftoppm numbers the pictures with as many digits as the last page needs.
            const std::string number = std::to_string(p);
            const std::string padded =
                std::string(std::to_string(pages).size() - number.size(), '0') + number;
            const fs::path before = folder / ("before-" + padded + ".png");
            const fs::path after = folder / ("after-" + padded + ".png");
            // One encoder, the same pixels: the same bytes.
            const bool same = ReadBytes(before) == ReadBytes(after);
            // A page without ink would prove nothing.
            const QImage b(QString::fromStdString(after.string()));
            ASSERT_FALSE(b.isNull()) << after;
            const QImage gray = b.convertToFormat(QImage::Format_Grayscale8);
            bool ink = false;
            for (int y = 0; y < gray.height() && !ink; y += 4) {
                const uchar* row = gray.constScanLine(y);
                for (int x = 0; x < gray.width(); ++x)
                    if (row[x] < 128) { ink = true; break; }
            }
            EXPECT_TRUE(ink) << "page " << p;
            if (same) continue;
            const QImage a(QString::fromStdString(before.string()));
            ASSERT_EQ(a.size(), b.size()) << "page " << p;
            int differing = 0;
            const QImage ca = a.convertToFormat(QImage::Format_RGB32);
            const QImage cb = b.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < ca.height(); ++y)
                for (int x = 0; x < ca.width(); ++x) differing += ca.pixel(x, y) != cb.pixel(x, y);
            ADD_FAILURE() << "page " << p << ": " << differing << " pixels differ";
        }
    }

    static void Note(int32_t column, int32_t line, int32_t slot, int32_t code, int32_t pitch,
                     int32_t duration, int32_t group) {
        SetItemAttr(column, line, slot, kAttrCode, code);
        SetItemAttr(column, line, slot, kAttrPitch, pitch);
        SetItemAttr(column, line, slot, kAttrDuration, duration);
        SetItemAttr(column, line, slot, kAttrGroup, group);
    }

private:
    int keptLimit_ = 0;
};

TEST_F(PrintMarksOnceTest, TheFixturesPrintTheSamePixelsWithEachMarkOnce) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
    for (const char* file : {"one_voice.mjp", "split_range.mjp", "drum_map.mus"}) {
        const fs::path path = fs::path(NOTARION_TEST_DIR) / ".." / "files" / "golden" / file;
        ASSERT_TRUE(OpenScoreFile(FromUtf8(path.string()))) << path;
        ExpectSamePixels(file);
    }
}

// A mixed score of two pages: a numbered voice of grouped sixteenths and chords with lyrics
// and octave dots, and a staff voice of beamed eighths with ledger lines, barlines between.
TEST_F(PrintMarksOnceTest, AMixedScorePrintsTheSamePixelsWithEachMarkOnce) {
    if (!HavePdftoppm()) GTEST_SKIP() << "pdftoppm is not installed";
    testworld::ScoreBuilder().Voices(2).LastLine(2 * 14 - 1).Build();
    gVoiceInfo[0] = VoiceInfo{kVoiceJianpu, 5};
    gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
    gScoreTitle = u"印一次";
    const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
    for (int32_t line = 0; line <= last; ++line) {
        std::u16string verse;
        for (int32_t c = gFirstNoteColumn, k = 0; c < gEndColumn; ++c, ++k) {
            if (k % 9 == 8) {
                SetItemAttr(c, line, kSlotBarline, kAttrCode, kCodeBarline);
                continue;
            }
            const int32_t group = k % 4 == 0 ? kGroupMarkFirst : k % 4 == 3 ? kGroupMarkLast : kGroupMarkMiddle;
            if (line % 2 == 0) {
                Note(c, line, kSlotMiddle, kCodeJianpuNote, 1 << (k % 7), kDurationSixteenth, group);
                SetItemAttr(c, line, kSlotMiddle, 7, k % 5 == 0 ? 11 : 0);  // an octave dot
                if (k % 6 == 1) Note(c, line, 17, kCodeJianpuNote, 1 << ((k + 2) % 7), kDurationSixteenth, group);
                verse += u"歌";
            } else {
                static constexpr int32_t kShape[8] = {14, 18, 20, 22, 32, 28, 26, 24};
                Note(c, line, kShape[k % 8], kCodeStaffNote, kStaffKindHead, kDurationEighth, group);
            }
        }
        if (line % 2 == 0) gLyricTexts[line] = verse;
    }
    ExpectSamePixels("mixed");
}

}  // namespace
}  // namespace notarion
