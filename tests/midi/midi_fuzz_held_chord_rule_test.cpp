// The rule by which the MIDI fuzz target claims that the note before a played chord struck a
// little before a barline, held into it, lasts up to the barline: a table of the strikes near
// that note, each case at 192 ticks a beat (a sixty-fourth is 12 ticks), with what the numbered
// and the staff check claim. Only what the import's rules may leave out is not claimed: a note
// in a numbered chord of more than five tones, a staff tone every name of which another tone of
// its chord may stand on, a note a strike of its voice ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/midi_held_chords.h"

namespace notarion {
namespace {

using fuzz::NearStrike;

struct HeldChordCase {
    const char* name;
    int key;  // the note before
    std::vector<NearStrike> strikes;
    bool onCoarserPoint;
    bool numbered, staff;  // claimed whole
};

TEST(MidiFuzzHeldChordRule, ClaimsTheNoteBeforeWholeWhereTheImportKeepsIt) {
    constexpr int64_t kDivision = 192;
    const std::vector<HeldChordCase> cases = {
        {"a single note", 79, {}, true, true, true},
        {"strikes further than a sixty-fourth", 79, {{60, -13}, {64, -24}, {67, 13}}, true, true, true},
        // The played file of the two bytes A6 2D: a chord of seven tones struck a sixty-fourth
        // late onto the note before's point, one chord of eight tones.
        {"seven tones a sixty-fourth before an even point", 79,
         {{49, -12}, {53, -12}, {56, -12}, {36, -12}, {39, -12}, {46, -12}, {43, -12}}, true, false, true},
        {"seven tones a sixty-fourth before an odd point", 79,
         {{49, -12}, {53, -12}, {56, -12}, {36, -12}, {39, -12}, {46, -12}, {43, -12}}, false, true, true},
        {"four tones a sixty-fourth before", 79, {{49, -12}, {53, -12}, {56, -12}, {36, -12}}, true, true, true},
        {"five tones less than a sixty-fourth before", 53, {{38, -1}, {35, -1}, {32, -1}, {28, -1}, {42, -2}}, false, false, true},
        {"the same key struck with it", 49, {{49, -3}, {44, -2}}, true, true, true},
        {"a key a semitone above, G and G sharp", 67, {{68, -3}, {75, -3}, {72, -3}}, true, true, false},
        {"a key a semitone above, C sharp and D, with D flat free", 61, {{62, -3}}, true, true, true},
        {"C sharp between C and D", 61, {{60, -3}, {62, -3}}, true, true, false},
        {"a key a whole tone away", 67, {{69, -3}}, true, true, true},
        {"a strike after it", 67, {{72, 5}}, true, false, false},
    };
    for (const HeldChordCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fuzz::NoteBeforeNeighbours near = fuzz::NeighboursOfNoteBefore(c.strikes, kDivision, c.onCoarserPoint);
        EXPECT_EQ(fuzz::NoteBeforeKeptWhole(c.key, near, false), c.numbered);
        EXPECT_EQ(fuzz::NoteBeforeKeptWhole(c.key, near, true), c.staff);
    }
}

}  // namespace
}  // namespace notarion
