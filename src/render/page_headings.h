#pragma once
// Texts of a page that belong to no note: the lyricist and composer lines and the title at the
// head of the score, the free text of the current page, the labels before a row and the
// instrument name of a voice where the score starts or the instrument changes.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/row_ink.h"

namespace notarion {

// Lyricist and composer lines (on the page that begins with the first shown row) and the title
// (on page 0), each when its page option is ticked. The page's free text is drawn separately.
// A text that would run past the right margin ends at it; one wider than the type area is made
// smaller to fit between the margins.
void DrawScoreHeadings();
// The parts of the first page's heading (those texts, and the tempo mark over a staff score's
// first row) as boxes for the layout: the first row keeps its ink below them.
std::vector<HeadingBox> MeasureHeadingBoxes();

// The free text of the current page from the page's top-left corner, in its own face, size,
// bold and italic where it has them. Before it goes to a print target the user is told once per
// print or preview that text at the page's edges may not print.
void DrawPageFreeText();
// Lets the next print or preview show that notice again. Drawing on the screen does it too.
void ResetPageTextNotice();

// The timbre mark of a first-system row and the line text of any row, right-aligned about 180
// twips before the row head; when both exist the line text stands below the timbre mark.
void DrawRowVoiceLabel(int32_t line, int32_t shownRow);

// The meter change at (column, line) when due, then the voice's instrument name below the row
// at `slot` where the score starts or where the voice's instrument changed.
void DrawRowInstrumentName(int32_t column, int32_t line, double slot, int32_t shownRow);
// The slot of the instrument name: below the row (for the page head and for a barline alike).
inline constexpr double kInstrumentNameSlot = 29;

// The name of the voice's instrument as the row label writes it (the part of its list entry
// after the first "-"), or empty when the program lies outside its list.
std::u16string VoiceInstrumentLabel(int32_t voice);

}  // namespace notarion
