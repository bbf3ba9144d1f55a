#pragma once
// How an imported row's spare columns are shared among its notes.
//
// An import first lays every row out as narrow as its music allows: each note or rest reaches
// as many columns to the next column of its voice as its length takes (a sixteenth one, a
// quarter four), with an empty column more where a sign, a flag or a dot needs one, and a row
// holds the measures that fit it so. A row but the last then ends with its barline at its right
// edge: the columns it has to spare are shared over its beats. Every moment of the row moves
// right by the spare columns the music before it earns, the same number for every tick, so that
// a note gets spare columns in proportion to its written length wherever it stands and in
// whichever voice. The voices of a system move together, as one moment stands in one column in
// all of them. A note's room is the columns its length takes and the spare columns it gets
// (those a sign, flag or dot needs aside): notes of one length get the same room within one
// column where whole columns fall evenly, and a longer note never fewer columns than a shorter
// one. Notes shorter than a sixteenth take a column as a sixteenth does, so where a row has less
// than a spare column a sixteenth, a thirty-second given one would stand wider than a sixteenth
// given none: the shortest notes that would then get more than a longer one get none, and the
// stretches of the row in which they sound earn none: what they would earn goes over the rest of
// the row's time, to the beat right after them, or part to each, or up to two columns after each
// inner barline, which no note reaches over. A few such ways are tried, each at a few phases.
// Where none keeps the notes of each length within a column of each other (or, failing that,
// within two), the share is looked for among those that keep each length's rooms between two
// bounds, a longer length's never below a shorter one's: first the bounds the share by time
// gives, moved apart where a shorter note stood wider than a longer one, with every place kept
// within two columns of where that share puts it; then, sets of bounds two columns wide tried
// one after another, shortest length first, where a set leaves the places no way to stand (a
// cycle of the bounds between them that shortens the first place's path), that cycle ruling out
// every set under which it would still shorten it, so that few sets are tried and such bounds
// are found wherever they exist but in the rarest rows, the share then kept as near the share by
// time as they allow; then bounds that give the notes one column
// long none, the length whose notes stand furthest apart narrowed a column at a time (where no
// share keeps every length within two columns, as where a dotted sixteenth over thirty-seconds
// holds the sixteenths of its row to none, a length's notes stand up to four columns apart, and
// still no longer note narrower than a shorter one). Only a row that no such bounds fit, as
// where notes one column long sound throughout it in some voice and it has too few spare
// columns for every sixteenth to get one, keeps the share by time, in which a thirty-second
// stands a column wider than a sixteenth at most. The share's cost grows with the row's places
// and notes alone: it tries a fixed number of ways and of bounds, each a look at the row's notes
// or a few sweeps over them.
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
// `notes` are those of every voice of the row. Returns whether the notes got room by the rule:
// those of one length within two columns of each other, a longer note never in fewer columns
// than a shorter one.
bool ShareRowSpareColumns(std::span<RowPlace> places, std::span<const RowNote> notes, int32_t spare);

}  // namespace notarion
