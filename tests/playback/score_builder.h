#pragma once
// What the play-order tests add to the test world's score helpers: marks of any code and the
// compiled entry of an item.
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

inline void Mark(int32_t column, int32_t line, int32_t code, int32_t slot = kSlotBarline) {
    SetItemAttr(column, line, slot, 2, code);
}

// Entry of the item in a slot of a cell (a zero entry when there is none).
inline const CellSlotEntry& EntryAt(int32_t column, int32_t line, int32_t slot) {
    return CellRecordOrZero(column, line).ItemOrZero(LocateItemBySlot(column, line, slot));
}

}  // namespace notarion
