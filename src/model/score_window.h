#pragma once
// What the score, the layout and the score files ask of the windows above them: enable or press
// a toolbar button or a menu item, move the page scroll bar, show a status text, a caption or a
// hint, clear and redraw the page picture, and fill the panels of the voice-settings window and
// the new-score wizard. The windows own their state; this port only tells them what changed.
// The main window installs its own; tests install the recording double below.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// Panels of the voice-settings window `OpenDlg`, one per voice 0 to 15.
enum class VoicePanel {
    NotationType = 1,  // SSPanel1
    Instrument = 2,    // SSPanel2
    PlayingStyle = 3,  // SSPanel3
};
inline constexpr int kVoicePanelCount = 16;

class ScoreWindow {
public:
    virtual ~ScoreWindow() = default;
    // A toolbar button by key ("a69"): enabled state and pressed state.
    virtual void SetToolbarButtonEnabled(std::u16string_view key, bool enabled) = 0;
    virtual void SetToolbarButtonPressed(std::u16string_view key, bool pressed) = 0;
    // A menu item by control name ("undofh", "redofh", "qztb").
    virtual void SetMenuItemEnabled(std::u16string_view name, bool enabled) = 0;
    virtual void SetMenuItemChecked(std::u16string_view name, bool checked) = 0;
    // The page scroll bar `VScroll1`; a new value shows that page.
    virtual void SetPageScrollValue(int32_t value) = 0;
    virtual void SetPageScrollMax(int32_t max) = 0;
    // A panel of the status bar `StatusBar1` (panel 1 takes the measure check's messages).
    virtual void SetStatusText(int32_t panel, std::u16string_view text) = 0;
    // The main window's caption.
    virtual void SetCaption(std::u16string_view caption) = 0;
    // The hint window `Picture2` with its text `Text4`.
    virtual void ShowHint(std::u16string_view text) = 0;
    // The background picture shown on the window and the page (empty: none).
    virtual void ShowBackgroundPicture(std::u16string_view path) = 0;
    // Clears the page picture `Pic0` before a full redraw.
    virtual void ClearPagePicture() = 0;
    // Redraws the current page (position 0: the whole page).
    virtual void RedrawPage(int32_t position) = 0;
    // The voice-settings window: shows the instrument or the percussion display of a voice,
    // sets a panel text, and names an entry of its instrument list (List1) or percussion list
    // (List2); an entry it does not have is the empty text.
    virtual void ShowVoiceDrumSettings(int32_t voice) = 0;
    virtual void SetVoicePanelText(VoicePanel panel, int32_t voice, std::u16string_view text) = 0;
    virtual std::u16string InstrumentName(int32_t index) = 0;
    virtual std::u16string PercussionName(int32_t index) = 0;
    // The new-score wizard's staff-line count box "线数量" (`向导.Combo2`).
    virtual void SetWizardLineCountEnabled(bool enabled) = 0;
    virtual int32_t WizardLineCountIndex() = 0;
    // A new score: the page scroll of the picture, the zoom boxes and the place of the page
    // picture go back to where they start.
    virtual void ResetPageView() = 0;
    // The page size or the zoom changed: the window re-places the controls it lays over the
    // page picture, and sizes the picture and its shadow to the zoomed paper.
    virtual void UpdateCanvasOverlays() = 0;
    virtual void SizePagePicture() = 0;
    // The fonts or the zoom changed: the page drawing rebuilds its glyph cache.
    virtual void RebuildGlyphCache() = 0;
    // A new score: the page drawing forgets the stem offsets it measured for beam groups.
    virtual void ResetStemOffsets() = 0;
    // After a score is read: the main window's options command (`XXSZ_Click`).
    virtual void XXSZ_Click() = 0;
    // A new or opened score has chosen the input tool it starts with: the window shows that
    // score's start instead of the state the score before left, the tool pressed on its bar and
    // no other tool, the status bar's message panel welcoming, the input cursor and its marker
    // at the first note of the first row.
    virtual void ShowScoreStart() = 0;
    // The cell of the input cursor (its note column and its score line): the status bar shows
    // the tempo and meter of its measure. False where the window has no cursor: the status bar
    // then shows the score's opening.
    virtual bool InputCursorCell(int32_t& column, int32_t& line) {
        (void)column;
        (void)line;
        return false;
    }
};

// The window in use: the one installed, else the default (a recording double until the main
// window installs itself).
ScoreWindow& CurrentScoreWindow();
void SetScoreWindow(ScoreWindow* window);         // nullptr restores the default
void SetDefaultScoreWindow(ScoreWindow* window);  // installed by the main window

