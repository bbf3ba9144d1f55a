#pragma once
// The MIDI file subsystem wired to the play-order compiler, the channel assignment and the
// performance walk of the playback layer.
namespace notarion {

// Installs the export services and the MIDI file reader of the file menu.
void InstallMidiFileServices();

}  // namespace notarion
