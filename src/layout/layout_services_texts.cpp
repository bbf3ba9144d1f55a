// Minimal page-layout services used by the interface texts, until the layout provides them.
#include "layout/layout_services.h"

namespace notarion {

std::u16string gSavedTitleFont;
std::u16string gSavedLyricFont;
std::u16string gSavedJianpuNoteFont;
std::u16string gSavedPageNumberFont;
std::u16string gSavedKeyTempoFont;
std::u16string gSavedMeasureNumberFont;
std::u16string gSavedAuthorFont;
std::u16string gSavedGraceNoteFont;

namespace {
void DefaultComputeZoomedFonts() {}
}  // namespace

void (*ComputeZoomedFonts)() = &DefaultComputeZoomedFonts;

}  // namespace notarion
