/*
 * Chooses the window that note input talks to and implements the recording one that answers when
 * none is installed. Setters keep the latest value in maps and fields, and many calls also add a
 * line to log, so a test can check the final state as well as the order of calls. Queries read the
 * same fields back and fall back to defaults for things never told.
 */
#include "input/input_window.h"

#include <string>

#include "render/page_redraw.h"

namespace notarion {

namespace {
// Not owned: an installed window must be replaced or reset before it is destroyed.
InputWindow* gInputWindow = nullptr;
}  // namespace

const char* PopupItemName(PopupItem item) {
    // Indexed by the enum value, so the names must stay in the order of PopupItem.
    static const char* const names[kPopupItemCount] = {
        "yyxtiaojie", "gaibianyanse", "wtsx", "yhxtiaojie", "slytiaojie", "yfsx",
        "huxianshang", "paihaofg", "gaibianzuhesx", "kuahang", "sezisfbulidu"};
    return names[static_cast<int>(item)];
}

std::u16string ButtonKey(int32_t code) {
    std::u16string key = u"a";
    // Digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
    for (char c : std::to_string(code)) key += static_cast<char16_t>(c);
    return key;
}

void RecordingInputWindow::SetButtonPressed(int32_t toolbar, std::u16string_view key, bool pressed) {
    // Indexing the map creates a missing button with its defaults (enabled, style 0, image -1) and
    // then changes one field, so the setters can be called in any order.
    buttons[{toolbar, std::u16string(key)}].pressed = pressed;
}
bool RecordingInputWindow::ButtonPressed(int32_t toolbar, std::u16string_view key) {
    return Pressed(toolbar, key);
}
void RecordingInputWindow::SetButtonEnabled(int32_t toolbar, std::u16string_view key, bool enabled) {
    buttons[{toolbar, std::u16string(key)}].enabled = enabled;
}
void RecordingInputWindow::SetButtonStyle(int32_t toolbar, std::u16string_view key, int32_t style) {
    buttons[{toolbar, std::u16string(key)}].style = style;
}
int32_t RecordingInputWindow::ButtonStyle(int32_t toolbar, std::u16string_view key) {
    return State(toolbar, key).style;
}
void RecordingInputWindow::SetButtonImage(int32_t toolbar, std::u16string_view key, int32_t image) {
    buttons[{toolbar, std::u16string(key)}].image = image;
}
void RecordingInputWindow::SetToolbarVisible(int32_t toolbar, bool visible) {
    toolbarsVisible[toolbar] = visible;
}
void RecordingInputWindow::SetMenuEnabled(std::u16string_view name, bool enabled) {
    menusEnabled[std::u16string(name)] = enabled;
}
void RecordingInputWindow::SetStatusPanel(int32_t panel, std::u16string_view text) {
    panels[panel] = std::u16string(text);
}
void RecordingInputWindow::ShowHint(std::u16string_view text) {
    // Tells a hint with empty text from no hint at all.
    hintShown = true;
    hint = std::u16string(text);
}
void RecordingInputWindow::RedrawPage(bool clearFirst) {
    // A clearing redraw counts in both clears and redraws.
    if (clearFirst) ++clears;
    ++redraws;
    // A full redraw wipes the symbol at the pointer and outdates the area saved under it.
    symbol = PointerSymbol{};
    gCursorSaveStale = 1;
    log.push_back("redraw");
}
void RecordingInputWindow::ShowPointerSymbol(const PointerSymbol& s) {
    symbol = s;
    if (s.kind != PointerSymbol::Kind::None) ++symbolsDrawn;
}
void RecordingInputWindow::BeginDrag(double x, double y) {
    ++drags;
    // The casts cut off the fraction in the log: 12.9 and 7.2 give "drag 12,7".
    log.push_back("drag " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
}
void RecordingInputWindow::MovePointerTo(double pixelX, double pixelY) {
    // Keeps only the last position and adds no log line.
    pointerX = pixelX;
    pointerY = pixelY;
}
void RecordingInputWindow::PopupMenu(const std::vector<bool>& visibleItems) {
    popups.push_back(visibleItems);
    log.push_back("popup");
}
void RecordingInputWindow::ShowDialog(InputDialog dialog) {
    dialogs.push_back(dialog);
    // Indexed by the enum value, so a new InputDialog needs its name at the same place here.
    static const char* const names[] = {"Form8", "五线谱调号", "设置跳转", "录音Frm"};
    log.push_back(std::string("dialog ") + names[static_cast<int>(dialog)]);
}
void RecordingInputWindow::SetPageScroll(int32_t page) {
    // Only records the page; no change handler runs as it would with a real scroll bar.
    pageScroll = page;
    log.push_back("page scroll " + std::to_string(page));
}
void RecordingInputWindow::ShowPageOfRow(int32_t line, int32_t column) {
    log.push_back("show page of row " + std::to_string(line) + "," + std::to_string(column));
}
void RecordingInputWindow::ScrollRowIntoView(int32_t line) {
    log.push_back("scroll row " + std::to_string(line));
}
void RecordingInputWindow::PlaybackButton(int32_t code) {
    log.push_back("playback " + std::to_string(code));
}
void RecordingInputWindow::ShiftStaffItemsDownOnPage(int32_t line) {
    log.push_back("shift down " + std::to_string(line));
}
void RecordingInputWindow::OpenVoiceSettings(int32_t measure) {
    log.push_back("voice settings " + std::to_string(measure));
}
void RecordingInputWindow::SetVoiceDialogMeter(int32_t numerator, int32_t denominator) {
    log.push_back("voice dialog meter " + std::to_string(numerator) + "/" + std::to_string(denominator));
}
void RecordingInputWindow::SetZoomIndex(int32_t index) {
    zoomIndex = index;
    log.push_back("zoom index " + std::to_string(index));
}
void RecordingInputWindow::ShowLyricBoxes(bool shown) {
    log.push_back(shown ? "lyric boxes shown" : "lyric boxes hidden");
}

RecordingInputWindow::Button RecordingInputWindow::State(int32_t toolbar, std::u16string_view key) const {
    // Uses find rather than indexing, so asking about a button does not add it to the map that
    // tests inspect.
    auto it = buttons.find({toolbar, std::u16string(key)});
    return it == buttons.end() ? Button{} : it->second;
}
bool RecordingInputWindow::ToolbarVisible(int32_t toolbar) const {
    auto it = toolbarsVisible.find(toolbar);
    // A toolbar never mentioned counts as hidden.
    return it != toolbarsVisible.end() && it->second;
}
bool RecordingInputWindow::MenuEnabled(std::u16string_view name) const {
    auto it = menusEnabled.find(std::u16string(name));
    // The opposite default to toolbars: a menu never mentioned counts as enabled.
    return it == menusEnabled.end() || it->second;
}

RecordingInputWindow& DefaultInputWindow() {
    // Built at the first call and kept until the program ends, so callers may hold the reference.
    static RecordingInputWindow window;
    return window;
}
// Assigns a fresh value to the same object, so references stay valid while its state, counters and
// log are emptied.
void ResetDefaultInputWindow() { DefaultInputWindow() = RecordingInputWindow{}; }

// Looked up on each call, so a newly installed window takes effect at once, but a reference
// fetched earlier still means the old one.
InputWindow& CurrentInputWindow() { return gInputWindow ? *gInputWindow : DefaultInputWindow(); }
void SetInputWindow(InputWindow* window) { gInputWindow = window; }

}  // namespace notarion
