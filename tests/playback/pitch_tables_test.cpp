#include "playback/pitch_tables.h"

#include <gtest/gtest.h>

#include "model/score_store.h"
#include "model/staff_pitch.h"
#include "model/voices.h"
#include "model/voice_playback.h"
#include "playback_fixture.h"

namespace notarion {
namespace {

class JianpuKeyTest : public PlaybackTest {};

struct DegreeCase {
    int32_t degree, octaveCode, octaveOffset, keyOffset, ottava, key;
};

TEST_F(JianpuKeyTest, DegreesOctaveDotsAndKeysGiveTheirMidiKeys) {
    const DegreeCase cases[] = {
        {1, 0, 0, 0, 0, 60},     // 1 in 1=C
        {64, 11, 0, 0, 0, 83},   // 7 one dot above
        {4, 9, 0, 0, 0, 52},     // 3 one dot below
        {1, 0, 0, 2, 0, 62},     // 1 in 1=D
        {2, 10, 0, 0, 0, 62},    // code 10: no dots
        {8, 14, 0, 0, 0, 65},    // code 14 adds nothing
        {16, 12, 1, 0, 0, 103},  // two dots above, one octave up
        {32, 13, 0, 0, 0, 105},
        {1, 8, 0, 0, 0, 36},
        {1, 7, 0, 0, 0, 24},
        {128, 0, 0, 5, 0, 64},   // a rest: 59 + offsets
        {3, 0, 0, 0, 0, 59},     // no degree flag: 59 + offsets
        {1, 0, 0, 0, 1, 72},     // one-note octave up
        {1, 7, -3, 0, -1, 0},    // a negative sum gives 0
    };
    gVoiceInfo[0].notationType = kVoiceJianpu;
    for (const auto& c : cases) {
        gOttavaShift = c.ottava;
        EXPECT_EQ(JianpuDegreeToMidiKey(c.degree, c.octaveCode, c.octaveOffset, 0, c.keyOffset), c.key)
            << "degree " << c.degree << " code " << c.octaveCode;
    }
    gOttavaShift = 0;
}

TEST_F(JianpuKeyTest, DrumVoicesMapDegreesToPercussionKeys) {
    gVoiceInfo[0].notationType = kVoiceJianpuDrum;
    EXPECT_EQ(JianpuDegreeToMidiKey(1, 0, 0, 0, 7), 60);  // key offset not added
    gVoiceInfo[0].notationType = kVoiceJianpuRhythm;
    gVoiceProgram[0] = 38;
    for (int32_t degree : {1, 2, 64, 128}) EXPECT_EQ(JianpuDegreeToMidiKey(degree, 11, 0, 0, 2), 38);
    gVoiceInfo[0].notationType = kVoiceJianpuOldDrum;
    EXPECT_EQ(JianpuDegreeToMidiKey(1, 0, 0, 0, 0), 38);  // degree 1 sounds the voice's key
    EXPECT_EQ(JianpuDegreeToMidiKey(4, 0, 0, 0, 0), 42);
}

TEST_F(JianpuKeyTest, TheVoiceComesFromTheLine) {
    MakeScore(2, 3);
    gVoiceInfo[0].notationType = kVoiceJianpu;
    gVoiceInfo[1].notationType = kVoiceJianpuRhythm;
    gVoiceProgram[1] = 42;
    EXPECT_EQ(JianpuDegreeToMidiKey(1, 0, 0, 2, 0), 60);  // line 2: voice 0
    EXPECT_EQ(JianpuDegreeToMidiKey(1, 0, 0, 3, 0), 42);  // line 3: voice 1
}

struct StaffCase {
    int32_t clef, keySignature, position, accidental, key;
};

TEST_F(PlaybackTest, StaffPositionsGiveTheirKeysForEveryClef) {
    const StaffCase cases[] = {
        {0, 0, 23, 0, 71}, {0, 0, 19, 0, 77}, {0, 0, 27, 0, 64},  {0, 0, 29, 0, 60},
        {0, 0, -3, 0, 115}, {0, 0, 44, 0, 35}, {2, 0, 23, 0, 50},  {1, 0, 23, 0, 60},
        {4, 0, 23, 0, 64},  {5, 0, 23, 0, 57}, {9, 0, 23, 0, 69},  // unknown clef: reference 9
        {0, 1, 26, 0, 66},  {0, 1, 26, 3, 65}, {0, 1, 19, 0, 78},  // F sharp in G major
        {0, -1, 23, 0, 70}, {0, -1, 23, 3, 71},                    // B flat in F major
        {0, 0, 29, 1, 61},  {0, 0, 29, -1, 59}, {0, 0, 29, 2, 62}, {0, 0, 29, -2, 58},
        {0, 2, 29, 0, 61},  {0, 2, 29, -1, 59},                    // C sharp in D major
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StaffPositionToMidiKey(c.clef, c.keySignature, c.position, c.accidental), c.key)
            << "clef " << c.clef << " sig " << c.keySignature << " pos " << c.position
            << " acc " << c.accidental;
    }
}

TEST_F(PlaybackTest, AnUnknownAccidentalGivesNoKey) {
    EXPECT_FALSE(StaffPositionToMidiKey(0, 0, 23, 4).has_value());
    EXPECT_FALSE(StaffPositionToMidiKey(0, 0, 23, -3).has_value());
    EXPECT_FALSE(StaffPositionToMidiKey(0, 0, 45, 0).has_value());
}

TEST_F(PlaybackTest, TheOctaveSettingMovesStaffKeys) {
    gOctaveShift = 1;
    EXPECT_EQ(StaffPositionToMidiKey(0, 0, 23, 0), 83);
    gOctaveShift = -2;
    EXPECT_EQ(StaffPositionToMidiKey(0, 0, 23, 0), 47);
    gOctaveShift = 0;
}

TEST_F(PlaybackTest, KeySignaturesMarkTheirPositionsInEveryOctave) {
    StaffPitchTables t;
    BuildKeySignatureAccidentals(t, 0, 7);
    for (int32_t p : {19, 22, 18, 21, 24, 20, 23, 12, 26, 5, 40, -2})
        EXPECT_EQ(t.KeyAccidental(p), 1) << p;
    BuildKeySignatureAccidentals(t, 0, -6);
    for (int32_t p : {23, 20, 24, 21, 25, 22}) EXPECT_EQ(t.KeyAccidental(p), -1) << p;
    EXPECT_EQ(t.KeyAccidental(26), 0);  // F stays natural with six flats
    EXPECT_EQ(t.KeyAccidental(19), 0);
    BuildKeySignatureAccidentals(t, 0, 9);  // more than seven: seven
    EXPECT_EQ(t.KeyAccidental(23), 1);
}

TEST_F(PlaybackTest, AllOctavesStayWithinTheTable) {
    StaffPitchTables t;
    SetKeyAccidentalAllOctaves(t, 21, 1);
    for (int32_t p : {0, 7, 14, 21, 28, 35, 42}) EXPECT_EQ(t.KeyAccidental(p), 1) << p;
    SetKeyAccidentalAllOctaves(t, 44, -1);
    for (int32_t p : {23, 30, 37, 44}) EXPECT_EQ(t.KeyAccidental(p), -1) << p;  // three octaves
    EXPECT_EQ(t.KeyAccidental(16), 0);
    SetKeyAccidentalAllOctaves(t, 46, 1);  // 46 itself is in the table, 53 is not
    EXPECT_EQ(t.KeyAccidental(46), 1);
}

struct BackCase {
    int32_t clef, keySignature, key, position, accidental;
};

TEST_F(PlaybackTest, KeysGoBackToStaffPositions) {
    const BackCase cases[] = {
        {0, 0, 61, 29, 1},   // C sharp
        {0, 0, 60, 29, 0},   // C
        {0, -1, 71, 23, 3},  // B natural under one flat
        {0, -1, 70, 23, 0},  // B flat in key
        {0, 1, 66, 26, 0},   // F sharp in key
        {0, 1, 65, 26, 3},   // F natural
        {2, 0, 50, 23, 0},
        {2, 0, 49, 24, 1},   // C sharp on the bass staff
        {1, 0, 60, 23, 0},
        {0, 0, 114, -2, 1},  // positions -3 and -2 stay what they are
        {0, 0, 113, -2, 0},
        {0, 0, 115, -3, 0},
    };
    for (const auto& c : cases) {
        int32_t accidental = 99;
        EXPECT_EQ(MidiKeyToStaffPosition(c.clef, c.keySignature, c.key, accidental), c.position)
            << "key " << c.key;
        EXPECT_EQ(accidental, c.accidental) << "key " << c.key;
    }
}

TEST_F(PlaybackTest, KeysOutsideTheStaffHaveNoPosition) {
    for (int32_t key : {127, 118, 33, 1, -5, 129, 300}) {
        int32_t accidental = 99;
        EXPECT_EQ(MidiKeyToStaffPosition(0, 0, key, accidental), kNoStaffPosition) << key;
        EXPECT_EQ(accidental, 99) << key;  // left alone
    }
    int32_t accidental = 99;
    EXPECT_EQ(MidiKeyToStaffPosition(0, 0, 0, accidental), kNoStaffPosition);
    EXPECT_EQ(accidental, 0);
}

TEST_F(PlaybackTest, EveryPositionRoundTripsThroughItsKey) {
    for (int32_t clef : {0, 1, 2, 4, 5}) {
        for (int32_t sig = -7; sig <= 7; ++sig) {
            for (int32_t p = -1; p <= 44; ++p) {
                const int32_t key = *StaffPositionToMidiKey(clef, sig, p, 0);
                int32_t accidental = 99;
                const int32_t back = MidiKeyToStaffPosition(clef, sig, key, accidental);
                // An in-key key may also be the in-key key of the neighbour (B sharp and C).
                ASSERT_EQ(*StaffPositionToMidiKey(clef, sig, back, accidental), key)
                    << "clef " << clef << " sig " << sig << " pos " << p;
            }
        }
    }
}

TEST_F(PlaybackTest, TheDefaultDrumMapCoversVoicesZeroToSixteen) {
    DrumMapKey(17, 23) = 99;
    DrumMapKey(32, 15) = 98;
    InitDefaultDrumMap();
    const std::pair<int32_t, int32_t> keys[] = {
        {15, 49}, {16, 59}, {17, 51}, {18, 42}, {19, 50}, {20, 48}, {21, 47}, {22, 38}, {23, 45},
        {24, 43}, {25, 41}, {26, 36}, {27, 44}, {28, 77}, {29, 56}, {30, 33}, {31, 57}};
    for (int32_t voice : {0, 5, 16}) {
        for (auto [position, key] : keys) EXPECT_EQ(DrumMapKey(voice, position), key) << position;
        for (int32_t position : {-3, 0, 14, 32, 44}) EXPECT_EQ(DrumMapKey(voice, position), 35);
    }
    EXPECT_EQ(DrumMapKey(17, 23), 99);  // voices 17 to 32 keep their map
    EXPECT_EQ(DrumMapKey(32, 15), 98);
}

}  // namespace
}  // namespace notarion
