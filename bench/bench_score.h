#pragma once
// An empty score of the default width for the benchmarks: `systems` systems of `voices` voices.
#include "layout/layout_services.h"
#include "model/score_store.h"
#include "model/settings.h"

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
