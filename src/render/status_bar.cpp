#include "render/status_bar.h"

#include "base/numeric.h"
#include "base/text.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/measure_check.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/screen.h"
#include "render/render_device.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gStartPage = 0;

namespace {

RecordingStatusPanels gKeptPanels;
StatusPanels* gDefaultPanels = nullptr;
StatusPanels* gInstalledPanels = nullptr;

// The page number stands this far (unzoomed twips) left of the paper's middle.
constexpr double kPageNumberLeftOfMiddle = 200;

// Settings are single-precision values: seven significant digits show them as entered.
constexpr int kSingleDigits = 7;

}  // namespace

void RecordingStatusPanels::SetPanelText(int panel, std::u16string_view text) {
    texts[panel] = std::u16string(text);
    writes.push_back(panel);
}

std::u16string RecordingStatusPanels::Text(int panel) const {
    const auto it = texts.find(panel);
    return it == texts.end() ? std::u16string() : it->second;
}

StatusPanels& CurrentStatusPanels() {
    if (gInstalledPanels != nullptr) return *gInstalledPanels;
    if (gDefaultPanels != nullptr) return *gDefaultPanels;
    return gKeptPanels;
}

void SetStatusPanels(StatusPanels* panels) { gInstalledPanels = panels; }
void SetDefaultStatusPanels(StatusPanels* panels) { gDefaultPanels = panels; }

std::u16string StatusNumber(double value) { return Str(value, kSingleDigits); }

void RefreshStatusBar() {
    StatusPanels& panels = CurrentStatusPanels();
    const auto setting = [](int n) { return static_cast<double>(gSettingsFloats[n]); };
    panels.SetPanelText(2, gLabelTempo + StatusNumber(setting(kSettingTempo)));
    panels.SetPanelText(3, gLabelRhythm + StatusNumber(setting(kSettingMeterNumerator)) + u"/" +
                               StatusNumber(setting(kSettingMeterDenominator)));
    panels.SetPanelText(4, gLabelTotalPrefix + StatusNumber(gVoiceCount) + gLabelVoicesSuffix);
    panels.SetPanelText(5, gLabelOrdinalPrefix + StatusNumber(gCurrentPage + 1.0) + gLabelPageSuffix);
    panels.SetPanelText(6, gLabelTotalPrefix + StatusNumber(gLastPageIndex + 1.0) + gLabelPageSuffix);
}

void DrawPageNumber() {
    if (gDrawingToPrint != 0 && gStartPage != 0) return;
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(gZoomedPageNumberFont.size * gFontZoom);
    const double x = gZoomedPaperWidth / 2.0 - gZoom * kPageNumberLeftOfMiddle + gPageNumberOffsetX;
    SetTargetCurrentX(RoundToLong(x));
    SetTargetCurrentY(gZoomedPaperHeight - gZoomedMarginBottom);
    PrintOnTarget(u" " + gLabelOrdinalPrefix + StatusNumber(gCurrentPage + 1.0) + gLabelPageSuffix);
}

}  // namespace notarion
