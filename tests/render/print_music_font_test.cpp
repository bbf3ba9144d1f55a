// Music glyphs reach a printed PDF as characters of the fonts they come from: the file embeds
// the music font once, with each glyph it uses once, and a page refers to a glyph by its index
// wherever the glyph stands. The pages look as the glyphs' outlines drew them: rendered at
// 300 dpi, the two prints differ only along the anti-aliased edges of the ink.
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "files/score_file.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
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

bool HaveTools() { return std::system("command -v qpdf >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1") == 0; }

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file as qpdf writes it with every stream uncompressed.
std::string Uncompressed(const fs::path& pdf) {
    const fs::path qdf = fs::path(pdf).replace_extension(".qdf");
    const std::string command =
        "qpdf --qdf --object-streams=disable '" + pdf.string() + "' '" + qdf.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadText(qdf);
}

// The text of every page's content streams, one after the other.
std::string PageContent(const std::string& qdf) {
    std::string content;
    for (size_t at = qdf.find("%% Contents for page"); at != std::string::npos;
         at = qdf.find("%% Contents for page", at + 1)) {
        const size_t begin = qdf.find("stream\n", at);
        const size_t end = begin == std::string::npos ? begin : qdf.find("endstream", begin);
        if (end == std::string::npos) break;
        content += qdf.substr(begin + 7, end - (begin + 7));
    }
    return content;
}

// Lines of the content that end with the operator `op`.
int CountOperator(const std::string& content, const std::string& op) {
    int n = 0;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        const std::string_view line(content.data() + start, end - start);
        if (line.size() >= op.size() + 1 && line.substr(line.size() - op.size()) == op &&
            line[line.size() - op.size() - 1] == ' ')
            ++n;
        start = end + 1;
    }
    return n;
}

// How many fonts the file embeds whose name holds `family` (a subset's name is its family's
// with a tag in front).
int EmbeddedFontsNamed(const std::string& qdf, const std::string& family) {
    int n = 0;
    for (size_t at = qdf.find("/FontName /"); at != std::string::npos; at = qdf.find("/FontName /", at + 1)) {
        const size_t end = qdf.find_first_of(" \n", at + 11);
        if (qdf.substr(at + 11, end - (at + 11)).find(family) != std::string::npos) ++n;
    }
    return n;
}

// The pages of `pdf` rendered at 300 dpi in grey, anti-aliased as a viewer shows them.
std::vector<QImage> Rendered(const fs::path& pdf) {
    const fs::path stem = fs::path(pdf).replace_extension("");
    const std::string command =
        "pdftoppm -r 300 -gray '" + pdf.string() + "' '" + stem.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<std::pair<std::string, QImage>> pages;
    for (const auto& entry : fs::directory_iterator(stem.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(stem.filename().string() + "-", 0) == 0 && entry.path().extension() == ".pgm")
            pages.emplace_back(name, QImage(QString::fromStdString(entry.path().string())));
    }
    std::sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QImage> out;
    for (auto& [name, image] : pages) out.push_back(image.convertToFormat(QImage::Format_Grayscale8));
    return out;
}

// True where the picture has an edge within a pixel of (x, y): light and dark a quarter of
// the grey scale apart in the 3 x 3 pixels around it.
bool EdgeNear(const QImage& image, int x, int y) {
    int lo = 255, hi = 0;
    for (int yy = std::max(0, y - 1); yy <= std::min(image.height() - 1, y + 1); ++yy) {
        const uchar* row = image.constScanLine(yy);
        for (int xx = std::max(0, x - 1); xx <= std::min(image.width() - 1, x + 1); ++xx) {
            lo = std::min(lo, static_cast<int>(row[xx]));
            hi = std::max(hi, static_cast<int>(row[xx]));
        }
    }
    return hi - lo > 64;
}

struct Comparison {
    int differing = 0;  // pixels ink in one picture and paper in the other
    int offEdges = 0;   // of those, pixels without an edge near them in both pictures
    bool ink = false;   // the second picture has ink
};

// Two renderings of one page. Where one picture has ink and the other paper (darker than a
// quarter of the grey scale against lighter than three quarters), both must have an edge within
// a pixel: ink that moved by more than a pixel, went or came leaves such pixels where one of the
// pictures has none. Half-tones are the anti-aliasing of edges, which rasterisers shade each
// their own way (a viewer puts a glyph of a font on whole pixels, an outline where it falls): a
// head meeting a staff line is solid in one picture and a half-tone in the other where the two
// inks leave a sliver of paper between them.
Comparison Compare(const QImage& a, const QImage& b) {
    Comparison c;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            c.ink = c.ink || rb[x] < 128;
            const int darker = std::min(ra[x], rb[x]);
            const int lighter = std::max(ra[x], rb[x]);
            if (darker >= 64 || lighter <= 192) continue;
            ++c.differing;
            if (!EdgeNear(a, x, y) || !EdgeNear(b, x, y)) ++c.offEdges;
        }
    }
    return c;
}

