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

// Changes whenever any record may have been written: a record handed out by MeasureStateAt, the
// table cleared or put back whole. Those are the only ways to write a record.
std::atomic<uint64_t> gRecordsWritten{1};

void NoteRecordsWritten() { gRecordsWritten.fetch_add(1, std::memory_order_relaxed); }

// The indexes above 0 of the records with change flag 1, ascending, found from the records as
// they stood at one count of gRecordsWritten. Found again at the first question after any record
// may have been written, so that the search always answers from the records as they are. Each
// thread keeps its own.
struct ChangeIndex {
    uint64_t written = 0;
    std::vector<int32_t> changes;
};

const std::vector<int32_t>& RecordsWithChanges() {
    thread_local ChangeIndex index;
    const uint64_t now = gRecordsWritten.load(std::memory_order_relaxed);
    if (index.written != now) {
        index.changes.clear();
        const int32_t inUse = MeasureRecordsInUse();
        for (int32_t k = 1; k < inUse; ++k)
            if (gMeasureStates[static_cast<size_t>(k)].changeFlag == 1) index.changes.push_back(k);
        index.written = now;
    }
    return index.changes;
}

// Record 0, the score's opening, for reading.
const MeasureState& OpeningRecord() {
    if (gMeasureStates.empty()) gMeasureStates.resize(1);
    return gMeasureStates[0];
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
    // A search among the records that change a setting, not a walk back over every measure: a
    // question costs the same wherever the measure stands.
    const std::vector<int32_t>& changes = RecordsWithChanges();
    const auto after = std::upper_bound(changes.begin(), changes.end(), measureIndex);
    if (after == changes.begin()) return OpeningRecord();
    return gMeasureStates[static_cast<size_t>(*(after - 1))];
}

RecordsInForce::RecordsInForce() : changes_(RecordsWithChanges()) {}

const MeasureState& RecordsInForce::OfMeasure(int32_t measureIndex) const {
    const auto after = std::upper_bound(changes_.begin(), changes_.end(), measureIndex);
    if (after == changes_.begin()) return OpeningRecord();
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
    NoteRecordsWritten();
}

MeasureState& MeasureStateAt(int32_t index) {
    if (index < 0) index = 0;
    if (index >= static_cast<int32_t>(gMeasureStates.size()))
        gMeasureStates.resize(static_cast<size_t>(index) + 1);
    NoteRecordInUse(index);
    NoteRecordsWritten();
    return gMeasureStates[static_cast<size_t>(index)];
}

const MeasureState& ReadMeasureState(int32_t index) {
    static const MeasureState kNone{};
    if (index < 0) index = 0;
    const MeasureState* record = FindMeasureState(index);
    return record ? *record : kNone;
}

