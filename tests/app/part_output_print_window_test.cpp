// Part output on the real main window: "分谱输出功能" with voices unticked and "生效" hides
// those voices' rows; the heading's texts (the key "1=C", the meter, the title) still print as
// text in the preview and in print, and a new score under part output saves, prints and exports
// only the rows written, as without it.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "app/form1_qt.h"
#include "app/midi_file_services.h"
#include "base/text.h"
#include "midi/midi_export_dialog.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "printed_pages.h"
#include "render/print_preview.h"
#include "render/print_windows_qt.h"
#include "score_folder_fixture.h"
#include "support/midi_meta_ticks.h"
#include "support/test_world.h"

namespace notarion {
namespace part_output_print {

namespace fs = std::filesystem;

class PartOutputPrintWindowTest : public ScoreFolderWindowTest {
protected:
    PartOutputPrintWindowTest() : ScoreFolderWindowTest("part_output_print") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        boxes.boxes.defaultAnswer = kAnswerNo;
        form_->resize(1024, 740);
        SettleEventLoop();
    }

    // A new numbered score of the wizard's preset `preset` ("Option1_<preset>"), of `voices`
    // voices.
    void NewScore(int preset, int voices) {
        ASSERT_NO_FATAL_FAILURE(NewPresetScore(preset, false));
        ASSERT_EQ(gVoiceCount, voices);
        gScoreModified = 0;
    }

    // "分谱输出功能" with the voices of `shown` ticked and the others not, then "生效".
    void PartOutput(const std::vector<bool>& shown) {
        static std::vector<bool> ticks;
        ticks = shown;
        WhenModal(QStringLiteral("分谱输出"), [](QWidget* dialog) {
            for (size_t v = 0; v < ticks.size(); ++v) {
                auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("Check1_%1").arg(v));
                EXPECT_NE(box, nullptr);
                if (box != nullptr && box->isChecked() != ticks[v]) QTest::mouseClick(box, Qt::LeftButton);
            }
            auto* apply = dialog->findChild<QAbstractButton*>(QStringLiteral("Command1"));
            EXPECT_NE(apply, nullptr);
            if (apply != nullptr) QTest::mouseClick(apply, Qt::LeftButton);
            dialog->close();
        });
        MenuEntry("fpscgn")->trigger();
        SettleEventLoop();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    std::string PrintedText(const std::string& name) {
        const fs::path pdf = folder / (name + ".pdf");
        const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf.string()), false, gLastPageIndex);
        EXPECT_EQ(printed.outcome, PrintOutcome::Done);
        return RunTool("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
    }
};

// The first page of the preview as it shows it; the preview left by "返回".
QImage PreviewPage() {
    MainForm()->findChild<QAction*>(QStringLiteral("dyyp"))->trigger();
    SettleEventLoop();
    PrintPreviewWindow& window = PrintPreviewForm();
    EXPECT_TRUE(window.isVisible());
    const QImage page = window.ShownPicture().copy();
    QTest::mouseClick(window.findChild<QAbstractButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    SettleEventLoop();
    return page;
}

// The heading of a page picture: the band above the first row, where the title, the authors and
// the key, meter and tempo stand.
QImage HeadingBand(const QImage& page) { return page.copy(0, 0, page.width(), page.height() * 13 / 100); }

struct VoicesCase {
    int preset;  // the wizard's "Option1_<preset>"
    int voices;
};

// A score of two and of four voices, each voice in turn printed alone: the heading prints its
// key "1=C", the meter and the labels as text, as without part output, and the preview shows the
// heading of the full score.
TEST_F(PartOutputPrintWindowTest, TheHeadingPrintsAsTextForEveryVoiceAlone) {
    if (!HavePdftotext()) GTEST_SKIP() << "pdftotext is not installed";
    for (const VoicesCase c : {VoicesCase{2, 2}, VoicesCase{4, 4}}) {
        SCOPED_TRACE(c.voices);
        ASSERT_NO_FATAL_FAILURE(NewScore(c.preset, c.voices));
        for (Qt::Key k : {Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_1}) TypeKey(k);
        SettleEventLoop();
        const std::string full = PrintedText("full");
        ASSERT_NE(full.find("1=C"), std::string::npos) << full;
        const QImage fullHeading = HeadingBand(PreviewPage());
        for (int voice = 0; voice < c.voices; ++voice) {
            SCOPED_TRACE(voice);
            std::vector<bool> shown(static_cast<size_t>(c.voices), false);
            shown[static_cast<size_t>(voice)] = true;
            ASSERT_NO_FATAL_FAILURE(PartOutput(shown));
            ASSERT_EQ(gLineLayouts[voice == 0 ? 1 : 0].kind, kLineHidden) << "another voice hidden";
            const std::string part = PrintedText("part" + std::to_string(voice));
            EXPECT_NE(part.find("1=C"), std::string::npos) << part;
            for (const char* text : {"作词", "作曲", "4"})
                EXPECT_NE(part.find(text), std::string::npos) << text << " in\n" << part;
            EXPECT_TRUE(HeadingBand(PreviewPage()) == fullHeading) << "the preview's heading";
        }
        ASSERT_NO_FATAL_FAILURE(PartOutput(std::vector<bool>(static_cast<size_t>(c.voices), true)));
    }
}

// A new two-voice score with a tune in voice 1 of its first row, voice 2 left out by part output:
// "另存为" stores the one system written, as it does without part output, and the export and
// the print before the save hold no more than that system.
TEST_F(PartOutputPrintWindowTest, ANewScoreUnderPartOutputStoresOnlyTheRowsWritten) {
    std::string plainExport;
    int32_t plainPages = -1;
    for (const bool partOutput : {false, true}) {
        SCOPED_TRACE(partOutput ? "part output" : "full score");
        ASSERT_NO_FATAL_FAILURE(NewScore(2, 2));
        ASSERT_GE(ScoreLastLine(), 5) << "the wizard makes systems to write into";
        for (Qt::Key k : {Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_1}) TypeKey(k);
        SettleEventLoop();
        if (partOutput) {
            ASSERT_NO_FATAL_FAILURE(PartOutput({true, false}));
        }
        const fs::path mid = folder / (std::string(partOutput ? "part" : "plain") + ".mid");
        dialogs.dialogs.QueuePath(mid.u16string());
        ASSERT_TRUE(SaveAsMidiDialog());
        const std::string exported = FileBytes(mid);
        const fs::path pdf = folder / (std::string(partOutput ? "part" : "plain") + ".pdf");
        const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf.string()), false, 99);
        ASSERT_EQ(printed.outcome, PrintOutcome::Done);
        const int32_t pages = static_cast<int32_t>(PdfPagePictures(pdf, 20).size());
        const fs::path file = folder / (std::string(partOutput ? "part" : "plain") + ".mjp");
        MenuSaveAs(file);
        ASSERT_TRUE(fs::exists(file));
        boxes.boxes.shown.clear();
        MenuOpen(file);
        EXPECT_TRUE(boxes.boxes.shown.empty()) << "no question about empty rows";
        EXPECT_EQ(ScoreLastLine(), 1) << "the one system written is stored";
        EXPECT_EQ(pages, 1) << "one page printed";
        if (!partOutput) {
            plainExport = exported;
            plainPages = pages;
            continue;
        }
        EXPECT_EQ(exported, plainExport) << "the export of the full score";
        EXPECT_EQ(pages, plainPages);
    }
}

}  // namespace part_output_print
}  // namespace notarion
