#pragma once
// The check after each note entry: adds up the note values of the note's measure, groups the
// notes of each completed beat and tells in the status bar whether the measure is complete,
// short or too long. With the column searches that find a measure's bounds.
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "model/settings.h"
#include "model/undo.h"

namespace notarion {

// 0: the check shows its status text and beeps (the default); 1: it stays silent.
extern int32_t gMeasureCheckOff;

// The searches look as far as a row reaches (at least 35 columns each way), so they find the
// bounds of a measure however wide it is within its row.
// The opening barline of the measure that holds the column (a barline in slot 45 only).
int32_t FindMeasureStartColumn(int32_t column, int32_t line, int32_t slot);
// The closing barline of that measure (a barline item in any slot).
int32_t FindMeasureEndColumn(int32_t column, int32_t line, int32_t slot);
// The nearest column left of the column that holds a barline or jump mark, or 0.
int32_t FindBarlineColumnLeft(int32_t column, int32_t line, int32_t slot);

// The meter a measure check counts the beats and the measure's length in.
struct CheckMeter {
    float numerator = 4;
    float denominator = 4;
};
// The meter of the measure that holds the cell, as its measure record gives it (whatever
// meter the last drawing, playing or export left in force).
CheckMeter MeterOfMeasureAt(int32_t column, int32_t line);

// The measure check of a numbered-notation row and of a staff row; (column, line, slot) is the
// changed note. They count in the meter of the note's measure; an import that places notes in a
// meter of its own before the records hold it passes that meter.
void CheckMeasureJianpu(int32_t column, int32_t line, int32_t slot);
void CheckMeasureStaff(int32_t column, int32_t line, int32_t slot);
void CheckMeasureJianpu(int32_t column, int32_t line, int32_t slot, const CheckMeter& meter);
void CheckMeasureStaff(int32_t column, int32_t line, int32_t slot, const CheckMeter& meter);

// A measure check regroups every note of the measure, also notes the running command neither
// changed nor recorded for undo (an earlier import's eighths next to the new notes). A watch
// takes the cells that hold items and that the open undo step has not recorded yet; Record()
// adds to the step those the check changed, and those it recorded itself on the way (the
// grouping records a note after the check cleared its marks), as they were before it, so that
// undo gives their group marks and stems back exactly. With no step open (a whole-score
// command emptied the rings) it records nothing.
class RegroupUndoWatch {
public:
    // Watches the columns first..last of the line.
    void Watch(int32_t line, int32_t first, int32_t last);
    // Records the watched cells that changed since they were watched, and forgets them.
    void Record();

private:
    std::vector<UndoCellSnapshot> before_;
    std::unordered_set<int64_t> recorded_;
    bool stepScanned_ = false;
};

// The measure checks, recording what they change into the open undo step.
void CheckMeasureJianpuForUndo(int32_t column, int32_t line, int32_t slot);
void CheckMeasureStaffForUndo(int32_t column, int32_t line, int32_t slot);

}  // namespace notarion
