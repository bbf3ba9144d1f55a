#pragma once
// The measure records around an imported ABC tune. An import adds and takes out barlines, which
// numbers the measures anew: the records of meter, tempo, instruments and volumes are taken with
// the barlines they stand at before the change and put back at those barlines' new numbers
// after it, so that each stays with its music. Then each measure of the tune gets the meter it
// is barred in (a meter change inside the tune, a bar shorter or longer than the meter), and the
// meter in force before comes back after the tune when music follows it.
#include <cstdint>
#include <utility>
#include <vector>

#include "files/abc_reader.h"
#include "model/measures.h"
#include "model/timed_entry.h"

namespace notarion {

// A meter as numerator and denominator (3/4 is {3, 4}).
using AbcMeter = std::pair<int32_t, int32_t>;

// The flagged records of a score with the barlines they take effect at, and the starting meter.
struct MeasureRecordAnchors {
    struct Anchor {
        int32_t system = 0;  // first line of the barline's system; past every system for a
        int32_t column = 0;  // record after the last barline
        int32_t index = 0;   // its number when taken
        MeasureState record;
    };
    std::vector<Anchor> anchors;  // in score order
    int32_t measureCount = 0;     // counted barlines when taken
    AbcMeter startMeter{4, 4};    // the meter in force before the first barline
};

// The measure index of a cell as the numbering gives it, also for a cell before the columns it
// numbers (a system's first note column takes the index of the row's first numbered cell, less
// a barline counted there). The numbering must be current.
int32_t MeasureIndexOfCell(EntryCursor at);

// The records of the score as it stands (record 0 stays where it is and is not among them).
MeasureRecordAnchors TakeMeasureRecordAnchors();
// Puts each record taken back at the number its barline has now; a record whose barline was
// taken out goes to the measure that now holds that barline's place (the first barline at
// least, record 0 holding the score's start), and one after the last barline moves by as many
// barlines as were added or taken out. Every record changed is recorded into the open undo step.
void KeepMeasureRecordsWithMusic(const MeasureRecordAnchors& taken);
// The meter that was in force at a cell when the records were taken.
AbcMeter MeterInForceWhenTaken(const MeasureRecordAnchors& taken, EntryCursor at);
// The meter in force at a cell now.
AbcMeter MeterInForceAt(EntryCursor at);

// A measure of an imported tune: where it starts (its first note, or the bar line before it),
// where it ends (the bar line that closes it, or the cursor after the tune when none does), its
// length and the meter it is written in.
struct TuneMeasure {
    EntryCursor start;
    EntryCursor end;
    AbcBeats length;
    AbcMeter written;
    bool closed = false;
};
// The tune's measures from the cells of its first note and of its bar lines (one for each of
// `tune.bars`) and the cursor after the tune; `meter` is the meter of the tune's first measure
// where its M: cannot be stored.
std::vector<TuneMeasure> TuneMeasuresOf(const AbcTune& tune, EntryCursor first, const std::vector<EntryCursor>& barCells,
                                        EntryCursor after, AbcMeter meter);
// True when a voice's line other than `line`'s holds a note in the cells from `from` up to (not
// including) `to`, in score order.
bool OtherVoicesHoldNotes(EntryCursor from, EntryCursor to, int32_t line);
// Bars each bar of the tune that is longer than the meter it is written in, and that no meter the
// score stores is as long as, into measures the score holds: from the bar's start, measures as
// long as the meter (or, where no note starts at the meter's end, the longest a meter holds that
// ends where a note starts), until the rest of the bar is as long as a meter the score stores
// (seventeen eighths in 4/4 become 4/4 and 9/8). The new bar lines are plain; the endings keep
// their bar lines. `meter` is the meter of the tune's music where its M: cannot be stored.
// Returns, for each measure of the tune as it is barred now (the one before each bar line, then
// the one after the last), the index (from 0) of the bar it was part of; the numbers (from 1) of
// the bars barred anew go into `barred`.
std::vector<int32_t> BarLongBars(AbcTune& tune, AbcMeter meter, std::vector<int32_t>& barred);
// Gives every measure of the tune the meter of its bar (a measure shorter or longer than its
// meter gets a meter of its length, other than a short first measure at the score's start: a
// pickup; a long one there puts its meter into the score's first record), a record inside a
// measure included, and after the tune, from the barline that closes
// it, the meter in force there before the import when music follows, else the tune's last
// meter. A measure whose meter cannot be stored, or where a voice other than `line`'s holds
// notes, keeps the meter the score had there; its number in the tune (from 1) goes into `kept`,
// or, for a measure longer than the meter it keeps (the notes past its end do not sound), into
// `overfull` with that meter. Every record changed is recorded into the open undo step.
void WriteTuneMeasureMeters(const std::vector<TuneMeasure>& measures, int32_t line, const MeasureRecordAnchors& taken,
                            std::vector<int32_t>& kept, std::vector<std::pair<int32_t, AbcMeter>>& overfull);

}  // namespace notarion
