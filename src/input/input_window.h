#pragma once
// What note input asks of the windows above it: the pressed, enabled, style and image state of
// the toolbar buttons, the visible palettes and menus, hints and status texts, the page redraw,
// the pointer shape, the input line marker, the symbol drawn at the pointer, the popup menu, the
// modal dialogs the buttons open, and the commands of other subsystems that a button runs
// (save, open, block delete, playback, recorder, voice settings, the staff shift down). The main
// window installs its own; the default (and the tests' double) records what it is told.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notarion {

// Toolbar numbers: Toolbar1(i) is i; the note-head toolbar Toolbar4 has its own number.
inline constexpr int32_t kToolbar4 = 40;
// The tool bar of the staff duration buttons a-1 .. a-9 and a0.
inline constexpr int32_t kDurationToolbar = 30;

// Dialogs a button shows modally.
enum class InputDialog {
    JianpuKeyChooser,  // Form8
    StaffKeySignature, // 五线谱调号 (its result variable set first, see StaffKeyDialogResult)
    VoltaNumber,       // 设置跳转
    Recorder,          // 录音Frm
};

// Items of the popup menu `tccd`, in menu order.
enum class PopupItem {
    yyxtiaojie, gaibianyanse, wtsx, yhxtiaojie, slytiaojie, yfsx, huxianshang, paihaofg,
    gaibianzuhesx, kuahang, sezisfbulidu,
};
inline constexpr int kPopupItemCount = 11;
const char* PopupItemName(PopupItem item);

// What the pointer shows at its place on the page: nothing, a glyph of the glyph cache, or the
// note the tool would enter (the picture of the input preview).
struct PointerSymbol {
    enum class Kind { None, Glyph, NotePreview } kind = Kind::None;
    int32_t glyph = 0;     // glyph code for Kind::Glyph
    double px = 0, py = 0; // pixel centre on the page picture
    bool operator==(const PointerSymbol&) const = default;
};

// The input line marker Shape1, in page coordinates (twips times the zoom).
struct InputMarker {
    bool visible = false;
    int32_t left = 0, top = 0, width = 0;
    bool operator==(const InputMarker&) const = default;
};
// Height of the marker band.
inline constexpr int32_t kInputMarkerHeight = 120;

