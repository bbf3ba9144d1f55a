// The PDF file a user prints with "精密打印", the print dialog answered as a user answers it on a
// system without a printer (its PDF file, named in the dialog): the music reaches the file as
// characters of the music font, which the file embeds once, not as the outline of every glyph
// wherever it stands. Nothing about the printer is set by the test: this is the print path the
// program takes for a user.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/device_qt.h"
#include "render/render_device.h"
#include "score_folder_fixture.h"
#include "support/run_tool.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class PrintPdfFontWindowTest : public ScoreFolderWindowTest {
protected:
    PrintPdfFontWindowTest() : ScoreFolderWindowTest("print_pdf_font") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        SetPrinterProbe(&QtPrinterAvailable);
    }
    void TearDown() override {
        SetPrinterProbe(nullptr);
        ScoreFolderWindowTest::TearDown();
    }
};

struct PrintDialogSeen {
    bool printDialog = false;
    bool pdfChosen = false;
};

// "精密打印" from the menu; the start-page question accepted as it stands, and the print dialog
// answered with its PDF file entry and `pdf` typed as the file's name.
PrintDialogSeen MenuPrintToPdf(QAction* print, const fs::path& pdf) {
    static PrintDialogSeen seen;
    static QString file;
    static std::function<void()> answer;
    static bool printed = false;
    seen = PrintDialogSeen{};
    printed = false;
    file = QString::fromStdString(pdf.string());
    answer = [] {
        // The command has returned without its dialog: nothing is left to answer, and no later
        // dialog is answered in its name.
        if (printed) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            QTimer::singleShot(10, [] { answer(); });
            return;
        }
        if (auto* dialog = qobject_cast<QPrintDialog*>(modal)) {
            seen.printDialog = true;
            for (QComboBox* printers : dialog->findChildren<QComboBox*>()) {
                for (int i = 0; i < printers->count(); ++i) {
                    if (!printers->itemText(i).contains(QStringLiteral("PDF"))) continue;
                    printers->setCurrentIndex(i);
                    seen.pdfChosen = true;
                }
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (name == nullptr) {
                seen.pdfChosen = false;
                dialog->reject();
                return;
            }
            name->setText(file);
            QAbstractButton* ok = nullptr;
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                ok = buttons->button(QDialogButtonBox::Ok);
            if (ok != nullptr) ok->click();
            else dialog->accept();
            return;
        }
        static_cast<QDialog*>(modal)->accept();
        QTimer::singleShot(10, [] { answer(); });
    };
    QTimer::singleShot(0, [] { answer(); });
    print->trigger();
    printed = true;
    return seen;
}

TEST_F(PrintPdfFontWindowTest, PrintedFileEmbedsTheMusicFontAndWritesItsGlyphsAsText) {
    if (RunTool("command -v pdffonts").empty() || RunTool("command -v qpdf").empty())
        GTEST_SKIP() << "pdffonts (poppler-utils) or qpdf is not installed";
    const fs::path score = folder / "staff_natural.mjp";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "collisions" / "staff_natural.mjp", score);
    MenuOpen(score);
    ASSERT_EQ(gScoreFilePath, score.u16string());
    const fs::path pdf = folder / "printed.pdf";
    const PrintDialogSeen seen = MenuPrintToPdf(MenuEntry("精密打印"), pdf);
    SettleEventLoop();
    ASSERT_TRUE(seen.printDialog);
    ASSERT_TRUE(seen.pdfChosen);
    ASSERT_TRUE(fs::exists(pdf)) << "the print dialog's file";
    // The fonts of the file: the music font among them once, embedded. Written as outlines, the
    // music would leave it out of the list.
    const std::string fonts = RunTool("pdffonts '" + pdf.string() + "'");
    int musicFonts = 0;
    std::istringstream lines(fonts);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("Bravura") == std::string::npos) continue;
        ++musicFonts;
        std::istringstream words(line);
        std::vector<std::string> columns;
        for (std::string word; words >> word;) columns.push_back(word);
        // The columns end with "emb sub uni object generation".
        ASSERT_GE(columns.size(), 5u) << line;
        EXPECT_EQ(columns[columns.size() - 5], "yes") << "embedded: " << line;
    }
    EXPECT_EQ(musicFonts, 1) << fonts;
    // Its pages show text: the glyphs of the music font (and of the title) drawn by their index.
    const fs::path qdf = folder / "printed.qdf";
    ASSERT_FALSE(RunTool("qpdf --qdf --object-streams=disable '" + pdf.string() + "' '" + qdf.string() +
                         "' >/dev/null 2>&1 && echo written")
                     .empty());
    std::ifstream in(qdf, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(" Tj\n"), std::string::npos);
}

}  // namespace
}  // namespace notarion
