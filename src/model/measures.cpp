#include "model/measures.h"

#include <algorithm>

#include "app/app_services.h"
#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_services.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"
#include "render/render_services.h"

namespace notarion {

std::vector<MeasureState> gMeasureStates(kInitialMeasureStates);
int32_t gMeasureCount = 0;

namespace {

constexpr int32_t kBarlineSlot = 45;
constexpr int32_t kIntervalRowStart = 7;
constexpr int32_t kExtraFontRole = 11;

bool IsCountedBarlineCode(int32_t code) { return code == 4 || (code >= 241 && code <= 251); }

// Record `index` for reading; nullptr beyond the table.
const MeasureState* FindMeasureState(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(gMeasureStates.size())) return nullptr;
    return &gMeasureStates[static_cast<size_t>(index)];
}

// The record whose settings are in force at the cell: the nearest flagged record before the
// cell's measure index, else record 0.
const MeasureState& RecordInForceAt(int32_t column, int32_t line) {
    const int32_t n = gCellGrid(column, line).measureIndex;
    for (int32_t k = n - 1; k >= 0; --k) {
        const MeasureState* record = FindMeasureState(k);
        if (record && record->changeFlag == 1) return *record;
    }
    return MeasureStateAt(0);
}

// True when the measure closed at (column, line) is the first one closed in its system.
bool IsFirstMeasureOfSystem(int32_t column, int32_t line) {
    const int32_t last = LastLineOfSystem(line);
    for (int32_t c = gFirstColumn + 2; c < column && c <= gEndColumn - 1; ++c)
        if (IsCountedBarline(c, last)) return false;
    return true;
}

}  // namespace

void ClearMeasureStates() {
    gMeasureStates.assign(static_cast<size_t>(kInitialMeasureStates), MeasureState{});
}

MeasureState& MeasureStateAt(int32_t index) {
    if (index < 0) index = 0;
    if (index >= static_cast<int32_t>(gMeasureStates.size()))
        gMeasureStates.resize(static_cast<size_t>(index) + 1);
    return gMeasureStates[static_cast<size_t>(index)];
}

int16_t IsBarOrJumpCode(int32_t code) {
    return (code == 4 || (code >= 241 && code <= 251) || code == 253) ? 1 : 0;
}

int16_t IsBarOrJumpCodeForLoad(int32_t code) { return IsBarOrJumpCode(code); }

bool IsCountedBarline(int32_t column, int32_t line) {
    if (VoiceOfLine(line) != gVoiceCount - 1) return false;
    if (gCellGrid(column, line).listNumber == 0) return false;
    const int32_t code = GetItemCode(column, line, kBarlineSlot, 2);
    return code != 0 && IsCountedBarlineCode(code);
}

void RenumberMeasures() {
    gMeasureCount = 0;
    int32_t inForce = 0;
    const int32_t lastLine = RoundToLong(gSettingsFloats[kSettingLastLine]);
    for (int32_t j = 0; j <= lastLine; ++j) {
        if (VoiceOfLine(j) != gVoiceCount - 1) continue;  // only the last voice's line counts
        const int32_t first = FirstLineOfSystem(j);
        for (int32_t c = gFirstColumn + 2; c <= gEndColumn - 1; ++c) {
            if (IsCountedBarline(c, j)) {
                gMeasureCount += 1;
                EnsureCellDataRecord(c, j);
                const int32_t m = gCellGrid(c, j).measureIndex;
                if (MeasureStateAt(m).changeFlag == 1) {
                    inForce = m;
                } else {
                    for (int32_t i = j; i >= first; --i)
                        MeasureStateAt(gCellGrid(c, i).measureIndex).recordInForce = inForce;
                }
            }
            for (int32_t i = first; i <= j; ++i) gCellGrid(c, i).measureIndex = gMeasureCount;
        }
    }
}

void DrawMeasureNumber(int32_t x, int32_t y, int32_t column, int32_t line) {
    const int32_t n = gCellGrid(column, line).measureIndex;
    if (gBarNumberInterval == kIntervalRowStart) {
        if (!IsFirstMeasureOfSystem(column, line)) return;
    } else if ((n - 1) % (std::max(gBarNumberInterval, 0) + 1) != 0) {
        return;
    }
    SetTargetCurrentX(x);
    SetTargetCurrentY(y);
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(ZoomedFontRoleSize(kExtraFontRole) * gFontZoom);
    PrintOnTarget(static_cast<double>(n));
    const float one = gDrawingToPrint == 0 ? MainWindowTextWidth(u"1") : TargetTextWidth(u"1");
    // The window measures in its own, unzoomed font; the print target's font is already zoomed.
    const float p = gDrawingToPrint == 0 ? gZoom * gFontZoom * one : one;
    if (gBarNumberBoxOff != 0) return;
    const auto digits = static_cast<float>(NumberText(n < 0 ? -n : n).size());
    const float left = static_cast<float>(x) + p / 2;
    DrawTargetBox(left, static_cast<float>(y), left + p * (digits + 1), static_cast<float>(y) + 2 * p);
    if (gDrawingToPrint != 0 && gTargetIsPrinter != 0) SetPrinterBackgroundTransparent();
}

int32_t GetMeasureMeterNumerator(int32_t column, int32_t line) {
    return RecordInForceAt(column, line).meterNumerator;
}

int32_t GetMeasureMeterDenominator(int32_t column, int32_t line) {
    return RecordInForceAt(column, line).meterDenominator;
}

int32_t GetMeasureVoiceProgram(int32_t column, int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    if (voice < 0 || voice >= kMeasureVoiceSlots) return 0;
    return RecordInForceAt(column, line).voiceProgram[static_cast<size_t>(voice)];
}

}  // namespace notarion