class InputWindow {
public:
    virtual ~InputWindow() = default;
    // Toolbar buttons by toolbar number and key ("a46").
    virtual void SetButtonPressed(int32_t toolbar, std::u16string_view key, bool pressed) = 0;
    virtual bool ButtonPressed(int32_t toolbar, std::u16string_view key) = 0;
    virtual void SetButtonEnabled(int32_t toolbar, std::u16string_view key, bool enabled) = 0;
    // 0 plain button, 1 check button.
    virtual void SetButtonStyle(int32_t toolbar, std::u16string_view key, int32_t style) = 0;
    virtual int32_t ButtonStyle(int32_t toolbar, std::u16string_view key) = 0;
    virtual void SetButtonImage(int32_t toolbar, std::u16string_view key, int32_t image) = 0;
    virtual void SetToolbarVisible(int32_t toolbar, bool visible) = 0;
    // A menu of the main window by name ("m1", "XXSZ").
    virtual void SetMenuEnabled(std::u16string_view name, bool enabled) = 0;
    virtual void SetStatusPanel(int32_t panel, std::u16string_view text) = 0;
    // The information window Picture2 shows `text` in Text4.
    virtual void ShowHint(std::u16string_view text) = 0;
    // Clears the page picture first when asked, then redraws the whole page.
    virtual void RedrawPage(bool clearFirst) = 0;
    // Cross pointer over an item, else the default one; the main window's KeyPreview.
    virtual void SetPointerCross(bool cross) = 0;
    virtual void SetKeyPreview(bool on) = 0;
    virtual void ShowInputMarker(const InputMarker& marker) = 0;
    virtual void ShowPointerSymbol(const PointerSymbol& symbol) = 0;
    // The picture Image1 moved to the pressed point of the page and dragged from there; the drop
    // comes back as OnPageDragDrop.
    virtual void BeginDrag(double x, double y) = 0;
    // Pops up `tccd` with the items whose flag is set.
    virtual void PopupMenu(const std::vector<bool>& visibleItems) = 0;
    virtual void ShowDialog(InputDialog dialog) = 0;
    // The page scroll bar VScroll1 set to a page (its change handler shows the page).
    virtual void SetPageScroll(int32_t page) = 0;
    virtual void ShowPageOfRow(int32_t line, int32_t column) = 0;
    virtual void ScrollRowIntoView(int32_t line) = 0;
    // Commands of other windows and subsystems.
    virtual void SaveScore() = 0;          // M14_Click
    virtual void OpenScore() = 0;          // M12_Click
    virtual void DeleteBlock() = 0;        // kusjcu_Click
    virtual void AddLine() = 0;            // Command3_Click ("增行")
    virtual void PlaybackButton(int32_t code) = 0;  // HandlePlaybackButtons
    virtual void ShiftStaffItemsDownOnPage(int32_t line) = 0;
    virtual void OpenVoiceSettings(int32_t measure) = 0;  // SetVoiceCountFromDialog(gVoiceCount)
    virtual void SetVoiceDialogMeter(int32_t numerator, int32_t denominator) = 0;
    virtual void ShowLyricBoxes(bool shown) = 0;  // Text1(i) beside the rows, lyric entry view
    // The zoom box Combo1 set to a list index (its own handler applies the zoom).
    virtual void SetZoomIndex(int32_t index) = 0;
    // The width of the page picture Pic0 (twips times the zoom).
    virtual int32_t PicWidth() = 0;
    virtual void SetPicWidth(int32_t width) = 0;
    virtual void SetPageScrollEnabled(bool enabled) = 0;
    // The cursor label 界面光标 shows `caption`, as wide as its text.
    virtual void SetPromptLabel(std::u16string_view caption) = 0;
    virtual void SetPromptLabelVisible(bool visible) = 0;
    // The keyboard focus goes to the focus control Slider2 (away from the window's text boxes).
    virtual void FocusSlider2() = 0;
    // State of other subsystems.
    virtual bool Playing() = 0;           // gPlaybackStatus <> 0
    // A run of playback plays or is paused: pause and back have something to act on.
    virtual bool PlayRunActive() = 0;
    virtual bool MovesIgnored() = 0;      // the play flag is set or MIDI-keyboard entry is on
    virtual int32_t PicHeight() = 0;      // height of Pic0 (twips times the zoom)
    // The MIDI key of a numbered note (degree flag, octave code) of a line under a key offset.
    virtual int32_t MidiKeyOfJianpuNote(int32_t degree, int32_t octave, int32_t line,
                                        int32_t keyOffset) = 0;
    // Step-by-step MIDI-keyboard entry is on (its digit keys choose the note value).
    virtual bool MidiStepEntryOn() = 0;
    // A keyboard performance waits for the point where it is placed (gKeyboardSessionBusy).
    virtual bool PerformancePlacementBusy() = 0;
    // Moves the system pointer to a pixel of the page picture.
    virtual void MovePointerTo(double pixelX, double pixelY) = 0;
};

