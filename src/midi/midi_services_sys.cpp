#include "app/app_services.h"
#include "layout/line_tables.h"
#include "midi/midi_services.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {

int32_t gMidiImportTable[kMidiImportVoices] = {};

void SetScoreLineCount(int32_t lastLine) {
    gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
    VScroll1.Max = gLastPageIndex;
    GrowCellGrid(lastLine + 32);
}

}  // namespace notarion
