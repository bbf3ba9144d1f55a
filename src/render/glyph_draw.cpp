/*
 * Puts one music symbol, centred on a page point in twips, on the current output. DrawCachedGlyph
 * takes its code from gGlyphCode and splits on gDrawingToPrint: the screen path copies many
 * symbols from the glyph cache, while the print path writes text or lines. Both sort the code by
 * range, testing the special codes before the catch-all below 1021. DrawGraceGlyph takes its code
 * from gGraceGlyphCode, so a caller sets the code first and then draws.
 */
#include "render/glyph_draw.h"

#include "base/numeric.h"
#include "model/cell_predicates.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "render/glyph_cache.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gGraceGlyphCode = 0;

namespace {

// How often a jianpu digit is printed on one spot when a printer has overstrikeMarks set;
// otherwise it is printed once.
constexpr int kPrinterDigitRepeats = 6;

// Writes character `code` of `face` at `points` centred on (cx, cy) twips on the current
// target; `roundPosition` rounds the text position to whole twips.
void PlaceText(std::u16string_view face, float points, int32_t code, double cx, double cy,
               bool roundPosition, int repeats = 1) {
    // The face and size go only to these two measuring calls and the print below names no font, so
    // measuring has to stay first.
    const double w = MeasureCharWidthInFont(face, points, code);
    const double h = MeasureCharHeightInFont(face, points, code);
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return;
    double px = cx - w / 2.0, py = cy - h / 2.0;
    if (roundPosition) {
        px = RoundToLong(px);
        py = RoundToLong(py);
    }
    // The position is set again for each pass, so that all repeats land on the same spot.
    for (int i = 0; i < repeats; ++i) {
        t->currentX = px;
        t->currentY = py;
        PrintOnTarget(CodeText(code));
    }
}

bool IsSmallJianpuDigit(int32_t column, int32_t line) {
    if (IsJianpuChordCell(column, line) == 1) return true;
    return line >= -1 && LineRecord(line).kind == 2;
}

// The centre is in screen pixels, the unit of the records; an empty record draws nothing. A 20 x
// 30 pixel glyph centred on (200, 100) is copied to (190, 85).
void CacheCopy(OutputDevice* screen, int32_t code, double cx, double cy) {
    const GlyphRect& r = GlyphRectOf(code);
    if (screen == nullptr || r.width <= 0 || r.height <= 0) return;
    // This call may render the whole cache, but it puts the records back, so the reference r still
    // shows the same rectangle afterwards.
    const OutputDevice* cache = GlyphCachePicture();
    if (cache == nullptr) return;
    screen->CopyAnd(*cache, r.x, r.y, r.width, r.height, RoundToLong(cx - r.width / 2.0),
                    RoundToLong(cy - r.height / 2.0));
}

// The offsets are added here as twips, not subtracted as pixels. One rounded y serves both ends,
// which keeps the line level.
void DurationLine(int32_t x, int32_t y, float xOffset, float yOffset) {
    SelectPen(static_cast<float>(gLineWidths[12]));
    const int32_t ly = RoundToLong(double(y) + yOffset);
    DrawLine(static_cast<float>(x - gDigitWidth / 2.0 + xOffset), ly,
             static_cast<float>(x + gDigitWidth / 2.0 + xOffset), ly);
}

// The extended sets: face and character of a code from 1021 on; false when the character
// lies outside 0..255 and cannot be written.
bool ExtendedCharacter(int32_t code, std::u16string_view& face, int32_t& ch) {
    // Both sets start at character 34: code 1021 gives 34 and 1242 gives 255, while 1243 to 1532
    // fall outside the range and are turned down. Code 1533 gives 34 again in the western face,
    // and 1754 is the last one that can be written.
    if (code >= 1021 && code <= 1532) {
        face = kChineseSymbolFace;
        ch = code - 987;
    } else {
        face = kWesternSymbolFace;
        ch = code - 1499;
    }
    return ch >= 0 && ch <= 255;
}

void ExtendedSymbol(OutputDevice* device, int32_t code, int32_t x, int32_t y) {
    std::u16string_view face;
    int32_t ch = 0;
    if (!ExtendedCharacter(code, face, ch)) return;
    const float size = gZoomedOrnamentFont.size * gFontZoom;
    const double w = MeasureCharWidthInFont(face, size, ch);
    const double h = MeasureCharHeightInFont(face, size, ch);
    if (device == nullptr) return;
    device->SetFont(FontSpec{std::u16string(face), size, false, false});
    DrawGlyphTextOut(device, static_cast<float>(x - w / 2.0), RoundToLong(y - h / 2.0), ch);
}

// Cache copies work in pixels and text in twips, so the pixel offsets are multiplied by t for
// text. With 15 twips per pixel, x = 3000 and an offset of 2 give pixel 198 for a copy and 2970
// twips, the same place, for text.
void DrawOnScreen(OutputDevice* screen, int32_t x, int32_t y, int32_t column, int32_t line,
                  float xOffset, float yOffset) {
    const double t = gScreenTwipsPerPixel;
    const int32_t code = gGlyphCode;
    const float jianpu = gZoomedJianpuNoteFont.size * gFontZoom;
    if (code >= 34 && code <= 41) {
        // The cache holds these digits at full size only, so a small one is written as text at
        // 13/t of that size: at 15 twips per pixel, 18 points become 15.6. Adding 14 turns codes
        // 34 to 41 into the characters 0 to 7.
        if (IsSmallJianpuDigit(column, line)) {
            SetTargetFontBold(gZoomedJianpuNoteFont.bold != 0);
            PlaceText(gZoomedJianpuNoteFont.face, static_cast<float>(jianpu * 13.0 / t), code + 14, x, y,
                      true);
            SetTargetFontBold(false);
        } else {
            CacheCopy(screen, code, x / t, y / t);
        }
    } else if (code >= 51 && code <= 55) {
        PlaceText(kBaseMusicFace, jianpu, code, x - xOffset * t, y - yOffset * t, true);
    } else if (code == 81) {
        DurationLine(x, y, xOffset, yOffset);
    } else if (code == 30) {
        OutputDevice* pic = gPic0;
        if (pic == nullptr) return;
        // Only face and size change; the picture keeps its bold and italic. The measured size is
        // multiplied by t to centre the text in twips.
        pic->SetFont(FontSpec{gZoomedJianpuNoteFont.face, jianpu, pic->Font().bold, pic->Font().italic});
        const std::u16string text = CodeText(code + 58);
        const double w = pic->TextWidth(text) * t, h = pic->TextHeight(text) * t;
        pic->currentX = x - w / 2.0;
        pic->currentY = y - h / 2.0;
        pic->PrintText(text);
    } else if (code < 1021) {
        // Codes 42 and 43 too: the music glyphs of the cache, as print shows them.
        CacheCopy(screen, code, x / t - xOffset, y / t - yOffset);
    } else {
        ExtendedSymbol(gPic0, code, x, y);
    }
}

// Nothing is copied from the cache here: each range gets a font size worked out from the zoomed
// font roles. Colour 0 sets no colour, and black is put back at the end in either case.
void DrawOnPrintTarget(int32_t x, int32_t y, int32_t column, int32_t line, int32_t colour,
                       float xOffset, float yOffset) {
    OutputDevice* target = CurrentTarget();
    if (target == nullptr) return;
    if (colour != 0) target->SetForeColour(Colour::FromRgbLong(colour));
    const double t = gScreenTwipsPerPixel;
    const int32_t code = gGlyphCode;
    const float fz = gFontZoom;
    const float jianpu = gZoomedJianpuNoteFont.size * fz;
    const float ornament = gZoomedOrnamentFont.size * fz;
    const float staff = static_cast<float>(gZoomedStaffSymbolFont.size) * fz;
    const double cx = x - xOffset * t, cy = y - yOffset * t;
    // Repeated printing is for jianpu digits alone, and all three conditions must hold.
    const bool overstrike = gTargetIsPrinter == -1 && target->IsPrinter() && target->overstrikeMarks;

    if (code >= 34 && code <= 41) {
        SetTargetFontBold(gZoomedJianpuNoteFont.bold != 0);
        const float size = IsSmallJianpuDigit(column, line) ? static_cast<float>(jianpu * 13.0 / t)
                                                            : jianpu;
        PlaceText(gZoomedJianpuNoteFont.face, size, code + 14, x, y, true,
                  overstrike ? kPrinterDigitRepeats : 1);
        SetTargetFontBold(false);
    } else if (code == 42 || code == 43) {
        PlaceText(kBaseMusicFace, staff, code, cx, cy, false);  // as the cache shows them
    } else if (code >= 51 && code <= 55) {
        PlaceText(kBaseMusicFace, jianpu, code, cx, cy, false);
    } else if (code >= 235 && code <= 242) {
        PlaceText(gDefaultFontName, gZoomedGraceNoteFont.size * fz, code - 187, cx, cy, false);
    } else if (code == 50 || (code >= 56 && code <= 69)) {
        PlaceText(kBaseMusicFace, ornament * 17.0f / 20.0f, code, cx, cy, false);
    } else if (code == 93) {
        // The octave dot grows with the zoom once: the staff face's size carries it, the digits'
        // size (unzoomed) only sets its share.
        const float digits = gZoom > 0 ? gZoomedJianpuNoteFont.size / gZoom : gZoomedJianpuNoteFont.size;
        // Digits of 14 points give the staff size itself. At gZoom 2 a zoomed size of 42 counts as
        // 21, which makes the dot 1.5 times the staff size.
        PlaceText(kBaseMusicFace, staff * digits / 14.0f, code, cx, cy, false);
    } else if (code == 92 || (code >= 94 && code <= 96)) {
        PlaceText(kBaseMusicFace, staff, code, cx, cy, false);
    } else if (code == 81) {
        DurationLine(x, y, xOffset, yOffset);
        if (gTargetIsPrinter != 0) target->SetTransparentText(true);
    } else if (code == 30) {
        PlaceText(gZoomedJianpuNoteFont.face, jianpu, code + 58, x, y, false);
    } else if (code < 1021) {
        PlaceText(kBaseMusicFace, ornament, code, cx, cy, false);
    } else {
        std::u16string_view face;
        int32_t ch = 0;
        if (ExtendedCharacter(code, face, ch)) {
            const double w = MeasureCharWidthInFont(face, ornament, ch);
            const double h = MeasureCharHeightInFont(face, ornament, ch);
            target->currentX = x - w / 2.0;
            target->currentY = RoundToLong(y - h / 2.0);
            DrawGlyphTextOut(target, static_cast<float>(target->currentX),
                             static_cast<int32_t>(target->currentY), ch);
        }
    }
    target->SetForeColour(Colour{0, 0, 0});
}

}  // namespace

