#pragma once
// Score-wide commands on barlines and measures: default barlines for empty rows, removal of every
// barline, filling incomplete measures with rests, the error-check display, the staff shift of a
// page and the global tidy that evens out the measures of the whole score.
#include <cstdint>

namespace notarion {

// Measures per line: -1 none added automatically, 0 three, 1 four (the default), 2 six, 3 five.
extern int32_t gBarsPerRowMode;
// The measure width W in columns that the barline commands and the tidy work with.
extern int32_t gBarlineColumnThreshold;
// 1 while FillMeasuresWithRests runs the play-order compiler.
extern int32_t gFillRestsMode;

// Writes barlines (code 4) every W columns and at gEndColumn - 1 into every line of each
// system whose lines hold no barline yet. One undo step.
void AddBarlinesToEmptyRows();
// Clears every item of the barline slot of the whole score; drops the undo history.
void RemoveAllBarlines();
// 1 when the count is the current voice count; else asks: 2 for Yes, 0 for No.
int16_t ConfirmVoiceCountChange(int32_t newCount);
// Lets the play-order compiler complete every incomplete measure with rests. One undo step.
void FillMeasuresWithRests();
// Switches the error-check display and shows its state on the button "a32".
void ToggleErrorCheck();
// Moves the staff items (staff positions -3 to 44) of the staff lines of the line's page one
// position up (step -1) or down (step +1); barline, mark and lyric slots stay, and items at the
// edge of the staff positions stay where they are. One undo step.
void ShiftStaffItemsOnPage(int32_t line, int32_t step);
// The toolbar's "第一行上移": ShiftStaffItemsOnPage(line, -1).
void ShiftStaffItemsUpOnPage(int32_t line);
// The global tidy: the four steps below, then a redraw. One undo step.
void TidyScore();
void GlobalTidyStep1();
void GlobalTidyStep2();
void GlobalTidyStep3();
void GlobalTidyStep4();

}  // namespace notarion
