#pragma once
// The check after each note entry: adds up the note values of the note's measure, groups the
// notes of each completed beat and tells in the status bar whether the measure is complete,
// short or too long. With the column searches that find a measure's bounds.
#include <cstdint>

#include "model/settings.h"  // kSettingMeterNumerator, kSettingMeterDenominator

namespace notarion {

// 0: the check shows its status text and beeps (the default); 1: it stays silent.
extern int32_t gMeasureCheckOff;

// The opening barline of the measure that holds the column (a barline in slot 45 only).
int32_t FindMeasureStartColumn(int32_t column, int32_t line, int32_t slot);
// The closing barline of that measure (a barline item in any slot).
int32_t FindMeasureEndColumn(int32_t column, int32_t line, int32_t slot);
// The nearest column left of the column that holds a barline or jump mark, or 0.
int32_t FindBarlineColumnLeft(int32_t column, int32_t line, int32_t slot);

// The measure check of a numbered-notation row and of a staff row; (column, line, slot) is the
// changed note.
void CheckMeasureJianpu(int32_t column, int32_t line, int32_t slot);
void CheckMeasureStaff(int32_t column, int32_t line, int32_t slot);

}  // namespace notarion
