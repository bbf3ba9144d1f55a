#pragma once
// Layout values that the drawing code reads (stand-ins until the page layout lands).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace notarion {

extern float gZoom;
extern float gFontZoom;
extern int32_t gScreenTwipsPerPixel;

// Zoomed font roles: 2 lyrics, 3 jianpu notes, 4 staff symbols, 5 ornaments, 10 grace notes.
extern std::u16string gZoomedLyricFont;
extern float gZoomedLyricFontSize;
extern std::u16string gZoomedJianpuNoteFont;
extern float gZoomedJianpuNoteFontSize;
extern int32_t gZoomedJianpuNoteFontBold;
extern int32_t gZoomedStaffSymbolFontSize;
extern std::u16string gZoomedOrnamentFont;
extern float gZoomedOrnamentFontSize;
extern std::u16string gZoomedGraceNoteFont;
extern float gZoomedGraceNoteFontSize;

extern float gLineUnit;
extern float gZoomedNoteSpacingX;
extern std::array<int32_t, 32> gLineWidths;

struct LineLayout {
    int32_t kind = 0;  // 0 normal, 1 hidden, 2 counter-melody, 5 text, 6 interlude
};
// One record per score line, entry line + 1.
extern std::vector<LineLayout> gLineLayouts;

}  // namespace notarion
