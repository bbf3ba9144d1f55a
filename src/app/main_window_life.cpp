#include "app/main_window_life.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "app/config_file.h"
#include "app/file_commands.h"
#include "app/language_switch.h"
#include "app/main_window.h"
#include "app/main_window_timers.h"
#include "app/main_window_view.h"
#include "app/option_commands.h"
#include "app/options.h"
#include "app/recent_files.h"
#include "app/tips.h"
#include "input/key_entry.h"
#include "input/pointer_tracking.h"
#include "render/ext_symbols.h"
#include "render/page_redraw_entry.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "playback/midi_messages.h"
#include "files/score_file.h"
#include "render/glyph_cache.h"
#include "render/status_bar.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

bool gTimer1Enabled = false;
bool gWheelHookInstalled = false;
int32_t gPic0BackColour = 16777215;

namespace {
std::map<std::u16string, bool, std::less<>>& Checked() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}
std::map<std::u16string, bool, std::less<>>& Visible() {
    static std::map<std::u16string, bool, std::less<>> states;
    return states;
}

bool SaveFromCloseQuestion() { return SaveCommand() == SaveResult::Saved; }
void PageMouseMove(int32_t button, int32_t shift, float x, float y) {
    OnPageMouseMove(button, shift, x, y);
}
void NoEvents() {}

// The third character of a news switch entry is a lower-case "y".
bool NewsSwitchOn(int entry) {
    const std::u16string& text = gTipTexts[static_cast<size_t>(entry)];
    return text.size() >= 3 && text[2] == u'y';
}

void Mark(std::u16string_view name, bool on) { SetMenuChecked(name, on); }
void MarkPair(std::u16string_view first, std::u16string_view second, bool firstOn) {
    SetMenuChecked(first, firstOn);
    SetMenuChecked(second, !firstOn);
}

// The traditional script on a traditional-Chinese system, without the new score that the
// script menu command makes.
void ApplyTraditionalScript() {
    gLanguage = 1;
    SetProductTexts();
    ApplyGlobalTexts();
    ApplyForm1Texts();
    SetForm1Caption(gAppTitle);
}
}  // namespace

bool (*M14_Click)() = &SaveFromCloseQuestion;
void (*Pic0_MouseMove)(int32_t, int32_t, float, float) = &PageMouseMove;
void (*ProcessPendingEvents)() = &NoEvents;

bool MenuChecked(std::u16string_view name) {
    auto it = Checked().find(name);
    return it != Checked().end() && it->second;
}
void SetMenuChecked(std::u16string_view name, bool checked) {
    Checked()[std::u16string(name)] = checked;
}
bool MenuVisible(std::u16string_view name) {
    auto it = Visible().find(name);
    return it == Visible().end() || it->second;
}
void SetMenuVisible(std::u16string_view name, bool visible) {
    Visible()[std::u16string(name)] = visible;
}
const std::map<std::u16string, bool, std::less<>>& MenuCheckedStates() { return Checked(); }
const std::map<std::u16string, bool, std::less<>>& MenuVisibleStates() { return Visible(); }
namespace {
// The entries the window is made with hidden, and whether they are disabled too. Nothing shows
// them but the news switches (the three web entries of the file menu); they take no command.
// The ABC import `guitar` is left out on purpose: this program has it and shows it.
struct HiddenEntry {
    std::u16string_view name;
    bool disabled;
};
constexpr HiddenEntry kHiddenAtLoad[] = {
    {u"xzxb", false}, {u"xzyq", false}, {u"sczp", false},           // web pages, news switches
    {u"scxz", false}, {u"LXYS", false}, {u"BZS", false}, {u"LJSE", false}, {u"Phtj", false},
    {u"xjtj", false}, {u"yfdj", false}, {u"yxhdqy", false}, {u"XSFM", false},  // options
    {u"KCXTYS", false},                                              // colour settings
    {u"mhyp", false}, {u"ShenBuYeMian", true}, {u"zlyp", true}, {u"zdbz", true},
    {u"znfp", true}, {u"zlyq", true},                                // tools
    {u"BMSZ", true}, {u"xzMIDIsc", true},                            // settings
};
}  // namespace

bool MenuEnabledByDesign(std::u16string_view name) {
    for (const HiddenEntry& entry : kHiddenAtLoad)
        if (entry.name == name) return !entry.disabled;
    return true;
}

void ResetMenuStates() {
    Checked().clear();
    Visible().clear();
    for (const HiddenEntry& entry : kHiddenAtLoad) SetMenuVisible(entry.name, false);
}

void ApplyNewsSwitches() {
    if (NewsSwitchOn(36)) SetMenuVisible(u"xzxb", true);
    if (NewsSwitchOn(38)) {
        SetMenuVisible(u"xzyq", true);
        SetMenuVisible(u"sczp", true);
    }
}

void InstallWheelHook() { gWheelHookInstalled = true; }
void RemoveWheelHook() { gWheelHookInstalled = false; }

