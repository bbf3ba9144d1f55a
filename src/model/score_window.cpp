/*
 * Routes calls to the window in use and implements the double that records them.
 * CurrentScoreWindow decides at each call, so a window installed later takes effect at once. The
 * double writes what it is told into plain fields and two maps, and its query methods read them
 * back.
 */
#include "model/score_window.h"

namespace notarion {

namespace {

RecordingScoreWindow gRecordingDefault;
ScoreWindow* gDefaultWindow = &gRecordingDefault;
ScoreWindow* gWindow = nullptr;

std::u16string Entry(const std::vector<std::u16string>& list, int32_t index) {
    // The sign is tested before the cast to size_t, where -1 would become a huge index. With three
    // entries, 0 to 2 give a text, and -1 or 3 the empty one.
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[static_cast<size_t>(index)]
                                                                    : std::u16string();
}

}  // namespace

ScoreWindow& CurrentScoreWindow() { return gWindow ? *gWindow : *gDefaultWindow; }
// Only the pointer is kept, so the window must outlive its installation. Installations do not
// nest: nullptr leads to the default, not to the window installed before.
void SetScoreWindow(ScoreWindow* window) { gWindow = window; }
void SetDefaultScoreWindow(ScoreWindow* window) {
    // Null falls back to the file's own recorder, so gDefaultWindow can be dereferenced without a
    // check.
    gDefaultWindow = window ? window : &gRecordingDefault;
}

void RedrawCurrentPage(int32_t position) { CurrentScoreWindow().RedrawPage(position); }

void RecordingScoreWindow::SetToolbarButtonEnabled(std::u16string_view key, bool enabled) {
    enabled_[std::u16string(key)] = enabled;
}

void RecordingScoreWindow::SetToolbarButtonPressed(std::u16string_view key, bool pressed) {
    pressed_[std::u16string(key)] = pressed;
}

void RecordingScoreWindow::SetMenuItemEnabled(std::u16string_view name, bool enabled) {
    // A name other than these three changes nothing.
    if (name == u"undofh") undofh.Enabled = enabled;
    else if (name == u"redofh") redofh.Enabled = enabled;
    else if (name == u"qztb") qztb.Enabled = enabled;
}

void RecordingScoreWindow::SetMenuItemChecked(std::u16string_view name, bool checked) {
    if (name == u"undofh") undofh.Checked = checked;
    else if (name == u"redofh") redofh.Checked = checked;
    else if (name == u"qztb") qztb.Checked = checked;
}

void RecordingScoreWindow::SetStatusText(int32_t panel, std::u16string_view text) {
    if (panel >= 0 && panel < 8) StatusBar1.Panels[panel] = text;
}

void RecordingScoreWindow::ShowHint(std::u16string_view text) {
    Form1.Picture2Visible = true;
    Form1.Text4 = text;
}

void RecordingScoreWindow::SetVoicePanelText(VoicePanel panel, int32_t voice,
                                             std::u16string_view text) {
    if (voice < 0 || voice >= kVoicePanelCount) return;
    switch (panel) {
        case VoicePanel::NotationType: OpenDlg.SSPanel1[voice] = text; break;
        case VoicePanel::Instrument: OpenDlg.SSPanel2[voice] = text; break;
        case VoicePanel::PlayingStyle: OpenDlg.SSPanel3[voice] = text; break;
    }
}

std::u16string RecordingScoreWindow::InstrumentName(int32_t index) {
    return Entry(OpenDlg.List1, index);
}

std::u16string RecordingScoreWindow::PercussionName(int32_t index) {
    return Entry(OpenDlg.List2, index);
}

bool RecordingScoreWindow::ToolbarButtonEnabled(std::u16string_view key) const {
    // The lookup uses find because operator[] would insert a missing key, which a const method
    // cannot do.
    auto it = enabled_.find(key);
    return it == enabled_.end() || it->second;
}

bool RecordingScoreWindow::ToolbarButtonPressed(std::u16string_view key) const {
    auto it = pressed_.find(key);
    return it != pressed_.end() && it->second;
}

}  // namespace notarion
