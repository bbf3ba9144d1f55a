#include "app/main_window.h"
#include "app/page_commands.h"
#include "app/new_score_wizard.h"

#include "app/file_commands.h"
#include "app/input_wiring.h"
#include "app/main_window_life.h"
#include "app/main_window_input.h"
#include "app/main_window_playback.h"
#include "app/midi_input_wiring.h"
#include "app/tips.h"
#include "app/tool_commands.h"

#include <algorithm>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/edit_state.h"
#include "model/lyric_align.h"
#include "model/lyrics.h"
#include "model/undo.h"
#include "model/score_texts.h"
#include "input/drag.h"
#include "input/pointer_tracking.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/barline_commands.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "playback/barline_effects.h"
#include "playback/voice_settings_dialog.h"
#include "render/glyph_cache.h"
#include "render/page_redraw_entry.h"
#include "render/page_redraw_port.h"
#include "render/staff_beams.h"
#include "texts/global_texts.h"
#include "texts/instrument_names.h"
#include "texts/language.h"

namespace notarion {

MainWindowState Form1;
// Undo and redo are disabled until the undo service has a step for them.
MenuItemState undofh{false};
MenuItemState redofh{false};
ScrollBarState VScroll1;
namespace {
// The page's vertical position scroll bar as the window starts.
constexpr ScrollBarState kVScroll3AtStart{0, 163, -163, 1, 5};
}  // namespace
ScrollBarState VScroll3 = kVScroll3AtStart;
StatusBarState StatusBar1;
WizardFormState 向导;
int32_t gPagePictureClears = 0;
int32_t gRowBandOffsets[4] = {};

namespace {

// The buttons the window is made with disabled: pause and back act only on a run.
std::map<std::u16string, bool, std::less<>> StartEnabledStates() { return {{u"a7", false}, {u"a8", false}}; }

std::map<std::u16string, bool, std::less<>>& EnabledStates() {
    static std::map<std::u16string, bool, std::less<>> states = StartEnabledStates();
    return states;
}

std::map<std::u16string, bool, std::less<>>& PressedStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}

void DefaultSetProductTexts() { gAppTitle = u"Notarion"; }
void IgnoreCaption(const std::u16string&) {}
void IgnoreFont(const std::u16string&, float) {}

std::u16string Entry(const std::vector<std::u16string>& list, int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)]
                                                                    : std::u16string();
}

