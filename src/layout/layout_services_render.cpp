/*
 * Holds start values for the zoom, fonts, spacing and line widths; the zoomed ones are plain
 * variables, so a change of gZoom alone does not alter them.
 */
#include "layout/layout_services.h"

namespace notarion {

float gZoom = 1.0f;
float gFontZoom = 1.0f;
int32_t gScreenTwipsPerPixel = 15;

std::u16string gZoomedLyricFont = u"宋体";
float gZoomedLyricFontSize = 10.0f;
std::u16string gZoomedJianpuNoteFont = u"ZIZOV3I";
float gZoomedJianpuNoteFontSize = 14.0f;
int32_t gZoomedJianpuNoteFontBold = 0;
int32_t gZoomedStaffSymbolFontSize = 20;
std::u16string gZoomedOrnamentFont = u"Duduvoz1";
float gZoomedOrnamentFontSize = 20.0f;
std::u16string gZoomedGraceNoteFont = u"宋体";
float gZoomedGraceNoteFontSize = 7.0f;

float gLineUnit = 60.0f;
float gZoomedNoteSpacingX = 180.0f;
// Entries 2 and 13 are 3, entry 3 is 2, the others 1.
std::array<int32_t, 32> gLineWidths = {1, 1, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1,
                                       1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
std::vector<LineLayout> gLineLayouts;

}  // namespace notarion