// Test double and default: keeps every state it is told, a log of the calls, and answers the
// questions from its fields.
class RecordingInputWindow : public InputWindow {
public:
    struct Button {
        bool pressed = false;
        bool enabled = true;
        int32_t style = 0;
        int32_t image = -1;
        bool operator==(const Button&) const = default;
    };
    void SetButtonPressed(int32_t toolbar, std::u16string_view key, bool pressed) override;
    bool ButtonPressed(int32_t toolbar, std::u16string_view key) override;
    void SetButtonEnabled(int32_t toolbar, std::u16string_view key, bool enabled) override;
    void SetButtonStyle(int32_t toolbar, std::u16string_view key, int32_t style) override;
    int32_t ButtonStyle(int32_t toolbar, std::u16string_view key) override;
    void SetButtonImage(int32_t toolbar, std::u16string_view key, int32_t image) override;
    void SetToolbarVisible(int32_t toolbar, bool visible) override;
    void SetMenuEnabled(std::u16string_view name, bool enabled) override;
    void SetStatusPanel(int32_t panel, std::u16string_view text) override;
    void ShowHint(std::u16string_view text) override;
    void RedrawPage(bool clearFirst) override;
    void SetPointerCross(bool cross) override { pointerCross = cross; }
    void SetKeyPreview(bool on) override { keyPreview = on; }
    void ShowInputMarker(const InputMarker& m) override { marker = m; }
    void ShowPointerSymbol(const PointerSymbol& s) override;
    void BeginDrag(double x, double y) override;
    void PopupMenu(const std::vector<bool>& visibleItems) override;
    void ShowDialog(InputDialog dialog) override;
    void SetPageScroll(int32_t page) override;
    void ShowPageOfRow(int32_t line, int32_t column) override;
    void ScrollRowIntoView(int32_t line) override;
    void SaveScore() override { log.push_back("save"); }
    void OpenScore() override { log.push_back("open"); }
    void DeleteBlock() override { log.push_back("block delete"); }
    void AddLine() override { log.push_back("add line"); }
    void PlaybackButton(int32_t code) override;
    void ShiftStaffItemsDownOnPage(int32_t line) override;
    void OpenVoiceSettings(int32_t measure) override;
    void SetVoiceDialogMeter(int32_t numerator, int32_t denominator) override;
    void ShowLyricBoxes(bool shown) override;
    void SetZoomIndex(int32_t index) override;
    int32_t PicWidth() override { return picWidth; }
    void SetPicWidth(int32_t width) override { picWidth = width; }
    void SetPageScrollEnabled(bool enabled) override { pageScrollEnabled = enabled; }
    void SetPromptLabel(std::u16string_view caption) override { promptLabel = std::u16string(caption); }
    void SetPromptLabelVisible(bool visible) override { promptLabelVisible = visible; }
    void FocusSlider2() override { ++slider2Focus; }
    bool Playing() override { return playing; }
    bool PlayRunActive() override { return playRunActive; }
    bool MovesIgnored() override { return movesIgnored; }
    int32_t PicHeight() override { return picHeight; }
    int32_t MidiKeyOfJianpuNote(int32_t, int32_t, int32_t, int32_t) override { return midiKey; }
    bool MidiStepEntryOn() override { return midiStepEntry; }
    bool PerformancePlacementBusy() override { return placementBusy; }
    void MovePointerTo(double pixelX, double pixelY) override;

    // The state of a button (a default one when never told).
    Button State(int32_t toolbar, std::u16string_view key) const;
    bool Pressed(int32_t toolbar, std::u16string_view key) const { return State(toolbar, key).pressed; }
    bool Enabled(int32_t toolbar, std::u16string_view key) const { return State(toolbar, key).enabled; }
    bool ToolbarVisible(int32_t toolbar) const;
    bool MenuEnabled(std::u16string_view name) const;

    std::map<std::pair<int32_t, std::u16string>, Button> buttons;
    std::map<int32_t, bool> toolbarsVisible;
    std::map<std::u16string, bool> menusEnabled;
    std::map<int32_t, std::u16string> panels;
    std::u16string hint;
    bool hintShown = false;
    int32_t redraws = 0;
    int32_t clears = 0;
    bool pointerCross = false;
    bool keyPreview = false;
    InputMarker marker;
    PointerSymbol symbol;
    int32_t symbolsDrawn = 0;  // symbols of a kind other than None shown
    int32_t drags = 0;
    std::vector<std::vector<bool>> popups;
    std::vector<InputDialog> dialogs;
    int32_t pageScroll = 0;
    bool playing = false;
    bool playRunActive = false;
    bool movesIgnored = false;
    int32_t picHeight = 20000;
    int32_t midiKey = 60;
    int32_t zoomIndex = -1;
    int32_t picWidth = 12000;
    bool pageScrollEnabled = true;
    std::u16string promptLabel;
    bool promptLabelVisible = false;
    int32_t slider2Focus = 0;
    bool midiStepEntry = false;
    bool placementBusy = false;
    double pointerX = -1, pointerY = -1;  // where the pointer was last moved to
    std::vector<std::string> log;
};

InputWindow& CurrentInputWindow();
void SetInputWindow(InputWindow* window);  // nullptr restores the default
// The default double, which the world reset empties.
RecordingInputWindow& DefaultInputWindow();
void ResetDefaultInputWindow();

class ScopedInputWindow {
public:
    ScopedInputWindow() { SetInputWindow(&window); }
    ~ScopedInputWindow() { SetInputWindow(nullptr); }
    RecordingInputWindow window;
};

// The key of a button code: "a" followed by the code ("a46", "a-3").
std::u16string ButtonKey(int32_t code);

}  // namespace notarion