// The main window's side of the port: it keeps what it is told in its controls' state, which
// the window applies when it lays itself out.
class MainWindowPort : public ScoreWindow {
public:
    void SetToolbarButtonEnabled(std::u16string_view key, bool enabled) override {
        EnabledStates()[std::u16string(key)] = enabled;
    }
    void SetToolbarButtonPressed(std::u16string_view key, bool pressed) override {
        PressedStates()[std::u16string(key)] = pressed;
    }
    void SetMenuItemEnabled(std::u16string_view name, bool enabled) override {
        if (name == u"undofh") undofh.Enabled = enabled;
        else if (name == u"redofh") redofh.Enabled = enabled;
    }
    void SetMenuItemChecked(std::u16string_view name, bool checked) override {
        if (name == u"qztb") Form1.qztbChecked = checked;
        SetMenuChecked(name, checked);
    }
    void SetPageScrollValue(int32_t value) override { VScroll1.Value = value; }
    void SetPageScrollMax(int32_t max) override { VScroll1.Max = max; }
    void SetStatusText(int32_t panel, std::u16string_view text) override {
        if (panel >= 0 && panel < 8) StatusBar1.Panels[panel] = text;
    }
    void SetCaption(std::u16string_view caption) override {
        Form1.Caption = caption;
        SetForm1Caption(Form1.Caption);
    }
    void ShowHint(std::u16string_view text) override {
        Form1.Picture2Visible = true;
        Form1.Text4 = text;
    }
    void ShowBackgroundPicture(std::u16string_view path) override { Form1.PicturePath = path; }
    void ClearPagePicture() override { ++gPagePictureClears; }
    void RedrawPage(int32_t position) override { RedrawPageAt(position); }
    void ShowVoiceDrumSettings(int32_t voice) override { OpenDlgModel().ShowDrumSide(voice); }
    void SetVoicePanelText(VoicePanel panel, int32_t voice, std::u16string_view text) override {
        // The dialog shows the voices of its page; voice v sits in row v - 16 x page.
        VoiceSettingsDialog& dialog = OpenDlgModel();
        const int32_t row = voice - 16 * dialog.page;
        if (row < 0 || row >= VoiceSettingsDialog::kRows) return;
        auto& shown = dialog.rows[static_cast<size_t>(row)];
        switch (panel) {
            case VoicePanel::NotationType: shown.notation = text; break;
            case VoicePanel::Instrument: shown.name = text; break;
            case VoicePanel::PlayingStyle: shown.style = text; break;
        }
    }
    // The dialog's lists hold the names of the script it was loaded in; before it ever loads,
    // the names of the current script.
    std::u16string InstrumentName(int32_t index) override {
        const auto& list = OpenDlgModel().list1;
        return Entry(list.empty() ? MelodicInstrumentNames(gLanguage) : list, index);
    }
    std::u16string PercussionName(int32_t index) override {
        const auto& list = OpenDlgModel().list2;
        return Entry(list.empty() ? DrumKitNames(gLanguage) : list, index);
    }
    void SetWizardLineCountEnabled(bool enabled) override { 向导.Combo2.Enabled = enabled; }
    int32_t WizardLineCountIndex() override { return 向导.Combo2.ListIndex; }
    void ResetPageView() override {
        VScroll3.Value = 0;
        Form1.Pic0.Top = 30;
        Form1.立体.Left = Form1.Pic0.Left + 100;
        Form1.立体.Top = Form1.Pic0.Top + 100;
        Form1.Combo1Text = u"100%";
        ShowPreviewZoomText(u"100%");
        // A line number of the score before means nothing in this one.
        ResetStartLineBox();
    }
    void UpdateCanvasOverlays() override { notarion::UpdateCanvasOverlays(); }
    void SizePagePicture() override { notarion::SizePagePicture(); }
    void RebuildGlyphCache() override { BuildGlyphCache(); }
    void ResetStemOffsets() override { notarion::ResetStemOffsets(); }
    void XXSZ_Click() override { notarion::XXSZ_Click(); }
    void ShowScoreStart() override { ShowNewScoreStart(); }
    bool InputCursorCell(int32_t& column, int32_t& line) override {
        if (gCursorLine < gShownLineToLine.FirstIndex() || gCursorLine > gShownLineToLine.LastIndex()) return false;
        const int32_t cursorLine = ShownToLine(gCursorLine);
        if (cursorLine < 0) return false;
        column = gCursorColumn;
        line = cursorLine;
        return true;
    }
};

MainWindowPort gMainWindowPort;

// The main window's side of the page redraw's port: the page its scroll bar shows and the row
// controls it lays beside the lines.
class MainWindowRedrawPort : public RecordingPageRedrawWindow {
public:
    int32_t PageScrollValue() override { return VScroll1.Value; }
    void FocusWheelControl() override {}
    void PlaceRowControls() override {
        notarion::PlaceRowControls();
        FollowRowMarkerLines();
        FollowInputLineMarker();
    }
    int32_t PageBackColour() override { return gPic0BackColour; }
};
MainWindowRedrawPort gMainWindowRedrawPort;

// The application title follows gAppTitle: message boxes without a title show it.
class ApplicationTitlePort : public AppTitlePort {
public:
    void SetAppTitle() override { SetApplicationTitle(gAppTitle); }
};
ApplicationTitlePort gApplicationTitlePort;

}  // namespace

void (*SetProductTexts)() = &DefaultSetProductTexts;
void (*Opennew_Click)() = &NewScoreCommand;
void (*SetForm1Caption)(const std::u16string&) = &IgnoreCaption;
void (*FocusSlider2)() = [] {};
void (*SetForm1Text1Font)(const std::u16string&, float) = &IgnoreFont;

RecordingPageRedrawWindow& MainWindowRedrawPort() { return gMainWindowRedrawPort; }

void InstallMainWindowPorts() {
    SetDefaultScoreWindow(&gMainWindowPort);
    ShowVoiceSettingsWindow = [] { OpenVoiceSettings(0); };
    SetPageRedrawWindow(&gMainWindowRedrawPort);
    InstallMainWindowPlayback();
    InstallBarlineEffects();
    InstallMainWindowInput();
    InstallMidiKeyboardEntry();
    InstallMainWindowInputView();
}

