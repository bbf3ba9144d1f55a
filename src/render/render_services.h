#pragma once
// Drawing values the score model and layout set or read.
#include <cstdint>

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

}  // namespace notarion

#include <string>

namespace notarion {

// Page drawing services called after a score changes as a whole.
void RedrawPage(int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t p = 0);
int32_t BuildGlyphCache(int32_t flag);
void ResetStemOffsets();
// Every staff voice whose staff line count is 0 gets 5.
void DefaultStaffClefCodes();

extern int32_t gRepeatDrawStep;
extern int32_t gArcStyle;  // 2 Bezier arcs, 0 circle segments
extern std::u16string gTimbreMarkTexts[40];
extern int32_t gScoreHeaderFlag;
extern int32_t gLyricsOff;
extern int32_t gShowTimbre;

}  // namespace notarion
