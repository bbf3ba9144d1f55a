#include "app/app_services.h"
#include "base/numeric.h"
#include "render/render_services.h"

namespace notarion {

int16_t gBarNumberStyle = 0;
int32_t gBarNumberInterval = 0;
int32_t gBarNumberBoxOff = 0;

namespace {

float MeasureInUiFont(std::u16string_view text) {
    OutputDevice* t = gPic0;
    if (!t) return 0.0f;
    const FontSpec saved = t->Font();
    FontSpec ui = saved;
    ui.face = gDefaultFontName;
    ui.points = 9;
    t->SetFont(ui);
    const double width = t->TextWidth(text) * t->TwipsPerPixelX();
    t->SetFont(saved);
    return static_cast<float>(width);
}

}  // namespace

float (*MainWindowTextWidth)(std::u16string_view text) = &MeasureInUiFont;

float TargetTextWidth(std::u16string_view text) {
    OutputDevice* t = CurrentTarget();
    return t ? static_cast<float>(t->TextWidth(text) * t->TwipsPerPixelX()) : 0.0f;
}

void DrawTargetBox(float x1, float y1, float x2, float y2) {
    OutputDevice* t = CurrentTarget();
    if (!t) return;
    const double sx = t->TwipsPerPixelX(), sy = t->TwipsPerPixelY();
    t->DrawRectOutline(RoundToLong(x1 / sx), RoundToLong(y1 / sy), RoundToLong(x2 / sx),
                       RoundToLong(y2 / sy));
}

void SetPrinterBackgroundTransparent() {
    if (OutputDevice* t = CurrentTarget()) t->SetTransparentText(true);
}

void RedrawCurrentPage(int32_t position) {
    int32_t a = 0, b = 0, c = 0, d = position;
    RedrawPage(a, b, c, d);
}

}  // namespace notarion