void InstallApplicationTitle() {
    SetProductTexts = &SetProductTextsForScript;
    SetDefaultAppTitlePort(&gApplicationTitlePort);
    SetAppTitle();
}

bool ToolbarButtonEnabled(std::u16string_view key) {
    auto it = EnabledStates().find(key);
    return it == EnabledStates().end() ? true : it->second;
}

bool ToolbarButtonPressed(std::u16string_view key) {
    auto it = PressedStates().find(key);
    return it != PressedStates().end() && it->second;
}

const std::map<std::u16string, bool, std::less<>>& ToolbarButtonEnabledStates() { return EnabledStates(); }
const std::map<std::u16string, bool, std::less<>>& ToolbarButtonPressedStates() { return PressedStates(); }

void ResetMainWindowState() {
    Form1 = MainWindowState{};
    undofh = MenuItemState{false};
    redofh = MenuItemState{false};
    VScroll1 = ScrollBarState{};
    VScroll3 = kVScroll3AtStart;
    StatusBar1 = StatusBarState{};
    向导 = WizardFormState{};
    EnabledStates() = StartEnabledStates();
    PressedStates().clear();
}

// Opening the settings menu ticks its voice-settings entry.
void XXSZ_Click() { SetMenuChecked(u"xsbsz", true); }

void LoadVoiceSettingsModel(int32_t measure) { OpenDlgModel().Load(measure); }
void (*ShowVoiceSettings)(int32_t measure) = &LoadVoiceSettingsModel;

void OpenVoiceSettings(int32_t measure) {
    gTimer1Enabled = false;
    ShowVoiceSettings(measure);
}

void SetRowBandOffsets() {
    for (int k = 0; k < 4; ++k) gRowBandOffsets[k] = gZoomedFirstRowTop + k * gZoomedLineHeight;
}

std::vector<RowControl> gRowControls(kRowControlsAtStart);

void PlaceRowControls() {
    const int32_t count = std::max<int32_t>(0, CurrentPageLineCount());
    // Width of a digit in the page number font: the boxes start half a digit left of the first
    // note column.
    const int32_t cw = RoundToLong(0.55 * gFontZoom * gZoomedPageNumberFont.size * 20.0);
    for (RowControl& row : gRowControls) {
        row.Command1.Visible = false;
        if (gLyricsOff == 0) row.Text1.Visible = false;
    }
    if (gRowControls.size() < static_cast<size_t>(count)) gRowControls.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        RowControl& row = gRowControls[static_cast<size_t>(i)];
        const int32_t shown = gPageFirstLine + i;
        if (shown < gShownLineToLine.FirstIndex() || shown > gShownLineToLine.LastIndex()) break;
        const int32_t line = ShownToLine(shown);
        const int32_t y = LineSlotToY(gLyricBoxSlot, shown);
        row.line = line;
        row.Command1.Visible = true;
        if (gFixedColumnWidth == 1) row.Text1.Visible = true;
        if (gLyricsOff == 0) {
            const int32_t first = ColumnToX(gFirstNoteColumn, line);
            row.Text1.Left = Form1.Pic0.Left + first - cw / 2;
            // Where the row's notes push its lyrics down, the box goes down with them.
            row.Text1.Top = Form1.Pic0.Top + y + 30 + RoundToLong(LyricsDrop(line));
            row.Text1.Width = ColumnToX(gEndColumn, line) - first + 100;
        }
        // The box is as tall as the band down to the next row.
        double h = gZoomedLineHeight;
        if (i + 1 < count && shown + 1 <= gShownLineToLine.LastIndex())
            h += gZoom * LineRecord(ShownToLine(shown + 1)).spacingOffset;
        if (850.0 * h / 1440.0 > 200.0) row.Text1.Height = RoundToLong(850.0 * h / 1440.0);
        row.Command1.Top = y - 300;
        row.Command1.Left = kRowHandleLeft;
        row.Command1.Width = kRowHandleWidth;
    }
}

void (*ShowRowPropertiesDialog)(int32_t) = [](int32_t) {};

void RowHandlePressed(size_t index) {
    if (index >= gRowControls.size() || gInputLocked != 1) return;
    const RowControl& row = gRowControls[index];
    BeginRowDrag(row.line, row.Command1.Left, row.Command1.Top);
}

