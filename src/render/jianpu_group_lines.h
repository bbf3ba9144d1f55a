#pragma once
// Numbered-notation grouping lines: the continuous underlines that join the notes of one beat,
// one line per halving of the eighth (one for eighths, two for sixteenths, up to four for
// sixty-fourths), drawn under the digits from the first note of a group to its last.
#include <cstdint>

namespace notarion {

// Colours of the duration and grouping lines: 0 the standard colours, 1 sea blue (light blue
// lines). A program option, kept in the options file.
extern int32_t gLineColourScheme;
// Palette index of the sea-blue scheme's lines.
inline constexpr int32_t kSeaBlue = 9;

// Called after the last note of a group (grouping mark 3, duration code 13 or more) has been
// drawn: walks back along the line to the group's first note, at most 25 columns, and draws the
// lines from note to note on the current target. `itemNumber` is the note's number in its cell,
// `shownRow` the shown index of the line. Reads the score only.
void DrawJianpuGroupLines(int32_t line, int32_t column, int32_t itemNumber, int32_t shownRow);

// Distance in twips of line level 1..4 below the digits' base (slot 23); 0 for other levels.
double JianpuGroupLineDepth(int32_t level);

// Number of lines two neighbouring grouped notes share, from the duration code d of the left
// note and e of the right one: 1 for an eighth, up to 4 for two sixty-fourths.
int32_t SharedGroupLineCount(int32_t d, int32_t e);

}  // namespace notarion
