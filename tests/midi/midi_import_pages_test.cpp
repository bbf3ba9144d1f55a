// "调入MIDI" as the menu runs it, on played pieces of two, three and four staves, staff and
// numbered: every page of the import holds whole systems as the window lays it out, at 100 % and
// 200 %, and opening the saved import asks for no repair of the line spacing and gives the same
// whole pages.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "layout/layout_params.h"
#include "layout/systems.h"
#include "midi_test_support.h"
#include "model/page_layout.h"
#include "model/voices.h"
#include "support/page_systems.h"
#include "support/played_pieces.h"
#include "texts/global_texts.h"

namespace notarion {
namespace {

using miditest::NotationCase;
using played::PlayedPiece;

// The pages as the score stands laid out at `zoom`.
std::vector<std::string> CutsAtZoom(float zoom, const std::string& where) {
    gZoom = zoom;
    ComputeZoomedLayout();
    BuildShownLineList();
    ComputeLineHeights(0);
    return PagesCuttingSystems(where + " at " + std::to_string(static_cast<int>(zoom * 100)) + " %");
}

class ImportedPagesThroughTheMenu : public miditest::MidiImportWorldTest,
                                    public ::testing::WithParamInterface<std::tuple<PlayedPiece, NotationCase>> {
protected:
    void ExpectWholePages(const std::string& where) {
        const float zoom = gZoom;
        ASSERT_GE(gLastPageIndex, 1) << "a piece of several pages";
        for (const float z : {zoom, 2.0f}) {
            const auto cuts = CutsAtZoom(z, where);
            EXPECT_TRUE(cuts.empty()) << cuts.size() << " pages cut a system, the first: " << cuts.front();
        }
        CutsAtZoom(zoom, where);
    }
    // The boxes shown since `from` that ask for a repair of the line spacing.
    int RepairQuestions(size_t from) const {
        int count = 0;
        for (size_t i = from; i < boxes.boxes.shown.size(); ++i)
            if (boxes.boxes.shown[i].text.find(gMsgIncompleteVoicePages) != std::u16string::npos) ++count;
        return count;
    }
};

TEST_P(ImportedPagesThroughTheMenu, HoldWholeSystemsAndOpenWithoutARepairQuestion) {
    const auto& [piece, notation] = GetParam();
    ASSERT_FALSE(gMsgIncompleteVoicePages.empty());
    StartScore(notation.notation);
    ASSERT_NO_FATAL_FAILURE(Import(played::PlayedPieceFile(piece)));
    ASSERT_EQ(gVoiceCount, static_cast<int32_t>(piece.voices.size()));
    ExpectWholePages("import");
    const size_t before = boxes.boxes.shown.size();
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(RepairQuestions(before), 0) << "opening the saved import";
    ExpectWholePages("reopened");
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, ImportedPagesThroughTheMenu,
    ::testing::Combine(::testing::Values(played::kTwoPianoStaves, played::kFugueWithAPickup, played::kFourStaves),
                       ::testing::Values(NotationCase{"Staff", kVoiceStaff}, NotationCase{"Numbered", kVoiceJianpu})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace notarion