// Both prints of a file rendered and compared page for page.
void ExpectSamePagesUpToEdges(const fs::path& outlines, const fs::path& glyphs, const std::string& what) {
    SCOPED_TRACE(what);
    const std::vector<QImage> before = Rendered(outlines);
    const std::vector<QImage> after = Rendered(glyphs);
    ASSERT_FALSE(after.empty());
    ASSERT_EQ(before.size(), after.size());
    for (size_t p = 0; p < after.size(); ++p) {
        ASSERT_EQ(before[p].size(), after[p].size()) << "page " << p + 1;
        const Comparison c = Compare(before[p], after[p]);
        EXPECT_TRUE(c.ink) << "page " << p + 1;
        EXPECT_EQ(c.offEdges, 0) << "page " << p + 1 << ": " << c.differing << " pixels differ, "
                                 << c.offEdges << " of them away from the edges of the ink";
    }
}

class PrintMusicFontTest : public PrintedPageTest {
protected:
    QTemporaryDir dir_;
    fs::path Folder() const { return dir_.path().toStdString(); }
};

// One symbol character drawn `copies` times, each in a cell of its own, on a printer at
// 600 dpi; the file's uncompressed text.
std::string PrintCopies(const fs::path& pdf, std::u16string_view face, int code, int copies, bool outlines) {
    {
        QtPrinterDevice printer(QString::fromStdString(pdf.string()), 600);
        printer.glyphOutlines = outlines;
        printer.SetForeColour(Colour{0, 0, 0});
        printer.SetFont(FontSpec{std::u16string(face), 12});
        for (int i = 0; i < copies; ++i) printer.DrawText(200 + (i % 15) * 300, 200 + (i / 15) * 400, CodeText(code));
        printer.EndDocument();
        EXPECT_FALSE(printer.HasFailed());
    }
    return Uncompressed(pdf);
}

TEST_F(PrintMusicFontTest, EachMusicGlyphIsEmbeddedOnceAndDrawnByItsIndex) {
    if (!HaveTools()) GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    struct Case {
        const char16_t* face;
        int code;
        const char* family;  // the font its glyphs come from
        int glyphs;          // glyphs of that font in the character
        int lines;           // lines drawn with it
        const char* what;
    };
    const Case cases[] = {
        {kBaseMusicFace, 164, "Bravura", 1, 0, "treble clef"},
        {kBaseMusicFace, 141, "Bravura", 1, 0, "black note head"},
        {kBaseMusicFace, 51, "Bravura", 1, 0, "sharp"},
        {kBaseMusicFace, 157, "Bravura", 1, 0, "quarter rest"},
        {kBaseMusicFace, 56, "Bravura", 1, 0, "fermata, centred on its line"},
        {kBaseMusicFace, 135, "Bravura", 1, 1, "stem with an eighth's flag"},
        {kBaseMusicFace, 74, "Bravura", 1, 1, "small note with its slash"},
        {kWesternSymbolFace, 34, "Bravura", 1, 0, "accent of the Western set"},
        {kChineseSymbolFace, 55, "CJK", 1, 0, "technique character of the Chinese set"},
    };
    constexpr int kCopies = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string qdf = PrintCopies(Folder() / "copies.pdf", c.face, c.code, kCopies, false);
        const std::string content = PageContent(qdf);
        ASSERT_FALSE(content.empty());
        // The font once in the file, every copy one reference to its glyph.
        EXPECT_EQ(EmbeddedFontsNamed(qdf, c.family), 1);
        EXPECT_EQ(CountOperator(content, "Tj"), kCopies * c.glyphs);
        // No outline of a glyph on the page: curves, and lines beyond those drawn.
        EXPECT_EQ(CountOperator(content, "c"), 0);
        EXPECT_LE(CountOperator(content, "l"), kCopies * c.lines * 4);
        // A copy costs the page a small part of what writing the glyph's outline again does.
        const std::string outlined =
            PageContent(PrintCopies(Folder() / "outlines.pdf", c.face, c.code, kCopies, true));
        EXPECT_LT(content.size() * 3, outlined.size())
            << content.size() << " bytes of page content, " << outlined.size() << " with outlines";
    }
}

