// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "app/app_services.h"

#include <map>

#include "app/options.h"
#include "layout/layout_params.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gMeasureWidthByBars[7] = {0, 0, 0, 18, 14, 11, 9};
StatusBarState StatusBar1;
int32_t gPagePictureClears = 0;

namespace {
std::map<std::u16string, bool, std::less<>>& PressedStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}
}  // namespace

void SetToolbarButtonPressed(std::u16string_view key, bool pressed) {
    PressedStates()[std::u16string(key)] = pressed;
}

bool ToolbarButtonPressed(std::u16string_view key) {
    auto it = PressedStates().find(key);
    return it != PressedStates().end() && it->second;
}

void ClearPagePicture() { ++gPagePictureClears; }

}  // namespace notarion

namespace notarion {

// Start-up sets these from the screen; the values are those of every ordinary screen
// (15 twips per pixel).
float gPixelsIn75Twips = 5.0f;
float gHeadExtraWidth = 345.0f;
int32_t gClickOnlyInput = 0;

}  // namespace notarion

namespace notarion {

int32_t gScoreModified = 0;
std::u16string gScoreFilePath;
std::u16string gScoreTitle;
std::u16string gComposerText;
std::u16string gLyricistText;
std::u16string gHeaderLong;
int32_t gInfoWindowOff = 0;
std::u16string gBackgroundPicture;
std::u16string gVariantTable[40];

int32_t gJianpuKeyInput = 1;
int32_t gScrollByVoices = 0;
int32_t gChordStacking = 0;
int32_t gHideGuideLines = 0;
int32_t gConfigField21 = 500;
int32_t gInsertDeleteCount = 1;
int32_t gClefAddManual = 0;
int32_t gSaveStateOff = 0;
int32_t gArcPassesMany = 1;
int32_t gPageBannerOn = 0;
int32_t gAutoInvert = 1;
int32_t gDesktopColour = 16777215;
int32_t gSeZiClassValue = 12632256;
int32_t gAutosaveOff = 0;
int32_t gRunningMarker = 0;
int32_t gStartNotation = 1;

}  // namespace notarion

namespace notarion {

void XXSZ_Click() {}
void 处理风格变化后的变量变动(float) {}

}  // namespace notarion

namespace notarion {

MainWindowState Form1;
int32_t gRowBandOffsets[4] = {};

void SetRowBandOffsets() {
    for (int k = 0; k < 4; ++k) gRowBandOffsets[k] = gZoomedFirstRowTop + k * gZoomedLineHeight;
}

// The row controls belong to the main window, which places them when it exists.
void PlaceRowControls() {}
void PlaceRowMarkerLines() {}

}  // namespace notarion

namespace notarion {


}  // namespace notarion

namespace notarion {

MenuItemState undofh;
MenuItemState redofh;
ScrollBarState VScroll1;
WizardFormState 向导;

namespace {
std::map<std::u16string, bool, std::less<>>& ToolbarStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}
}  // namespace

void SetToolbarButtonEnabled(std::u16string_view key, bool enabled) {
    ToolbarStates()[std::u16string(key)] = enabled;
}

bool ToolbarButtonEnabled(std::u16string_view key) {
    auto it = ToolbarStates().find(key);
    return it == ToolbarStates().end() ? true : it->second;
}

void SetPageScrollValue(int32_t value) { VScroll1.Value = value; }

}  // namespace notarion

namespace notarion {

int32_t gKeepPitchOnKeyChange = 0;

}  // namespace notarion

namespace notarion {

std::u16string gDefaultFontName;
std::u16string gDefaultChineseFontName;
std::u16string gAppTitle;

namespace {

void DefaultSetProductTexts() { gAppTitle = u"Notarion"; }

void DoNothing() {}
void IgnoreCaption(const std::u16string&) {}
void IgnoreFont(const std::u16string&, float) {}

}  // namespace

void (*LoadUiFonts)() = &LoadUiFontsDefault;
void (*SetProductTexts)() = &DefaultSetProductTexts;
void (*SetAppTitle)() = &DoNothing;
void (*Opennew_Click)() = &DoNothing;
void (*SetForm1Caption)(const std::u16string&) = &IgnoreCaption;
void (*SetForm1Text1Font)(const std::u16string&, float) = &IgnoreFont;

}  // namespace notarion