void Form_Load() {
    // The menus as the window is made: the entries defined hidden are hidden.
    ResetMenuStates();
    if (GetSystemLanguageCode() == 2) ApplyTraditionalScript();
    for (std::u16string_view name : {u"xz5000", u"sominyujisu", u"yyxz"}) SetMenuVisible(name, false);
    ResetEntryModes();
    Form_Resize();
    ApplyForm1Texts();
    // The icons of the symbol buttons, drawn from the Chinese set's face.
    gExtSymbols.工具栏图标对应(u"中");
    InstallWheelHook();
    BuildGlyphCache();
    if (gScreenTwipsPerPixel != 15.0f) ShowMessage(gMsgLargeFontsWarning, {}, MsgIcon::None);
    ApplyNewsSwitches();
    gTimer1Enabled = false;
    ProcessPendingEvents();
    RefreshStatusBar();
    LoadRecentFiles();
    Initform();
    Pic0_MouseMove(2, 0, 1111.0f, 1111.0f);
    gTimer1Enabled = true;
}

void Initform() {
    Mark(u"CCYF", gHideGuideLines == 1);
    Mark(u"bzdtj", gBarsPerRowMode == -1);
    Mark(u"ssyf", gBarsPerRowMode == 0);
    Mark(u"sbyf", gBarsPerRowMode == 1);
    Mark(u"yhwxj", gBarsPerRowMode == 2);
    Mark(u"yhwxja", gBarsPerRowMode == 3);
    Mark(u"Xsys", gShowTimbre != 0);
    Mark(u"aqbh", gAutosaveOff != 1);
    MarkPair(u"ashyygd", u"gjsbsjd", gScrollByVoices == 0);
    MarkPair(u"zddj", u"zjqd", gChordStacking == 1);
    MarkPair(u"ZDTJ", u"SDTJ", gClefAddManual == 0);
    MarkPair(u"LJSE", u"BZS", gLineColourScheme == 1);
    MarkPair(u"CLDC", u"CLYC", gArcPassesMany == 1);
    Chancecrsc();
    // A count below 1 (a hand-edited file) marks no entry.
    if (gInsertDeleteCount > 10) {
        Mark(u"yihh", true);
    } else if (gInsertDeleteCount >= 1) {
        Mark(u"crsc1_" + std::u16string(1, char16_t(u'0' + gInsertDeleteCount - 1)), true);
    }
    Mark(u"bbsm", gSaveStateOff != 1);
    Mark(u"gcyypzddq", gLyricAutoAlign == -1);
    Mark(u"ZDDD", gAutoInvert == 1);
    SetMenuVisible(u"Picture1", gPageBannerOn == 1);
    Mark(u"LXTS", gHideMarkHints == 1);
    MarkPair(u"ZRLX", u"SPLX", gLineStyleHorizontal == 0);
    Mark(u"ymqh", gPageSwitchMode != 1);
    // The option entries whose marks the design leaves to their values.
    for (std::u16string_view name : {u"zdpdxjsz", u"zdjclxlx", u"xsztxjbh", u"clgc", u"qztb",
                                     u"GZFY", u"xiansixinxi", u"guanbitisi"}) {
        for (const OptionToggle& row : OptionToggles())
            if (row.entry == name) Mark(name, OptionValue(name) == row.checkedWhen);
    }
    MarkPair(u"qssr", u"dbsr", gStepInputMode == 0);
    CurrentScoreWindow().ShowBackgroundPicture(gBackgroundPicture);
    gPic0BackColour = gDesktopColour;
}

namespace {

// The page drawn again as it stands, when the window comes to the front or changes size. The
// drawing moves the settings in force along the changes it draws; what the status bar, the
// measure check and a save show of a measure they read from its record.
void ShowPageAgain() {
    RedrawPageAt(0);
    RefreshStatusBar();
}

}  // namespace

void Form_Activate() { ShowPageAgain(); }

void Form_Resize() {
    LayoutMainWindow();
    ShowPageAgain();
}

void Form_QueryUnload(bool& cancel) {
    if (gKeyboardSessionBusy == 1 || gPlaybackStatus == kPlaybackPlaying ||
        gKeyboardPianoMode == 1 || gKeyEntryMode == 1) {
        cancel = true;
        ShowMessage(gMsgCannotCloseNow, {}, MsgIcon::None);
        return;
    }
    const int32_t answer = AskSaveIfModified();
    if (answer == kAnswerCancel) {
        cancel = true;
        return;
    }
    // Closing goes on only when the score is safe: a cancelled or failed save keeps the window.
    if (answer == kAnswerYes && !M14_Click()) {
        cancel = true;
        return;
    }
    gSettingsFloats[kSettingExiting] = 1.0f;
    RemoveWheelHook();
}

void Form_Unload() {
    // A run still playing is stopped, its worker joined and the output silenced before the
    // output closes.
    ShutdownPlayback();
    CloseMidiOut();
    if (gSaveStateOff != 0) {
        const int32_t keep = gSaveStateOff;
        ReadConfigFile();
        gSaveStateOff = keep;
    }
    // A clean exit clears the running marker, so the next run's first autosave would replace
    // an autosave that is still waiting to be moved aside (a recovery that failed or read only up
    // to a damage, with no autosave since): it is moved aside now, and the user told where.
    std::u16string keptNote;
    if (MoveOldAutosaveAside(keptNote) && !keptNote.empty())
        ShowMessage(keptNote, {}, MsgIcon::Information);
    WriteConfigAtExit();
    gSettingsFloats[kSettingExiting] = 1.0f;
}

}  // namespace notarion
