#include "model/measures.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "base/numeric.h"
#include "base/text.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {

MeasureStateTable gMeasureStates(kInitialMeasureStates);
int32_t gMeasureCount = 0;
int32_t gRecordTakenIntoSettings = -1;

namespace {

// One past the highest record index handed out by MeasureStateAt since the last clear (at least
// 1, for record 0). Atomic because playback looks records up too.
std::atomic<int32_t> gRecordsInUse{1};

void NoteRecordInUse(int32_t index) {
    int32_t seen = gRecordsInUse.load(std::memory_order_relaxed);
    while (index >= seen &&
           !gRecordsInUse.compare_exchange_weak(seen, index + 1, std::memory_order_relaxed)) {
    }
}

bool IsCountedBarlineCode(int32_t code) { return code == 4 || (code >= 241 && code <= 251); }

// Record `index` for reading; nullptr beyond the table.
const MeasureState* FindMeasureState(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(gMeasureStates.size())) return nullptr;
    return &gMeasureStates[static_cast<size_t>(index)];
}

// The record in force before the cell: that of the measure before the cell's own, so that at a
// barline it is the meter of the measure the barline closes.
const MeasureState& RecordInForceAt(int32_t column, int32_t line) {
    return RecordOfMeasure(MeasureIndexAt(column, line) - 1);
}

}  // namespace

const MeasureState& RecordOfMeasure(int32_t measureIndex) {
    // The records past those in use are still zero, with no change flag.
    for (int32_t k = std::min(measureIndex, MeasureRecordsInUse() - 1); k > 0; --k) {
        const MeasureState* record = FindMeasureState(k);
        if (record && record->changeFlag == 1) return *record;
    }
    return MeasureStateAt(0);
}

RecordsInForce::RecordsInForce() {
    const int32_t inUse = MeasureRecordsInUse();
    for (int32_t k = 1; k < inUse; ++k)
        if (gMeasureStates[static_cast<size_t>(k)].changeFlag == 1) changes_.push_back(k);
}

const MeasureState& RecordsInForce::OfMeasure(int32_t measureIndex) const {
    const auto after = std::upper_bound(changes_.begin(), changes_.end(), measureIndex);
    if (after == changes_.begin()) return MeasureStateAt(0);
    const auto k = static_cast<size_t>(*(after - 1));
    // A record written since the pass began (the table grew or shrank): the rule itself.
    if (k >= gMeasureStates.size() || gMeasureStates[k].changeFlag != 1) return RecordOfMeasure(measureIndex);
    return gMeasureStates[k];
}

int32_t MeasureIndexAt(int32_t column, int32_t line) {
    if (!gCellGrid.Contains(column, line)) return 0;
    const int32_t numbered = gFirstColumn + 2;  // the numbering pass's first column
    if (column >= numbered || !gCellGrid.Contains(numbered, line))
        return std::as_const(gCellGrid)(column, line).measureIndex;
    const int32_t index = std::as_const(gCellGrid)(numbered, line).measureIndex;
    return IsCountedBarline(numbered, LastLineOfSystem(line)) ? index - 1 : index;
}

const MeasureState& RecordOfMeasureAt(int32_t column, int32_t line) {
    return RecordOfMeasure(MeasureIndexAt(column, line));
}

namespace {

TempoMeter TempoMeterOf(const MeasureState& record) {
    if (record.changeFlag != 1) {
        return {gSettingsFloats[kSettingTempo], gSettingsFloats[kSettingMeterNumerator],
                gSettingsFloats[kSettingMeterDenominator]};
    }
    return {static_cast<float>(record.tempo), static_cast<float>(record.meterNumerator),
            static_cast<float>(record.meterDenominator)};
}

}  // namespace

TempoMeter TempoMeterOfMeasure(int32_t measureIndex) { return TempoMeterOf(RecordOfMeasure(measureIndex)); }

TempoMeter TempoMeterOfMeasureAt(int32_t column, int32_t line) {
    return TempoMeterOf(RecordOfMeasureAt(column, line));
}

