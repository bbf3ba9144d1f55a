#include "render/glyph_cache.h"

#include "base/numeric.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

std::array<GlyphRect, kGlyphRectCount> gGlyphRects{};
OutputDevice* gPic5 = nullptr;

namespace {

enum class Measure { kTextWidth, kPixelWidth };

struct Range {
    int first, last;
};

void SetCacheFont(std::u16string_view face, double points, bool bold) {
    gPic5->SetFont(FontSpec{std::u16string(face), points, bold, false});
}

// With `draw` false only the records are written: the picture is left as it is.
void RenderRange(Range r, int32_t c, Measure measure, bool draw) {
    const double tpp = gScreenTwipsPerPixel;
    for (int k = r.first; k <= r.last; ++k) {
        const std::u16string text = CodeText(k);
        const double w = measure == Measure::kTextWidth ? gPic5->TextWidth(text)
                                                        : GetGlyphPixelWidth(gPic5, k);
        const double h = gPic5->TextHeight(text);
        const int col = (k - 42) % 20;
        const int row = (k - 42) / 20 + 1;
        const double left = col * c + c / 2.0 - w / 2.0;
        const double top = row * c + c / 2.0 - h / 2.0;
        GlyphRect& rec = gGlyphRects[static_cast<size_t>(k)];
        rec = GlyphRect{RoundToLong(left), RoundToLong(top), RoundToLong(w), RoundToLong(h)};
        if (!draw) continue;
        if (measure == Measure::kTextWidth) {
            gPic5->DrawText(RoundToLong(left), RoundToLong(top), text);
        } else {
            DrawGlyphTextOut(gPic5, static_cast<float>(rec.x * tpp), RoundToLong(rec.y * tpp), k);
        }
    }
}

// Grace digits "0".."7" (codes 235..242) and jianpu digits (codes 34..41).
void RenderDigits(int first, int digitOffset, int32_t c, bool rowZero, bool draw) {
    for (int k = first; k < first + 8; ++k) {
        const std::u16string digit = CodeText(k + digitOffset);
        const double advance = GetGlyphPixelWidth(gPic5, k + digitOffset);
        const double h = gPic5->TextHeight(digit);
        double left, top;
        if (rowZero) {
            const int cellLeft = (k - 34) * c;  // one cell each at the start of row 0
            left = cellLeft + c / 2.0 - gPic5->TextWidth(digit) / 2.0;
            top = c / 2.0 - h / 2.0;
        } else {
            const int col = (k - 42) % 20;
            const int row = (k - 42) / 20 + 1;
            left = col * c + c / 2.0 - advance / 2.0;
            top = row * c + c / 2.0 - h / 2.0;
        }
        gGlyphRects[static_cast<size_t>(k)] =
            GlyphRect{RoundToLong(left), RoundToLong(top), RoundToLong(advance), RoundToLong(h)};
        if (draw) gPic5->DrawText(RoundToLong(left), RoundToLong(top), digit);
    }
}

// What the cache picture was last built for. Building it allocates and fills a picture of
// several megabytes, while most callers (a new score, a score read, the layout centre's apply)
// change none of what it depends on: such a build keeps the picture as it is.
struct CacheKey {
    uint64_t picture = 0;  // the picture's serial
    int width = 0, height = 0;
    double twipsPerPixel = 0;
    float fontZoom = 0;
    std::array<FontRole, 4> roles{};

