#include "render/render_services.h"

namespace notarion {

int32_t gRepeatDrawStep = 8;
int32_t gArcStyle = 0;
std::u16string gTimbreMarkTexts[40];
int32_t gScoreHeaderFlag = 0;
int32_t gLyricsOff = 0;
int32_t gShowTimbre = 0;

// The page drawing fills these in; until then a relayout has nothing to draw.
int32_t BuildGlyphCache(int32_t) { return 0; }
void ResetStemOffsets() {}

}  // namespace notarion
