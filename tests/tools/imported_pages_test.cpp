// Played pieces of real size imported by "调入MIDI" (two, three and four staves, staff and
// numbered, and a four-staff piece of many pages), saved with the heading the import gives them,
// and opened as the open command does: opening asks for no repair of the line spacing, and every
// page on the screen at 100 % and 200 % and every printed page holds whole systems.
#include <gtest/gtest.h>

#include <QString>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "../support/page_systems.h"
#include "../support/played_pieces.h"
#include "drawn_scores.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "ink_boxes.h"
#include "layout/page_coords.h"
#include "midi/midi_import.h"
#include "model/line_tables.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "pages.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion::imported_pages {
namespace {

namespace fs = std::filesystem;

struct ImportCase {
    played::PlayedPiece piece;
    int notation;
    const char* notationName;
};
void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.piece.name << c.notationName; }

// The four-staff piece played eight times over: many pages of four-staff systems.
played::PlayedPiece FourStavesEightTimes() {
    played::PlayedPiece piece = played::kFourStaves;
    piece.name = "FourStavesEightTimes";
    piece.measures *= 8;
    return piece;
}

class ImportedPages : public ::testing::TestWithParam<ImportCase> {
protected:
    void SetUp() override {
        out = WrittenFilesFolder("imported_pages");
    }
    // Imports the piece into a one-voice score of the notation and saves it, titled as the
    // import titles it, into `score`; the count of systems.
    int32_t ImportAndSave(const ImportCase& c, const fs::path& score) {
        const fs::path midi = out / (std::string(c.piece.name) + ".mid");
        {
            std::ofstream file(midi, std::ios::binary);
            file << played::PlayedPieceFile(c.piece);
        }
        gLanguage = 0;
        ResetDocument();
        gVoiceCount = 1;
        gVoiceInfo[0] = VoiceInfo{static_cast<int16_t>(c.notation), static_cast<int16_t>(c.notation == kVoiceStaff ? 5 : 0)};
        {
            ScopedMessageBoxes boxes;
            EXPECT_TRUE(ImportMidiFile(U16(midi)));
        }
        EXPECT_EQ(static_cast<size_t>(gVoiceCount), c.piece.voices.size());
        // The heading an import gets: its file's name as the title.
        gScoreTitle = U16(fs::path(c.piece.name));
        gScoreHeaderFlag = 1;
        ScopedMessageBoxes boxes;
        EXPECT_TRUE(WriteScoreFile(U16(score), 0, ScoreLastLine(), false));
        return ScoreLastLine() / gVoiceCount + 1;
    }
    fs::path out;
};

TEST_P(ImportedPages, EveryPageOnScreenAndInPrintHoldsWholeSystems) {
    const ImportCase& c = GetParam();
    const fs::path score = out / (std::string(c.piece.name) + c.notationName + (c.notation == kVoiceStaff ? ".mus" : ".mjp"));
    const int32_t systems = ImportAndSave(c, score);
    ASSERT_GE(systems, 8);
    const int32_t voices = static_cast<int32_t>(c.piece.voices.size());

    for (const float zoom : {1.0f, 2.0f}) {
        const std::string where = "screen " + std::to_string(static_cast<int>(zoom * 100)) + " %";
        std::vector<std::string> cuts;
        int32_t pages = 0;
        const PagesResult shown = DrawScorePages(
            score.string(), zoom, [](int width, int height) { return std::make_unique<QtImageDevice>(width, height, 15); },
            [&](int page, QtImageDevice&) {
                if (page == 1) cuts = PagesCuttingSystems(where);
                pages = gLastPageIndex + 1;
                return true;
            });
        ASSERT_EQ(shown.exitCode, 0) << shown.message;
        EXPECT_GE(pages, 2) << "a score of several pages";
        // Opening the score asked nothing about pages that do not hold whole voices.
        EXPECT_EQ(QString::fromStdString(shown.message).toStdU16String().find(gMsgIncompleteVoicePages),
                  std::u16string::npos)
            << where << ": " << shown.message;
        EXPECT_TRUE(cuts.empty()) << cuts.size() << " pages cut a system, the first: " << cuts.front();
    }

    // Every printed page: the rows drawn on it, and the pages each system is drawn on.
    std::map<int32_t, std::set<int>> pagesOfSystem;
    const PagesResult printed = DrawScorePrintPages(
        score.string(), kPrinterTwipsPerPixel,
        [](int width, int height) {
            auto page = std::make_unique<InkBoxDevice>(width, height, kPrinterTwipsPerPixel);
            page->standsForPrinter = true;
            return page;
        },
        [&](int page, QtImageDevice& picture) {
            for (const InkMark& m : dynamic_cast<InkBoxDevice&>(picture).marks)
                if (m.row >= 0) pagesOfSystem[gShownLineToLine[m.row] / voices].insert(page);
            return true;
        });
    ASSERT_EQ(printed.exitCode, 0) << printed.message;
    EXPECT_EQ(static_cast<int32_t>(pagesOfSystem.size()), systems) << "every system printed";
    int split = 0;
    for (const auto& [system, pages] : pagesOfSystem) {
        if (pages.size() == 1) continue;
        ++split;
        ADD_FAILURE() << "printed system " << system + 1 << " stands on pages " << *pages.begin() << " and "
                      << *pages.rbegin();
    }
    EXPECT_EQ(split, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ImportedPages,
    ::testing::Values(ImportCase{played::kTwoPianoStaves, kVoiceStaff, "Staff"},
                      ImportCase{played::kTwoPianoStaves, kVoiceJianpu, "Numbered"},
                      ImportCase{played::kFugueWithAPickup, kVoiceStaff, "Staff"},
                      ImportCase{played::kFugueWithAPickup, kVoiceJianpu, "Numbered"},
                      ImportCase{played::kFourStaves, kVoiceStaff, "Staff"},
                      ImportCase{played::kFourStaves, kVoiceJianpu, "Numbered"},
                      ImportCase{FourStavesEightTimes(), kVoiceStaff, "Staff"}),
    [](const auto& info) { return std::string(info.param.piece.name) + info.param.notationName; });

}  // namespace
}  // namespace notarion::imported_pages
