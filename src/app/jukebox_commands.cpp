#include "app/jukebox_commands.h"

#include "app/main_window_life.h"
#include "keyboard/jukebox.h"
#include "platform/midi_out.h"
#include "platform/msgbox.h"
#include "playback/midi_messages.h"
#include "texts/global_texts.h"

namespace notarion {

void (*SetMainWindowShownForJukebox)(bool shown) = nullptr;
void (*ShowJukeboxWindowHook)() = nullptr;

void m31_Click() {
    if (SetMainWindowShownForJukebox) SetMainWindowShownForJukebox(false);
    gTimer1Enabled = false;
    if (ShowJukeboxWindowHook) ShowJukeboxWindowHook();
    // Closed directly: the flag stays as it was, and the jukebox's closing opens it again.
    CurrentMidiOut().Close();
}

void zdjgd_Click() { ShowMessage(gMsgUseAutoOrchestration, gAppTitleText); }

void JukeboxClosed() {
    if (SetMainWindowShownForJukebox) SetMainWindowShownForJukebox(true);
    gTimer1Enabled = true;
}

void InstallKeyboardHooks() {
    // The soundfont loads on a worker, as at start-up: the main window comes back at once.
    gJukeboxHost.openMidiOut = &OpenRememberedMidiOutInBackground;
    gJukeboxHost.showMainWindow = &JukeboxClosed;
}

}  // namespace notarion
