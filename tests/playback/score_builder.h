#pragma once
// What the play-order tests add to the test world's score helpers: the start state, marks of
// any code and the compiled entry of an item.
#include <cstdint>
#include <string>

#include "model/page_layout.h"
#include "model/element_codes.h"
#include "model/measures.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "playback/performance_records.h"
#include "support/world_fixture.h"

namespace notarion {

// Meter, tempo and the per-voice volume and beat velocities of the score's start.
inline void SetStartState(int32_t numerator, int32_t denominator, int32_t tempo) {
    MeasureState& m = MeasureStateAt(0);
    m.changeFlag = 1;
    m.meterNumerator = numerator;
    m.meterDenominator = denominator;
    m.tempo = tempo;
}

inline void Mark(int32_t column, int32_t line, int32_t code, int32_t slot = kSlotBarline) {
    SetItemAttr(column, line, slot, 2, code);
}

// Entry of the item in a slot of a cell (a zero entry when there is none).
inline const CellSlotEntry& EntryAt(int32_t column, int32_t line, int32_t slot) {
    return CellRecordOrZero(column, line).ItemOrZero(LocateItemBySlot(column, line, slot));
}

}  // namespace notarion