void PutBackMeasureStates(size_t count, const std::vector<std::pair<size_t, MeasureState>>& records) {
    const MeasureState none{};
    gMeasureStates.resize(std::max<size_t>(count, 1));
    for (MeasureState& record : gMeasureStates)
        if (!(record == none)) record = none;
    for (const auto& [index, record] : records) {
        if (index >= gMeasureStates.size()) continue;
        gMeasureStates[index] = record;
        NoteRecordInUse(static_cast<int32_t>(index));
    }
    NoteRecordsWritten();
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

namespace {

// What the last numbering pass stamped, so that the next one stamps again only the systems with
// a line written since (a written cell marks its line for the pass's reader) and the systems
// after them whose first measure moved: a click or a key costs the numbering of its own system,
// wherever it stands in the score. Anything else the stamps depend on (the voice count, the
// columns, the score's last line, the grid or the cell-data links made anew) stamps every system.
struct Numbering {
    int32_t voiceCount = 0;
    int32_t firstColumn = 0;
    int32_t endColumn = 0;
    int32_t lastLine = -1;
    uint64_t gridGeneration = 0;
    uint64_t linkGeneration = 0;
    std::vector<int32_t> systemStart;  // barlines counted before each system; one more at the end
    std::vector<int> written;          // the lines the grid listed as written since the last pass
    std::vector<int32_t> systems;      // the systems of those lines, in order
};
Numbering gNumbering;

// Stamps the columns of the system of lines first..last with the measure count, starting from
// `count`; the count at the system's end.
int32_t StampSystem(int32_t first, int32_t last, int32_t count) {
    for (int32_t c = gFirstColumn + 2; c <= gEndColumn - 1; ++c) {
        if (IsCountedBarline(c, last)) {
            count += 1;
            EnsureCellDataRecord(c, last);
        }
        // The measure numbers change no item: the lines are not marked as touched.
        for (int32_t i = first; i <= last; ++i) gCellGrid.Unmarked(c, i).measureIndex = count;
    }
    return count;
}

}  // namespace

void RenumberMeasures() {
    // Only the measure indexes are stamped here. The record in force in a measure is not kept:
    // RecordOfMeasure derives it from the records whenever it is asked, so that no edit, open or
    // undo between two numbering passes can leave it behind.
    const int32_t lastLine = ScoreLastLine();
    const int32_t voices = gVoiceCount;
    // Only the last voice's line of a system counts; a system without it is not numbered.
    const int32_t systems = lastLine >= 0 && voices > 0 ? (lastLine + 1) / voices : 0;
    Numbering& kept = gNumbering;
    // The grid lists the lines written since the last pass: only their systems are read, and
    // the systems after them as far as their first measure moved.
    const bool listed = gCellGrid.TakeTouchedLines(kept.written, kMeasureNumberReader);
    const bool same = listed && kept.voiceCount == voices && kept.firstColumn == gFirstColumn &&
                      kept.endColumn == gEndColumn && kept.lastLine == lastLine &&
                      kept.gridGeneration == gCellGrid.Generation() &&
                      kept.linkGeneration == gCellDataIndex.Generation() &&
                      kept.systemStart.size() == static_cast<size_t>(systems) + 1;
    kept.systems.clear();
    if (same) {
        for (const int line : kept.written) {
            gCellGrid.TakeTouched(line, kMeasureNumberReader);
            if (line >= 0 && line / voices < systems) kept.systems.push_back(line / voices);
        }
        std::sort(kept.systems.begin(), kept.systems.end());
        kept.systems.erase(std::unique(kept.systems.begin(), kept.systems.end()), kept.systems.end());
    } else {
        kept.systemStart.assign(static_cast<size_t>(systems) + 1, 0);
        // Every line's mark is taken, so that the next write lists its line again.
        for (int32_t line = 0; line <= gCellGrid.LastLine(); ++line) gCellGrid.TakeTouched(line, kMeasureNumberReader);
        for (int32_t s = 0; s < systems; ++s) kept.systems.push_back(s);
    }
    int32_t count = 0;
    int32_t next = 0;  // the first system not numbered yet
    const auto stamp = [&](int32_t s) {
        kept.systemStart[static_cast<size_t>(s)] = count;
        count = StampSystem(s * voices, s * voices + voices - 1, count);
        next = s + 1;
    };
    // Systems next .. to - 1 were not written: each keeps its stamps once it starts at the
    // count it started at before, and so do all of them up to `to`.
    const auto unwritten = [&](int32_t to) {
        while (next < to) {
            if (kept.systemStart[static_cast<size_t>(next)] == count) {
                count = kept.systemStart[static_cast<size_t>(to)];
                next = to;
                return;
            }
            stamp(next);
        }
    };
    for (const int32_t s : kept.systems) {
        unwritten(s);
        stamp(s);
    }
    unwritten(systems);
    kept.systemStart[static_cast<size_t>(systems)] = count;
    gMeasureCount = count;
    kept.voiceCount = voices;
    kept.firstColumn = gFirstColumn;
    kept.endColumn = gEndColumn;
    kept.lastLine = lastLine;
    kept.gridGeneration = gCellGrid.Generation();
    kept.linkGeneration = gCellDataIndex.Generation();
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
