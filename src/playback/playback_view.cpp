/*
 * Routes playback's requests to the installed view, or to one that records them instead of
 * drawing. SetPlaybackView stores a pointer and CurrentPlaybackView resolves it on each call,
 * falling back to a single recording view when it is null. The recording setters keep the latest
 * state in public fields and add a line to the shared log, which shows the order of calls across
 * different controls. The three row-position requests fill vectors of their own instead.
 */
#include "playback/playback_view.h"

#include <atomic>
#include <string>

namespace notarion {

void RecordingPlaybackView::SetPlayButtonImage(int32_t number, int32_t image) {
    // Indexing the map creates the button on first use, so one that has only been given an image
    // still has the defaults: no tooltip, enabled, not pressed.
    buttons[number].image = image;
    log.push_back("image a" + std::to_string(number) + " " + std::to_string(image));
}
void RecordingPlaybackView::SetPlayButtonTooltip(int32_t number, std::u16string_view tooltip) {
    buttons[number].tooltip = std::u16string(tooltip);
    log.push_back("tooltip a" + std::to_string(number));
}
void RecordingPlaybackView::SetPlayButtonEnabled(int32_t number, bool enabled) {
    buttons[number].enabled = enabled;
    log.push_back(std::string(enabled ? "enable" : "disable") + " a" + std::to_string(number));
}
void RecordingPlaybackView::SetPlayButtonPressed(int32_t number, bool pressed) {
    buttons[number].pressed = pressed;
    log.push_back(std::string(pressed ? "press" : "release") + " a" + std::to_string(number));
}
void RecordingPlaybackView::SetStatusText(std::u16string_view text) {
    statusText = std::u16string(text);
    log.push_back("status");
}
void RecordingPlaybackView::LockEditingUi() {
    editingLocked = true;
    menusLocked = true;
    log.push_back("lock");
}
void RecordingPlaybackView::UnlockEditingUi(bool keepMenusLocked) {
    editingLocked = false;
    // With keepMenusLocked true the two flags differ afterwards: editing is open again while the
    // menus stay locked.
    menusLocked = keepMenusLocked;
    log.push_back(keepMenusLocked ? "unlock keeping menus" : "unlock");
}
void RecordingPlaybackView::SetEditTimer(bool on) {
    editTimerOn = on;
    log.push_back(on ? "timer on" : "timer off");
}
void RecordingPlaybackView::RedrawPage() {
    ++redraws;
    log.push_back("redraw");
}
void RecordingPlaybackView::GoToFirstPage() {
    ++firstPageCount;
    log.push_back("first page");
}
void RecordingPlaybackView::ShowRowMarkers(bool shown) {
    rowMarkersShown = shown;
    log.push_back(shown ? "show markers" : "hide markers");
}
void RecordingPlaybackView::MoveRowMarker(int32_t column, int32_t line) {
    // Not written to log, so its order relative to the logged requests is not kept.
    markerMoves.push_back({column, line});
}
void RecordingPlaybackView::PlaceRowMarker(int32_t column, int32_t line) {
    markerPlacements.push_back({column, line});
}
void RecordingPlaybackView::ShowPageOfRow(int32_t line, int32_t column) {
    // The arguments arrive line first but Marker holds the column first: ShowPageOfRow(3, 10)
    // stores {10, 3}.
    pageRequests.push_back({column, line});
}
void RecordingPlaybackView::SetSpeedSliderEnabled(bool enabled) {
    speedSliderEnabled = enabled;
    log.push_back(enabled ? "enable Slider1" : "disable Slider1");
}
void RecordingPlaybackView::FocusSlider2() {
    ++slider2Focus;
    log.push_back("focus Slider2");
}
void RecordingPlaybackView::ShowToolbar2(bool shown) {
    toolbar2Shown = shown;
    log.push_back(shown ? "show Toolbar2" : "hide Toolbar2");
}
void RecordingPlaybackView::ShowInputCursor(bool shown) {
    inputCursorShown = shown;
    log.push_back(shown ? "show cursor" : "hide cursor");
}
void RecordingPlaybackView::LoadKeyboardWindow(bool loaded) {
    keyboardWindowLoaded = loaded;
    log.push_back(loaded ? "load FORMDZQ" : "unload FORMDZQ");
}
void RecordingPlaybackView::LoadMidiInputWindow(bool loaded) {
    midiInputWindowLoaded = loaded;
    log.push_back(loaded ? "load NEWmidiin" : "unload NEWmidiin");
}

void RecordingPlaybackView::PlaceInputCursor(int32_t column, int32_t shownLine) {
    cursorColumn = column;
    cursorShownLine = shownLine;
    log.push_back("cursor " + std::to_string(column) + "," + std::to_string(shownLine));
}
void RecordingPlaybackView::SetJianpuKeyInput(int32_t value) {
    jianpuKeyInput = value;
    log.push_back("jianpu key input " + std::to_string(value));
}

namespace {
// The view while no window is installed (the main window installs its own at start-up): the
// requests are only recorded. The MIDI input window NEWmidiin is a form that is never shown:
// loading it opens the chosen MIDI input and starts real-time entry, unloading it stops entry
// and closes the input; the main window's view does both (LoadMidiInputForm), and loads the
// on-screen keyboard (FORMDZQ) as well.
RecordingPlaybackView& DefaultView() {
    // Built on first use and kept until the program ends, so its state and log carry on between
    // the periods when no view is installed.
    static RecordingPlaybackView view;
    return view;
}
std::atomic<PlaybackView*> gView{nullptr};
}  // namespace

PlaybackView& CurrentPlaybackView() {
    // The pointer is read once, so the test and the dereference use the same value even if another
    // thread stores a new one in between.
    PlaybackView* v = gView.load();
    return v ? *v : DefaultView();
}

// Only the address is kept: the caller owns the view and must install another or nullptr before
// destroying it, as ScopedPlaybackView does.
void SetPlaybackView(PlaybackView* view) { gView.store(view); }

}  // namespace notarion
