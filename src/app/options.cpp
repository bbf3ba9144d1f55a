/*
 * Holds the start-up values of several global options and one routine that writes defaults
 * straight into these and into options defined by other modules. Its own assignments neither
 * redraw the page nor set menu check marks.
 */
#include "app/options.h"

#include "files/new_score.h"
#include "layout/page_coords.h"
#include "model/page_layout.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "render/key_time_marks.h"

namespace notarion {

// A default changed here must also change in RestoreDefaultOptions, which repeats the number.
int32_t gScrollByVoices = 0;
int32_t gChordStacking = 0;
int32_t gConfigField21 = 500;
int32_t gSaveStateOff = 0;
int32_t gPageBannerOn = 0;
int32_t gAutoInvert = 1;
int32_t gDesktopColour = 16777215;
int32_t gSeZiClassValue = 12632256;
// RestoreDefaultOptions does not assign this or the two below.
int32_t gAutosaveOff = 0;
int32_t gRunningMarker = 0;
int32_t gStartNotation = 1;

void RestoreDefaultOptions() {
    gJianpuKeyInput = 1;
    gShowMeterChanges = 0;  // "显示中途节拍变化" as the program starts
    gBackgroundPicture.clear();
    gShowTimbre = 0;
    gGroupBarlinesApart = 0;
    gArcStyle = 0;
    gScrollByVoices = 0;
    gChordStacking = 0;
    gBarsPerRowMode = 1;
    gHideGuideLines = 0;
    gBarNumberStyle = 0;
    gConfigField21 = 500;
    gLineStyleHorizontal = 0;
    gAccentFactor = 1.1f;
    gFermataFactor = 1.5f;
    gPendingAccent = 1.0f;
    gInsertDeleteCount = 1;
    gClefAddManual = 0;
    gStaccatoSlider = 3;
    gNormalGateSlider = 8;
    // Slider value over 8, here 0.375; the float literals matter, since integer 3 / 8 would give
    // 0.
    gStaccatoFactor = 3.0f / 8.0f;
    gNormalGateEighths = 8 / 8;
    gSaveStateOff = 0;
    gArcPassesMany = 1;
    gLineColourScheme = 0;
    gHideMarkHints = 1;
    gPageBannerOn = 0;
    gAutoInvert = 1;
    gDesktopColour = 16777215;
    gSeZiClassValue = 12632256;
    SetDefaultVoiceTables(31);
    SetDefaultMeterAndBeats();
    gOctaveShift = 0;
    gSettingsDialogVoice = 0;
    // Inclusive bound: 32 consecutive slots are written, offsets 0 to 31.
    for (int v = 0; v <= 31; ++v) gSettingsFloats[kSettingVoicePanFirst + v] = 64;
}

}  // namespace notarion
