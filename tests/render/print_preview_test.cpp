/*
 * Drives the preview model and the picture export without a real window, dialog or printer. The
 * model tests click its handlers directly and read back static page state, the global zoom and the
 * draws recorded by the print fixture. The export tests script the user: message box answers and
 * save dialog answers are queued first, then ExportPreviewPicture uses them up in the order it
 * asks. That order is format (yes for GIF, no for BMP), the wait note for a GIF, the save dialog,
 * then the overwrite question if the target exists. Results are checked on disk in a temporary
 * folder.
 */
#include "render/print_preview.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/atomic_file.h"
#include "platform/device_qt.h"
#include "platform/save_dialog.h"
#include "print_fixture.h"
#include "render/picture_export_qt.h"

namespace notarion::testing {
namespace {

class PrintPreviewTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        gPrintSurface = nullptr;
        // The model draws through this pointer, so it is set before Form_Load runs.
        preview.pic1 = &pic1;
        preview.Form_Load();
    }
    // Declared before the model that points at it, so it is destroyed after the model.
    RecordingDevice pic1{15, 15, false};
    PrintPreviewModel preview;
};

TEST_F(PrintPreviewTest, PageButtonsStayWithinTheScore) {
    // Going back from page 0 neither moves nor renders, unlike going forward on the last page,
    // which renders again below.
    preview.Command9_Click();  // on the first page: nothing
    EXPECT_EQ(preview.renders, 0);
    EXPECT_EQ(PrintPreviewModel::PreviewPage(), 0);
    // The score has pages 0 to 2: the first two clicks reach 1 and 2, the third stays on 2.
    for (int expected : {1, 2, 2}) {
        preview.Command8_Click();
        EXPECT_EQ(PrintPreviewModel::PreviewPage(), expected);
        // Each render records the preview's draw and then the screen's, so the preview's is the
        // last but one. The index needs at least two recorded draws, since the unsigned size would
        // wrap otherwise.
        EXPECT_EQ(gBodyDraws[gBodyDraws.size() - 2].page, expected);  // then the screen
    }
    // Three renders for two page changes: the click on the last page counts too.
    EXPECT_EQ(preview.renders, 3);
    preview.Command9_Click();
    EXPECT_EQ(PrintPreviewModel::PreviewPage(), 1);
    EXPECT_EQ(Job().printerDialogs, 0);
    // Turning pages in the preview must not send page breaks or a document end to its picture, as
    // a print run would.
    EXPECT_EQ(pic1.Count("newpage") + pic1.Count("enddoc"), 0);
}

TEST_F(PrintPreviewTest, TheZoomBoxSetsTheZoomOfBothWindows) {
    const auto& items = PrintPreviewModel::ZoomItems();
    EXPECT_EQ(items.front(), u"25%");
    EXPECT_EQ(items.back(), u"300%");
    // Covers both ends of the list and ends on 75%, the value the prompt check below expects to
    // find untouched.
    for (const auto& [text, zoom] : {std::pair{u"300%", 3.0f}, std::pair{u"25%", 0.25f}, std::pair{u"75%", 0.75f}}) {
        preview.Combo1_Click(text);
        EXPECT_FLOAT_EQ(gZoom, zoom);
        EXPECT_EQ(preview.mainZoomText, text);
    }
    const int renders = preview.renders;
    preview.Combo1_Click(u"放缩");  // the prompt is no zoom
    EXPECT_FLOAT_EQ(gZoom, 0.75f);
    EXPECT_EQ(preview.renders, renders);
    // The zoom is a global, so it is set back rather than left at 0.75 after this test.
    gZoom = 1.0f;
}

TEST_F(PrintPreviewTest, ExportNamesCarryThePageAfterOneBlank) {
    EXPECT_EQ(PrintPreviewModel::ExportFileName(0, u"gif"), u"NotarPic 0.gif");
    EXPECT_EQ(PrintPreviewModel::ExportFileName(9, u"bmp"), u"NotarPic 9.bmp");
    // The number is not padded: page 10 takes two digits after the same single blank.
    EXPECT_EQ(PrintPreviewModel::ExportFileName(10, u"gif"), u"NotarPic 10.gif");
}

TEST_F(PrintPreviewTest, CaptionsInBothScripts) {
    const auto captions = PrintPreviewCaptions();
    // Stops the test here on a wrong count, because entries 0 and 9 are indexed and dereferenced
    // next.
    ASSERT_EQ(captions.size(), 10u);
    EXPECT_EQ(*captions[0].simplified, u"打印预览与设置");
    EXPECT_EQ(*captions[0].traditional, u"列印預覽與設定");
    EXPECT_EQ(*captions[9].simplified, u"放缩");
    EXPECT_EQ(*captions[9].traditional, u"放縮");
}