bool IsFirstMeasureOfSystem(int32_t column, int32_t line) {
    const int32_t last = LastLineOfSystem(line);
    for (int32_t c = gFirstColumn + 2; c < column && c <= gEndColumn - 1; ++c)
        if (IsCountedBarline(c, last)) return false;
    return true;
}

void ClearMeasureStates() {
    // A fresh table of zero pages, not a pass that writes zeros over every record. The old
    // table's pages go back first, so that a reset never needs room for two tables at once
    // (a reset on the way out of an open that ran out of memory must still succeed).
    MeasureStateTable().swap(gMeasureStates);
    gMeasureStates.resize(static_cast<size_t>(kInitialMeasureStates));
    gRecordsInUse.store(1, std::memory_order_relaxed);
    gRecordTakenIntoSettings = -1;
}

MeasureState& MeasureStateAt(int32_t index) {
    if (index < 0) index = 0;
    if (index >= static_cast<int32_t>(gMeasureStates.size()))
        gMeasureStates.resize(static_cast<size_t>(index) + 1);
    NoteRecordInUse(index);
    return gMeasureStates[static_cast<size_t>(index)];
}

int32_t MeasureRecordsInUse() {
    return std::min(gRecordsInUse.load(std::memory_order_relaxed),
                    static_cast<int32_t>(gMeasureStates.size()));
}

int16_t IsBarOrJumpCode(int32_t code) {
    return (code == 4 || (code >= 241 && code <= 251) || code == 253) ? 1 : 0;
}

int16_t IsBarOrJumpCodeForLoad(int32_t code) { return IsBarOrJumpCode(code); }

bool TakesPartInPerformance(int32_t code, bool cellHasBarline) {
    switch (code) {
        case 20: case -1: case -5: case -2: case -3: case -6: case 5: case 4: return true;
        default: return cellHasBarline;
    }
}

bool IsCountedBarline(int32_t column, int32_t line) {
    if (VoiceOfLine(line) != gVoiceCount - 1) return false;
    const int32_t code = CellCodeAtSlot(std::as_const(gCellGrid)(column, line), kSlotBarline);
    return code != 0 && IsCountedBarlineCode(code);
}

void RenumberMeasures() {
    // Only the measure indexes are stamped here. The record in force in a measure is not kept:
    // RecordOfMeasure derives it from the records whenever it is asked, so that no edit, open or
    // undo between two numbering passes can leave it behind.
    gMeasureCount = 0;
    const int32_t lastLine = ScoreLastLine();
    for (int32_t j = 0; j <= lastLine; ++j) {
        if (VoiceOfLine(j) != gVoiceCount - 1) continue;  // only the last voice's line counts
        const int32_t first = FirstLineOfSystem(j);
        for (int32_t c = gFirstColumn + 2; c <= gEndColumn - 1; ++c) {
            if (IsCountedBarline(c, j)) {
                gMeasureCount += 1;
                EnsureCellDataRecord(c, j);
            }
            // The measure numbers change no item: the lines are not marked as touched.
            for (int32_t i = first; i <= j; ++i) gCellGrid.Unmarked(c, i).measureIndex = gMeasureCount;
        }
    }
}

int32_t GetMeasureMeterNumerator(int32_t column, int32_t line) {
    return RoundToLong(TempoMeterOf(RecordInForceAt(column, line)).numerator);
}

int32_t GetMeasureMeterDenominator(int32_t column, int32_t line) {
    return RoundToLong(TempoMeterOf(RecordInForceAt(column, line)).denominator);
}

int32_t GetMeasureVoiceProgram(int32_t column, int32_t line) {
    const int32_t voice = VoiceOfLine(line);
    if (voice < 0 || voice >= kMeasureVoiceSlots) return 0;
    return RecordInForceAt(column, line).voiceProgram[static_cast<size_t>(voice)];
}

}  // namespace notarion
