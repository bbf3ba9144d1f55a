#pragma once
// What playback asks of the main window: the play buttons' images, tooltips and states, the
// status text, the editing lock, the row markers that follow the music, page switches and
// scrolls, and the windows the input modes load. Every call comes on the user-interface thread
// (the playback worker posts its requests there). The main window installs its own; tests
// install the recording double.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

class PlaybackView {
public:
    virtual ~PlaybackView() = default;
    // A button of the playback group of Toolbar1 by number ("a" + number): its image (an index
    // into the toolbar's image list), tooltip, enabled and pressed state.
    virtual void SetPlayButtonImage(int32_t number, int32_t image) = 0;
    virtual void SetPlayButtonTooltip(int32_t number, std::u16string_view tooltip) = 0;
    virtual void SetPlayButtonEnabled(int32_t number, bool enabled) = 0;
    virtual void SetPlayButtonPressed(int32_t number, bool pressed) = 0;
    // The first panel of the status bar.
    virtual void SetStatusText(std::u16string_view text) = 0;
    // Locks the editing menus and buttons while playing or in an input mode; unlocking may
    // leave the menus locked (a pause keeps them locked).
    virtual void LockEditingUi() = 0;
    virtual void UnlockEditingUi(bool keepMenusLocked) = 0;
    // The 56 ms editing timer Timer1.
    virtual void SetEditTimer(bool on) = 0;
    virtual void RedrawPage() = 0;
    // Back to the first page (gPageFirstLine 0, page scroll bar 0).
    virtual void GoToFirstPage() = 0;
    // Places the row markers Line1(0 to rows - 1) and shows them, or hides them.
    virtual void ShowRowMarkers(bool shown) = 0;
    // The note at (column, line) sounds: the row's marker runs from the row's start to it and
    // the row is scrolled into view.
    virtual void MoveRowMarker(int32_t column, int32_t line) = 0;
    // After a redraw of the page during a run: the row's marker runs to the note at (column,
    // line) again; nothing is scrolled.
    virtual void PlaceRowMarker(int32_t column, int32_t line) = 0;
    // Switches to the page of the line when page switching is on and the line belongs to the
    // voice of the first shown row.
    virtual void ShowPageOfRow(int32_t line, int32_t column) = 0;
    // Input modes: the speed slider Slider1, the focus on Slider2, the second toolbar, the
    // input-cursor label 界面光标, the on-screen keyboard FORMDZQ and the MIDI input window
    // NEWmidiin (loaded hidden, unloaded).
    virtual void SetSpeedSliderEnabled(bool enabled) = 0;
    virtual void FocusSlider2() = 0;
    virtual void ShowToolbar2(bool shown) = 0;
    virtual void ShowInputCursor(bool shown) = 0;
    virtual void LoadKeyboardWindow(bool loaded) = 0;
    virtual void LoadMidiInputWindow(bool loaded) = 0;
    // The input cursor (a column and a shown-line index) and the numbered-only key input flag of
    // the note input.
    virtual void PlaceInputCursor(int32_t column, int32_t shownLine) = 0;
    virtual int32_t JianpuKeyInput() = 0;
    virtual void SetJianpuKeyInput(int32_t value) = 0;
};

// Test double (and the default until the main window installs itself): keeps the state it was
// told and a log of every call.
class RecordingPlaybackView : public PlaybackView {
public:
    struct Button {
        int32_t image = -1;  // -1: never set
        std::u16string tooltip;
        bool enabled = true;
        bool pressed = false;
        bool operator==(const Button&) const = default;
    };
    void SetPlayButtonImage(int32_t number, int32_t image) override;
    void SetPlayButtonTooltip(int32_t number, std::u16string_view tooltip) override;
    void SetPlayButtonEnabled(int32_t number, bool enabled) override;
    void SetPlayButtonPressed(int32_t number, bool pressed) override;
    void SetStatusText(std::u16string_view text) override;
    void LockEditingUi() override;
    void UnlockEditingUi(bool keepMenusLocked) override;
    void SetEditTimer(bool on) override;
    void RedrawPage() override;
    void GoToFirstPage() override;
    void ShowRowMarkers(bool shown) override;
    void MoveRowMarker(int32_t column, int32_t line) override;
    void PlaceRowMarker(int32_t column, int32_t line) override;
    void ShowPageOfRow(int32_t line, int32_t column) override;
    void SetSpeedSliderEnabled(bool enabled) override;
    void FocusSlider2() override;
    void ShowToolbar2(bool shown) override;
    void ShowInputCursor(bool shown) override;
    void LoadKeyboardWindow(bool loaded) override;
    void LoadMidiInputWindow(bool loaded) override;
    void PlaceInputCursor(int32_t column, int32_t shownLine) override;
    int32_t JianpuKeyInput() override { return jianpuKeyInput; }
    void SetJianpuKeyInput(int32_t value) override;

    int32_t cursorColumn = 0, cursorShownLine = 0;
    int32_t jianpuKeyInput = 1;
    std::map<int32_t, Button> buttons;
    std::u16string statusText;
    bool editingLocked = false;
    bool menusLocked = false;
    bool editTimerOn = true;
    bool rowMarkersShown = false;
    int32_t redraws = 0;
    int32_t firstPageCount = 0;
    struct Marker {
        int32_t column, line;
        bool operator==(const Marker&) const = default;
    };
    std::vector<Marker> markerMoves;
    std::vector<Marker> markerPlacements;  // (column, line) of each PlaceRowMarker
    std::vector<Marker> pageRequests;  // (column, line) of each ShowPageOfRow
    bool speedSliderEnabled = true;
    int32_t slider2Focus = 0;
    bool toolbar2Shown = false;
    bool inputCursorShown = false;
    bool keyboardWindowLoaded = false;
    bool midiInputWindowLoaded = false;
    std::vector<std::string> log;  // one line per call, in order
};

PlaybackView& CurrentPlaybackView();
void SetPlaybackView(PlaybackView* view);  // nullptr restores the default

class ScopedPlaybackView {
public:
    ScopedPlaybackView() { SetPlaybackView(&view); }
    ~ScopedPlaybackView() { SetPlaybackView(nullptr); }
    RecordingPlaybackView view;
};

}  // namespace notarion
