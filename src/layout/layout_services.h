#pragma once
// Services of the page layout that the interface texts use.
#include <string>

namespace notarion {

// Face names of the committed text font roles carried by the score file.
extern std::u16string gSavedTitleFont;          // role 1
extern std::u16string gSavedLyricFont;          // role 2
extern std::u16string gSavedJianpuNoteFont;     // role 3
extern std::u16string gSavedPageNumberFont;     // role 6
extern std::u16string gSavedKeyTempoFont;       // role 7
extern std::u16string gSavedMeasureNumberFont;  // role 8
extern std::u16string gSavedAuthorFont;         // role 9
extern std::u16string gSavedGraceNoteFont;      // role 10

// Recomputes the zoomed font roles from the committed ones (replaceable hook).
extern void (*ComputeZoomedFonts)();

}  // namespace notarion