// Every character of every symbol face, in black and in colour, at the sizes of the numbered
// digits and of the staff, printed as outlines and as characters of their fonts.
TEST_F(PrintMusicFontTest, EveryMappedGlyphPrintsAsItsOutlineDoes) {
    if (!HaveTools()) GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    struct Sheet {
        MusicFace face;
        const char16_t* name;
        double points;
        int cell;  // pixels at 600 dpi
    };
    const Sheet sheets[] = {
        {MusicFace::kBase, kBaseMusicFace, 10, 300},
        {MusicFace::kBase, kBaseMusicFace, 17, 480},
        {MusicFace::kChinese, kChineseSymbolFace, 10, 300},
        {MusicFace::kWestern, kWesternSymbolFace, 10, 300},
    };
    int fontGlyphs = 0;  // glyphs of real fonts in the characters drawn
    for (const bool outlines : {true, false}) {
        const fs::path pdf = Folder() / (outlines ? "outlines.pdf" : "glyphs.pdf");
        QtPrinterDevice printer(QString::fromStdString(pdf.string()), 600);
        printer.glyphOutlines = outlines;
        bool first = true;
        for (const Sheet& s : sheets) {
            if (!first) printer.NewPage();
            first = false;
            const int columns = (printer.WidthPixels() - 300) / s.cell;
            printer.SetFont(FontSpec{s.name, s.points});
            const double k = SymbolPixelsPerSpace(s.points, printer.TwipsPerPixelY());
            int i = 0;
            for (const MusicGlyphInfo& glyph : MappedMusicGlyphs(s.face)) {
                // Every fifth in colour: the ink takes the colour of the text.
                printer.SetForeColour(i % 5 == 4 ? Colour{200, 30, 30} : Colour{0, 0, 0});
                const int x = 150 + (i % columns) * s.cell;
                const int y = 150 + (i / columns) * s.cell + s.cell / 2 - RoundToLong(kSymbolCellHeight / 2 * k);
                printer.DrawText(x, y, CodeText(glyph.code));
                if (!outlines) fontGlyphs += static_cast<int>(SymbolShapeOf(s.name, glyph.code).glyphs.size());
                ++i;
            }
        }
        printer.EndDocument();
        ASSERT_FALSE(printer.HasFailed());
    }
    // The music font once in the file, every glyph of a font drawn one reference to it.
    const std::string qdf = Uncompressed(Folder() / "glyphs.pdf");
    EXPECT_EQ(EmbeddedFontsNamed(qdf, "Bravura"), 1);
    EXPECT_GT(fontGlyphs, 500);
    EXPECT_EQ(CountOperator(PageContent(qdf), "Tj"), fontGlyphs);
    ExpectSamePagesUpToEdges(Folder() / "outlines.pdf", Folder() / "glyphs.pdf", "every glyph");
}

// Scores printed through the print command's page loop: numbered, staff and drum voices with
// clefs, keys, heads, flags, accidentals, rests and dots.
TEST_F(PrintMusicFontTest, PrintedScoresLookAsWithTheGlyphOutlines) {
    if (!HaveTools()) GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    const fs::path files = fs::path(NOTARION_TEST_DIR) / ".." / "files";
    for (const fs::path& score : {files / "golden" / "one_voice.mjp", files / "golden" / "drum_map.mus",
                                  files / "collisions" / "staff_natural.mjp",
                                  files / "collisions" / "chord_head_key.mjp"}) {
        SCOPED_TRACE(score.filename().string());
        ASSERT_TRUE(OpenScoreFile(FromUtf8(score.string()))) << score;
        LayOut();
        for (const bool outlines : {true, false}) {
            const fs::path pdf = Folder() / (outlines ? "outlines.pdf" : "glyphs.pdf");
            const PdfPrintResult printed =
                PrintPagesToPdf(QString::fromStdString(pdf.string()), false, gLastPageIndex, outlines);
            ASSERT_EQ(printed.outcome, PrintOutcome::Done);
            ASSERT_FALSE(printed.failed);
        }
        const std::string glyphs = Uncompressed(Folder() / "glyphs.pdf");
        EXPECT_EQ(EmbeddedFontsNamed(glyphs, "Bravura"), 1);
        EXPECT_LT(PageContent(glyphs).size(), PageContent(Uncompressed(Folder() / "outlines.pdf")).size());
        ExpectSamePagesUpToEdges(Folder() / "outlines.pdf", Folder() / "glyphs.pdf", score.filename().string());
        for (const auto& entry : fs::directory_iterator(Folder())) fs::remove(entry.path());
    }
}

}  // namespace
}  // namespace notarion
