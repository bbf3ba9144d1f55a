#pragma once
// Measures: the numbering pass that stamps every cell with the index of its measure, the
// measure-settings records (what changes at a measure: meter, tempo, octave, per-voice
// programs, drum flags, volumes, drum map) and the look-ups of the settings in force at a cell.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/zeroed_pages.h"

namespace notarion {

inline constexpr int kMeasureVoiceSlots = 33;   // voices 0 to 32
inline constexpr int kMeasureBeatSlots = 33;    // beats 1 to 33 at positions 0 to 32
inline constexpr int kDrumMapPositions = 48;    // staff positions -3 to 44
inline constexpr int kDrumMapFirstPosition = -3;

struct MeasureState {
    int32_t changeFlag = 0;     // 1: the settings of this record take effect at this measure
    int32_t meterNumerator = 0;
    int32_t meterDenominator = 0;
    int32_t tempo = 0;
    int32_t octaveShift = 0;
    std::array<int32_t, kMeasureBeatSlots> beatVelocity{};
    std::array<int32_t, kMeasureVoiceSlots> voiceProgram{};
    std::array<int32_t, kMeasureVoiceSlots> voiceDrumKind{};
    std::array<int32_t, kMeasureVoiceSlots> voiceDrumFlag{};
    std::array<int32_t, kMeasureVoiceSlots> voiceVolume{};
    std::array<int32_t, kMeasureVoiceSlots> voiceSettingCopy{};
    // Byte 33 * (position + 3) + voice: the percussion key of a note at that staff position.
    std::array<uint8_t, kDrumMapPositions * kMeasureVoiceSlots> drumMap{};

    uint8_t& DrumMap(int position, int voice) {
        return drumMap[static_cast<size_t>(kMeasureVoiceSlots * (position - kDrumMapFirstPosition) + voice)];
    }
    uint8_t DrumMap(int position, int voice) const {
        return drumMap[static_cast<size_t>(kMeasureVoiceSlots * (position - kDrumMapFirstPosition) + voice)];
    }
    bool operator==(const MeasureState&) const = default;
};
// All zero bytes are the default record (see ZeroedPagesAllocator).
static_assert(std::is_aggregate_v<MeasureState> && std::is_trivially_copyable_v<MeasureState>);

// Storage for tables of all-zero records that are mostly never written: it comes zeroed from
// the system (AllocateZeroedPages), and a record made without a value is left as those zero
// bytes, which are the record's default. The pages of a large table cost no memory and no time
// until a record on them is written, however often the table is made afresh.
template <class T>
struct ZeroedPagesAllocator {
    using value_type = T;
    ZeroedPagesAllocator() = default;
    template <class U>
    ZeroedPagesAllocator(const ZeroedPagesAllocator<U>&) {}
    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* p = AllocateZeroedPages(n * sizeof(T));
        if (p == nullptr) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { FreeZeroedPages(p, n * sizeof(T)); }
    // A record without a value: the zero bytes calloc gave are that record.
    template <class U>
    void construct(U*) {}
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedPagesAllocator<U>&) const { return true; }
};

// Records indexed by measure index; record 0 holds the settings in force at the start. The
// table starts with indexes 0 to 5000 and grows when a score has more measures.
inline constexpr int32_t kInitialMeasureStates = 5001;
using MeasureStateTable = std::vector<MeasureState, ZeroedPagesAllocator<MeasureState>>;
extern MeasureStateTable gMeasureStates;
// Number of barlines counted by the last numbering pass.
extern int32_t gMeasureCount;

// The record whose tempo, meter, octave and voice tables were last taken into the settings in
// force by drawing, playing, exporting or the voice-settings window browsing the records: 0 for
// the opening, -1 when none was taken since the records were cleared. A save of the whole score
// writes the opening into its head where a later record is in force, whatever its values.
extern int32_t gRecordTakenIntoSettings;

