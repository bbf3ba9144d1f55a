// Played pieces of real size imported by "调入MIDI" into staff scores and printed (two piano
// staves in 2/4, four staves in 2/4, a fugue of three voices in 4/4 with a pickup): every system
// but the score's last ends with its barline at the right end of its staves, within a column, and
// every line of a system has its last barline there. Read from the ink of the printed pages.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../support/played_pieces.h"
#include "drawn_scores.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "ink_boxes.h"
#include "layout/page_coords.h"
#include "midi/midi_import.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/voices.h"
#include "pages.h"
#include "platform/msgbox.h"
#include "texts/language.h"

namespace notarion::imported_rows_print {
namespace {

namespace fs = std::filesystem;

// A staff row of a printed page: where its staff lines run, and the right end of the rightmost
// vertical stroke within its height (a barline).
struct PrintedRow {
    double top = 1e9, bottom = -1e9, left = 1e9, right = -1e9;
    double lastStroke = -1e9;
};

class ImportedRowsPrint : public ::testing::TestWithParam<played::PlayedPiece> {
protected:
    void SetUp() override {
        out = WrittenFilesFolder("imported_rows_print");
    }
    fs::path out;
};

TEST_P(ImportedRowsPrint, EverySystemButTheLastEndsWithItsBarlineAtTheStaffsEnd) {
    const played::PlayedPiece& piece = GetParam();
    const fs::path midi = out / (std::string(piece.name) + ".mid");
    {
        std::ofstream file(midi, std::ios::binary);
        file << played::PlayedPieceFile(piece);
    }
    gLanguage = 0;
    ResetDocument();
    gVoiceCount = 1;
    gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
    {
        ScopedMessageBoxes boxes;
        ASSERT_TRUE(ImportMidiFile(U16(midi)));
    }
    const auto voices = static_cast<size_t>(gVoiceCount);
    ASSERT_EQ(voices, piece.voices.size());
    const int32_t systems = static_cast<int32_t>(gSettingsFloats[kSettingLastLine]) / gVoiceCount + 1;
    ASSERT_GE(systems, 8);
    const fs::path score = out / (std::string(piece.name) + ".mus");
    {
        ScopedMessageBoxes boxes;
        ASSERT_TRUE(WriteScoreFile(U16(score), 0, static_cast<int32_t>(gSettingsFloats[kSettingLastLine]), false));
    }

    // Every staff row of every page, in the order printed.
    std::vector<PrintedRow> rows;
    double column = 0;  // a column's width on the printed page
    const PagesResult printed = DrawScorePrintPages(
        score.string(), kPrinterTwipsPerPixel,
        [](int width, int height) {
            auto page = std::make_unique<InkBoxDevice>(width, height, kPrinterTwipsPerPixel);
            page->standsForPrinter = true;
            return page;
        },
        [&](int, QtImageDevice& picture) {
            const auto& marks = dynamic_cast<InkBoxDevice&>(picture).marks;
            std::map<int, PrintedRow> page;
            for (const InkMark& m : marks) {
                if (m.kind != MarkKind::kStaffLine || m.row < 0) continue;
                PrintedRow& row = page[m.row];
                row.top = std::min(row.top, m.box.top());
                row.bottom = std::max(row.bottom, m.box.bottom());
                row.left = std::min(row.left, m.box.left());
                row.right = std::max(row.right, m.box.right());
            }
            for (auto& [index, row] : page)
                for (const InkMark& m : marks)
                    if (m.kind == MarkKind::kVLine && m.box.top() <= row.bottom && m.box.bottom() >= row.top &&
                        m.box.right() <= row.right + 2 * PixelScaleOf(picture))
                        row.lastStroke = std::max(row.lastStroke, m.box.right());
            for (const auto& [index, row] : page) rows.push_back(row);
            column = (ColumnToXReal(gEndColumn - 1, 0) - ColumnToXReal(gEndColumn - 2, 0)) / kPrinterTwipsPerPixel;
            return true;
        });
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
    ASSERT_EQ(rows.size(), static_cast<size_t>(systems) * voices) << "every line printed as a staff";
    ASSERT_GT(column, 0);
    int early = 0;
    for (size_t i = 0; i + voices < rows.size(); ++i) {
        const PrintedRow& row = rows[i];
        const double spare = (row.right - row.lastStroke) / column;
        if (spare > 1.0) {
            ++early;
            ADD_FAILURE() << piece.name << " system " << i / voices + 1 << " line " << i % voices + 1 << " ends "
                          << spare << " columns before the staff's end";
        }
    }
    EXPECT_EQ(early, 0);
}

INSTANTIATE_TEST_SUITE_P(Pieces, ImportedRowsPrint,
                         ::testing::Values(played::kTwoPianoStaves, played::kFourStaves, played::kFugueWithAPickup),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion::imported_rows_print
