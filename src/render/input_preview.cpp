/*
 * Redraws a small note picture from scratch on each call. The digit's glyph offsets are set first,
 * so they are updated even when gPic6 is null and the drawing is skipped. The digit is drawn in
 * the jianpu face, then the font changes to the music face for the underlines or dash and the
 * octave dots, so the digit must come before the marks. Pixel positions start from the anchor, and
 * distances held in twips are divided by the screen's twips per pixel.
 */
#include "render/input_preview.h"

#include "base/numeric.h"
#include "model/element_codes.h"
#include "render/jianpu_notes.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "render/item_draw.h"
#include "render/music_glyph_map.h"
#include "render/staff_beams.h"
#include "render/render_device.h"

namespace notarion {

OutputDevice* gPic6 = nullptr;

namespace {

constexpr int32_t kDegreeLetterX = 129;
constexpr int32_t kRhythmNotation = 12;
constexpr int32_t kCodeLetterX = 30;
constexpr int32_t kJianpuCharacterShift = 14;
constexpr double kDigitPoints = 13;
constexpr double kMarkPoints = 16;
constexpr int32_t kMarkLine = 81;  // underline or dash
constexpr int32_t kMarkDot = 93;   // octave dot

// Glyph code of a degree flag; 0 for a flag outside the table.
int32_t DegreeCode(int32_t degree) {
    switch (degree) {
        case kDegreeRest: return 34;
        case 1: return 35;
        case 2: return 36;
        case 4: return 37;
        case 8: return 38;
        case 16: return 39;
        case 32: return 40;
        case 64: return 41;
        case kDegreeLetterX: return kCodeLetterX;
        default: return 0;
    }
}

// Draws in whatever font is current, so the music face must be set before the call.
void Mark(OutputDevice& pic, int32_t code, double x, double y) {
    pic.DrawText(RoundToLong(x), RoundToLong(y), CodeText(code));
}

}  // namespace

int32_t PreviewDigitCharacter(int32_t degree, int32_t notationType) {
    int32_t code = DegreeCode(degree);
    // This replaces the 0 of an unknown degree too; only the rest keeps its own glyph.
    if (notationType == kRhythmNotation && degree != kDegreeRest) code = kCodeLetterX;
    // Degree 4 gives 37 + 14 = 51.
    return code + kJianpuCharacterShift;
}

void DrawInputPreview(int32_t& degree, int32_t& octave, int32_t& duration, int32_t& notationType) {
    // A degree outside the table leaves the offsets of the previous call in place.
    if (degree == 1) {
        gGlyphOffsetX = 4;
        gGlyphOffsetY = 17;
    } else if (DegreeCode(degree) != 0) {
        gGlyphOffsetX = 5;
        gGlyphOffsetY = 17;
    }
    OutputDevice* pic = gPic6;
    if (pic == nullptr) return;
    pic->Clear(PaletteColour(15));
    pic->SetFont(FontSpec{gZoomedJianpuNoteFont.face, kDigitPoints, gZoomedJianpuNoteFont.bold != 0, false});
    const double x0 = kPreviewAnchorX, y0 = kPreviewAnchorY;
    pic->DrawText(kPreviewAnchorX, kPreviewAnchorY, CodeText(PreviewDigitCharacter(degree, notationType)));

    pic->SetFont(FontSpec{kBaseMusicFace, kMarkPoints, false, false});
    // The fallback keeps the divisions below from dividing by zero.
    const double t = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15;
    int32_t lines = 0;
    switch (duration) {
        case kDurationEighth: lines = 1; break;
        case kDurationSixteenth: lines = 2; break;
        case kDurationThirtySecond: lines = 3; break;
        case kDurationSixtyFourth: lines = 4; break;
        default: break;
    }
    // Underlines lie 3 pixels apart: a sixteenth has them at y 19 and 22.
    for (int32_t k = 0; k < lines; ++k) Mark(*pic, kMarkLine, x0 + 1, y0 - 11 + 3 * k);
    // All three long durations get the same single dash, one column width to the right.
    if (duration == kDurationHalf || duration == kDurationDottedHalf || duration == kDurationWhole) {
        Mark(*pic, kMarkLine, x0 + gColumnWidthInt / t, y0 - 18);
    }

    const double dotX = x0 + 60 / t;
    if (octave == 11) {
        Mark(*pic, kMarkDot, dotX, y0 - 450 / t);
    } else if (octave >= 12 && octave <= 15) {
        // Octave 12 draws two dots; at 15 twips per pixel they stand 29 and 33 pixels above the
        // anchor.
        for (int32_t k = 0; k < octave - 10; ++k) Mark(*pic, kMarkDot, dotX, y0 - (435 + 60.0 * k) / t);
    } else if (octave >= 5 && octave <= 9) {
        // Without underlines the first dot starts 11 pixels above the anchor. At 15 twips per
        // pixel an eighth starts at -8 and a sixteenth at -5, so the dots move down with each
        // underline.
        double start = -11;
        switch (duration) {
            case kDurationEighth: start = RoundToLong(-120 / t); break;
            case kDurationSixteenth: start = RoundToLong(-75 / t); break;
            case kDurationThirtySecond: start = RoundToLong(-30 / t); break;
            case kDurationSixtyFourth: start = RoundToLong(15 / t); break;
            default: break;
        }
        // Lower octave codes mean more dots: 8 gives 10 - 8 = 2, each 45 twips below the last.
        for (int32_t k = 0; k < 10 - octave; ++k) Mark(*pic, kMarkDot, dotX, y0 + start + 45.0 * k / t);
    }
}

}  // namespace notarion
