// The drum key of a staff-drum note: the voice's drum map entry, with positions and voices
// beyond the map answered safely.
#include "model/voice_playback.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "support/world_fixture.h"

namespace notarion {
namespace {

class StaffDrumMapKeyTest : public WorldTest {};

TEST_F(StaffDrumMapKeyTest, PositionsBeyondTheMapTakeItsEndsAndVoicesBeyondTheTableTheDefault) {
    InitDefaultDrumMap();
    DrumMapKey(2, -3) = 81;
    DrumMapKey(2, 44) = 80;
    DrumMapKey(2, 23) = 40;
    struct Case {
        int voice, position, key;
    };
    const Case cases[] = {
        {2, 23, 40},   // the map's entry
        {0, 22, 38},   // the default map of another voice
        {2, -3, 81},   {2, 44, 80},   // the map's ends
        {2, -9, 81},   {2, 45, 80},   // beyond them: the nearest end
        {-1, 23, 35},  {kPlaybackVoices, 23, 35},  // no such voice: the default key
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaffDrumMapKey(c.voice, c.position), c.key) << c.voice << "," << c.position;
}

// A voice or position beyond the map (a malformed file, a note off the staff) reads the default
// key, and a write there leaves every entry of the map as it was.
TEST_F(StaffDrumMapKeyTest, DrumMapKeyBeyondTheMapReadsTheDefaultAndWritesNothing) {
    InitDefaultDrumMap();
    for (int v = 0; v < kPlaybackVoices; ++v)
        for (int p = -3; p <= 44; ++p) DrumMapKey(v, p) = static_cast<uint8_t>(40 + (v + p) % 30);
    auto map = [] {
        std::vector<int> keys;
        for (int v = 0; v < kPlaybackVoices; ++v)
            for (int p = -3; p <= 44; ++p) keys.push_back(DrumMapKey(v, p));
        return keys;
    };
    const std::vector<int> before = map();
    struct Case {
        int voice, position;
    };
    const Case cases[] = {
        {-1, 20}, {kPlaybackVoices, 20}, {1000000, 20}, {INT32_MIN, 20},  // no such voice
        {0, -4},  {0, 45}, {32, 45}, {5, INT32_MAX}, {5, INT32_MIN},      // off the map
        {-1, -4}, {kPlaybackVoices, 45},                                    // both
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrumMapKey(c.voice, c.position), 35) << c.voice << "," << c.position;
        DrumMapKey(c.voice, c.position) = 99;
        EXPECT_EQ(DrumMapKey(c.voice, c.position), 35) << c.voice << "," << c.position;
    }
    EXPECT_EQ(map(), before);
    // Voices 17 to 32 keep their entries through the default map: give them the start-up keys.
    for (int v = 0; v < kPlaybackVoices; ++v)
        for (int p = -3; p <= 44; ++p) DrumMapKey(v, p) = 35;
    InitDefaultDrumMap();
}

}  // namespace
}  // namespace notarion
