// The drum key of a staff-drum note: the voice's drum map entry, with positions and voices
// beyond the map answered safely.
#include "model/voice_playback.h"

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

}  // namespace
}  // namespace notarion