// Only the print path uses the item's colour. The offsets are cleared whichever path ran, so they
// count for one glyph and a caller sets them again for the next.
void DrawCachedGlyph(OutputDevice* screen, int32_t x, int32_t y, int32_t column,
                     int32_t itemNumber, int32_t line, float& xOffset, float& yOffset) {
    const int32_t colour = GetItemAttr(column, line, itemNumber, 1015);
    if (gDrawingToPrint == 0) {
        DrawOnScreen(screen, x, y, column, line, xOffset, yOffset);
    } else {
        DrawOnPrintTarget(x, y, column, line, colour, xOffset, yOffset);
    }
    xOffset = 0;
    yOffset = 0;
}

// Sized from the jianpu digits: 14 points at font zoom 1 and a scale of 0.5 give 7 points. The
// position is rounded to whole twips on the screen only.
void DrawScaledAccidental(int32_t code, double x, double y, int32_t column, int32_t itemNumber, int32_t line,
                          double scale) {
    OutputDevice* target = CurrentTarget();
    if (target == nullptr) return;
    const int32_t colour = GetItemAttr(column, line, itemNumber, 1015);
    if (gDrawingToPrint != 0 && colour != 0) target->SetForeColour(Colour::FromRgbLong(colour));
    PlaceText(kBaseMusicFace, static_cast<float>(gZoomedJianpuNoteFont.size * gFontZoom * scale), code, x, y,
              gDrawingToPrint == 0);
    if (gDrawingToPrint != 0) target->SetForeColour(Colour{0, 0, 0});
}

