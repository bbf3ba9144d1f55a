#include "playback/barline_effects.h"

#include "model/measures.h"
#include "model/voice_playback.h"
#include "playback/channels.h"
#include "playback/play_commands.h"
#include "playback/playback_engine.h"

namespace notarion {

void PlaybackBarlineEffects::CopyDrumFlag(int32_t measure, int32_t voice) {
    // A measure index or record number out of the table (a damaged file) changes nothing.
    const auto count = static_cast<int32_t>(gMeasureStates.size());
    if (measure < 0 || measure >= count || voice < 0 || voice >= kPlaybackVoices ||
        voice >= kMeasureVoiceSlots)
        return;
    const int32_t record = gMeasureStates[static_cast<size_t>(measure)].recordInForce;
    if (record < 0 || record >= count) return;
    gVoicePercussion[voice] =
        gMeasureStates[static_cast<size_t>(record)].voiceDrumFlag[static_cast<size_t>(voice)];
}

int32_t PlaybackBarlineEffects::ApplyMeasureState(int32_t column, int32_t slot, int32_t line,
                                                  int32_t mode) {
    return notarion::ApplyMeasureState(column, slot, line, mode);
}

void PlaybackBarlineEffects::RefreshPlayMarkers() {
    if (RowMarkersShown()) ShowPlayMarkers();
}

void InstallBarlineEffects() {
    static PlaybackBarlineEffects effects;
    SetBarlinePlayback(&effects);
}

}  // namespace notarion
