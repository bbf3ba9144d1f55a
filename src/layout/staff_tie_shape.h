#pragma once
// The shape of a tie on a staff row, as the page draws it and as the row's ink band reckons with
// it: a tie runs between the heads of the notes it joins, a little above or below their middles,
// and rises over its ends as an engraved tie does, with its span up to a bound of one staff
// space, however far apart its notes stand, so that it stays in its row.
#include <cstdint>
#include <string_view>

#include "model/element_codes.h"

namespace notarion {

// Slots between a tie's ends and the middles of the heads it joins.
inline constexpr double kStaffTieLiftSlots = 1.2;
// The most a tie rises over its ends, in slots (one staff space): a short tie rises less.
inline constexpr double kStaffTieMaxRiseSlots = 2.0;

// Whether a tie whose marker has the direction letter (`S` up, `X` down, `U` by its place) at
// `slot` stands above its heads: by its place, above the middle line ties go up.
inline bool StaffTieGoesUp(std::u16string_view direction, int32_t slot) {
    return direction == u"S" || (direction == u"U" && slot < kSlotMiddle);
}

}  // namespace notarion
