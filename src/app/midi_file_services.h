#pragma once
// The MIDI file subsystem wired to the play-order compiler, the channel assignment and the
// performance walk of the playback layer, and to the chord rules of note entry.
namespace notarion {

// Installs the export services, the MIDI file reader of the file menu and the converter's
// chord rules.
void InstallMidiFileServices();

}  // namespace notarion
