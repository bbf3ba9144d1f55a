#pragma once
// How an imported row's spare columns are shared among its notes.
//
// An import first lays every row out as narrow as its music allows: each note or rest reaches
// as many columns to the next column of its voice as its length takes (a sixteenth one, a
// quarter four), with an empty column more where a sign, a flag or a dot needs one. A row but
// the last then ends with its barline at its right edge: the columns it has to spare are shared
// over its beats. Every moment of the row moves right by the spare columns the music before it
// earns, the same number for every tick, so that a note gets spare columns in proportion to its
// written length wherever it stands and in whichever voice. The voices of a system move
// together, as one moment stands in one column in all of them. A note's room is the columns its
// length takes and the spare columns it gets (those a sign, flag or dot needs aside): notes of
// one length get the same room within one column (as only whole columns are shared), and a
// longer note never fewer columns than a shorter one. Notes shorter than a sixteenth take a
// column as a sixteenth does, so where a row has less than a spare column a sixteenth, a
// thirty-second given one would stand wider than a sixteenth given none: the shortest notes
// that would then get more than a longer one get none, and the stretches of the row in which
// they sound earn none: what they would earn goes over the rest of the row's time, to the beat
// right after them, or part to each, whichever keeps the notes even. Where none does, up to two
// columns stand after each inner barline, which no note reaches over; where the notes are still
// uneven, single columns move from one stretch to another while that makes them more even, and
// the share says so: the import then gives the row fewer measures (see midi_converter.cpp).
#include <cstdint>
#include <span>
#include <vector>

namespace notarion {

// A barline or note column of a row, in the order they stand: the tick it stands at and its
// position, counted in columns from the row's first.
struct RowPlace {
    int64_t tick = 0;
    int32_t position = 0;
    bool bar = false;
};

// A note or rest of the row: the place it stands at and the place of the next column of its
// voice, or of the barline after it, and the columns its length takes (a sixteenth and shorter
// one, an eighth two, a quarter four). Its length is the ticks between the two places.
struct RowNote {
    uint32_t from = 0, to = 0;
    int32_t columns = 1;
};

// Shares `spare` columns over a row laid out as narrow as its music allows (`places`, positions
// from its first), so that its last place moves `spare` columns to the right (see above).
// `notes` are those of every voice of the row. Returns whether the notes got even room: those of
// one length within a column of each other, a longer note never in fewer columns than a shorter
// one; where not, the share is the one that misses by the fewest columns.
bool ShareRowSpareColumns(std::span<RowPlace> places, std::span<const RowNote> notes, int32_t spare);

}  // namespace notarion
