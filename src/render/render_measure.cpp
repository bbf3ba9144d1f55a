#include "render/render_measure.h"

#include <algorithm>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/page_coords.h"
#include "model/measures.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "texts/ui_fonts.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "render/render_device.h"

namespace notarion {

int32_t gDigitWidth = 0;
int32_t gDigitHalfHeight = 0;
int32_t gLyricDigitHalfWidth = 0;
int32_t gLyricDigitHalfHeight = 0;

double GetGlyphPixelWidth(OutputDevice* device, int32_t code) {
    if (device == nullptr) return 0.0;
    return device->CharAdvance(static_cast<char16_t>(code & 0xFF));
}

double MeasureCharHeight(int32_t code) { return TargetTextHeight(code); }

double MeasureCharHeightInFont(std::u16string_view face, float points, int32_t code) {
    SetTargetFontFaceAndSize(face, points);
    return TargetTextHeight(code);
}

double MeasureCharWidthInFont(std::u16string_view face, float points, int32_t code) {
    SetTargetFontFaceAndSize(face, points);
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return 0.0;
    if (gDrawingToPrint != 0 && gTargetIsPrinter != 0) {
        return t->TwipsPerPixelX() * GetGlyphPixelWidth(t, code);  // the printer's own pixels
    }
    return GetGlyphPixelWidth(t, code) * gScreenTwipsPerPixel;
}

void MeasureDigitMetrics() {
    const float jianpu = gZoomedJianpuNoteFont.size * gFontZoom;
    const float lyric = gZoomedLyricFont.size * gFontZoom;
    gDigitWidth = RoundToLong(MeasureCharWidthInFont(gZoomedJianpuNoteFont.face, jianpu, 49));
    gDigitHalfHeight = RoundToLong(MeasureCharHeightInFont(gZoomedJianpuNoteFont.face, jianpu, 49) / 2);
    gLyricDigitHalfWidth = RoundToLong(MeasureCharWidthInFont(gZoomedLyricFont.face, lyric, 49) / 2);
    gLyricDigitHalfHeight = RoundToLong(MeasureCharHeightInFont(gZoomedLyricFont.face, lyric, 49) / 2);
}

void MeasureStaffHeadMarks() {
    // The offsets of a staff row's head (75 twips to the clef, 270 more to the key signature, 90
    // per sign, 120 for the meter) were made for narrower faces; with the music font's clefs and
    // signs and the interface face's digits the marks overlapped. The widths are measured here in
    // the faces that draw them and handed to the layout, which places the marks one after the
    // other and widens the line head to hold them. They are measured on the glyph cache's picture
    // where there is one, whatever the target, so that the screen, the preview and the printer
    // (and the clicks on the page) share one head width.
    OutputDevice* d = gPic5 != nullptr ? gPic5 : CurrentTarget();
    if (d == nullptr) return;
    const FontSpec kept = d->Font();
    const double tpp = d->TwipsPerPixelX();
    auto use = [d](std::u16string_view face, double points) {
        d->SetFont(FontSpec{std::u16string(face), points, false, false});
    };
    auto glyph = [&](int32_t code) { return GetGlyphPixelWidth(d, code) * tpp; };
    auto text = [&](std::u16string_view t) { return d->TextWidth(t) * tpp; };

    const double z = gZoom > 0 ? gZoom : 1.0;
    const float f = gFontZoom;
    const float ornament = gZoomedOrnamentFont.size * f;
    double clef = 0.0;
    for (int32_t code : {164, 165, 166}) {
        use(kBaseMusicFace, code == 166 && f != 1.0f ? f * 0.75f * gZoomedOrnamentFont.size : ornament);
        clef = std::max(clef, glyph(code));
    }
    use(kBaseMusicFace, ornament / 20 * 16);
    const double sign = std::max(glyph(51), glyph(53));
    use(gDefaultFontName, gZoomedKeyTempoFont.size * f * 13 / 12);
    const double blank = text(u" ");
    // Every meter number of the measure table is measured once: the table has thousands of
    // records but only a few distinct numbers, and a text measure costs a shaping pass. Only
    // the records in use are read; every record after them is zero.
    std::vector<int32_t> numbers{4};
    auto note = [&numbers](int32_t n) {
        if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) numbers.push_back(n);
    };
    const int32_t inUse = MeasureRecordsInUse();
    for (int32_t i = 0; i < inUse; ++i) {
        note(gMeasureStates[static_cast<size_t>(i)].meterNumerator);
        note(gMeasureStates[static_cast<size_t>(i)].meterDenominator);
    }
    if (inUse < static_cast<int32_t>(gMeasureStates.size())) note(0);
    double meter = text(Str(4)) - blank;
    for (int32_t n : numbers) meter = std::max(meter, text(Str(n)) - blank);
    d->SetFont(kept);
    gStaffHeadMarks.clefRight = 75.0 + clef / z;
    gStaffHeadMarks.accidentalStep = sign / z + kStaffHeadGap / 4;
    gStaffHeadMarks.signWidth = sign / z;
    gStaffHeadMarks.meterWidth = meter / z;
}

}  // namespace notarion
