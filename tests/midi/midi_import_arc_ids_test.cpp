// A played file long enough to use up the score's 9,999 arc ids imports into a staff score
// without a message for each tie: the ties after the last id (and the other ties of the chord
// the last id was found for) are left out, their notes struck again, and the import's report
// counts them in one line; an import whose ids suffice reports
// nothing about ties. The numbered import of the same file, which writes ties without ids, gives
// the count of ties the file asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "base/text.h"
#include "midi/midi_converter.h"
#include "midi/midi_file_reader.h"
#include "midi_test_support.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "support/performed_midi.h"
#include "texts/midi_file_texts.h"

namespace notarion {
namespace {

class MidiImportArcIdsTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        InstallMidiFileServices();
    }

    // Imports the played file of 4 voices and `measures` measures into a new one-voice score of
    // the notation, as the import converts it.
    MidiConversion Import(int measures, int notation) {
        ScoreBuilder().Voices(1).LastLine(1).Notation(notation).Build();
        ResetCellDataPool(34);
        gScoreModified = 0;
        const MidiReadResult read = ParseMidiBytes(performed::PerformedMidiFile(4, measures));
        EXPECT_TRUE(read.data.has_value());
        if (!read.data) return {};
        MidiConversion done = ConvertMidiToScore(*read.data, {});
        EXPECT_TRUE(done.ok);
        EXPECT_TRUE(boxes.boxes.shown.empty()) << "no message while the import runs";
        return done;
    }

    // The staff tie markers of the score: per id, its heads and its tails; and the markers
    // without an id.
    struct StaffTies {
        std::map<int32_t, int> heads, tails;
        int withoutId = 0;
    };
    static StaffTies TiesOfStaff() {
        StaffTies ties;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
                for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                    const ScoreItem* item = CellItem(column, line, n);
                    if (item == nullptr || item->text.empty()) continue;
                    ArcMarkerFields head, tail;
                    if (ParseArcMarker(item->text.str(), kTieHeadKind, head)) {
                        ++ties.heads[head.id];
                        if (head.id == 0) ++ties.withoutId;
                    }
                    if (ParseArcMarker(item->text.str(), kTieTailKind, tail)) {
                        ++ties.tails[tail.id];
                        if (tail.id == 0) ++ties.withoutId;
                    }
                }
        return ties;
    }
    static int HeadCount(const StaffTies& ties) {
        int count = 0;
        for (const auto& [id, heads] : ties.heads) count += heads;
        return count;
    }
    // The tie heads of the numbered notes of the score.
    static int NumberedTieHeads() {
        int count = 0;
        for (int32_t line = 0; line <= ScoreLastLine(); ++line)
            for (int32_t column = gFirstColumn; column <= gEndColumn; ++column)
                for (int32_t n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n) {
                    const ScoreItem* item = CellItem(column, line, n);
                    if (item != nullptr && item->code == kCodeJianpuNote &&
                        JianpuArcMarkNames(item->text.str(), u"延音头") == 1)
                        ++count;
                }
        return count;
    }
    // The report's lines about ties left out.
    static std::vector<std::u16string> TieLines(const MidiConversion& done) {
        const std::u16string prefix = MidiFileText(MidiText::TiesNotWritten).substr(0, 6);
        std::vector<std::u16string> lines;
        for (const auto& line : done.report)
            if (line.starts_with(prefix)) lines.push_back(line);
        return lines;
    }
    // Every written tie whole: each id on one head and one tail, none without an id.
    static void ExpectWholeTies(const StaffTies& ties) {
        EXPECT_EQ(ties.withoutId, 0);
        for (const auto& [id, heads] : ties.heads) {
            EXPECT_EQ(heads, 1) << "tie " << id;
            EXPECT_EQ(ties.tails.count(id) ? ties.tails.at(id) : 0, 1) << "tie " << id;
        }
        EXPECT_EQ(ties.heads.size(), ties.tails.size());
    }
};

TEST_F(MidiImportArcIdsTest, TiesPastTheLastArcIdAreStruckAgainAndCountedInOneLine) {
    for (const int measures : {1500, 3000}) {
        SCOPED_TRACE(measures);
        const MidiConversion numbered = Import(measures, kVoiceJianpu);
        const int asked = NumberedTieHeads();
        EXPECT_TRUE(TieLines(numbered).empty()) << "numbered ties take no ids";
        ASSERT_GT(asked, kMaxArcId) << "the file asks for more ties than there are ids";

        const MidiConversion staff = Import(measures, kVoiceStaff);
        const StaffTies ties = TiesOfStaff();
        ExpectWholeTies(ties);
        // Every id is used, but for those of the chord they ran out in (of three tones at
        // most): a chord's ties are written all or none.
        EXPECT_LE(HeadCount(ties), kMaxArcId);
        EXPECT_GE(HeadCount(ties), kMaxArcId - 2) << "every id is used";
        EXPECT_EQ(gArcIdCounter, kMaxArcId);
        // The ties left out are those the numbered import writes and the staff import could not.
        const std::vector<std::u16string> lines = TieLines(staff);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], MidiFileText(MidiText::TiesNotWritten, FromUtf8(std::to_string(asked - HeadCount(ties)))));
    }
}

TEST_F(MidiImportArcIdsTest, AnImportWhoseIdsSufficeReportsNothingAboutTies) {
    Import(300, kVoiceJianpu);
    const int asked = NumberedTieHeads();
    ASSERT_GT(asked, 1000);
    ASSERT_LT(asked, kMaxArcId);
    const MidiConversion staff = Import(300, kVoiceStaff);
    const StaffTies ties = TiesOfStaff();
    ExpectWholeTies(ties);
    EXPECT_EQ(HeadCount(ties), asked);
    EXPECT_TRUE(TieLines(staff).empty());
}

}  // namespace
}  // namespace notarion
