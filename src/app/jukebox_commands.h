#pragma once
// The main window's side of the jukebox and the percussion styles: the menu entry that opens
// the jukebox (the main window hides, its timer stops and the system MIDI output closes while
// the jukebox plays through its own output), the jukebox's way back, and the menu entry
// "自动配器", which only points to the row settings.
namespace notarion {

// "快乐点歌台" (m31).
void m31_Click();
// "自动配器" (zdjgd): a hint that styles are applied from the row settings.
void zdjgd_Click();
// The jukebox closed: the output opens again, the main window shows and its timer runs.
void JukeboxClosed();
// Wires the jukebox's and the style window's hooks to the application (once at start-up).
void InstallKeyboardHooks();

// Installed by the Qt main window: shows or hides the main window (hidden: page disabled).
extern void (*SetMainWindowShownForJukebox)(bool shown);
// Installed by the Qt application: shows the jukebox window.
extern void (*ShowJukeboxWindowHook)();

}  // namespace notarion
