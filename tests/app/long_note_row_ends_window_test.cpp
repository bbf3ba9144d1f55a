// A score saved with long numbered notes in its rows' last columns, opened on the real main window
// at 1024 x 768 through "调入旧曲" (tests/files/long_note_row_ends/old_row_ends.mjp: a whole note
// and a half note in a row's last column, their barlines at the next row's start, and a half note
// in the last note column before the row's last barline; the fourth row ends with quarters).
// The page draws every dash of those notes within its row at 100 % and 200 % chosen in the zoom
// box and on the printed page, the barline after the half note at the row's end; opening and
// looking change nothing: no save question when another score is opened, the file as it was.
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "model/page_layout.h"
#include "platform/msgbox.h"
#include "printed_lines.h"
#include "score_folder_fixture.h"
#include "support/pdf_job_window.h"
#include "support/run_tool.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

// The rows of the fixture whose long note stands at the row's end: its column and its dashes.
struct LongNoteRow {
    int line, column, dashes;
};
constexpr LongNoteRow kRows[] = {{0, 56, 3}, {1, 55, 1}, {2, 56, 1}};
constexpr int kFullRow = 3;  // a row of quarters: its last column is where every row ends

class LongNoteRowEndsWindowTest : public ScoreFolderWindowTest {
protected:
    LongNoteRowEndsWindowTest() : ScoreFolderWindowTest("long_note_row_ends") {}

    int SaveQuestions() const {
        return static_cast<int>(std::count_if(boxes.boxes.shown.begin(), boxes.boxes.shown.end(),
                                              [](const auto& box) { return box.text == gMsgFileModifiedSave; }));
    }
};

TEST_F(LongNoteRowEndsWindowTest, AScoreSavedWithLongNotesAtItsRowsEndsDrawsTheirDashesWithinTheRowsAndStaysUnchanged) {
    form_->resize(1024, 740);
    SettleEventLoop();
    const fs::path fixture = fs::path(NOTARION_TEST_DIR) / ".." / "files" / "long_note_row_ends" / "old_row_ends.mjp";
    const fs::path score = folder / "old_row_ends.mjp", other = folder / "other.mjp";
    fs::copy_file(fixture, score);
    fs::copy_file(fixture, other);
    const std::string bytes = FileBytes(score);
    boxes.boxes.defaultAnswer = kAnswerNo;
    MenuOpen(score);
    ASSERT_EQ(gScoreFilePath, score.u16string());

    auto* zoom = form_->findChild<QComboBox*>(QStringLiteral("Combo1"));
    ASSERT_NE(zoom, nullptr);
    for (const char* percent : {"100%", "200%"}) {
        SCOPED_TRACE(percent);
        emit zoom->textActivated(QString::fromLatin1(percent));
        SettleEventLoop();
        const double t = gScreenTwipsPerPixel;
        const double rowEnd = ColumnToX(gEndColumn - 1, kFullRow) / t;
        const std::vector<std::string> calls = CallsOfARedraw();
        for (const LongNoteRow& row : kRows) {
            SCOPED_TRACE("line " + std::to_string(row.line));
            const int y = static_cast<int>(std::lround(LineSlotToY(23, gLineToShownLine[row.line]) / t));
            const double digit = ColumnToX(row.column, row.line) / t;
            // The row's last barline: the rightmost upright stroke through the row's middle.
            double barline = -1;
            int dashes = 0;
            std::vector<int> ends;
            for (const std::string& call : calls) {
                int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (std::sscanf(call.c_str(), "line %d,%d %d,%d", &x1, &y1, &x2, &y2) != 4) continue;
                if (x1 == x2 && std::min(y1, y2) < y && std::max(y1, y2) > y) barline = std::max<double>(barline, x1);
                if (y1 != y2 || std::abs(y1 - y) > 1 || std::min(x1, x2) < digit + 1) continue;
                ++dashes;
                ends.push_back(std::max(x1, x2));
                EXPECT_LE((x1 + x2) / 2.0, rowEnd + 1) << call << ": a dash past the row's end at x " << rowEnd;
            }
            EXPECT_EQ(dashes, row.dashes);
            if (row.line == 1) {
                EXPECT_NEAR(barline, rowEnd, 2) << "the barline after the half note stands at the row's end";
                for (int end : ends) EXPECT_LT(end + 1, barline) << "a dash on the row's last barline";
            }
        }
    }
    EXPECT_EQ(gScoreModified, 0) << "looking at the score changes nothing";

    // On paper: the dashes (the short level strokes) stand no further right than the rows' last
    // barlines, the page's rightmost upright strokes.
    if (!RunTool("command -v pdftocairo").empty()) {
        const fs::path pdf = folder / "printed.pdf";
        const PdfPrintResult printed = PrintPagesToPdf(QString::fromStdString(pdf.string()), false, gLastPageIndex);
        SettleEventLoop();
        EXPECT_EQ(printed.outcome, PrintOutcome::Done);
        const std::vector<PrintedStroke> strokes = PrintedStrokes(pdf, folder / "printed.svg");
        ASSERT_FALSE(strokes.empty()) << "the PDF shows nothing";
        double rowsEnd = -1;
        for (const PrintedStroke& s : strokes)
            if (s.Upright()) rowsEnd = std::max(rowsEnd, s.x1 + s.width / 2);
        int dashes = 0;
        for (const PrintedStroke& s : strokes) {
            // A dash is about a digit long: a few points.
            if (!s.Level() || std::abs(s.x2 - s.x1) > 12) continue;
            ++dashes;
            EXPECT_LE((s.x1 + s.x2) / 2, rowsEnd)
                << "a printed dash at x " << s.x1 << ".." << s.x2 << " past the rows' end at x " << rowsEnd;
        }
        EXPECT_EQ(dashes, 5) << "every dash printed";
    }
    EXPECT_EQ(gScoreModified, 0) << "printing changes nothing";

    // Another score opened: no save question, and the file is as it was.
    MenuOpen(other);
    EXPECT_EQ(gScoreFilePath, other.u16string());
    EXPECT_EQ(SaveQuestions(), 0);
    EXPECT_EQ(FileBytes(score), bytes);
}

}  // namespace
}  // namespace notarion
