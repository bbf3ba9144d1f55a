#pragma once
// The marks that bind the rows of a bracket group at the left edge of a system: the system
// line through the group, the square bracket with its hooks (instrument groups 1 and 2) and
// the two-piece curly brace (piano group 3), each sized from the rows it spans.
#include "render/barlines.h"

namespace notarion {

// The line-start marker's step of the barline drawer, for the row that closes a run of a
// group other than 0: the bracket marks (not in the system frame's pass), then the system line.
void DrawLineStartBrackets(const BarlineRun& run);

// How far right of the x of a row's line-head column (gFirstColumn) the ink of the system line
// reaches, twips on the current target: a sign before the row's first note keeps clear of it.
double SystemLineInkRight();

// Glyphs of the base music face.
inline constexpr int32_t kBraceUpperGlyph = 115;
inline constexpr int32_t kBraceLowerGlyph = 116;
inline constexpr int32_t kBracketTopGlyph = 117;
inline constexpr int32_t kBracketBottomGlyph = 118;

}  // namespace notarion
