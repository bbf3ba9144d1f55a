// "调入MIDI" into a staff score on the real main window: the imported score's title heading,
// measured once the window draws it, lowers the first page's rows where the first row's high
// notes reach under it. The first page's last system then still ends at least a quarter of the
// line spacing above the page's foot (its lowest ink as well as its staff), the room that keeps
// the page whole at another zoom and in print, and no page cuts a system. The played pieces are
// three voices of runs whose first page ends close to its foot once lowered; the staff score
// before the import is tests/files/row_end_barlines/staff.mjp.
#include <QApplication>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/midi_file_services.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/voices.h"
#include "score_folder_fixture.h"
#include "support/page_systems.h"
#include "support/played_pieces.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

class ImportHeadingPagesWindowTest : public ScoreFolderWindowTest {
protected:
    ImportHeadingPagesWindowTest() : ScoreFolderWindowTest("import_heading_pages") {}
    void SetUp() override {
        ScoreFolderWindowTest::SetUp();
        InstallMidiFileServices();
        InstallMidiFileWindows();
        boxes.boxes.defaultAnswer = kAnswerNo;
    }
};

// How far (twips at the window's zoom) the first page's last system stands clear of the page's
// foot: by each line's staff foot (slot 29) and, on rows lowered under the heading, by its ink.
double FirstPageFootRoom() {
    const int32_t keptPage = gCurrentPage, keptFirst = gPageFirstLine;
    gCurrentPage = 0;
    gPageFirstLine = 0;
    const int32_t last = gPageTable[0].lastLine;
    int32_t start = last;
    while (start > 0 && gShownLineToLine[start - 1] / gVoiceCount == gShownLineToLine[last] / gVoiceCount) --start;
    double foot = -1e18;
    for (int32_t i = start; i <= last; ++i) {
        foot = std::max(foot, static_cast<double>(LineSlotToY(1, 29, i)));
        if (HeadingDrop() > 0 || ShownRowHasTallInk(i)) foot = std::max(foot, ShownInkBottom(i));
    }
    gCurrentPage = keptPage;
    gPageFirstLine = keptFirst;
    return static_cast<double>(gZoomedPaperHeight) - gZoomedMarginBottom - foot;
}

TEST_F(ImportHeadingPagesWindowTest, FirstPageUnderTheTitleKeepsItsRoomAtTheFoot) {
    const fs::path before = folder / "staff.mjp";
    fs::copy_file(fs::path(NOTARION_TEST_DIR) / ".." / "files" / "row_end_barlines" / "staff.mjp", before);
    // Seeds of the three-voice piece whose first row reaches under the title.
    for (const uint32_t seed : {3u, 6u, 9u, 17u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        MenuOpen(before);
        ASSERT_TRUE(IsStaffVoiceRow(0)) << "the score before the import is a staff score";
        played::PlayedPiece piece = played::kThreeVoicesOfRunsInThreeFour;
        piece.seed = seed;
        const fs::path midi = folder / ("runs_" + std::to_string(seed) + ".mid");
        std::ofstream(midi, std::ios::binary) << played::PlayedPieceFile(piece);
        MenuImportMidi(dialogs, midi);
        ASSERT_EQ(gVoiceCount, 3);
        ASSERT_GE(gLastPageIndex, 1) << "a piece of several pages";
        EXPECT_GT(HeadingDrop(), 0) << "the title lowers the first row";
        EXPECT_GE(FirstPageFootRoom(), gZoomedLineSpacing / 4.0) << "the first page's last system by its foot";
        const auto cuts = PagesCuttingSystems("import");
        EXPECT_TRUE(cuts.empty()) << cuts.size() << " pages cut a system, the first: " << cuts.front();
    }
}

}  // namespace
}  // namespace notarion
