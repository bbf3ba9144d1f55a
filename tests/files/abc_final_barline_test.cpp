// The final barline and an ABC import into a two-voice score that ends with one: a tune that
// stays before it leaves it alone; a tune that runs past it carries it to its own end, on every
// voice's line, and one undo takes all of it back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/abc_reader.h"
#include "files_fixture.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "model/undo.h"

namespace notarion {
namespace {

using Place = std::pair<int, int>;  // column, line

struct FinalCase {
    const char* name;
    int startColumn;  // of the cursor on line 0
    int notes;
    const char* note;  // one note of the tune, repeated
    // Where the final barlines stand after the import; the plain barlines left behind.
    std::vector<Place> finals;
    std::vector<Place> plain;
};

void PrintTo(const FinalCase& c, std::ostream* os) { *os << c.name; }

class AbcFinalBarlineTest : public FilesTest, public ::testing::WithParamInterface<FinalCase> {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        ScoreBuilder().Voices(2).LastLine(1).Notation(kVoiceJianpu).Build();
        for (int line : {0, 1}) {
            Note(gFirstNoteColumn, line, 1);
            Bar(gEndColumn - 1, line, kCodeFinalBarline);
        }
    }
    static std::vector<Place> BarlinesOf(int code) {
        std::vector<Place> at;
        for (int line = 0; line <= ScoreLastLine(); ++line)
            for (int column = gFirstColumn; column < gEndColumn; ++column)
                if (ItemCodeAtSlot(column, line, kSlotBarline) == code) at.emplace_back(column, line);
        return at;
    }
};

TEST_P(AbcFinalBarlineTest, TheFinalBarlineEndsTheMusic) {
    const FinalCase& c = GetParam();
    const Snapshot before = TakeSnapshot(ScoreLastLine());
    std::string tune = "X:1\nL:1/4\nK:C\n";
    for (int i = 0; i < c.notes; ++i) tune += std::string(c.note) + " ";
    EntryCursor cursor{c.startColumn, 0};
    ASSERT_TRUE(ImportAbcText(tune, cursor));
    EXPECT_EQ(BarlinesOf(kCodeFinalBarline), c.finals);
    EXPECT_EQ(BarlinesOf(kCodeBarline), c.plain);
    UndoStep();
    EXPECT_EQ(TakeSnapshot(ScoreLastLine()), before) << "one undo takes the tune and the move back";
}

// Columns 3 to 56 hold notes; a quarter note takes four columns, a sixteenth one. The tunes
// have no bar lines and no M:: they are barred in 4/4, a bar line after each four quarters,
// through the systems where the second voice's line holds no music; in the first system its
// note at column 3 keeps its measure, and the bar lines stand on the tune's line only.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbcFinalBarlineTest,
    ::testing::Values(
        FinalCase{"TuneBeforeTheEndLeavesIt", 4, 4, "C", {{56, 0}, {56, 1}}, {{20, 0}}},
        // Quarters from column 18: nine to column 52 with bar lines at 34 and 51, the tenth on
        // the final barline's column 56 (taken out of the tune's line), ten more on line 2 from
        // column 3, the last bar line, at 45, becoming the final barline.
        FinalCase{"TunePastTheEndCarriesIt", 18, 20, "C", {{45, 2}, {45, 3}},
                  {{34, 0}, {51, 0}, {56, 1}, {11, 2}, {28, 2}, {11, 3}, {28, 3}}},
        // Sixteenths from column 4: 50 to column 56 with three bar lines, 46 more on line 2 with
        // three, the last 5 on line 4, not a whole measure, the final barline after them.
        FinalCase{"TuneFillingItsLastLineCarriesItToTheNextSystem", 4, 106, "C/4", {{8, 4}, {8, 5}},
                  {{20, 0}, {37, 0}, {54, 0}, {56, 1}, {17, 2}, {34, 2}, {51, 2},
                   {17, 3}, {34, 3}, {51, 3}}},
        // A whole note from column 53 would draw its dashes past the row's end: it starts the
        // next system, and the final barline stands on its bar line after the dashes.
        FinalCase{"WholeNoteNearTheRowEndStartsTheNextSystem", 53, 1, "C4", {{19, 2}, {19, 3}},
                  {{56, 0}, {56, 1}}},
        // Half notes from column 42: the second, at 50, and its bar line fit the row, the bar
        // line on the final barline's column 56 closing it; the third starts the next system.
        FinalCase{"HalfNotesBarredAtTheRowEnd", 42, 3, "C2", {{11, 2}, {11, 3}}, {{56, 0}, {56, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace notarion