// Shares the pen width of code 81 but takes the caller's length: x = 3000 and length 240 run from
// 2880 to 3120.
void DrawDurationDash(int32_t x, int32_t y, double length) {
    SelectPen(static_cast<float>(gLineWidths[12]));
    DrawLine(static_cast<float>(x - length / 2.0), y, static_cast<float>(x + length / 2.0), y);
    OutputDevice* target = CurrentTarget();
    if (gDrawingToPrint != 0 && gTargetIsPrinter != 0 && target != nullptr) target->SetTransparentText(true);
}

// Draws on the current target, whatever device is passed in. The lines, digits and accidentals
// return early with the offsets untouched; the last path clears them.
void DrawGraceGlyph(OutputDevice*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    float& xOffset, float& yOffset) {
    const double t = gScreenTwipsPerPixel;
    const int32_t code = gGraceGlyphCode;
    const float fz = gFontZoom;
    OutputDevice* target = CurrentTarget();
    if (target == nullptr) return;
    if (code >= 81 && code <= 83) {
        // The record's width is in pixels, hence t. With gZoom 1, 15 twips per pixel and a digit 8
        // pixels wide, the line reaches 15 x (1 + 4) = 75 twips to each side.
        const double len = gZoom * t * (1.0 + GlyphRectOf(235).width / 2.0);
        const int32_t ly = RoundToLong(double(y) + yOffset);
        DrawLine(static_cast<float>(x - len + xOffset), ly, static_cast<float>(x + len + xOffset), ly);
        return;
    }
    if ((code >= 235 && code <= 242) || code == 51 || code == 53) {
        const float grace = gZoomedGraceNoteFont.size * fz;
        // Character 55, the digit 7, is measured for every digit, so all grace digits share one
        // box and line up whatever their own widths.
        const double w = MeasureCharWidthInFont(gDefaultFontName, grace, 55);
        const double h = MeasureCharHeightInFont(gDefaultFontName, grace, 55);
        target->currentX = RoundToLong(x - w / 2.0);
        target->currentY = RoundToLong(y - h / 2.0);
        // The position was taken from the digit's box before face and size change, so an
        // accidental starts at that corner and is not centred by its own size.
        if (code == 51 || code == 53) {
            SetTargetFontSize(grace * 1.5f);
            SetTargetFontName(gZoomedOrnamentFont.face);
            PrintOnTarget(CodeText(code));
        } else {
            PrintOnTarget(CodeText(code - 187));
        }
        return;
    }
    const float ornament = gZoomedOrnamentFont.size * fz;
    SetTargetFontName(gZoomedOrnamentFont.face);
    const double w = MeasureCharWidthInFont(gZoomedOrnamentFont.face, ornament, 55);
    const double h = MeasureCharHeightInFont(gZoomedOrnamentFont.face, ornament, 55);
    target->currentX = RoundToLong(x - w / 2.0);
    target->currentY = RoundToLong(y - h / 2.0);
    PrintOnTarget(CodeText(code));
    xOffset = 0;
    yOffset = 0;
}

}  // namespace notarion
