/*
 * Defines the MIDI import clef table, every voice starting at 0.
 */
#include "app/app_services.h"
#include "layout/line_tables.h"
#include "midi/midi_services.h"
#include "model/score_store.h"
#include "model/settings.h"

namespace notarion {

int32_t gMidiImportTable[kMidiImportVoices] = {};


}  // namespace notarion
