#pragma once
// What the barline drawer and the system frame of the page redraw do to the playing state:
// a measure without changes of its own takes the drum flags of the record in force, a barline
// whose measure changes settings makes them the current ones (without program changes), and
// during a run the row markers are put back after the redraw. The program installs these at
// start-up (InstallBarlineEffects).
#include <cstdint>

#include "render/barlines.h"

namespace notarion {

class PlaybackBarlineEffects : public BarlinePlayback {
public:
    // The voice's percussion flag becomes its drum flag in the record in force for the measure.
    void CopyDrumFlag(int32_t measure, int32_t voice) override;
    int32_t ApplyMeasureState(int32_t column, int32_t slot, int32_t line, int32_t mode) override;
    // While a run shows the row markers (playing or paused): they go back to the notes being
    // played.
    void RefreshPlayMarkers() override;
};

// Installs the playback's effects as the barline drawer's, for the program's life.
void InstallBarlineEffects();

}  // namespace notarion
