#pragma once

class QApplication;

namespace notarion {

// Starts the application shell and runs it until the main window closes; returns the exit code.
int RunApplication(int argc, char** argv);

// The program in an application that exists: installs the real services, starts up with the
// score `argv` names (Qt's own arguments taken out), runs the event loop until the program ends
// and shuts down, taking back its window rules; returns the loop's exit code.
int RunProgram(QApplication& app, int argc, char** argv);

// The rules the running program's windows follow, set by its start once the application exists:
// closing a window other than the main one, also the last one showing, never ends the program,
// which ends when the main window closes; and every window opens inside the screen. False takes
// them back.
void FollowProgramWindowRules(bool on = true);

// The forms of the MIDI file commands: the import options form of the import and the stereo-pan
// form that the export texts form opens.
void InstallMidiFileWindows();

// Closes what the start-up opened, as the program ends: playback stopped, the windows destroyed,
// the print commands uninstalled and the MIDI output closed.
void ShutDownWindowsAndOutput();

}  // namespace notarion