void RowHandleReleased(size_t index) {
    if (index >= gRowControls.size() || !gRowControls[index].Command1.Visible) return;
    ShowRowPropertiesDialog(static_cast<int32_t>(index));
    // The dialog's closing lays the lines out again; the page, its row controls and the status
    // bar show the result.
    PlaceRowControls();
    RedrawPageAt(0);
}

void ShowRowLyricBoxes(bool shown) {
    const int32_t count = std::max<int32_t>(0, CurrentPageLineCount());
    if (shown) {
        PlaceRowControls();
        // The page picture widens so the first box fits on it.
        if (gLyricsOff == 0 && !gRowControls.empty()) {
            const ControlBox& box = gRowControls[0].Text1;
            const int32_t right = box.Left - Form1.Pic0.Left + box.Width;
            if (right > Form1.Pic0.Width) Form1.Pic0.Width = right;
        }
    }
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < gRowControls.size(); ++i) {
        RowControl& row = gRowControls[static_cast<size_t>(i)];
        const int32_t shownRow = gPageFirstLine + i;
        if (shownRow > gShownLineToLine.LastIndex()) break;
        const int32_t line = ShownToLine(shownRow);
        if (shown) {
            row.Text1Text = LyricTextOfLine(line);
        } else {
            LyricTextOfLine(line) = row.Text1Text;
        }
        row.Text1.Visible = shown;
        row.Text1Enabled = shown;
    }
}

void RowLyricBoxPressed(size_t index, std::u16string_view shown, int32_t caret) {
    if (index >= gRowControls.size()) return;
    GetTextBoxCaret(shown, caret, gLyricCaretLine, gLyricCaretColumn);
}

bool RowLyricBoxDoubleClicked(size_t index) {
    if (gLyricAutoAlign == 0 || index >= gRowControls.size()) return false;
    RowControl& row = gRowControls[index];
    if (!row.Text1.Visible || !row.Text1Enabled) return false;
    std::u16string aligned = AlignVerseOfBox(row.line, row.Text1Text, gLyricCaretLine);
    if (aligned == row.Text1Text) return false;
    // The verses as typed go into the row's cells first; the alignment is then one undo step
    // of its own, so that Undo gives back exactly what was typed.
    LyricTextOfLine(row.line) = row.Text1Text;
    DistributeLyrics(row.line);
    {
        ScopedUndoStep step;
        for (int32_t column = gFirstNoteColumn; column <= gEndColumn + 2; ++column)
            if (CellInGrid(column, row.line)) RecordCellForUndo(column, row.line);
        LyricTextOfLine(row.line) = aligned;
        DistributeLyrics(row.line);
    }
    MarkScoreModified();
    row.Text1Text = std::move(aligned);
    return true;
}

void ResetRowControls() { gRowControls.assign(kRowControlsAtStart, RowControl{}); }

std::vector<RowMarkerLine> gRowMarkerLines;

namespace {
// The marker stands ten screen pixels below the row's lyric-box slot, the height the row
// controls are placed at.
constexpr int32_t kRowMarkerStart = 233;
constexpr int32_t kRowMarkerEnd = 256;

// The height of the marker of the current page's row i.
int32_t RowMarkerTop(int32_t i) {
    return LineSlotToY(gLyricBoxSlot, gPageFirstLine + i) + RoundToLong(10.0 * gScreenTwipsPerPixel);
}

void PlaceRowMarkers(bool show) {
    const int32_t count = std::max<int32_t>(0, CurrentPageLineCount());
    std::vector<RowMarkerLine> placed(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        RowMarkerLine& m = placed[static_cast<size_t>(i)];
        m.Visible = show || (static_cast<size_t>(i) < gRowMarkerLines.size() &&
                             gRowMarkerLines[static_cast<size_t>(i)].Visible);
        m.X1 = gPageShiftX + kRowMarkerStart;
        m.X2 = gPageShiftX + kRowMarkerEnd;
        m.Y = RowMarkerTop(i);
    }
    gRowMarkerLines = std::move(placed);
}
}  // namespace

void PlaceRowMarkerLines() { PlaceRowMarkers(true); }
void ReplaceRowMarkerLines() { PlaceRowMarkers(false); }

