#pragma once
// Click entry as the main window runs it: the services note input asks of the window and of
// playback, and the page picture's left release handed to the page click.
#include <cstdint>

namespace notarion {

// Installs the main window's input services (program changes and pitches of playback, the
// keyboard modes, the page picture's height and the input dialogs as Qt windows).
void InstallMainWindowInput();
void UninstallMainWindowInput();
// The input dialogs' windows, installed by the main window's Qt form: the grace-note dialog
// and the text dialog at a point of the page picture (page units).
extern void (*ShowGraceDialogWindow)();
extern void (*ShowTextDialogWindow)(int32_t left, int32_t top);

}  // namespace notarion
