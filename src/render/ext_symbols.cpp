/*
 * Switches the toolbar between the two extended symbol sets and draws the button icons. A click on
 * the toggle flips the stored setting, rebuilds the icons from the new face, presses a group
 * button and changes gExtSetOffset, which from then on shifts the element codes entered. Requests
 * to the window go through CurrentSymbolToolbarWindow, so the same code runs with or without an
 * installed window. Set icons and base icons share one drawing helper and so look alike.
 */
#include "render/ext_symbols.h"

#include "base/numeric.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/screen.h"
#include "render/item_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

int32_t gExtSetOffset = 0;
扩充字体类 gExtSymbols;

namespace {

// Ignores every request and offers no canvas, so building icons without a window draws nothing.
class DefaultToolbarWindow : public SymbolToolbarWindow {
public:
    void ShowSetToggle(bool, int32_t) override {}
    void PressButton(int32_t, int32_t) override {}
    void SetToolTip(std::u16string_view, std::u16string_view) override {}
    void ClearIcons() override {}
    OutputDevice* IconCanvas() override { return nullptr; }
    void StoreIcon(int32_t, const OutputDevice&) override {}
    void ShowButtonIcon(int32_t, std::u16string_view, int32_t) override {}
};
DefaultToolbarWindow gDefaultToolbar;
// Borrowed, not owned: a window must be replaced, or reset with nullptr, before it is destroyed.
SymbolToolbarWindow* gToolbar = nullptr;

// Maps the base buttons onto the base tool codes: 101 + 900 = 1001 and 120 + 900 = 1020.
constexpr int32_t kToolCodeShift = 900;
constexpr int32_t kFirstBaseTool = 1001;
constexpr int32_t kLastBaseTool = 1020;
constexpr int32_t kFirstGroupButton = 96;
constexpr int32_t kChineseGroupButton = 100;
constexpr int32_t kPressMode = 2;
constexpr int32_t kSymbolsPerToolbar = 20;
constexpr int32_t kFirstSymbolToolbar = 3;
constexpr double kIconPoints = 18;
constexpr double kIconCentre = 120;     // twips: the middle of the 240-twip canvas
constexpr double kIconFullWidth = 200;  // twips a symbol may take before it shrinks
constexpr double kTwipsPerShrinkPoint = 40;

// Builds the toolbar key of a button, for example 121 becomes "a121". The digits are ASCII, so
// widening each char is enough.
std::u16string Key(int32_t number) {
    std::u16string key = u"a";
    for (char ch : std::to_string(number)) key.push_back(static_cast<char16_t>(ch));
    return key;
}

void SetGroupTips(const char16_t* a96, const char16_t* a97, const char16_t* a98,
                  const char16_t* a99) {
    SymbolToolbarWindow& w = CurrentSymbolToolbarWindow();
    w.SetToolTip(u"a96", a96);
    w.SetToolTip(u"a97", a97);
    w.SetToolTip(u"a98", a98);
    w.SetToolTip(u"a99", a99);
}

}  // namespace

SymbolToolbarWindow& CurrentSymbolToolbarWindow() { return gToolbar ? *gToolbar : gDefaultToolbar; }
void SetSymbolToolbarWindow(SymbolToolbarWindow* window) { gToolbar = window; }

// Twenty buttons share a toolbar: 101 to 120 give 3, 121 gives 20 / 20 + 3 = 4, and 340 gives 239
// / 20 + 3 = 14.
int32_t SymbolButtonToolbar(int32_t button) {
    return (button - kFirstSymbolButton) / kSymbolsPerToolbar + kFirstSymbolToolbar;
}

// widthTwips must be measured at the standard size. At gFontZoom 1, a width of 280 gives 18 - 80 /
// 40 = 16 points, while 200 still gives 18.
double IconPointSize(double widthTwips) {
    const double standard = gFontZoom * kIconPoints;
    if (widthTwips <= kIconFullWidth) return standard;
    return standard - (widthTwips - kIconFullWidth) / kTwipsPerShrinkPoint;
}

int32_t 扩充字体类::计算按钮偏移(int32_t button) const { return button + kToolCodeShift; }

// With the Western set active, tool code 1021 becomes 1533, while 1020 stays 1020.
int32_t 扩充字体类::计算输入偏移(int32_t toolCode) const {
    if (toolCode >= kFirstBaseTool && toolCode <= kLastBaseTool) return toolCode;
    return toolCode + gExtSetOffset;
}

