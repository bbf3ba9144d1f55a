#include "render/render_measure.h"

#include "base/numeric.h"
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
    SetTargetFontName(face);
    SetTargetFontSize(points);
    return TargetTextHeight(code);
}

double MeasureCharWidthInFont(std::u16string_view face, float points, int32_t code) {
    SetTargetFontName(face);
    SetTargetFontSize(points);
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

}  // namespace notarion
