// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "render/render_services.h"

#include "app/app_services.h"
#include "base/numeric.h"
#include "layout/key_draw.h"
#include "layout/layout_params.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

int32_t gErrorCheckOn = 0;
int32_t gGridRebuildPending = 0;


}  // namespace notarion

namespace notarion {

int32_t gScoreNotationMix = 1;
int32_t gBottomMarginOverflow = 0;

}  // namespace notarion

namespace notarion {

int32_t gRepeatDrawStep = 8;
int32_t gArcStyle = 0;
std::u16string gTimbreMarkTexts[40];
int32_t gScoreHeaderFlag = 0;
int32_t gLyricsOff = 0;
int32_t gShowTimbre = 0;

// The page drawing fills these in; until then a relayout has nothing to draw.
int32_t BuildGlyphCache(int32_t) { return 0; }

}  // namespace notarion

namespace notarion {

int32_t gFinalBarLine = 0;
int32_t gFinalBarColumn = 0;
float gFontZoom = 1.0f;

}  // namespace notarion

namespace notarion {

int16_t gBarNumberStyle = 0;
int32_t gBarNumberInterval = 0;
int32_t gBarNumberBoxOff = 0;

namespace {

// Borrows the page picture gPic0 to measure: the current font is copied, only its face and size
// are replaced, and the pixel width is turned into twips. Without a picture the width is 0.
float MeasureInUiFont(std::u16string_view text) {
    OutputDevice* t = gPic0;
    if (!t) return 0.0f;
    const FontSpec saved = t->Font();
    FontSpec ui = saved;
    ui.face = gDefaultFontName;
    ui.points = 9;
    t->SetFont(ui);
    const double width = t->TextWidth(text) * t->TwipsPerPixelX();
    // The picture's font is put back, so later drawing on it does not go on in the 9 point
    // measuring font.
    t->SetFont(saved);
    return static_cast<float>(width);
}

}  // namespace

float (*MainWindowTextWidth)(std::u16string_view text) = &MeasureInUiFont;

// Uses whichever font the target has at the moment, so the caller sets face and size first.
// Without a target the width is 0.
float TargetTextWidth(std::u16string_view text) {
    OutputDevice* t = CurrentTarget();
    return t ? static_cast<float>(t->TextWidth(text) * t->TwipsPerPixelX()) : 0.0f;
}

void DrawTargetBox(float x1, float y1, float x2, float y2) {
    OutputDevice* t = CurrentTarget();
    if (!t) return;
    // Corners come in twips and the device draws in pixels: at 15 twips per pixel an x of 300
    // becomes 20. Each corner is rounded by itself, so boxes that share an edge in twips share it
    // in pixels too.
    const double sx = t->TwipsPerPixelX(), sy = t->TwipsPerPixelY();
    t->DrawRectOutline(RoundToLong(x1 / sx), RoundToLong(y1 / sy), RoundToLong(x2 / sx),
                       RoundToLong(y2 / sy));
}

void SetPrinterBackgroundTransparent() {
    if (OutputDevice* t = CurrentTarget()) t->SetTransparentText(true);
}

void RedrawCurrentPage(int32_t position) {
    // The hook takes references, so it needs variables; whatever it writes back is dropped here.
    int32_t a = 0, b = 0, c = 0, d = position;
    RedrawPage(a, b, c, d);
}

}  // namespace notarion

namespace notarion {

int32_t gLineUnitInt = 0;
int32_t gColumnWidthInt = 0;
int32_t gRendererMetricsReady = 0;
GrowableTable<int32_t, -1> gLineClefOffset(kInitialLastLine);

void DrawStaffClefKeyTime(int32_t line, int32_t x, int32_t y) {
    const int32_t voice = VoiceOfLine(line);
    if (voice >= 0 && voice < kVoiceInfoCount && gVoiceInfo[voice].staffLineCount == -1) return;
    const int32_t clef = GetItemAttr(gFirstColumn, line, kLineHeadSlot, 3);
    const int32_t keySignature = GetItemAttr(gFirstColumn, line, kLineHeadSlot, 5);
    // The key signature comes before the glyph test below, so a clef without a glyph still gets
    // its key signature.
    if (KeyPlacementOfClef(clef)) {
        DrawStaffKeySignature(clef, keySignature, RoundToLong(x + gHeadExtraWidth * gZoom), y);
    }
    const int32_t glyph = ClefGlyphCode(clef);
    if (glyph == 0) return;
    const float size = gZoomedStaffSymbolFont.size * gFontZoom;
    // Measuring also selects this face and size on the target, and the print below relies on that;
    // no other call here sets the font.
    const double halfHeight = MeasureCharHeightInFont(gZoomedStaffSymbolFont.face, size, glyph) / 2;
    SetTargetCurrentX(x);
    // Position 25 falls on y itself. With a step of 60, position 27 lies 120 twips lower; half the
    // glyph height is then taken off, because the text is placed by its top and should be centred
    // there.
    SetTargetCurrentY(RoundToLong(y + (ClefGlyphPosition(clef) - 25) * gLineUnitInt - halfHeight));
    PrintOnTarget(CodeText(glyph));
}

}  // namespace notarion

namespace notarion {

namespace {
void DefaultRedrawPage(int32_t&, int32_t&, int32_t&, int32_t&) {}
}  // namespace

void (*RedrawPage)(int32_t&, int32_t&, int32_t&, int32_t&) = &DefaultRedrawPage;

}  // namespace notarion