// Zeroes every record and gives the table indexes 0 to 5000 again.
void ClearMeasureStates();
// Record `index` handed out for writing, growing the table when it does not reach that far. Every
// record other than record 0 is written through here, or put back whole by PutBackMeasureStates:
// whatever is written into the record, before the next question about the records in force, is
// what RecordOfMeasure answers from.
MeasureState& MeasureStateAt(int32_t index);
// Record `index` for reading only (a negative index reads record 0): the zero record where the
// table does not reach. It hands nothing out and grows nothing.
const MeasureState& ReadMeasureState(int32_t index);
// The table as a saved state gives it back: `count` records, zero but for `records` (index and
// record).
void PutBackMeasureStates(size_t count, const std::vector<std::pair<size_t, MeasureState>>& records);
// How many leading records may hold a value: record 0 and every record that MeasureStateAt has
// handed out since the last clear. The records after them are still the zero bytes the table
// came with, so a pass that only reads values can stop here instead of touching (and faulting
// in) the pages of the whole table.
int32_t MeasureRecordsInUse();

// The numbering pass over the whole score.
void RenumberMeasures();
// True when the measure closed at (column, line) is the first one closed in its system.
bool IsFirstMeasureOfSystem(int32_t column, int32_t line);

// 1 for the codes of barlines and jump marks (4, 241 to 251, 253), else 0 (also for 252).
int16_t IsBarOrJumpCode(int32_t code);
// The same test, used by the score reader.
int16_t IsBarOrJumpCodeForLoad(int32_t code);
// True when an item of the code takes part in a performance, in playback and in the MIDI export
// alike: a note, rest or chord tone (codes 20, -1, -2, -3, -5, -6, 5), a plain barline (4), and
// every item of a cell that holds a barline, so that the silence filling a short or empty
// measure (the barline's entry) sounds whichever barline closes the measure.
bool TakesPartInPerformance(int32_t code, bool cellHasBarline);
// True when the cell holds a barline that the numbering pass counts.
bool IsCountedBarline(int32_t column, int32_t line);

// The one rule for the settings in force in a measure (meter, tempo, octave, the voices' playing
// tables): the record of the nearest measure at or before it whose record changes a setting,
// else record 0, the score's opening. Measure index k is that of the cells after the k-th
// barline the numbering pass counted (and of that barline itself); the first measure is 0.
// Drawing, playing and exporting move the settings in force (the settings floats and the voice
// tables) along the changes they pass; whatever asks about a measure reads its record here. The
// question is a search among the records that change a setting, which are found again from the
// table whenever a record may have been written since they were last found.
const MeasureState& RecordOfMeasure(int32_t measureIndex);
// The measure index of a cell. The numbering pass stamps the columns from the row's third on; a
// cell left of them (the row's head and its first note column) lies in the measure the row starts
// in, that of the first stamped column (unless that column holds a barline). 0 off the grid.
int32_t MeasureIndexAt(int32_t column, int32_t line);
// The record in force in the measure the cell belongs to (record 0 off the grid).
const MeasureState& RecordOfMeasureAt(int32_t column, int32_t line);

// The same rule for a pass that asks about every measure it meets (the performance walk, the
// MIDI export): the records that change a setting are taken once, when the pass begins, and each
// question is then a search among them. It answers as RecordOfMeasure as long as no record is
// written, which a pass over the score does not do.
class RecordsInForce {
public:
    RecordsInForce();
    const MeasureState& OfMeasure(int32_t measureIndex) const;
    const MeasureState& At(int32_t column, int32_t line) const { return OfMeasure(MeasureIndexAt(column, line)); }

private:
    std::vector<int32_t> changes_;  // ascending indexes above 0 of the records with change flag 1
};

// The tempo and meter of a measure by that rule. A score whose opening record changes nothing
// (none that a reader or a new score made) keeps its opening in the settings floats only.
struct TempoMeter {
    float tempo = 0;
    float numerator = 0;
    float denominator = 0;
    bool operator==(const TempoMeter&) const = default;
};
TempoMeter TempoMeterOfMeasure(int32_t measureIndex);
TempoMeter TempoMeterOfMeasureAt(int32_t column, int32_t line);

// Settings in force before a cell: those of the measure before the cell's measure (at a barline,
// the meter of the measure it closes).
int32_t GetMeasureMeterNumerator(int32_t column, int32_t line);
int32_t GetMeasureMeterDenominator(int32_t column, int32_t line);
int32_t GetMeasureVoiceProgram(int32_t column, int32_t line);

}  // namespace notarion
