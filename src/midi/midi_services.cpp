// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "midi/midi_services.h"

#include "app/app_services.h"
#include "layout/line_tables.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {

void SetScoreLineCount(int32_t lastLine) {
    gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
    VScroll1.Max = gLastPageIndex;
    // Never shrink: the lines below the score may still hold the spare lines of the grid.
    if (lastLine + 32 > gCellGridLines) GrowCellGrid(lastLine + 32);
}

}  // namespace notarion

namespace notarion {

std::u16string gMidiWriteValue;
std::u16string gMidiCopyrightText;
std::u16string gMidiWriteBuffer;

}  // namespace notarion

namespace notarion {

int32_t gMidiImportTable[kMidiImportVoices] = {};


}  // namespace notarion
