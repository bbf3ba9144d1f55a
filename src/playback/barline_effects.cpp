/*
 * Lets the drawing code act on the playing state: copying drum flags, applying measure settings
 * and restoring row markers. A function-local static object is handed over, so its address stays
 * valid until the program ends.
 */
#include "playback/barline_effects.h"

#include "model/measures.h"
#include "model/voice_playback.h"
#include "playback/channels.h"
#include "playback/play_commands.h"
#include "playback/playback_engine.h"

namespace notarion {

void PlaybackBarlineEffects::CopyDrumFlag(int32_t measure, int32_t voice) {
    // A measure index out of the table (a damaged file) or a voice beyond the tables changes
    // nothing.
    const auto count = static_cast<int32_t>(gMeasureStates.size());
    if (measure < 0 || measure >= count || voice < 0 || voice >= kPlaybackVoices ||
        voice >= kMeasureVoiceSlots)
        return;
    gVoicePercussion[voice] = RecordOfMeasure(measure).voiceDrumFlag[static_cast<size_t>(voice)];
}

int32_t PlaybackBarlineEffects::ApplyMeasureState(int32_t column, int32_t slot, int32_t line,
                                                  int32_t mode) {
    // The qualified name selects the free function; unqualified, it would find this member and
    // recurse without end.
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
