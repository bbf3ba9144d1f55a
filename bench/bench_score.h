#pragma once
// An empty score of the default width for the benchmarks: `systems` systems of `voices` voices.
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/screen.h"

namespace notarion {

inline int32_t MakeBenchScore(int voices, int systems) {
    gFirstColumn = 2;
    gFirstNoteColumn = 3;
    gEndColumn = 57;
    gVoiceCount = voices;
    const int lastLine = systems * voices - 1;
    gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
    AllocateCellGrid(lastLine + 32);
    return lastLine;
}

}  // namespace notarion
