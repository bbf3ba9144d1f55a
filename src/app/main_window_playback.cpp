/*
 * Carries the play commands' requests to the main window. Each override first hands the call to
 * RecordingPlaybackView and then acts on the window, through CurrentScoreWindow, a shared global
 * or a free function. InstallMainWindowPlayback registers the single view object with
 * SetPlaybackView.
 */
#include "app/main_window_playback.h"

#include <string>

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_view.h"
#include "app/midi_input_wiring.h"
#include "input/toolbar_state.h"
#include "model/line_tables.h"
#include "model/score_window.h"

namespace notarion {
namespace {
std::u16string Key(int32_t number) {
    std::u16string key = u"a";
    // The digits are ASCII, so widening each char is enough: 5 gives "a5", the key Timer2_Timer
    // also uses.
    for (char c : std::to_string(number)) key += static_cast<char16_t>(c);
    return key;
}
}  // namespace

void MainWindowPlaybackView::SetPlayButtonEnabled(int32_t number, bool enabled) {
    RecordingPlaybackView::SetPlayButtonEnabled(number, enabled);
    CurrentScoreWindow().SetToolbarButtonEnabled(Key(number), enabled);
}

void MainWindowPlaybackView::SetPlayButtonPressed(int32_t number, bool pressed) {
    RecordingPlaybackView::SetPlayButtonPressed(number, pressed);
    CurrentScoreWindow().SetToolbarButtonPressed(Key(number), pressed);
}

void MainWindowPlaybackView::SetStatusText(std::u16string_view text) {
    RecordingPlaybackView::SetStatusText(text);
    // Autosave writes its notes to this same panel 1, so the later text replaces the earlier.
    CurrentScoreWindow().SetStatusText(1, text);
}

void MainWindowPlaybackView::SetEditTimer(bool on) {
    RecordingPlaybackView::SetEditTimer(on);
    gTimer1Enabled = on;
}

void MainWindowPlaybackView::RedrawPage() {
    RecordingPlaybackView::RedrawPage();
    CurrentScoreWindow().RedrawPage(0);
}

void MainWindowPlaybackView::GoToFirstPage() {
    RecordingPlaybackView::GoToFirstPage();
    // Set along with the scroll bar, since MoveCursorMarker takes a first line of 0 to mean the
    // first page.
    gPageFirstLine = 0;
    SetVScroll1Value(0);
}

void MainWindowPlaybackView::ShowRowMarkers(bool shown) {
    RecordingPlaybackView::ShowRowMarkers(shown);
    if (shown) PlaceRowMarkerLines();
    else HideRowMarkerLines();
}

void MainWindowPlaybackView::MoveRowMarker(int32_t column, int32_t line) {
    RecordingPlaybackView::MoveRowMarker(column, line);
    MoveRowMarkerLine(column, line);
    // Scrolling to the row is what sets this apart from PlaceRowMarker, which leaves the scroll
    // position alone.
    ScrollRowIntoView(line);
}

void MainWindowPlaybackView::PlaceRowMarker(int32_t column, int32_t line) {
    RecordingPlaybackView::PlaceRowMarker(column, line);
    MoveRowMarkerLine(column, line);
}

void MainWindowPlaybackView::ShowPageOfRow(int32_t line, int32_t column) {
    RecordingPlaybackView::ShowPageOfRow(line, column);
    // The namespace qualifier is needed: the bare name would find this member and recurse without
    // end. The two editing locks below do the same.
    notarion::ShowPageOfRow(line, column);
}

void MainWindowPlaybackView::LoadMidiInputWindow(bool loaded) {
    RecordingPlaybackView::LoadMidiInputWindow(loaded);
    LoadMidiInputForm(loaded);
}

void MainWindowPlaybackView::LockEditingUi() {
    RecordingPlaybackView::LockEditingUi();
    notarion::LockEditingUi();
}

void MainWindowPlaybackView::UnlockEditingUi(bool keepMenusLocked) {
    RecordingPlaybackView::UnlockEditingUi(keepMenusLocked);
    notarion::UnlockEditingUi(keepMenusLocked);
}

MainWindowPlaybackView& MainWindowPlayback() {
    // Built on the first call and kept until the program exits, so the pointer given to
    // SetPlaybackView stays valid.
    static MainWindowPlaybackView view;
    return view;
}

void (*LoadKeyboardWindowHook)(bool loaded) = nullptr;

void MainWindowPlaybackView::LoadKeyboardWindow(bool loaded) {
    RecordingPlaybackView::LoadKeyboardWindow(loaded);
    // With no hook installed the request is still recorded by the base, but no window is loaded.
    if (LoadKeyboardWindowHook) LoadKeyboardWindowHook(loaded);
}

void InstallMainWindowPlayback() { SetPlaybackView(&MainWindowPlayback()); }

}  // namespace notarion
