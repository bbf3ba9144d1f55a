#pragma once
// The chord of one layer of a staff-note cell and the rule that gives its notes their stem
// direction after note entry.
#include <cstdint>
#include <vector>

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

// A sign before a note of a staff column: the note's staff position and its accidental (1 sharp,
// 2 double sharp, 3 natural, -1 flat, -2 double flat).
struct ChordSign {
    int32_t slot = 0;
    int32_t accidental = 0;
};

// The columns the signs of one staff column stand in, left of its heads, for each sign as given:
// 0 nearest the heads. Taken from the top down, each sign stands in the nearest column whose
// signs it clears by a staff position of white, so that the top sign stands nearest, a sign that
// would touch it one column further left, and signs far enough apart (two sharps a sixth apart)
// share a column. All the notes of the column count, whatever their layer: their signs stand in
// one place.
std::vector<int32_t> ChordSignColumns(const std::vector<ChordSign>& signs);

// How many columns the signs of the staff notes of a cell take by that rule (their own
// accidentals); 0 where none has one.
int32_t SignColumnsOfCell(int32_t column, int32_t line);

// The heads of the staff chord in a cell that stand a head's width beside its column's x, as the
// staff note drawing puts heads a second apart of one layer on either side of the stem (by the
// stem the note is drawn with: a beamed note's own, an unbeamed one's by LayerStemDirection):
// `left` the lower of two whose stem goes down, `right` the upper of two whose stem goes up.
// Small notes are left out. The chord's signs stand left of a left head, so the chord wants a
// column more before it; a right head reaches over most of the column after it.
struct HeadsBesideStem {
    bool left = false;
    bool right = false;
};
HeadsBesideStem ChordHeadsBesideStem(int32_t column, int32_t line);

}  // namespace notarion
