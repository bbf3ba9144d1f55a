
#include "base/numeric.h"
#include "input/input_services.h"
#include "model/settings.h"

namespace notarion {

int32_t gCurrentTool = 0;
int32_t gMoveMode = 0;
int32_t gToolSubState = 0;
int32_t gLyricDeleteArmed = 0;
int32_t gLyricInsertArmed = 0;
int32_t gRangeStartColumn = 0, gRangeStartLine = 0, gRangeStartSlot = 0;
int32_t gRangeEndColumn = 0, gRangeEndLine = 0, gRangeEndSlot = 0;

std::u16string& LyricTextOfLine(int32_t line) { return gLyricTexts[line]; }

// The syllable layout belongs to the lyric editor; until it exists the cells keep what they hold.
void DistributeLyrics(int32_t) {}

void CollectAllLyricsFromCells() {
    if (gLyricAutoAlign == 0) return;
    const int32_t last = RoundToLong(gSettingsFloats[kSettingLastLine]);
    for (int32_t line = 0; line <= last; ++line) CollectLyricsFromCells(line);
}

}  // namespace notarion