// Test double: keeps what it was told in fields named like the window's controls.
class RecordingScoreWindow : public ScoreWindow {
public:
    struct MenuItem {
        bool Enabled = true;
        bool Checked = false;
    };
    struct ScrollBar {
        int32_t Value = 0;
        int32_t Max = 0;
    };
    struct StatusBar {
        std::u16string Panels[8];
    };
    struct MainWindow {
        std::u16string Caption;
        bool Picture2Visible = false;  // hint window
        std::u16string Text4;          // its text
        std::u16string PicturePath;    // background picture
    };
    struct VoiceSettings {
        std::u16string SSPanel1[kVoicePanelCount];  // notation type
        std::u16string SSPanel2[kVoicePanelCount];  // instrument
        std::u16string SSPanel3[kVoicePanelCount];  // playing style
        std::vector<std::u16string> List1;          // entry = General MIDI program
        std::vector<std::u16string> List2;          // percussion entry 0 = key 35
        int32_t drumDisplayVoice = -1;              // voice of the last drum-display refresh
    };
    struct ComboBox {
        int32_t ListIndex = -1;
        bool Enabled = true;
    };
    struct Wizard {
        ComboBox Combo2;
    };

    void SetToolbarButtonEnabled(std::u16string_view key, bool enabled) override;
    void SetToolbarButtonPressed(std::u16string_view key, bool pressed) override;
    void SetMenuItemEnabled(std::u16string_view name, bool enabled) override;
    void SetMenuItemChecked(std::u16string_view name, bool checked) override;
    void SetPageScrollValue(int32_t value) override { VScroll1.Value = value; }
    void SetPageScrollMax(int32_t max) override { VScroll1.Max = max; }
    void SetStatusText(int32_t panel, std::u16string_view text) override;
    void SetCaption(std::u16string_view caption) override { Form1.Caption = caption; }
    void ShowHint(std::u16string_view text) override;
    void ShowBackgroundPicture(std::u16string_view path) override { Form1.PicturePath = path; }
    void ClearPagePicture() override { ++pagePictureClears; }
    void RedrawPage(int32_t) override { ++redraws; }
    void ShowVoiceDrumSettings(int32_t voice) override { OpenDlg.drumDisplayVoice = voice; }
    void SetVoicePanelText(VoicePanel panel, int32_t voice, std::u16string_view text) override;
    std::u16string InstrumentName(int32_t index) override;
    std::u16string PercussionName(int32_t index) override;
    void SetWizardLineCountEnabled(bool enabled) override { 向导.Combo2.Enabled = enabled; }
    int32_t WizardLineCountIndex() override { return 向导.Combo2.ListIndex; }
    void ResetPageView() override { ++pageViewResets; }
    void UpdateCanvasOverlays() override {}
    void SizePagePicture() override {}
    void RebuildGlyphCache() override { ++glyphCacheBuilds; }
    void ResetStemOffsets() override { ++stemOffsetResets; }
    void XXSZ_Click() override {}
    void ShowScoreStart() override { ++scoreStarts; }
    bool InputCursorCell(int32_t& column, int32_t& line) override {
        if (cursorColumn < 0) return false;
        column = cursorColumn;
        line = cursorLine;
        return true;
    }

    // A button never told is enabled and not pressed.
    bool ToolbarButtonEnabled(std::u16string_view key) const;
    bool ToolbarButtonPressed(std::u16string_view key) const;

    MainWindow Form1;
    MenuItem undofh;  // menu item "撤消输入"
    MenuItem redofh;  // menu item "恢复输入"
    MenuItem qztb{true, true};  // menu item "强制同步", checked while gForceSync is 0
    ScrollBar VScroll1;
    StatusBar StatusBar1;
    VoiceSettings OpenDlg;
    Wizard 向导;
    int32_t pagePictureClears = 0;
    int32_t redraws = 0;
    int32_t pageViewResets = 0;
    int32_t glyphCacheBuilds = 0;
    int32_t stemOffsetResets = 0;
    int32_t scoreStarts = 0;
    int32_t cursorColumn = -1, cursorLine = 0;  // the input cursor's cell; column -1: none

private:
    std::map<std::u16string, bool, std::less<>> enabled_;
    std::map<std::u16string, bool, std::less<>> pressed_;
};

// Installs a recording double for the lifetime of the object.
class ScopedScoreWindow {
public:
    ScopedScoreWindow() { SetScoreWindow(&window); }
    ~ScopedScoreWindow() { SetScoreWindow(nullptr); }
    ScopedScoreWindow(const ScopedScoreWindow&) = delete;
    ScopedScoreWindow& operator=(const ScopedScoreWindow&) = delete;
    RecordingScoreWindow window;
};

// Redraws the current page through the window (position 0: the whole page).
void RedrawCurrentPage(int32_t position);

}  // namespace notarion