void FollowRowMarkerLines() {
    const int32_t count = std::max<int32_t>(0, CurrentPageLineCount());
    bool placed = gRowMarkerLines.size() == static_cast<size_t>(count);
    for (int32_t i = 0; placed && i < count; ++i) {
        const RowMarkerLine& m = gRowMarkerLines[static_cast<size_t>(i)];
        placed = m.X1 == gPageShiftX + kRowMarkerStart && m.Y == RowMarkerTop(i);
    }
    if (!placed) ReplaceRowMarkerLines();
}

void HideRowMarkerLines() {
    for (RowMarkerLine& m : gRowMarkerLines) m.Visible = false;
}

void MoveRowMarkerLine(int32_t column, int32_t line) {
    if (line < gLineToShownLine.FirstIndex() || line > gLineToShownLine.LastIndex()) return;
    const int32_t index = LineToShown(line) - gPageFirstLine;
    if (index < 0 || index >= static_cast<int32_t>(gRowMarkerLines.size())) return;
    RowMarkerLine& m = gRowMarkerLines[static_cast<size_t>(index)];
    m.Visible = true;
    m.X2 = std::max(ColumnToX(column, line), m.X1);
}

namespace {

// Below this width the page and the tool bars no longer fit: the window is widened.
constexpr int32_t kNarrowestWindowWidth = 13000;
constexpr int32_t kWidenedWindowWidth = 14000;

// True while the message about a larger screen is up.
bool gResolutionBoxUp = false;

// The width that a window narrower than the page needs is widened to: 14000 twips, or on a
// screen whose available area is narrower than that, as wide as the area allows. False when the
// window is wide enough.
bool WidenedWidth(int32_t& widest, bool& screenTooNarrow) {
    const MainWindowState& f = Form1;
    if (f.Width >= kNarrowestWindowWidth) return false;
    screenTooNarrow = f.ScreenWidth > 0 && f.ScreenWidth < kWidenedWindowWidth;
    widest = screenTooNarrow ? f.ScreenWidth : kWidenedWindowWidth;
    return true;
}

void Widen(int32_t widest, bool screenTooNarrow) {
    MainWindowState& f = Form1;
    f.WindowState = kWindowStateNormal;
    f.Width = std::max(f.Width, widest);
    f.NarrowScreenTold = screenTooNarrow;
    ApplyForm1Width();
}

// Widens a window narrower than the page needs and asks for a larger screen. On a screen whose
// available area is narrower than the widened width, the window becomes as wide as the area
// allows; the message then shows once, and again only after the window was made narrower than
// that: a window that cannot grow would otherwise raise it at every resize and every show.
// A drag of the window's edge goes on while the message is up and resizes the window many times
// more: those resizes ask nothing, and once the message is closed the window is widened again,
// quietly, from what the drag left. One narrowing, one message.
void WidenNarrowWindow() {
    int32_t widest = 0;
    bool screenTooNarrow = false;
    if (gResolutionBoxUp || !WidenedWidth(widest, screenTooNarrow)) return;
    if (Form1.NarrowScreenTold && Form1.Width >= widest) return;
    Widen(widest, screenTooNarrow);
    gResolutionBoxUp = true;
    ShowMessage(gMsgNeedResolution, {}, MsgIcon::None);
    gResolutionBoxUp = false;
    if (WidenedWidth(widest, screenTooNarrow) && Form1.Width < widest) Widen(widest, screenTooNarrow);
}

}  // namespace

void (*ApplyForm1Width)() = [] {};

void SizePagePicture() {
    WidenNarrowWindow();
    for (int k = 0; k < 3; ++k) Form1.Toolbar1[k].Width = Form1.Width;
    Form1.Pic0.Width = gZoomedPaperWidth;
    Form1.Pic0.Height = gZoomedPaperHeight;
    Form1.立体.Width = Form1.Pic0.Width;
    Form1.立体.Height = Form1.Pic0.Height;
    Form1.Pic0.Left = RoundToLong((Form1.Width - gZoomedPaperWidth) / 2.0);
    Form1.立体.Left = Form1.Pic0.Left + 100;
    FitHScroll1();  // a page wider than the window is scrolled sideways instead
}

void UpdateCanvasOverlays() {
    SetRowBandOffsets();
    PlaceRowControls();
    PlaceRowMarkerLines();  // a relayout shows the markers again at the rows' starts
}

}  // namespace notarion
