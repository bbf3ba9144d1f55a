#include "layout/chord_tones.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "layout/view_state.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "platform/screen.h"

namespace notarion {

namespace {

constexpr int32_t kToneStep = 6;  // slots between two stacked tones
// Dots that a standard gap holds with room for them to keep nearer their own digit than the
// other by a few pixels.
constexpr int32_t kDotsInStandardGap = 1;

// The pixels of a screen pixel at zoom 1 at the page's zoom: dots are offset by whole pixels at
// every zoom from 1 up.
double ZoomPixels() { return std::max(1.0f, gZoom); }

// Zoomed twips of a screen pixel.
double PixelTwips() {
    const double t = gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0;
    return t * ZoomPixels();
}

}  // namespace

bool DrawsNoOctaveDots(int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    return voice >= 0 && voice < kVoiceInfoCount && gVoiceInfo[voice].notationType == kVoiceJianpuRhythm;
}

int32_t OctaveDotsDrawn(int32_t degree, int32_t octave, int32_t line) {
    return OctaveDotsOf(degree, octave, DrawsNoOctaveDots(line));
}

double ChordDotStepPixels() {
    if (gDrawingToPrint != 0) return kChordDotStepPrintPixels * ZoomPixels();
    return RoundToLong(kChordDotStepScreenPixels * ZoomPixels());
}

double ChordHighDotLiftPixels() {
    if (gDrawingToPrint != 0) return kChordHighDotLiftPixels * ZoomPixels();
    return RoundToLong(kChordHighDotLiftPixels * ZoomPixels());
}

double ChordGapGrowth(int32_t dotsInGap) {
    if (dotsInGap <= kDotsInStandardGap) return 0;
    // Two dots fill a standard gap but for three pixels of white, which leave their own digit a
    // pixel and the other two: a pixel more makes it three. Each further dot takes a dot step.
    return ((dotsInGap - kDotsInStandardGap - 1) * kChordDotStepScreenPixels + 1) * PixelTwips();
}

std::array<double, 5> ChordToneLifts(const ChordTones& tones) {
    std::array<double, 5> lifts{};
    double lift = 0;
    for (size_t k = 1; k < tones.size(); ++k) {
        // Only two tones a tone step apart share a gap that two dots fill.
        if (tones[k].present && tones[k - 1].present) lift += ChordGapGrowth(tones[k - 1].high + tones[k].low);
        lifts[k] = lift;
    }
    return lifts;
}

namespace {

ChordTones TonesOf(int32_t column, int32_t line) {
    ChordTones tones;
    for (size_t k = 0; k < tones.size(); ++k) {
        const int32_t s = kChordSlots[k];
        if (ItemCodeAtSlot(column, line, s) != kCodeJianpuNote) continue;
        tones[k].present = true;
        const int32_t dots = OctaveDotsDrawn(GetItemAttr(column, line, s, kAttrPitch),
                                             GetItemAttr(column, line, s, kAttrOctave), line);
        tones[k].high = std::max(0, dots);
        tones[k].low = std::max(0, -dots);
    }
    return tones;
}

bool IsChordCell(int32_t column, int32_t line) {
    return CellInGrid(column, line) && !IsStaffVoiceRow(line) && IsJianpuChordCell(column, line) == 1;
}

}  // namespace

size_t ChordSlotIndex(int32_t slot) {
    return static_cast<size_t>(std::find(std::begin(kChordSlots), std::end(kChordSlots), slot) - std::begin(kChordSlots));
}

double ChordToneLift(int32_t column, int32_t line, int32_t slot) {
    const size_t k = ChordSlotIndex(slot);
    if (k == 0 || k >= std::size(kChordSlots) || !IsChordCell(column, line)) return 0;
    return ChordToneLifts(TonesOf(column, line))[k];
}

double DrawnChordSlot(int32_t column, int32_t line, double slot) {
    if (gLineUnit <= 0 || !IsChordCell(column, line)) return slot;
    const ChordTones tones = TonesOf(column, line);
    const std::array<double, 5> lifts = ChordToneLifts(tones);
    // The tone whose digit is drawn nearest the point, within half a tone step.
    double best = kToneStep / 2.0;
    double mapped = slot;
    for (size_t k = 0; k < tones.size(); ++k) {
        if (!tones[k].present) continue;
        const double drawn = kChordSlots[k] - lifts[k] / gLineUnit;
        if (std::abs(slot - drawn) < best) {
            best = std::abs(slot - drawn);
            mapped = slot + lifts[k] / gLineUnit;
        }
    }
    return mapped;
}

}  // namespace notarion