void 扩充字体类::处理中西按钮() {
    float& set = gSettingsFloats[kSettingSymbolSet];
    // set is a reference, so the stored setting changes here, before the window hears of it. Any
    // value other than 0 goes back to 0.
    set = set == 0 ? 1.0f : 0.0f;
    SymbolToolbarWindow& w = CurrentSymbolToolbarWindow();
    if (set == 1) {
        w.ShowSetToggle(true, kWesternSetImage);
        工具栏图标对应(u"西");
        w.PressButton(kFirstGroupButton, kPressMode);
        gExtSetOffset = kWesternSetOffset;
        SetGroupTips(u"扩充符号", u"扩充符号", u"扩充符号", u"扩充符号");
    } else {
        w.ShowSetToggle(false, kChineseSetImage);
        工具栏图标对应(u"中");
        gExtSetOffset = 0;
        w.PressButton(kChineseGroupButton, kPressMode);
        SetGroupTips(u"戏曲和打击乐以及民乐公用", u"拉奏类(二胡,京胡等)", u"弹拨类(笙,琵琶等)",
                     u"吹奏类(笛子,箫)");
    }
}

namespace {

// Clears the canvas and draws character c of `face` centred on the canvas's middle, shrunk
// when it is wide.
void DrawIconCharacter(OutputDevice* canvas, std::u16string_view face, int32_t c) {
    const double t = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15;
    canvas->Clear(PaletteColour(15));
    const std::u16string name(face);
    canvas->SetFont(FontSpec{name, gFontZoom * kIconPoints, false, false});
    // Measured at the standard size first, since IconPointSize needs that width to choose the
    // final size.
    const double w0 = GetGlyphPixelWidth(canvas, c) * t;
    canvas->SetFont(FontSpec{name, IconPointSize(w0), false, false});
    // The width is measured again because the font may have shrunk. A final width of 180 twips
    // puts x at 120 - 90 = 30.
    const double x = kIconCentre - GetGlyphPixelWidth(canvas, c) * t / 2;
    const double h = canvas->TextHeight(CodeText(c)) * canvas->TwipsPerPixelY();
    DrawGlyphTextOut(canvas, static_cast<float>(x), RoundToLong(kIconCentre - h / 2), c);
}

}  // namespace

bool DrawBaseSymbolIcon(OutputDevice* canvas, int32_t button) {
    if (canvas == nullptr || button < kFirstSymbolButton || button >= kFirstSetSymbolButton) return false;
    const int32_t c = gToolGlyphCode[static_cast<size_t>(button)];  // element code - 900
    // The table gives no character for this button, so the canvas is left as it was.
    if (c <= 0) return false;
    if (CurrentSymbolFaceMap() == nullptr) InstallMusicGlyphMap();
    DrawIconCharacter(canvas, kBaseMusicFace, c);
    return true;
}

void 扩充字体类::工具栏图标对应(std::u16string_view set) {
    SymbolToolbarWindow& w = CurrentSymbolToolbarWindow();
    // Any name other than "西" selects the Chinese face.
    const std::u16string face = set == u"西" ? kWesternSymbolFace : kChineseSymbolFace;
    // The icons may be built before the first glyph cache: the faces need their map.
    if (CurrentSymbolFaceMap() == nullptr) InstallMusicGlyphMap();
    // The old icons go first, because the new ones are numbered from 1 in the order they are
    // stored.
    w.ClearIcons();
    OutputDevice* canvas = w.IconCanvas();
    if (canvas != nullptr) {
        // Every character is stored, used by a button or not: skipping one would shift the image
        // numbers of those after it.
        for (int32_t c = kFirstIconCharacter; c <= kLastIconCharacter; ++c) {
            DrawIconCharacter(canvas, face, c);
            w.StoreIcon(c, *canvas);
        }
    }
    for (int32_t b = kFirstSetSymbolButton; b <= kLastSymbolButton; ++b) {
        // Image 1 is character 33, so button 121 shows image 2, character 34, and button 340 shows
        // image 221, character 253.
        w.ShowButtonIcon(SymbolButtonToolbar(b), Key(b), b - 119);
    }
}

}  // namespace notarion
