#include "app/main_window.h"
#include "app/new_score_wizard.h"

#include "app/file_commands.h"
#include "app/input_wiring.h"
#include "app/main_window_life.h"
#include "app/main_window_playback.h"

#include "base/numeric.h"
#include "model/page_layout.h"
#include "model/score_window.h"
#include "platform/msgbox.h"
#include "render/glyph_cache.h"
#include "render/page_redraw_entry.h"
#include "render/page_redraw_port.h"
#include "render/staff_beams.h"
#include "texts/global_texts.h"

namespace notarion {

MainWindowState Form1;
MenuItemState undofh;
MenuItemState redofh;
ScrollBarState VScroll1;
ScrollBarState VScroll3{0, 163, -163, 1, 5};
StatusBarState StatusBar1;
WizardFormState 向导;
VoiceSettingsWindow OpenDlg;
int32_t gPagePictureClears = 0;
int32_t gRowBandOffsets[4] = {};

namespace {

std::map<std::u16string, bool, std::less<>>& EnabledStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}

std::map<std::u16string, bool, std::less<>>& PressedStates() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}

void DefaultSetProductTexts() { gAppTitle = u"Notarion"; }
void IgnoreCaption(const std::u16string&) {}
void IgnoreFont(const std::u16string&, float) {}
// The page redraw of the renderer, unless a caller installs a hook of its own.
void DefaultRedrawPage(int32_t&, int32_t&, int32_t&, int32_t& d) { RedrawPageAt(d); }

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
    void RedrawPage(int32_t position) override {
        int32_t a = 0, b = 0, c = 0, d = position;
        notarion::RedrawPage(a, b, c, d);
    }
    void ShowVoiceDrumSettings(int32_t voice) override { OpenDlg.处理鼓设置的显示(voice); }
    void SetVoicePanelText(VoicePanel panel, int32_t voice, std::u16string_view text) override {
        if (voice < 0 || voice >= 16) return;
        switch (panel) {
            case VoicePanel::NotationType: OpenDlg.SSPanel1[voice] = text; break;
            case VoicePanel::Instrument: OpenDlg.SSPanel2[voice] = text; break;
            case VoicePanel::PlayingStyle: OpenDlg.SSPanel3[voice] = text; break;
        }
    }
    std::u16string InstrumentName(int32_t index) override { return Entry(OpenDlg.List1, index); }
    std::u16string PercussionName(int32_t index) override { return Entry(OpenDlg.List2, index); }
    void SetWizardLineCountEnabled(bool enabled) override { 向导.Combo2.Enabled = enabled; }
    int32_t WizardLineCountIndex() override { return 向导.Combo2.ListIndex; }
    void ResetPageView() override {
        VScroll3.Value = 0;
        Form1.Pic0.Top = 30;
        Form1.立体.Left = Form1.Pic0.Left + 100;
        Form1.立体.Top = Form1.Pic0.Top + 100;
        Form1.Combo1Text = u"100%";
        Form1.PrintPreviewZoomText = u"100%";
    }
    void UpdateCanvasOverlays() override { notarion::UpdateCanvasOverlays(); }
    void SizePagePicture() override { notarion::SizePagePicture(); }
    void RebuildGlyphCache() override { BuildGlyphCache(); }
    void ResetStemOffsets() override { notarion::ResetStemOffsets(); }
    void XXSZ_Click() override { notarion::XXSZ_Click(); }
    void 处理风格变化后的变量变动(float fontZoom) override {
        notarion::处理风格变化后的变量变动(fontZoom);
    }
};

MainWindowPort gMainWindowPort;

// The main window's side of the page redraw's port: the page its scroll bar shows and the row
// controls it lays beside the lines.
class MainWindowRedrawPort : public RecordingPageRedrawWindow {
public:
    int32_t PageScrollValue() override { return VScroll1.Value; }
    void FocusWheelControl() override {}
    void PlaceRowControls() override { notarion::PlaceRowControls(); }
};
MainWindowRedrawPort gMainWindowRedrawPort;

}  // namespace

void (*SetProductTexts)() = &DefaultSetProductTexts;
void (*Opennew_Click)() = &NewScoreCommand;
void (*SetForm1Caption)(const std::u16string&) = &IgnoreCaption;
void (*SetForm1Text1Font)(const std::u16string&, float) = &IgnoreFont;
void (*RedrawPage)(int32_t&, int32_t&, int32_t&, int32_t&) = &DefaultRedrawPage;

void InstallMainWindowPorts() {
    SetDefaultScoreWindow(&gMainWindowPort);
    SetPageRedrawWindow(&gMainWindowRedrawPort);
    InstallMainWindowPlayback();
    InstallMainWindowInput();
}

bool ToolbarButtonEnabled(std::u16string_view key) {
    auto it = EnabledStates().find(key);
    return it == EnabledStates().end() ? true : it->second;
}

bool ToolbarButtonPressed(std::u16string_view key) {
    auto it = PressedStates().find(key);
    return it != PressedStates().end() && it->second;
}

// Opening the settings menu ticks its voice-settings entry.
void XXSZ_Click() { SetMenuChecked(u"xsbsz", true); }

void VoiceSettingsWindow::处理鼓设置的显示(int32_t voice) { drumDisplayVoice = voice; }

void SetRowBandOffsets() {
    for (int k = 0; k < 4; ++k) gRowBandOffsets[k] = gZoomedFirstRowTop + k * gZoomedLineHeight;
}

// STAND-IN: the main window places its row controls when it exists.
void PlaceRowControls() {}
void PlaceRowMarkerLines() {}

void SizePagePicture() {
    if (Form1.Width < 13000) {
        Form1.WindowState = kWindowStateNormal;
        Form1.Width = 14000;
        ShowMessage(gMsgNeedResolution, {}, MsgIcon::None);
    }
    for (int k = 0; k < 3; ++k) Form1.Toolbar1[k].Width = Form1.Width;
    Form1.Pic0.Width = gZoomedPaperWidth;
    Form1.Pic0.Height = gZoomedPaperHeight;
    Form1.立体.Width = Form1.Pic0.Width;
    Form1.立体.Height = Form1.Pic0.Height;
    Form1.Pic0.Left = RoundToLong((Form1.Width - gZoomedPaperWidth) / 2.0);
    Form1.立体.Left = Form1.Pic0.Left + 100;
}

void UpdateCanvasOverlays() {
    SetRowBandOffsets();
    PlaceRowControls();
    PlaceRowMarkerLines();
}

}  // namespace notarion
