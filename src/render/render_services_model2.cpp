/*
 * Passes drawing, measuring and redraw calls on to one replaceable target object. While none is
 * set, drawing calls do nothing and widths come back as 0, so callers need no check of their own.
 */
#include "base/text.h"
#include "render/render_services.h"

namespace notarion {

int16_t gBarNumberStyle = 0;
int32_t gBarNumberInterval = 0;
int32_t gBarNumberBoxOff = 0;
int16_t gTargetIsPrinter = 0;

namespace {
// Not owned: nothing here deletes it, so whoever set it must replace it or pass null before the
// object goes away.
ModelDrawingTarget* gModelTarget = nullptr;
}

void SetModelDrawingTarget(ModelDrawingTarget* target) { gModelTarget = target; }

void SetTargetCurrentX(int32_t x) {
    if (gModelTarget) gModelTarget->SetCurrentX(x);
}
void SetTargetCurrentY(int32_t y) {
    if (gModelTarget) gModelTarget->SetCurrentY(y);
}
void SetTargetFontName(std::u16string_view face) {
    if (gModelTarget) gModelTarget->SetFontName(face);
}
void SetTargetFontSize(float size) {
    if (gModelTarget) gModelTarget->SetFontSize(size);
}
void PrintOnTarget(double value) { PrintOnTarget(Str(value)); }
void PrintOnTarget(std::u16string_view text) {
    if (gModelTarget) gModelTarget->Print(text);
}
float TargetTextWidth(std::u16string_view text) {
    return gModelTarget ? gModelTarget->TextWidth(text) : 0.0f;
}
float MainWindowTextWidth(std::u16string_view text) {
    return gModelTarget ? gModelTarget->MainWindowTextWidth(text) : 0.0f;
}
void DrawTargetBox(float x1, float y1, float x2, float y2) {
    if (gModelTarget) gModelTarget->DrawBox(x1, y1, x2, y2);
}
void SetPrinterBackgroundTransparent() {
    if (gModelTarget) gModelTarget->SetTransparentBackground();
}
// The target redraws first, then the RedrawPage hook runs with the same position, whether or not a
// target is set.
void RedrawCurrentPage(int32_t position) {
    if (gModelTarget) gModelTarget->Redraw(position);
    int32_t a = 0, b = 0, c = 0, d = position;
    RedrawPage(a, b, c, d);
}

}  // namespace notarion
