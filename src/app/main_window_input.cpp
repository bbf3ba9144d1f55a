/*
 * Carries out on the main window what the input code asks for, and answers its questions about the
 * window. A request is first recorded in the base class RecordingInputWindow and then acted on:
 * through a field of Form1 or StatusBar1, a page, file or playback command, or a hook. Recording
 * first keeps the requests in order even when a command makes further ones. Questions read the
 * live state of the window, playback or entry mode. There is one view object, and
 * InstallMainWindowInputView has to run before the input code can reach it.
 */
#include "app/main_window_input.h"

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_view.h"
#include "app/option_commands.h"
#include "app/page_commands.h"

#include <iterator>
#include "input/button_dispatch.h"
#include "input/page_click.h"
#include "input/page_mouse.h"
#include "texts/global_texts.h"
#include "input/tool_state.h"
#include "input/key_entry.h"
#include "input/toolbar_state.h"
#include "model/score_window.h"
#include "layout/line_width.h"
#include "layout/view_state.h"
#include "layout/voice_count.h"
#include "model/score_store.h"
#include "playback/pitch_tables.h"
#include "render/arc_hints.h"
#include "render/page_redraw_entry.h"
#include "playback/play_commands.h"
#include "playback/voice_settings_dialog.h"
#include "playback/playback_engine.h"