// A white 120 by 80 picture with one black stroke on row 20, from x 10 to 59. The read-back test
// relies on this: (30, 20) lies on the stroke and (30, 40) on the background.
QImage TestPicture() {
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 10; x < 60; ++x) image.setPixel(x, 20, qRgb(0, 0, 0));
    return image;
}

class PictureExportTest : public PrintTest {
protected:
    // Reads the whole file as bytes; a file that can't be opened gives an empty string. Don't use
    // it on a pipe, where opening for reading waits for a writer.
    static std::string FileText(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ScopedSaveDialogs save_;
    // A new folder for each test, removed with its contents when the fixture is destroyed.
    QTemporaryDir dir_;
    std::filesystem::path In(const char* name) { return std::filesystem::path(dir_.path().toStdString()) / name; }
};

TEST_F(PictureExportTest, GifAndBmpAreWrittenAndReadBack) {
    for (const auto& [answer, name, format] :
         {std::tuple{kAnswerYes, "NotarPic 0.gif", "gif"}, std::tuple{kAnswerNo, "NotarPic 0.bmp", "bmp"}}) {
        Boxes().shown.clear();
        // Only the format answer is queued; the boxes that follow, such as the GIF's wait note,
        // run without a scripted one.
        Boxes().QueueAnswer(answer);
        save_.dialogs.QueueAnswer(In(name));
        EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), PictureExportResult::Saved);
        const auto& asked = save_.dialogs.asked.back();
        // The dialog is offered the documents folder with the page's default name, while the
        // scripted answer sends the file to the temporary folder.
        EXPECT_EQ(asked.initialPath, DocumentsFolder() / name);
        QImageReader reader(QString::fromStdString(In(name).string()));
        EXPECT_EQ(reader.format(), QByteArray(format));
        const QImage back = reader.read();
        // The size and pixel checks below need a decoded picture, so a failed read ends the test
        // with the reader's reason.
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), QSize(120, 80));
        EXPECT_EQ(qGray(back.pixel(30, 20)), 0);
        EXPECT_EQ(qGray(back.pixel(30, 40)), 255);
        EXPECT_EQ(Boxes().shown.back().text, gMsgSavedTo + QString::fromStdString(In(name).string()).toStdU16String());
        EXPECT_FALSE(std::filesystem::exists(In(name).string() + ".part"));
    }
}

TEST_F(PictureExportTest, AnExistingFileIsReplacedOnlyAfterAYes) {
    const std::filesystem::path target = In("page.bmp");
    // The temporary stream closes at the end of this statement, so the three bytes are on disk
    // before the export looks at the file.
    std::ofstream(target) << "old";
    Boxes().QueueAnswer(kAnswerNo);  // BMP
    Boxes().QueueAnswer(kAnswerNo);  // do not overwrite
    save_.dialogs.QueueAnswer(target);
    EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), PictureExportResult::Cancelled);
    // Still the three bytes of "old": declining the overwrite left the file alone.
    EXPECT_EQ(std::filesystem::file_size(target), 3u);
    Boxes().QueueAnswer(kAnswerNo);
    Boxes().QueueAnswer(kAnswerYes);
    save_.dialogs.QueueAnswer(target);
    EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), PictureExportResult::Saved);
    EXPECT_GT(std::filesystem::file_size(target), 3u);
}

TEST_F(PictureExportTest, AFailedExportIsReportedOnlyAsAFailureAndKeepsTheOldFile) {
    // A folder where the file should go cannot be replaced by a picture.
    const std::filesystem::path target = In("taken.gif");
    std::filesystem::create_directory(target);
    // Makes the folder non-empty, so that it can't be replaced by a rename, and gives the test
    // something to find afterwards.
    std::ofstream(target / "inside") << "x";
    Boxes().QueueAnswer(kAnswerYes);  // GIF
    Boxes().QueueAnswer(kAnswerOk);   // the wait note
    // A folder at the chosen path counts as existing, so the overwrite question comes up here too.
    Boxes().QueueAnswer(kAnswerYes);  // overwrite
    save_.dialogs.QueueAnswer(target);
    EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), PictureExportResult::Failed);
    EXPECT_EQ(Boxes().shown.back().text, gMsgSaveFailed);
    EXPECT_EQ(Boxes().shown.back().icon, MsgIcon::Critical);
    EXPECT_TRUE(std::filesystem::exists(target / "inside"));
    EXPECT_FALSE(std::filesystem::exists(target.string() + ".part"));
}

