#pragma once
// Small scores for the play-order tests, written through the item accessors.
#include <cstdint>
#include <string>

#include "model/page_layout.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "playback/performance_records.h"

namespace notarion {

// Meter, tempo and the per-voice volume and beat velocities of the score's start.
inline void SetStartState(int32_t numerator, int32_t denominator, int32_t tempo) {
    MeasureState& m = MeasureStateAt(0);
    m.changeFlag = 1;
    m.meterNumerator = numerator;
    m.meterDenominator = denominator;
    m.tempo = tempo;
}

inline void JianpuNote(int32_t column, int32_t line, int32_t degree, int32_t duration,
                       int32_t slot = kSlotMiddle) {
    SetItemAttr(column, line, slot, 2, kCodeJianpuNote);
    SetItemAttr(column, line, slot, 3, degree);
    SetItemAttr(column, line, slot, 6, duration);
}

inline void StaffNote(int32_t column, int32_t line, int32_t slot, int32_t duration,
                      int32_t accidental = 0, int32_t layer = 0) {
    SetItemAttr(column, line, slot, 2, kCodeStaffNote);
    SetItemAttr(column, line, slot, 6, duration);
    if (accidental) SetItemAttr(column, line, slot, 5, accidental);
    if (layer) SetItemAttr(column, line, slot, 11, layer);
}

inline void Mark(int32_t column, int32_t line, int32_t code, int32_t slot = kSlotBarline) {
    SetItemAttr(column, line, slot, 2, code);
}

inline void StaffHead(int32_t line, int32_t clef, int32_t keySignature) {
    SetItemAttr(gFirstColumn, line, kSlotClefKey, 2, kLineHeadCode);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, 3, clef);
    SetItemAttr(gFirstColumn, line, kSlotClefKey, 5, keySignature);
}

// Entry of the item in a slot of a cell (a zero entry when there is none).
inline const CellSlotEntry& EntryAt(int32_t column, int32_t line, int32_t slot) {
    return CellRecordOrZero(column, line).ItemOrZero(LocateItemBySlot(column, line, slot));
}

}  // namespace notarion