namespace notarion {

// These three hooks start empty, and their callers test them before the call. Until one is set,
// its request is recorded and nothing appears on screen.
std::function<void(const std::vector<bool>&)> gPopupTccd;
std::function<void(InputDialog)> gShowInputDialog;
std::function<void(double, double)> gMovePointerOnPage;

void ShowNewScoreStart() {
    // The tool the score starts with pressed and no other; in the combined input method the
    // digit buttons are plain, not marked for click entry as the score before may have left them.
    ShowOnlyToolPressed(gCurrentTool);
    ResetEntryValues();
    if (gSlideInputMode == 0) SetSlideInputStyleOff();
    // What the status bar told about a measure of the score before does not hold for this one.
    CurrentScoreWindow().SetStatusText(1, gTitleSystemInfo + u":" + gTextWelcome);
    PutCursorAtScoreStart();
}

// Toolbar 4 keeps its buttons only in the record. For the other bars the window stores the state
// by key alone, without the bar's number, so two buttons with the same key there would share one
// state.
void MainWindowInputView::SetButtonPressed(int32_t toolbar, std::u16string_view key, bool pressed) {
    RecordingInputWindow::SetButtonPressed(toolbar, key, pressed);
    if (toolbar != kToolbar4) CurrentScoreWindow().SetToolbarButtonPressed(key, pressed);
}

// Has to choose the store by the same test as SetButtonPressed. For bars other than 4 the window's
// own state answers, so presses set by other code count too.
bool MainWindowInputView::ButtonPressed(int32_t toolbar, std::u16string_view key) {
    if (toolbar == kToolbar4) return RecordingInputWindow::ButtonPressed(toolbar, key);
    return ToolbarButtonPressed(key);
}

void MainWindowInputView::SetButtonEnabled(int32_t toolbar, std::u16string_view key, bool enabled) {
    RecordingInputWindow::SetButtonEnabled(toolbar, key, enabled);
    if (toolbar != kToolbar4) CurrentScoreWindow().SetToolbarButtonEnabled(key, enabled);
}

void MainWindowInputView::SetStatusPanel(int32_t panel, std::u16string_view text) {
    RecordingInputWindow::SetStatusPanel(panel, text);
    // The status bar has panels 0 to 7. A number outside that range, such as 8, is recorded but
    // must not reach the array.
    if (panel >= 0 && panel < 8) StatusBar1.Panels[panel] = std::u16string(text);
}

void MainWindowInputView::ShowHint(std::u16string_view text) {
    RecordingInputWindow::ShowHint(text);
    Form1.Picture2Visible = true;
    Form1.Text4 = std::u16string(text);
}

void MainWindowInputView::RedrawPage(bool clearFirst) {
    RecordingInputWindow::RedrawPage(clearFirst);
    // clearFirst affects only the record and this count; the page is redrawn either way.
    if (clearFirst) ++gPagePictureClears;
    RedrawPageAt(0);
}

void MainWindowInputView::PopupMenu(const std::vector<bool>& visibleItems) {
    RecordingInputWindow::PopupMenu(visibleItems);
    if (gPopupTccd) gPopupTccd(visibleItems);
}

void MainWindowInputView::ShowDialog(InputDialog dialog) {
    RecordingInputWindow::ShowDialog(dialog);
    if (gShowInputDialog) gShowInputDialog(dialog);
}

void MainWindowInputView::SetPageScroll(int32_t page) {
    RecordingInputWindow::SetPageScroll(page);
    // Like a scroll bar, whose change handler runs only when the value changes.
    if (VScroll1.Value != page) SetVScroll1Value(page);
}

void MainWindowInputView::ShowPageOfRow(int32_t line, int32_t column) {
    RecordingInputWindow::ShowPageOfRow(line, column);
    // The namespace prefix is needed: the bare name would find this member and call itself without
    // end. The same holds for the other calls written with notarion:: below.
    notarion::ShowPageOfRow(line, column);
}

void MainWindowInputView::ScrollRowIntoView(int32_t line) {
    RecordingInputWindow::ScrollRowIntoView(line);
    notarion::ScrollRowIntoView(line);
}

void MainWindowInputView::SaveScore() {
    RecordingInputWindow::SaveScore();
    SaveCommand();
}

void MainWindowInputView::OpenScore() {
    RecordingInputWindow::OpenScore();
    M12_Click();
}

void MainWindowInputView::DeleteBlock() {
    RecordingInputWindow::DeleteBlock();
    DeleteSelectedBlock();  // the menu command "块删除"
}

void MainWindowInputView::AddLine() {
    RecordingInputWindow::AddLine();
    Command3_Click();
}

void MainWindowInputView::PlaybackButton(int32_t code) {
    RecordingInputWindow::PlaybackButton(code);
    HandlePlaybackButtons(code);
}

void MainWindowInputView::ShiftStaffItemsDownOnPage(int32_t line) {
    RecordingInputWindow::ShiftStaffItemsDownOnPage(line);
    notarion::ShiftStaffItemsDownOnPage(line);
}

void MainWindowInputView::OpenVoiceSettings(int32_t measure) {
    // The voice count stays; the window starts at the measure of the clicked item.
    RecordingInputWindow::OpenVoiceSettings(measure);
    // Passing the present count runs the voice-count command without changing the number. The
    // settings open only if that command returns true.
    if (SetVoiceCountFromDialog(gVoiceCount)) notarion::OpenVoiceSettings(measure);
}

// Broader than MovesIgnored: a status that is neither 0 nor kPlaybackRunning counts as playing
// here but does not by itself block moves.
bool MainWindowInputView::Playing() { return gPlaybackStatus.load() != 0; }

bool MainWindowInputView::PlayRunActive() {
    const PlayCommandState state = CurrentPlayCommandState();
    return state == PlayCommandState::Playing || state == PlayCommandState::Paused;
}

bool MainWindowInputView::MovesIgnored() {
    return gPlaybackStatus.load() == kPlaybackRunning || gKeyEntryMode == 1;
}

int32_t MainWindowInputView::PicHeight() { return Form1.Pic0.Height; }

int32_t MainWindowInputView::MidiKeyOfJianpuNote(int32_t degree, int32_t octave, int32_t line,
                                                  int32_t keyOffset) {
    return JianpuDegreeToMidiKey(degree, octave, 0, line, keyOffset);
}

// Needs both modes. As gKeyEntryMode is then 1, MovesIgnored is also true whenever this is.
bool MainWindowInputView::MidiStepEntryOn() { return gKeyEntryMode == 1 && gStepInputMode == 1; }

bool MainWindowInputView::PerformancePlacementBusy() { return gKeyboardSessionBusy == 1; }

void MainWindowInputView::MovePointerTo(double pixelX, double pixelY) {
    RecordingInputWindow::MovePointerTo(pixelX, pixelY);
    if (gMovePointerOnPage) gMovePointerOnPage(pixelX, pixelY);
}

void MainWindowInputView::ShowLyricBoxes(bool shown) {
    RecordingInputWindow::ShowLyricBoxes(shown);
    ShowRowLyricBoxes(shown);
}

void MainWindowInputView::SetVoiceDialogMeter(int32_t numerator, int32_t denominator) {
    RecordingInputWindow::SetVoiceDialogMeter(numerator, denominator);
    // Like scroll bars, whose change handlers run only when the value changes.
    VoiceSettingsDialog& dialog = OpenDlgModel();
    // With the dialog at 4/4 and 3/4 asked for, only NumeratorChanged(3) runs. The denominator is
    // compared afterwards, so it sees whatever the first handler left in the dialog.
    if (dialog.numerator != numerator) dialog.NumeratorChanged(numerator);
    if (dialog.denominator != denominator) dialog.DenominatorChanged(denominator);
}

void MainWindowInputView::SetZoomIndex(int32_t index) {
    RecordingInputWindow::SetZoomIndex(index);
    // An index outside the zoom list is recorded, but the box and the zoom stay as they are.
    if (index < 0 || index >= static_cast<int32_t>(std::size(kZoomEntries))) return;
    // Setting the text is a plain assignment that triggers nothing, so the zoom box's handler is
    // called explicitly after it.
    Form1.Combo1Text = kZoomEntries[index];
    Combo1_Click(kZoomEntries[index]);
}

int32_t MainWindowInputView::PicWidth() { return Form1.Pic0.Width; }

void MainWindowInputView::SetPicWidth(int32_t width) {
    RecordingInputWindow::SetPicWidth(width);
    Form1.Pic0.Width = width;
}

void MainWindowInputView::SetPageScrollEnabled(bool enabled) {
    RecordingInputWindow::SetPageScrollEnabled(enabled);
    // SetPageScroll does not test this flag, so the program can still ask for another page while
    // the user's moves are off.
    Form1.VScroll1Enabled = enabled;
}

void MainWindowInputView::SetPromptLabel(std::u16string_view caption) {
    RecordingInputWindow::SetPromptLabel(caption);
    Form1.PromptCaption = std::u16string(caption);
}

void MainWindowInputView::FocusSlider2() {
    RecordingInputWindow::FocusSlider2();
    // A function pointer called without a test, so it must always point to a function.
    notarion::FocusSlider2();
}

void MainWindowInputView::SetPromptLabelVisible(bool visible) {
    RecordingInputWindow::SetPromptLabelVisible(visible);
    Form1.界面光标.Visible = visible;
}

namespace {
// The arc hint letters follow the tool in use and the option "不显示控制符".
class MainWindowArcHints : public ArcHintSource {
public:
    // Both answers are read afresh at each call, so a change of tool or option needs no new
    // installation.
    bool ArcInputActive() const override { return IsArcInputActive(); }
    bool HideMarkHints() const override { return gHideMarkHints != 0; }
};
// Handed over by address, so it lives at namespace scope for the whole run.
const MainWindowArcHints kMainWindowArcHints;
}  // namespace

MainWindowInputView& MainWindowInput() {
    // Created at the first call and the same object ever after, which keeps the address given to
    // SetInputWindow valid.
    static MainWindowInputView view;
    return view;
}

void InstallMainWindowInputView() {
    SetInputWindow(&MainWindowInput());
    gToggleVoltaTool = &ToggleVoltaTool;
    SetArcHintSource(&kMainWindowArcHints);
    SetPageClickHandler([](int32_t& x, int32_t& y) { HandlePageClick(x, y); });
}

void ResetMainWindowInput() {
    // Only the base part is overwritten with a fresh record; the view object and its installed
    // address stay. Form1's fields lie outside that part, so the two below are set back to their
    // starting values separately. Button states held by the window are left to
    // ResetMainWindowState.
    static_cast<RecordingInputWindow&>(MainWindowInput()) = RecordingInputWindow{};
    Form1.PromptCaption = u"V";
    Form1.VScroll1Enabled = true;
    ResetRowControls();
}

}  // namespace notarion