// The export is saved through a temporary file made anew, never through the old fixed name
// "<name>.part": whatever lies there (another user's link to a victim's file in a shared
// folder, the user's own file, a named pipe) is neither opened nor removed, and the export does
// not wait on a pipe. A pipe at the chosen name itself is refused with the failure message.
TEST_F(PictureExportTest, NothingBesideTheChosenFileIsOpenedAndAPipeIsRefused) {
    namespace fs = std::filesystem;
    const fs::path victim = In("victim.txt");
    std::ofstream(victim) << "victim";
    enum class Planted { LinkToVictim, OwnFile, Pipe };
    struct Case {
        const char* name;
        bool gif;
        const char* plantedAt;  // the planted thing's name
        Planted planted;
        PictureExportResult result;
    };
    // The first four rows plant something at the old temporary name and expect the export to
    // succeed beside it. The last two put a pipe at the chosen name itself and expect a failure.
    const Case cases[] = {
        {"page1.gif", true, "page1.gif.part", Planted::LinkToVictim, PictureExportResult::Saved},
        {"page2.bmp", false, "page2.bmp.part", Planted::OwnFile, PictureExportResult::Saved},
        {"page3.gif", true, "page3.gif.part", Planted::Pipe, PictureExportResult::Saved},
        {"page4.bmp", false, "page4.bmp.part", Planted::Pipe, PictureExportResult::Saved},
        {"page5.gif", true, "page5.gif", Planted::Pipe, PictureExportResult::Failed},
        {"page6.bmp", false, "page6.bmp", Planted::Pipe, PictureExportResult::Failed},
    };
    // The cases share one folder and leave their files in it, so each row needs its own names.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path planted = In(c.plantedAt);
        switch (c.planted) {
            case Planted::LinkToVictim: fs::create_symlink(victim, planted); break;
            case Planted::OwnFile: std::ofstream(planted) << "mine"; break;
            case Planted::Pipe: ASSERT_EQ(::mkfifo(planted.c_str(), 0600), 0); break;
        }
        Boxes().shown.clear();
        Boxes().QueueAnswer(c.gif ? kAnswerYes : kAnswerNo);
        if (c.gif) Boxes().QueueAnswer(kAnswerOk);  // the wait note
        // True just for the last two rows, where the planted pipe is the target. Queuing the
        // answer in other rows would script a question that isn't asked.
        if (fs::exists(In(c.name))) Boxes().QueueAnswer(kAnswerYes);  // overwrite
        save_.dialogs.QueueAnswer(In(c.name));
        EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), c.result);
        // What was planted is as it was.
        EXPECT_EQ(FileText(victim), "victim");
        switch (c.planted) {
            // is_symlink looks at the link and not at its target, so a link replaced by a regular
            // file would fail here even with the victim's text intact.
            case Planted::LinkToVictim: EXPECT_TRUE(fs::is_symlink(planted)); break;
            case Planted::OwnFile: EXPECT_EQ(FileText(planted), "mine"); break;
            // Checked by file type alone, since opening the pipe to read it would block.
            case Planted::Pipe: EXPECT_TRUE(fs::is_fifo(planted)); break;
        }
        if (c.result == PictureExportResult::Saved) {
            QImageReader reader(QString::fromStdString(In(c.name).string()));
            EXPECT_EQ(reader.format(), QByteArray(c.gif ? "gif" : "bmp"));
            EXPECT_EQ(reader.read().size(), QSize(120, 80));
        } else {
            EXPECT_EQ(Boxes().shown.back().text, gMsgSaveFailed);
        }
    }
    // No temporary file is left behind.
    for (const auto& entry : fs::directory_iterator(dir_.path().toStdString()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(kSaveTempPrefix)) << entry.path();
}

TEST_F(PictureExportTest, CancellingTheQuestionOrTheDialogWritesNothing) {
    Boxes().QueueAnswer(kAnswerCancel);
    EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), PictureExportResult::Cancelled);
    // Cancelling the format question ends the export before the save dialog is opened.
    EXPECT_TRUE(save_.dialogs.asked.empty());
    // BMP is chosen but no path is queued, which the scripted dialog treats as a cancel; it still
    // counts as asked below.
    Boxes().QueueAnswer(kAnswerNo);
    EXPECT_EQ(ExportPreviewPicture(TestPicture(), 0), PictureExportResult::Cancelled);  // dialog cancelled
    EXPECT_EQ(save_.dialogs.asked.size(), 1u);
    // An empty folder also rules out a leftover temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path().toStdString()));
}

}  // namespace
}  // namespace notarion::testing
