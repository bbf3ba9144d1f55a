#pragma once
// The main window as the play commands see it: the playback buttons of the first toolbar, the
// status text, the editing timer, the page and the row markers. It keeps what it was told (the
// Qt window reads the buttons' looks from it) and passes the effects on to the window.
#include "playback/playback_view.h"

namespace notarion {

class MainWindowPlaybackView : public RecordingPlaybackView {
public:
    void SetPlayButtonEnabled(int32_t number, bool enabled) override;
    void SetPlayButtonPressed(int32_t number, bool pressed) override;
    void SetStatusText(std::u16string_view text) override;
    void SetEditTimer(bool on) override;
    void RedrawPage() override;
    void GoToFirstPage() override;
    void ShowRowMarkers(bool shown) override;
    void MoveRowMarker(int32_t column, int32_t line) override;
    void PlaceRowMarker(int32_t column, int32_t line) override;
    void ShowPageOfRow(int32_t line, int32_t column) override;
    void LoadMidiInputWindow(bool loaded) override;
    void LockEditingUi() override;
    void UnlockEditingUi(bool keepMenusLocked) override;
    void LoadKeyboardWindow(bool loaded) override;
};

// Loads the keyboard window hidden for piano mode, or unloads it (the Qt window installs it).
extern void (*LoadKeyboardWindowHook)(bool loaded);

// The main window's view, installed for the program's life by InstallMainWindowPlayback.
MainWindowPlaybackView& MainWindowPlayback();
void InstallMainWindowPlayback();

}  // namespace notarion
