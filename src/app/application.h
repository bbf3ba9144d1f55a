#pragma once

namespace notarion {

// Starts the application shell and runs it until the main window closes; returns the exit code.
int RunApplication(int argc, char** argv);

// The forms of the MIDI file commands: the import options form of the import and the stereo-pan
// form that the export texts form opens.
void InstallMidiFileWindows();

// Closes what the start-up opened, as the program ends: playback stopped, the windows destroyed,
// the print commands uninstalled and the MIDI output closed.
void ShutDownWindowsAndOutput();

}  // namespace notarion
