/*
 * Keeps the state behind two dialogs and writes their settings. The articulation model works at
 * once: Load picks range, value and label from gArticulationKind, and a slider move stores
 * straight into the matching global, with nothing to undo. The pan model works in two stages: Load
 * copies the committed pans into working slots of gSettingsFloats, slider moves change the working
 * slots, and Ok copies them back. Load therefore has to run before either model takes slider
 * moves, and before Ok.
 */
#include "playback/performance_dialogs.h"

#include <algorithm>

#include "base/numeric.h"
#include "base/text.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"

namespace notarion {

int32_t gArticulationKind = 0;

namespace {

constexpr int32_t kSettingPanWorking = 1086;
constexpr int32_t kSettingPanCommitted = 2500;

std::u16string Digits(int32_t n) {
    std::u16string s;
    for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
    return s;
}

// A factor with the blank of its sign: " 1.1", " 1.5", " 2".
std::u16string FactorText(float f) {
    // Working in whole tenths drops a zero decimal: 1.5 becomes 15 and gives " 1.5", while 2.0
    // becomes 20 and gives " 2".
    const int32_t tenths = std::clamp(RoundToLong(f * 10.0f), -1000, 1000);
    std::u16string s = u" " + Digits(tenths / 10);
    if (tenths % 10 != 0) s += u"." + Digits(tenths % 10);
    return s;
}

}  // namespace

void ArticulationDialog::Load(int language) {
    const bool t = language != 0;
    command1 = t ? u"重音記號調整" : u"重音记号调整";
    switch (gArticulationKind) {
        case 1:
        case 2: {
            command1 = gArticulationKind == 1 ? (t ? u"重音記號調整" : u"重音记号调整")
                                              : (t ? u"延長記號調整" : u"延长记号调整");
            rangeChanging_ = true;
            min = 10;
            max = 20;
            rangeChanging_ = false;
            const float f = gArticulationKind == 1 ? gAccentFactor : gFermataFactor;
            // The slider counts tenths, so a factor of 1.5 stands at 15. Limiting the position
            // leaves the stored factor as it is until the slider moves.
            value = std::clamp(RoundToLong(f * 10.0f), min, max);
            ShowLabel();
            break;
        }
        case 3:
        case 4:
            command1 = gArticulationKind == 3 ? (t ? u"斷音記號調整" : u"断音记号调整")
                                              : (t ? u"普通音符演奏時間" : u"普通音符演奏时间");
            rangeChanging_ = true;
            min = 1;
            max = 8;
            rangeChanging_ = false;
            value = std::clamp(gArticulationKind == 3 ? gStaccatoSlider : gNormalGateSlider, min, max);
            ShowLabel();
            break;
        default: break;
    }
}

// Reads the globals rather than value, so SliderChanged has to store the new setting before it
// calls this.
void ArticulationDialog::ShowLabel() {
    switch (gArticulationKind) {
        case 1: label1 = FactorText(gAccentFactor); break;
        case 2: label1 = FactorText(gFermataFactor); break;
        case 3: label1 = u" " + Digits(gStaccatoSlider) + u"/8"; break;
        case 4: label1 = u" " + Digits(gNormalGateSlider) + u"/8"; break;
        default: break;
    }
}

void ArticulationDialog::SliderChanged(int32_t n) {
    n = std::clamp(n, min, max);
    value = n;
    switch (gArticulationKind) {
        case 1: gAccentFactor = static_cast<float>(n) / 10.0f; break;
        case 2: gFermataFactor = static_cast<float>(n) / 10.0f; break;
        case 3:
            if (rangeChanging_) return;
            // Slider and factor are stored together and must stay in step: position 6 gives 0.75
            // and the label " 6/8".
            gStaccatoFactor = static_cast<float>(n) / 8.0f;
            gStaccatoSlider = n;
            break;
        case 4:
            if (rangeChanging_) return;
            // n / 8 to the nearest whole number, a half going to the even 0.
            gNormalGateEighths = n > 4 ? 1 : 0;
            // Positions 1 to 4 all give 0 and 5 to 8 all give 1, so the position is kept
            // separately for Load and the label.
            gNormalGateSlider = n;
            break;
        default: return;
    }
    ShowLabel();
}

void PanDialog::Load() {
    // The limit keeps the voice loops inside the 32-entry arrays whatever the voice count is.
    const int32_t voices = std::clamp(gVoiceCount, 0, kSliders);
    for (int32_t i = 0; i < kSliders; ++i) {
        enabled[static_cast<size_t>(i)] = i < voices;
        value[static_cast<size_t>(i)] = 64;
        gSettingsFloats[kSettingPanWorking + i] = 64;
    }
    for (int32_t i = 0; i < voices; ++i) {
        const float stored = gSettingsFloats[kSettingPanCommitted + i];
        const int32_t v = std::clamp(RoundToLong(stored), 0, 127);
        value[static_cast<size_t>(i)] = v;
        // The working copy takes the limited value, so a committed 130 becomes 127 here and Ok
        // then sees a difference even if no slider was moved.
        gSettingsFloats[kSettingPanWorking + i] = static_cast<float>(v);
    }
    for (int32_t i = 0; i < kSliders; ++i)
        valueLabel[static_cast<size_t>(i)] = Digits(value[static_cast<size_t>(i)]);
}

void PanDialog::SliderChanged(int32_t index, int32_t v) {
    if (index < 0 || index >= kSliders) return;
    v = std::clamp(v, 0, 127);
    value[static_cast<size_t>(index)] = v;
    valueLabel[static_cast<size_t>(index)] = Digits(v);
    gSettingsFloats[kSettingPanWorking + index] = static_cast<float>(v);
}

void PanDialog::Ok() {
    const int32_t voices = std::clamp(gVoiceCount, 0, kSliders);
    bool changed = false;
    for (int32_t i = 0; i < voices; ++i) {
        // A reference to the committed slot: the comparison has to come before the assignment
        // below, or no change would be found.
        float& committed = gSettingsFloats[kSettingPanCommitted + i];
        // The score file keeps the pans of its first voices: a change there is one to save.
        if (i < kStoredPanCount && committed != gSettingsFloats[kSettingPanWorking + i]) changed = true;
        committed = gSettingsFloats[kSettingPanWorking + i];
    }
    if (changed) MarkScoreModified();
}

// Slider moves reach the working slots alone, and the next Load refills those, so there is nothing
// to restore.
void PanDialog::Cancel() {}

}  // namespace notarion
