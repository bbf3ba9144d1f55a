#pragma once
// Where the tones of a numbered chord stand. The tones are stacked digit over digit, a tone
// step (six slots) apart, from the middle slot upwards; the gap between two stacked digits holds
// the octave dots of one of them (the lower tone's high dots or the upper tone's low dots). One
// dot fits in a standard gap with room to spare; where a gap holds two or three, it grows (two
// dots by a pixel, so that they stand a pixel from their own digit and three from the other),
// and every tone over it stands higher by as much. Drawing, the rows' ink reach and the mouse all
// read the tones' places from here.
#include <array>
#include <cstddef>
#include <cstdint>

namespace notarion {

// The slots of a chord's tones, bottom to top, and what each of them holds.
struct ChordToneDots {
    bool present = false;  // a numbered note stands in the slot
    int32_t high = 0;      // octave dots over its digit
    int32_t low = 0;       // octave dots under its digit
};
using ChordTones = std::array<ChordToneDots, 5>;  // by kChordSlots

// The index in kChordSlots of `slot`, bottom tone 0; std::size(kChordSlots) for any other slot.
size_t ChordSlotIndex(int32_t slot);

// Octave dots a numbered item draws over (positive) or under (negative) its digit: none for a
// rest, a letter X or a note of a rhythm voice.
int32_t OctaveDotsDrawn(int32_t degree, int32_t octave, int32_t line);
// True when the line is of a rhythm voice, whose notes draw no octave dots.
bool DrawsNoOctaveDots(int32_t line);
// OctaveDotsDrawn for an item of a line whose DrawsNoOctaveDots is `noDots`.
inline int32_t OctaveDotsOf(int32_t degree, int32_t octave, bool noDots) {
    constexpr int32_t kDegreeRest = 128;
    constexpr int32_t kDegreeLetterX = 129;
    if (degree == kDegreeRest || degree == kDegreeLetterX || noDots) return 0;
    if (octave >= 11 && octave <= 13) return octave - 10;
    if (octave >= 7 && octave <= 9) return octave - 10;
    return 0;
}

// Zoomed twips a gap between two stacked digits grows by, from the octave dots it holds:
// nothing for one, a pixel for two, and one chord dot step more for each further dot.
double ChordGapGrowth(int32_t dotsInGap);
// Zoomed twips each of kChordSlots stands higher than its slot's own y.
std::array<double, 5> ChordToneLifts(const ChordTones& tones);

// The same read from cell (column, line) of a numbered row: 0 for a staff row, a cell without a
// chord, a slot that is no chord slot, and for every tone that no grown gap stands under.
double ChordToneLift(int32_t column, int32_t line, int32_t slot);

// The slot a point at fractional `slot` of the cell's row stands on, as the cell is drawn: a
// point within half a tone step of a lifted tone's digit maps onto that tone's own slot (the
// rest maps as it is), so that a click on a drawn tone finds the tone.
double DrawnChordSlot(int32_t column, int32_t line, double slot);

// Steps between two octave dots of a chord tone at zoom 1, in the pixels the drawing offsets
// dots by: one pixel of white between two dots on the screen (a dot inks four), and a little
// more than a screen pixel's width of white in print (the printed dot is smaller).
inline constexpr double kChordDotStepScreenPixels = 5;
inline constexpr double kChordDotStepPrintPixels = 4;
// The step of the current target at the page's zoom: the dots grow with the zoom, and so does
// their step (whole pixels on the screen at every zoom from 1 up).
double ChordDotStepPixels();
// Pixels of white a chord tone's first high dot keeps from its digit over the rule of single
// notes, at zoom 1; ChordHighDotLiftPixels at the page's zoom.
inline constexpr double kChordHighDotLiftPixels = 1;
double ChordHighDotLiftPixels();

}  // namespace notarion
