#pragma once
// How an imported row's spare columns are shared among its notes.
//
// An import first lays every row out as narrow as its music allows: each note or rest reaches
// as many columns to the next column of its voice as its length takes (a sixteenth one, a
// quarter four), with an empty column more where a sign, a flag or a dot needs one. A row but
// the last then ends with its barline at its right edge: the columns it has to spare are shared
// by time. Every moment of the row moves right by the spare columns the music before it earns,
// the same number for every tick, so that a note gets spare columns in proportion to its
// written length wherever it stands and in whichever voice: notes of one length the same
// (within one column, as whole columns are shared), a longer note never fewer than a shorter
// one. The voices of a system move together, as one moment stands in one column in all of
// them. Where whole columns cannot be shared so without a shorter note getting more than a
// longer one, as few columns as that takes go to the space after the row's inner barlines
// instead, which no note stands in.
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
// voice, or of the barline after it. Its length is the ticks between the two.
struct RowNote {
    uint32_t from = 0, to = 0;
};

// Shares `spare` columns over a row laid out as narrow as its music allows (`places`, positions
// from its first), so that its last place moves `spare` columns to the right (see above).
// `notes` are those of every voice of the row.
void ShareRowSpareColumns(std::span<RowPlace> places, std::span<const RowNote> notes, int32_t spare);

}  // namespace notarion
