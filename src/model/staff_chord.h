#pragma once
// The chord of one layer of a staff-note cell and the rule that gives its notes their stem
// direction after note entry.
#include <cstdint>

namespace notarion {

// The items of a cell that form the chord of a layer: staff notes (element code 5) whose layer
// is that layer or the shared layer 5. Item numbers; 0 = none.
struct StaffChord {
    int32_t firstItem = 0;  // first and last chord item, rests included
    int32_t lastItem = 0;
    int32_t firstNote = 0;  // first and last chord item that is not a rest
    int32_t lastNote = 0;
    int32_t count = 0;      // chord items, rests included
};

StaffChord FindStaffChord(int32_t column, int32_t line, int32_t layer);

// The stem direction a note of an unbeamed chord has in a layer: layer 1 always down, layers 2
// and 3 always up, other layers the note's own direction.
int32_t LayerStemDirection(int32_t layer, int32_t ownDirection);

// The stem-direction rule after note entry: every unbeamed note of the chord gets its stem
// down when its notes lie mostly above the middle line (weighted by their distance from it),
// up otherwise, then the layer's forced direction. Writes attribute 9; returns the chord's
// item count.
int32_t SetChordStemDirections(int32_t column, int32_t line, int32_t layer);

}  // namespace notarion
