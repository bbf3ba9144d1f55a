#pragma once
// The shapes of ties and slurs on a staff row, as the page draws them and as the row's ink band
// reckons with them. A tie runs between the heads of the notes it joins, a little above or below
// their middles, and rises over its ends as an engraved tie does, with its span up to a bound of
// one staff space, however far apart its notes stand, so that it stays in its row. A slur keeps
// the curve its shape numbers give it up to a bound of two staff spaces over the line between its
// ends: a long slur leaves its ends at their angle and runs flatter between them. Both rise over
// the notes they span as far as they need to clear them.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "model/element_codes.h"

namespace notarion {

// Slots between a tie's ends and the middles of the heads it joins.
inline constexpr double kStaffTieLiftSlots = 1.2;
// The most a tie rises over its ends, in slots (one staff space): a short tie rises less.
inline constexpr double kStaffTieMaxRiseSlots = 2.0;
// The most a slur rises over the line between its ends, in slots (two staff spaces).
inline constexpr double kStaffSlurMaxRiseSlots = 4.0;
// A slur that runs on to the next row: its piece to the row's end ends this many slots above its
// head; its piece on the next row comes in from this many slots above its tail.
inline constexpr double kStaffSlurRowEndRiseSlots = 7.0;
inline constexpr double kStaffSlurRowStartRiseSlots = 6.0;

// A slur or tie keeps this many slots (half a staff space) clear of the heads and stems of the
// notes it spans: where its shape would cross one, it rises further (falls, under its notes), as
// far as it needs within its row's band. A slur's end on a note whose stem points to the slur's
// side stands this far past that stem's end, over the stem.
inline constexpr double kStaffArcClearanceSlots = 1.0;
// A slur's end on the heads' side of its note (under a stem-up note for a slur under its notes)
// stands this many slots past the heads, so that it keeps clear of them.
inline constexpr double kStaffSlurHeadGapSlots = 0.5;
// Half the height of a staff head, and the length of an unbeamed stem from its head, in slots, as
// the row's ink and the curves that keep clear of the notes reckon them.
inline constexpr double kStaffHeadHalfHeightSlots = 1.2;
inline constexpr double kStaffStemSlots = 7.5;
// Half the width of a staff head, in slots: the stem stands at its edge.
inline constexpr double kStaffHeadHalfWidthSlots = 1.2;

// Whether a tie whose marker has the direction letter (`S` up, `X` down, `U` by its place) at
// `slot` stands above its heads: by its place, above the middle line ties go up.
inline bool StaffTieGoesUp(std::u16string_view direction, int32_t slot) {
    return direction == u"S" || (direction == u"U" && slot < kSlotMiddle);
}

// The sides of the line from a curve's first end to its second (drawn left to right) that its
// handles stand on, told from its shape numbers: the first handle leaves at `a1` radians from
// that line, the second at `a2` from the line turned back. A curve lies on the sides its handles
// do.
struct CurveSides {
    bool above = false;
    bool below = false;
};
inline CurveSides StaffCurveSides(double a1, double r1, double a2, double r2) {
    CurveSides s;
    const double first = r1 != 0 ? std::sin(a1) : 0.0, second = r2 != 0 ? -std::sin(a2) : 0.0;
    s.above = first < 0 || second < 0;
    s.below = first > 0 || second > 0;
    return s;
}

}  // namespace notarion
