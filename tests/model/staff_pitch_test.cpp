/*
 * Checks the conversion between staff positions and MIDI keys in both directions, first against
 * fixed values and then as a round trip. Positions count scale steps downward, so a larger number
 * is a lower note. The clef fixes which note a position names, and the key signature or a written
 * accidental then shifts it. The global gOctaveShift also enters the result, so the expected keys
 * hold only while it is 0.
 */
#include "model/staff_pitch.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

#include "model/voice_playback.h"

namespace notarion {
namespace {

TEST(StaffPitch, KeyOfAPosition) {
    // In clef 0 position 23 is B, key 71; four steps down, A G F E, position 27 is E, key 64. A
    // written accidental replaces the signature's: with one sharp, position 26 is F sharp, 66, and
    // a natural brings it back to 65.
    struct Case {
        int32_t clef, keySignature, position, accidental;
        std::optional<int32_t> key;
    } cases[] = {
        {0, 0, 23, kAccidentalNone, 71},  {0, 0, 19, kAccidentalNone, 77},
        {0, 0, 27, kAccidentalNone, 64},  {0, 0, 29, kAccidentalNone, 60},
        {0, 0, -3, kAccidentalNone, 115}, {0, 0, 44, kAccidentalNone, 35},
        {2, 0, 23, kAccidentalNone, 50},  {1, 0, 23, kAccidentalNone, 60},
        {4, 0, 23, kAccidentalNone, 64},  {5, 0, 23, kAccidentalNone, 57},
        {9, 0, 23, kAccidentalNone, 69},  // an unknown clef reads one position lower
        {0, 1, 26, kAccidentalNone, 66},  {0, 1, 26, kAccidentalNatural, 65},
        {0, 1, 19, kAccidentalNone, 78},  {0, 1, 33, kAccidentalNone, 54},  // F# in every octave
        {0, 0, 29, kAccidentalSharp, 61}, {0, 0, 29, kAccidentalFlat, 59},
        {0, 0, 29, kAccidentalDoubleSharp, 62}, {0, 0, 29, kAccidentalDoubleFlat, 58},
        {0, 0, 29, 7, std::nullopt},      // no such accidental
        {0, -1, 23, kAccidentalNone, 70}, {0, -1, 23, kAccidentalNatural, 71},
        {0, 9, 20, kAccidentalNone, 77},  // E sharp: more than seven sharps count as seven
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StaffPositionToMidiKey(c.clef, c.keySignature, c.position, c.accidental), c.key)
            << "clef " << c.clef << " key " << c.keySignature << " position " << c.position
            << " accidental " << c.accidental;
    }
    // One octave down is 12 keys: 71 - 12 = 59. The shift is global, so it must go back to 0 or
    // the later tests would read it.
    gOctaveShift = -1;  // the voice settings' octave
    EXPECT_EQ(StaffPositionToMidiKey(0, 0, 23, kAccidentalNone), 59);
    gOctaveShift = 0;
}

TEST(StaffPitch, KeySignaturesMarkTheirPositionsInEveryOctave) {
    // Seven sharps sharpen F C G D A E B; six flats flatten B E A D G C and leave F.
    for (int32_t p : {19, 22, 18, 21, 24, 20, 23, 26, 12, 33}) {
        // The two calls differ only in the signature, so the difference is the signature's effect
        // alone, whatever key the position has.
        EXPECT_EQ(*StaffPositionToMidiKey(0, 7, p, 0) - *StaffPositionToMidiKey(0, 0, p, 0), 1) << p;
    }
    for (int32_t p : {23, 20, 24, 21, 25, 22, 16, 30}) {
        EXPECT_EQ(*StaffPositionToMidiKey(0, -6, p, 0) - *StaffPositionToMidiKey(0, 0, p, 0), -1) << p;
    }
    for (int32_t p : {26, 19, 33}) EXPECT_EQ(StaffPositionToMidiKey(0, -6, p, 0), StaffPositionToMidiKey(0, 0, p, 0));
}

TEST(StaffPitch, PositionOfAKey) {
    struct Case {
        int32_t clef, keySignature, key, position, accidental;
    } cases[] = {
        {0, 0, 61, 29, kAccidentalSharp},  {0, 0, 60, 29, kAccidentalNone},
        {0, -1, 71, 23, kAccidentalNatural}, {0, -1, 70, 23, kAccidentalNone},
        {2, 0, 60, 17, kAccidentalNone},   {0, 0, 115, -3, kAccidentalNone},  // the top position
        {0, 0, 113, -2, kAccidentalNone},  // positions -3 and -2 are written where they are
        {0, 0, 112, -1, kAccidentalNone},
    };
    for (const Case& c : cases) {
        // 99 is no accidental, so the check also shows that kAccidentalNone is really written and
        // not just left over.
        int32_t accidental = 99;
        EXPECT_EQ(MidiKeyToStaffPosition(c.clef, c.keySignature, c.key, accidental), c.position) << c.key;
        EXPECT_EQ(accidental, c.accidental) << c.key;
    }
}

TEST(StaffPitch, KeysNoPositionWritesLeaveTheAccidental) {
    for (int32_t key : {20, 127, 128, 129, -5}) {
        int32_t accidental = 99;
        EXPECT_EQ(MidiKeyToStaffPosition(0, 0, key, accidental), kNoStaffPosition) << key;
        EXPECT_EQ(accidental, 99) << key;
    }
    // Key 0 has no position either, but here the accidental is overwritten. Only the returned
    // position tells whether a key could be written.
    int32_t accidental = 99;
    EXPECT_EQ(MidiKeyToStaffPosition(0, 0, 0, accidental), kNoStaffPosition);
    EXPECT_EQ(accidental, kAccidentalNone);
}

TEST(StaffPitch, EveryWrittenPositionReadsBackToItsKey) {
    for (int32_t clef : {0, 1, 2, 4, 5}) {
        for (int32_t keySignature = -7; keySignature <= 7; ++keySignature) {
            for (int32_t p = -1; p <= 44; ++p) {
                const int32_t key = *StaffPositionToMidiKey(clef, keySignature, p, kAccidentalNone);
                int32_t accidental = 99;
                const int32_t back = MidiKeyToStaffPosition(clef, keySignature, key, accidental);
                ASSERT_NE(back, kNoStaffPosition);
                // The key is compared, not the position, because one key can have two spellings:
                // with seven sharps in clef 0, position 23 reads as B sharp, 72, which is also C
                // natural at position 22.
                EXPECT_EQ(StaffPositionToMidiKey(clef, keySignature, back, accidental), key)
                    << "clef " << clef << " key signature " << keySignature << " position " << p;
            }
        }
    }
}

TEST(StaffPitch, ConversionsOnTwoThreadsGiveTheirOwnResults) {
    // Different clefs and signatures keep the results apart: B, 71, sharpened is 72, and D, 50,
    // flattened is 49. State shared between the conversions could show up as a wrong entry in
    // either list.
    std::vector<int32_t> a(2000), b(2000);
    std::thread t1([&] {
        for (size_t i = 0; i < a.size(); ++i) a[i] = *StaffPositionToMidiKey(0, 7, 23, 0);
    });
    std::thread t2([&] {
        for (size_t i = 0; i < b.size(); ++i) b[i] = *StaffPositionToMidiKey(2, -7, 23, 0);
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a, std::vector<int32_t>(2000, 72));
    EXPECT_EQ(b, std::vector<int32_t>(2000, 49));
}

}  // namespace
}  // namespace notarion
