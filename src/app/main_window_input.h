#pragma once
// The main window as the note input sees it: the tool buttons' states (the Qt window shows
// them), the palettes and menus, hints and status texts, the page redraw, the pointer, the
// input line marker and the pointer symbol, the popup menu, the dialogs, and the commands of the
// other windows a button runs.
#include <functional>

#include "input/input_window.h"

namespace notarion {

class MainWindowInputView : public RecordingInputWindow {
public:
    void SetButtonPressed(int32_t toolbar, std::u16string_view key, bool pressed) override;
    bool ButtonPressed(int32_t toolbar, std::u16string_view key) override;
    void SetButtonEnabled(int32_t toolbar, std::u16string_view key, bool enabled) override;
    void SetStatusPanel(int32_t panel, std::u16string_view text) override;
    void ShowHint(std::u16string_view text) override;
    void RedrawPage(bool clearFirst) override;
    void PopupMenu(const std::vector<bool>& visibleItems) override;
    void ShowDialog(InputDialog dialog) override;
    void SetPageScroll(int32_t page) override;
    void ShowPageOfRow(int32_t line, int32_t column) override;
    void ScrollRowIntoView(int32_t line) override;
    void SaveScore() override;
    void OpenScore() override;
    void DeleteBlock() override;
    void AddLine() override;
    void PlaybackButton(int32_t code) override;
    void ShiftStaffItemsDownOnPage(int32_t line) override;
    void OpenVoiceSettings(int32_t measure) override;
    bool Playing() override;
    bool PlayRunActive() override;
    bool MovesIgnored() override;
    int32_t PicHeight() override;
    int32_t MidiKeyOfJianpuNote(int32_t degree, int32_t octave, int32_t line, int32_t keyOffset) override;
    bool MidiStepEntryOn() override;
    bool PerformancePlacementBusy() override;
    void SetZoomIndex(int32_t index) override;
    int32_t PicWidth() override;
    void SetPicWidth(int32_t width) override;
    void SetPageScrollEnabled(bool enabled) override;
    void SetPromptLabel(std::u16string_view caption) override;
    void SetPromptLabelVisible(bool visible) override;
    void FocusSlider2() override;
    void MovePointerTo(double pixelX, double pixelY) override;
    void ShowLyricBoxes(bool shown) override;
    void SetVoiceDialogMeter(int32_t numerator, int32_t denominator) override;
};

// The main window's view, installed for the program's life by InstallMainWindowInputView.
MainWindowInputView& MainWindowInput();
void InstallMainWindowInputView();
// Back to how the program starts (the world reset of the tests).
void ResetMainWindowInput();
// A new or opened score: the tool bars, the status bar's message panel and the input cursor show
// its start (the window port's ShowScoreStart).
void ShowNewScoreStart();

// The Qt window pops the menu `tccd` up with the flagged items visible; until it installs it the
// request is only recorded.
extern std::function<void(const std::vector<bool>&)> gPopupTccd;
// The Qt window shows the dialogs of the buttons modally.
extern std::function<void(InputDialog)> gShowInputDialog;
// The Qt window moves the system pointer to a pixel of the page picture.
extern std::function<void(double, double)> gMovePointerOnPage;

}  // namespace notarion
