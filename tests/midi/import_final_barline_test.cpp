// An imported piece closes with the final barline after its last measure, in every voice, whether
// that measure is whole or short, in staff and numbered scores of one to four voices; the score
// plays the file's notes, and does so again after a save and reopen.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "midi_test_support.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/voices.h"

namespace notarion {
namespace {

using miditest::NotesOfBytes;
using miditest::Text;

constexpr int kQuarter = 96;  // ticks a quarter of the files built here

struct EndCase {
    int voices;
    int lastQuarters;  // quarters of the last (fourth) measure: 4 a whole one
    miditest::NotationCase notation;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.voices << "Voices_LastMeasure" << c.lastQuarters << "Quarters_" << c.notation.name;
}

// Four measures of 4/4 in each voice: quarters, halves, eighths and a dotted half with a quarter
// by turns; the last measure holds `lastQuarters` quarters of it, the rest of the piece is silent.
std::string PieceFile(int voices, int lastQuarters) {
    std::string file = miditest::Header(1, voices, kQuarter);
    for (int v = 0; v < voices; ++v) {
        std::vector<std::pair<int, int>> notes;
        const int key = 72 - 7 * v;
        const std::vector<std::vector<int>> rhythms = {{2, 2, 2, 2}, {4, 4}, {1, 1, 1, 1, 2, 2, 2}, {6, 2}};
        for (int m = 0; m < 4; ++m) {
            int left = (m == 3 ? lastQuarters : 4) * 2;  // eighths left in the measure
            for (int eighths : rhythms[static_cast<size_t>((m + v) % 4)]) {
                if (left == 0) break;
                const int length = std::min(eighths, left);
                notes.emplace_back(key + (m * 3 + static_cast<int>(notes.size())) % 5, length * kQuarter / 2);
                left -= length;
            }
        }
        file += miditest::Line(notes, v);
    }
    return file;
}

class ImportFinalBarline : public miditest::MidiImportWorldTest, public ::testing::WithParamInterface<EndCase> {
protected:
    // Each voice's last barline is the final barline, nothing but empty cells after it in its
    // rows, and no other final barline in the voice.
    static void ExpectEveryVoiceClosedByTheFinalBarline() {
        for (int32_t v = 0; v < gVoiceCount; ++v) {
            SCOPED_TRACE("voice " + std::to_string(v + 1));
            int last = 0, finals = 0;  // the code of the voice's last barline
            bool noteAfter = false;
            for (int32_t line = v; line <= ScoreLastLine(); line += gVoiceCount)
                for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
                    if (!CellInGrid(column, line)) continue;
                    if (const int code = ItemCodeAtSlot(column, line, kSlotBarline); IsBarlineCode(code)) {
                        last = code;
                        finals += code == kCodeFinalBarline ? 1 : 0;
                        noteAfter = false;
                    } else if (CellHasNote(column, line)) {
                        noteAfter = true;
                    }
                }
            EXPECT_EQ(last, kCodeFinalBarline);
            EXPECT_EQ(finals, 1);
            EXPECT_FALSE(noteAfter) << "a note after the voice's last barline";
        }
    }
};

TEST_P(ImportFinalBarline, EveryVoiceEndsWithTheFinalBarlineAndPlaysTheFile) {
    const EndCase& c = GetParam();
    StartScore(c.notation.notation);
    const std::string file = PieceFile(c.voices, c.lastQuarters);
    ASSERT_NO_FATAL_FAILURE(Import(file));
    ASSERT_EQ(gVoiceCount, c.voices);
    ASSERT_EQ(IsStaffVoiceRow(0), c.notation.notation == kVoiceStaff);
    const std::string expected = Text(NotesOfBytes(file));
    EXPECT_EQ(Text(NotesOfBytes(Export())), expected) << "the import";
    ExpectEveryVoiceClosedByTheFinalBarline();
    ASSERT_NO_FATAL_FAILURE(SaveAndReopen());
    EXPECT_EQ(Text(NotesOfBytes(Export())), expected) << "after save and reopen";
    ExpectEveryVoiceClosedByTheFinalBarline();
}

std::vector<EndCase> EndCases() {
    std::vector<EndCase> cases;
    for (const miditest::NotationCase notation :
         {miditest::NotationCase{"Numbered", kVoiceJianpu}, miditest::NotationCase{"Staff", kVoiceStaff}})
        for (int voices = 1; voices <= 4; ++voices)
            for (int last : {1, 3, 4}) cases.push_back({voices, last, notation});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Pieces, ImportFinalBarline, ::testing::ValuesIn(EndCases()),
                         [](const auto& info) {
                             std::ostringstream name;
                             PrintTo(info.param, &name);
                             return name.str();
                         });

}  // namespace
}  // namespace notarion
