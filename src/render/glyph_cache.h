#pragma once
// The glyph cache: every glyph of the music face (and the jianpu and grace digits) rendered
// once at the current zoom into a hidden picture, white with black glyphs, with the rectangle
// of each glyph recorded, so that the screen draws a glyph with one AND block copy.
#include <array>
#include <cstdint>

#include "platform/device.h"

namespace notarion {

struct GlyphRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const GlyphRect&, const GlyphRect&) = default;
};

inline constexpr int kGlyphRectCount = 1301;  // glyph codes 0..1300
extern std::array<GlyphRect, kGlyphRectCount> gGlyphRects;

// The cache picture (pixels). The main window owns it; the build sizes and fills it.
extern OutputDevice* gPic5;

// The record of a glyph code; a zero rectangle for codes outside the table.
const GlyphRect& GlyphRectOf(int32_t code);

// Cell size in pixels of the current font roles.
int32_t GlyphCacheCellSize();

// Builds the cache's records for the current zoom, font zoom factor and font roles 3, 4, 5 and
// 10; when none of them (nor the picture) changed since the last build, the picture and records
// stay. The glyphs are drawn on the picture when it is first asked for (GlyphCachePicture), so
// that a print, which needs only the records, never draws them.
void BuildGlyphCache();
// The cache picture with every glyph of the records drawn on it (drawn now where the last build
// left them undrawn); nullptr without a picture. Every copy from the picture takes it from here.
OutputDevice* GlyphCachePicture();
// The next build renders the cache whatever it was built for (the fonts behind a face changed,
// or someone drew on the picture).
void InvalidateGlyphCache();

}  // namespace notarion