    bool operator==(const CacheKey& o) const {
        if (picture != o.picture || width != o.width || height != o.height ||
            twipsPerPixel != o.twipsPerPixel || fontZoom != o.fontZoom)
            return false;
        for (size_t i = 0; i < roles.size(); ++i) {
            if (roles[i].face != o.roles[i].face || roles[i].size != o.roles[i].size ||
                roles[i].bold != o.roles[i].bold)
                return false;
        }
        return true;
    }
};

CacheKey CurrentCacheKey(int32_t cell) {
    CacheKey key;
    key.picture = gPic5->Serial();
    key.width = 20 * cell;
    key.height = 16 * cell;
    key.twipsPerPixel = gScreenTwipsPerPixel;
    key.fontZoom = gFontZoom;
    key.roles = {gZoomedJianpuNoteFont, gZoomedStaffSymbolFont, gZoomedOrnamentFont,
                 gZoomedGraceNoteFont};
    return key;
}

bool gCacheValid = false;
// The picture holds the glyphs of the records built for gBuiltKey.
bool gPixelsDrawn = false;
CacheKey gBuiltKey;
// The records as the last build wrote them: records changed since then mean a rebuild.
std::array<GlyphRect, kGlyphRectCount> gBuiltRects{};

// Measures every glyph of the cache into its record and, with `draw`, draws it on the picture,
// sized and cleared first.
void Render(int32_t c, bool draw) {
    if (draw) {
        gPic5->ResizePixels(20 * c, 16 * c);
        gPic5->Clear(Colour{255, 255, 255});
        gPic5->SetForeColour(Colour{0, 0, 0});
    }
    const double fz = gFontZoom;
    const double staff = gZoomedStaffSymbolFont.size * fz;
    const double ornament = gZoomedOrnamentFont.size * fz;
    const double jianpu = gZoomedJianpuNoteFont.size * fz;
    double dots = (gZoomedJianpuNoteFont.size + 6.0) * fz;
    if (dots > 30.0) dots = 30.0;
    const std::u16string_view music = kBaseMusicFace;

    SetCacheFont(music, staff, false);
    RenderRange({42, 50}, c, Measure::kTextWidth, draw);
    SetCacheFont(music, jianpu, false);
    RenderRange({51, 55}, c, Measure::kTextWidth, draw);
    SetCacheFont(music, ornament * 17.0 / 20.0, false);
    RenderRange({56, 69}, c, Measure::kTextWidth, draw);
    SetCacheFont(music, ornament, false);
    RenderRange({70, 92}, c, Measure::kPixelWidth, draw);
    SetCacheFont(music, dots, false);
    RenderRange({93, 96}, c, Measure::kPixelWidth, draw);
    SetCacheFont(music, ornament, false);
    RenderRange({97, 127}, c, Measure::kPixelWidth, draw);
    SetCacheFont(music, staff, false);
    RenderRange({128, 133}, c, Measure::kPixelWidth, draw);
    RenderRange({140, 165}, c, Measure::kPixelWidth, draw);
    RenderRange({167, 168}, c, Measure::kPixelWidth, draw);
    SetCacheFont(music, fz == 1.0 ? staff : staff * 0.75, false);
    RenderRange({166, 166}, c, Measure::kPixelWidth, draw);
    SetCacheFont(music, staff, false);
    RenderRange({134, 139}, c, Measure::kPixelWidth, draw);
    SetCacheFont(music, ornament, false);
    RenderRange({169, 234}, c, Measure::kPixelWidth, draw);
    SetCacheFont(gZoomedGraceNoteFont.face, gZoomedGraceNoteFont.size * fz, false);
    RenderDigits(235, -187, c, false, draw);
    SetCacheFont(gZoomedJianpuNoteFont.face, jianpu, gZoomedJianpuNoteFont.bold != 0);
    RenderDigits(34, 14, c, true, draw);
}

}  // namespace

void InvalidateGlyphCache() { gCacheValid = false; }

const GlyphRect& GlyphRectOf(int32_t code) {
    static const GlyphRect kNone{};
    if (code < 0 || code >= kGlyphRectCount) return kNone;
    return gGlyphRects[static_cast<size_t>(code)];
}

int32_t GlyphCacheCellSize() {
    const float z3 = gZoomedJianpuNoteFont.size;
    const float z5 = gZoomedOrnamentFont.size;
    const float m = z3 > z5 ? z3 : z5;
    return RoundToLong(double(m) * 60.0 / gScreenTwipsPerPixel);
}

void BuildGlyphCache() {
    if (gPic5 == nullptr || gScreenTwipsPerPixel <= 0) return;
    InstallMusicGlyphMap();
    const int32_t c = GlyphCacheCellSize();
    const CacheKey key = CurrentCacheKey(c);
    const bool pictureKept = !gPixelsDrawn || (gPic5->WidthPixels() == key.width && gPic5->HeightPixels() == key.height);
    if (gCacheValid && key == gBuiltKey && pictureKept && gGlyphRects == gBuiltRects) return;
    gCacheValid = false;
    gPixelsDrawn = false;
    // Only the records: a print needs no more, and the screen has the glyphs drawn when it first
    // copies one (GlyphCachePicture).
    Render(c, false);
    gBuiltKey = key;
    gBuiltRects = gGlyphRects;
    gCacheValid = true;
}

OutputDevice* GlyphCachePicture() {
    // Drawn only where the last build, for this picture, left the glyphs undrawn: any other
    // picture is copied from as it stands.
    if (gPic5 == nullptr || !gCacheValid || gPixelsDrawn || gPic5->Serial() != gBuiltKey.picture) return gPic5;
    // The picture is also the measuring device of the drawing that asks: its font stays, and
    // so do the records, as the build left them or as they were written since.
    const FontSpec font = gPic5->Font();
    const std::array<GlyphRect, kGlyphRectCount> records = gGlyphRects;
    Render(gBuiltKey.width / 20, true);
    gGlyphRects = records;
    gPic5->SetFont(font);
    gPixelsDrawn = true;
    return gPic5;
}

}  // namespace notarion
