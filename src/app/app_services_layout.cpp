#include "app/app_services.h"

#include "layout/layout_params.h"
#include "platform/fonts.h"
#include "texts/texts_services.h"

namespace notarion {

MainWindowState Form1;
std::u16string gDefaultFontName;
std::u16string gDefaultChineseFontName;
int32_t gRowBandOffsets[4] = {};

void SetRowBandOffsets() {
    for (int k = 0; k < 4; ++k) gRowBandOffsets[k] = gZoomedFirstRowTop + k * gZoomedLineHeight;
}

// The row controls belong to the main window, which places them when it exists.
void PlaceRowControls() {}
void PlaceRowMarkerLines() {}

void LoadUiFonts() {
    if (gLanguage == 0) {
        gDefaultFontName = u"宋体";
    } else {
        gDefaultFontName = CurrentFontCatalog().HasFont(u"MingLiU") ? u"MingLiU" : u"SimSun";
    }
    gDefaultChineseFontName = u"ZIZOV3I";
    static constexpr float kSizes[kFontRoleCount + 1] = {0, 20, 10, 14, 20, 20, 9,
                                                         12, 15, 10, 7, 10};
    for (int role = 1; role <= kFontRoleCount; ++role) {
        FontRole& r = gSavedFonts[role];
        r.face = gDefaultFontName;
        r.size = kSizes[role];
        r.bold = 0;
    }
    gSavedFonts[kFontJianpuNote].face = u"ZIZOV3I";
    gSavedFonts[kFontJianpuNote].bold = gLanguage == 0 ? 0 : -1;
    gSavedFonts[kFontStaffSymbol].face = u"Duduvoz1";
    gSavedFonts[kFontOrnament].face = u"Duduvoz1";
}

void ResetLayoutStyleFlags() {
    static constexpr int32_t kDefaults[kLineWidthCount] = {
        1, 1, 2, 4, 1, 1, 2, 2, 2, 2, 1, 2, 1, 2, 1, 1,
        1, 1, 2, 1, 0 /* entry 20 keeps its value */, 1, 2, 2, 2, 2, 2, 1, 1, 2, 1, 1};
    for (int i = 0; i < kLineWidthCount; ++i) {
        if (i != 20) gSavedLineWidths[i] = kDefaults[i];
    }
}

void ResetFineTuneFactors() {
    for (float* f : {&gStaffLineWidthFactor, &gStaffLineSpacingFactor, &gBarlineHeightFactor,
                     &gBarlineWidthFactor, &gRepeatLineWidthFactor, &gBraceLineWidthFactor,
                     &gDotOffsetFactor, &gHighDotOffsetFactor, &gLowDotOffsetFactor,
                     &gJianpuArcOffsetFactor, &gStaffBeamWidthFactor, &gJianpuNoteOffsetFactor,
                     &gJianpuBeamGapFactor}) {
        *f = 1.0f;
    }
}

}  // namespace notarion
