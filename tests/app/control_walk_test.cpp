// One walk over every control of the real main window, in both scripts: each menu entry and each
// tool-bar button has a row with the state it has when the window is loaded (typed here from the
// window's design, not read from the program's tables) and the effect that triggering it has.
// A control the window shows and enables without a row fails, and so does a row whose trigger
// leaves everything as it was.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <QWindow>
#include <cstring>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/jukebox_commands.h"
#include "keyboard/jukebox_window_qt.h"
#include "midi/midi_input_chooser_qt.h"
#include "app/language_switch.h"
#include "app/new_score_wizard.h"
#include "texts/global_texts.h"
#include "texts/language.h"
#include "app/option_commands.h"
#include "app/options.h"
#include "app/recent_files.h"
#include "app/tool_commands.h"
#include "base/text.h"
#include "input/button_dispatch.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/barline_commands.h"
#include "files/score_file.h"
#include "input/key_entry.h"
#include "layout/key_change.h"
#include "layout/view_state.h"
#include "main_window_fixture.h"
#include "model/edit_state.h"
#include "model/input_modes.h"
#include "model/measure_check.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/beep.h"
#include "platform/file_dialog.h"
#include "playback/play_commands.h"
#include "playback/playback_engine.h"
#include "render/ext_symbols.h"

namespace notarion {

namespace {

// What triggering a control does, as the walk checks it.
enum class Effect {
    Submenu,     // opens a menu whose entries show
    Window,      // shows the window named in `what` (closed again by the walk)
    Message,     // shows a message box
    FileDialog,  // asks for a file or a colour
    Address,     // hands a web address to the browser
    Value,       // changes the value named in `what` (a key of the state below)
    Values,      // changes each value of `what` ("key=value ...") to the value given
    Changes,     // changes something the program keeps (any key of the state below)
    Nothing,     // does nothing, and `what` says why
};

// How a row prepares the window before its trigger, so that the trigger has something to change.
enum class Prep { None, ClickOnly, StepInput, StyleHorizontal, ArcsMany, OtherCount, KeepPitch, BarsMode,
                  ScrollByVoices, RecentFiles, Block, StaffNotes, Edited, Undone,
                  FirstSize, SecondSize };

struct Row {
    const char* name;  // objectName of the action: "KSLQM_0" for element 0 of an array
    bool visible;      // as the window is loaded
    bool enabled;
    Effect effect;
    const char* what = "";
    Prep prep = Prep::None;
};

constexpr bool V = true, H = false, E = true, D = false;

// The menus, entry by entry in their order.
const Row kMenuRows[] = {
    {"m1", V, E, Effect::Submenu},
    {"opennew", V, E, Effect::Window, "向导"},
    {"ZJQM", V, E, Effect::Submenu},
    {"KSLQM_0", V, E, Effect::Value, "path", Prep::RecentFiles},
    {"KSLQM_1", V, E, Effect::Value, "path", Prep::RecentFiles},
    {"KSLQM_2", V, E, Effect::Value, "path", Prep::RecentFiles},
    {"KSLQM_3", V, E, Effect::Value, "path", Prep::RecentFiles},
    {"KSLQM_4", V, E, Effect::Value, "path", Prep::RecentFiles},
    {"m12", V, E, Effect::FileDialog},
    {"guitar", V, E, Effect::FileDialog},  // shown on purpose: the ABC import
    {"调入MIDI", V, E, Effect::FileDialog},
    {"FJXWJ", V, E, Effect::Window, "分解为小文件"},
    {"CXWJ", V, E, Effect::FileDialog},
    {"m14", V, E, Effect::FileDialog},  // an unnamed score asks for its name
    {"zhmidi", V, E, Effect::Window, "Formbanquan"},
    {"dysz", V, E, Effect::Window, "SeZiWindow"},
    {"dyyp", V, E, Effect::Window, "printshow"},
    {"精密打印", V, E, Effect::Changes},  // the start-page dialog, or the missing printer's message
    {"wndy", V, E, Effect::Message},
    {"xzxb", H, E, Effect::Address},
    {"xzyq", H, E, Effect::Address},
    {"sczp", H, E, Effect::Address},
    {"wszbjd", V, E, Effect::Address},
    {"m16", V, E, Effect::Value, "closing"},  // walked last: it closes the window
    {"m3", V, E, Effect::Submenu},
    {"xingshang", V, E, Effect::Window, "FORMDZQ"},
    {"m31", V, E, Effect::Window, "Form2"},
    {"m32", V, E, Effect::FileDialog},
    {"M4", V, E, Effect::Submenu},
    {"SuRuYewenben", V, E, Effect::Window, "Form10"},
    {"luyin", V, E, Effect::Window, "录音Frm"},
    {"zdjgd", V, E, Effect::Message},
    {"ShenBuYeMian", H, D, Effect::Nothing, "hidden and disabled"},
    {"fpscgn", V, E, Effect::Window, "分谱输出"},
    {"zlyp", H, D, Effect::Nothing, "hidden and disabled"},
    {"zdbz", H, D, Effect::Nothing, "hidden and disabled"},
    {"znfp", H, D, Effect::Nothing, "hidden and disabled"},
    {"jccw", V, E, Effect::Value, "gErrorCheckOn"},
    {"kusjcu", V, E, Effect::Value, "score", Prep::Block},
    {"jpzhxp", V, E, Effect::Window, "简线谱转换选项"},
    {"xpzhjp", V, E, Effect::Window, "简线谱转换选项"},
    {"简谱专用输入CD", V, E, Effect::Value, "gJianpuKeyInput"},
    {"undofh", V, D, Effect::Nothing, "disabled until an edit"},
    {"redofh", V, D, Effect::Nothing, "disabled until an undo"},
    {"jxjx", V, E, Effect::Value, "score"},
    {"zdbqxz", V, E, Effect::Value, "score"},
    {"CCYF", V, E, Effect::Value, "check:CCYF"},
    {"ZDDD", V, E, Effect::Nothing, "no command: its mark shows the value read at start"},
    {"LXTS", V, E, Effect::Value, "check:LXTS"},
    {"mhyp", H, E, Effect::Nothing, "hidden"},
    {"zlyq", H, D, Effect::Nothing, "hidden and disabled"},
    {"TSGJ", V, E, Effect::Submenu},
    {"JWGYF", V, E, Effect::Value, "gDebugNoteStep"},
    {"JIANWGYF", V, E, Effect::Value, "gDebugNoteStep"},
    {"XXSZ", V, E, Effect::Submenu},
    {"xsbsz", V, E, Effect::Window, "OpenDlg"},
    {"BMSZ", H, D, Effect::Nothing, "hidden and disabled"},
    {"shurufa", V, E, Effect::Submenu},
    {"cgsr", V, E, Effect::Value, "gClickOnlyInput", Prep::ClickOnly},
    {"qjpsr", V, E, Effect::Value, "gClickOnlyInput"},
    {"xzmdsrsb", V, E, Effect::Window, "frmDevCap"},
    {"xzMIDIsc", H, D, Effect::Nothing, "hidden and disabled"},
    {"midisrfs", V, E, Effect::Submenu},
    {"qssr", V, E, Effect::Value, "check:qssr", Prep::StepInput},
    {"dbsr", V, E, Effect::Value, "check:dbsr"},
    {"szysbj", V, E, Effect::Message},
    {"SZZCZQ", V, E, Effect::Window, "Sezi2"},
    {"wxpfg", V, E, Effect::Submenu},
    // The three score sizes, each from another size: the size choice, the font zoom and the row
    // spacing of each.
    {"fg1", V, E, Effect::Values, "gScoreSizeChoice=0 gFontZoom=1 gSavedNoteSpacingY=60", Prep::SecondSize},
    {"fg2", V, E, Effect::Values, "gScoreSizeChoice=1 gFontZoom=0.8 gSavedNoteSpacingY=33", Prep::FirstSize},
    {"ffgesj", V, E, Effect::Values, "gScoreSizeChoice=2 gFontZoom=0.85 gSavedNoteSpacingY=45", Prep::FirstSize},
    {"xtxx", V, E, Effect::Submenu},
    {"scxz", H, E, Effect::Nothing, "hidden"},
    {"YSSZ", V, E, Effect::Submenu},
    {"YSSZ2", V, E, Effect::FileDialog},
    {"KCXTYS", H, E, Effect::Nothing, "hidden"},
    {"LXYS", H, E, Effect::Nothing, "hidden"},
    {"BZS", H, E, Effect::Nothing, "hidden"},
    {"LJSE", H, E, Effect::Nothing, "hidden"},
    {"YZZH", V, E, Effect::Submenu},
    {"ZRLX", V, E, Effect::Value, "check:ZRLX", Prep::StyleHorizontal},
    {"SPLX", V, E, Effect::Value, "check:SPLX"},
    {"ZDLX", V, E, Effect::Submenu},
    {"CLYC", V, E, Effect::Value, "check:CLYC", Prep::ArcsMany},
    {"CLDC", V, E, Effect::Value, "check:CLDC"},
    {"Phtj", H, E, Effect::Nothing, "hidden"},
    {"ZDTJ", H, E, Effect::Nothing, "in a hidden menu"},
    {"SDTJ", H, E, Effect::Nothing, "in a hidden menu"},
    {"Crsc", V, E, Effect::Submenu},
    {"crsc1_0", V, E, Effect::Value, "check:crsc1_0", Prep::OtherCount},
    {"crsc1_1", V, E, Effect::Value, "check:crsc1_1", Prep::OtherCount},
    {"crsc1_2", V, E, Effect::Value, "check:crsc1_2", Prep::OtherCount},
    {"crsc1_3", V, E, Effect::Value, "check:crsc1_3", Prep::OtherCount},
    {"crsc1_4", V, E, Effect::Value, "check:crsc1_4", Prep::OtherCount},
    {"crsc1_5", V, E, Effect::Value, "check:crsc1_5", Prep::OtherCount},
    {"crsc1_6", V, E, Effect::Value, "check:crsc1_6", Prep::OtherCount},
    {"crsc1_7", V, E, Effect::Value, "check:crsc1_7", Prep::OtherCount},
    {"crsc1_8", V, E, Effect::Value, "check:crsc1_8", Prep::OtherCount},
    {"crsc1_9", V, E, Effect::Value, "check:crsc1_9", Prep::OtherCount},
    {"yihh", V, E, Effect::Value, "check:yihh"},
    {"jpdx", V, E, Effect::Submenu},
    {"soudiao", V, E, Effect::Value, "gKeepPitchOnKeyChange", Prep::KeepPitch},
    {"gudindiao", V, E, Effect::Value, "gKeepPitchOnKeyChange"},
    {"QTXX", V, E, Effect::Submenu},
    {"zytj", V, E, Effect::Window, "form6"},
    {"YCTZ", V, E, Effect::Window, "form6"},
    {"DZJH", V, E, Effect::Window, "form6"},
    {"PTYFSJ", V, E, Effect::Window, "form6"},
    {"gcyypzddq", V, E, Effect::Value, "check:gcyypzddq"},
    {"JPHXFG", V, E, Effect::Value, "gArcStyle"},
    {"aqbh", V, E, Effect::Value, "check:aqbh"},
    {"xjxh", V, E, Effect::Window, "小节号风格"},
    {"zdpdxjsz", V, E, Effect::Value, "gMeasureCheckOff"},
    {"zdjclxlx", V, E, Effect::Value, "check:zdjclxlx"},
    {"XJJG", V, E, Effect::Submenu},
    {"bzdtj", V, E, Effect::Value, "check:bzdtj", Prep::BarsMode},
    {"ssyf", V, E, Effect::Value, "check:ssyf", Prep::BarsMode},
    {"sbyf", V, E, Effect::Value, "check:sbyf", Prep::BarsMode},
    {"yhwxja", V, E, Effect::Value, "check:yhwxja", Prep::BarsMode},
    {"yhwxj", V, E, Effect::Value, "check:yhwxj", Prep::BarsMode},
    {"xjtj", H, E, Effect::Nothing, "hidden"},
    {"zidon", H, E, Effect::Nothing, "in a hidden menu"},
    {"soudo", H, E, Effect::Nothing, "in a hidden menu"},
    {"yfdj", H, E, Effect::Nothing, "hidden"},
    {"zjqd", H, E, Effect::Nothing, "in a hidden menu"},
    {"zddj", H, E, Effect::Nothing, "in a hidden menu"},
    {"xsztxjbh", V, E, Effect::Value, "check:xsztxjbh"},
    {"yxhdqy", H, E, Effect::Nothing, "hidden"},
    {"Xsys", V, E, Effect::Value, "check:Xsys"},
    {"clgc", V, E, Effect::Value, "check:clgc"},
    {"qztb", V, E, Effect::Value, "check:qztb"},
    {"GZFY", V, E, Effect::Value, "check:GZFY"},
    {"ymqh", V, E, Effect::Value, "check:ymqh"},
    {"XSFM", H, E, Effect::Nothing, "hidden"},
    {"gdym", V, E, Effect::Submenu},
    {"ashyygd", V, E, Effect::Value, "check:ashyygd", Prep::ScrollByVoices},
    {"gjsbsjd", V, E, Effect::Value, "check:gjsbsjd"},
    {"HFZD", V, E, Effect::Changes},
    {"bbsm", V, E, Effect::Value, "check:bbsm"},
    {"nxzh", V, E, Effect::Submenu},
    {"ytor", V, E, Effect::Value, "voices"},
    {"zhd3g", V, E, Effect::Value, "voices"},
    {"ytos", V, E, Effect::Value, "voices"},
    {"zhd5g", V, E, Effect::Value, "voices"},
    {"zhd6g", V, E, Effect::Value, "voices"},
    {"zhd7g", V, E, Effect::Value, "voices"},
    {"ytob", V, E, Effect::Value, "voices"},
    {"zhd9g", V, E, Effect::Value, "voices"},
    {"zhd10g", V, E, Effect::Value, "voices"},
    {"zhd11g", V, E, Effect::Value, "voices"},
    {"zhd12g", V, E, Effect::Value, "voices"},
    {"zhd13g", V, E, Effect::Value, "voices"},
    {"zhd14g", V, E, Effect::Value, "voices"},
    {"zhd15g", V, E, Effect::Value, "voices"},
    {"yto16", V, E, Effect::Value, "voices"},
    {"zhdrysb", V, E, Effect::Window, "转换到任意声部"},
    {"cengxinjiemian", V, E, Effect::Submenu},
    {"xiansixinxi", V, E, Effect::Value, "check:xiansixinxi"},
    {"guanbitisi", V, E, Effect::Value, "check:guanbitisi"},
    {"AXBZ", V, E, Effect::Submenu},
    {"ZQXTBZ", V, E, Effect::Message},
    {"fwzyy", V, E, Effect::Address},
    {"bbsm2", V, E, Effect::Window, "frmAbout"},
    {"ZXDT", V, E, Effect::Window, "最新动态"},
    // Hidden by the load sequence.
    {"xz5000", H, E, Effect::Nothing, "hidden at load"},
    {"sominyujisu", H, E, Effect::Nothing, "hidden at load"},
    {"yyxz", H, E, Effect::Nothing, "hidden at load"},
    {"ftzw", H, E, Effect::Nothing, "in a hidden menu"},
    {"jtzw", H, E, Effect::Nothing, "in a hidden menu"},
};

// The menu shortcuts: the keys, what pressing them in the main window does, and how the walk
// gets the entry ready so that the keys have something to do (undo needs an edit first).
struct ShortcutRow {
    const char* name;
    const char* keys;  // Qt's portable key text
    Effect effect;
    const char* what = "";
    Prep prep = Prep::None;
};

const ShortcutRow kShortcutRows[] = {
    {"opennew", "Ctrl+N", Effect::Window, "向导"},
    {"m12", "Ctrl+O", Effect::FileDialog},
    {"m14", "Ctrl+S", Effect::FileDialog},
    {"dyyp", "Ctrl+Q", Effect::Window, "printshow"},
    {"精密打印", "Ctrl+P", Effect::Changes},
    {"kusjcu", "Ctrl+G", Effect::Value, "score", Prep::Block},
    {"简谱专用输入CD", "Ctrl+Shift+F7", Effect::Value, "gJianpuKeyInput"},
    {"undofh", "Ctrl+Z", Effect::Value, "score", Prep::Edited},
    {"redofh", "Ctrl+A", Effect::Value, "score", Prep::Undone},
    {"CCYF", "Ctrl+Y", Effect::Value, "check:CCYF"},
    {"ZDDD", "Ctrl+D", Effect::Nothing, "no command: the key does what a click on the entry does"},
    {"LXTS", "Ctrl+T", Effect::Value, "check:LXTS"},
    {"JWGYF", "Ctrl+W", Effect::Value, "gDebugNoteStep"},
    {"JIANWGYF", "Ctrl+E", Effect::Value, "gDebugNoteStep"},
    {"crsc1_0", "Ctrl+I", Effect::Value, "check:crsc1_0", Prep::OtherCount},
    {"crsc1_4", "Ctrl+U", Effect::Value, "check:crsc1_4", Prep::OtherCount},
    {"yihh", "Ctrl+H", Effect::Value, "check:yihh"},
};

// The tool bars as the window is loaded: the keys of their buttons and whether the bar shows.
struct DesignBar {
    std::string name;
    bool visible;
    std::vector<std::string> keys;
};

std::vector<std::string> Keys(int first, int last) {
    std::vector<std::string> keys;
    for (int code = first; code <= last; ++code) keys.push_back("a" + std::to_string(code));
    return keys;
}
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<DesignBar> DesignBars() {
    std::vector<DesignBar> bars = {
        {"Toolbar1_0", true, Keys(1, 32)},
        {"Toolbar1_1", true, Keys(33, 63)},
        {"Toolbar1_2", true, Join(Keys(64, 100), {"akong"})},
        {"Toolbar1_3", true, Keys(101, 120)},
        {"Toolbar1_4", true, Keys(121, 140)},
        {"Toolbar1_5", true, Keys(141, 160)},
    };
    for (int i = 6; i <= 14; ++i)
        bars.push_back({"Toolbar1_" + std::to_string(i), false, Keys(161 + 20 * (i - 6), 180 + 20 * (i - 6))});
    bars.push_back({"Toolbar1_30", true, {"a0", "a-1", "a-2", "a-3", "a-4", "a-5", "a-6", "a-7", "a-8", "a-9"}});
    bars.push_back({"Toolbar1_31", true,
                    {"a-13", "a-14", "a-15", "a-16", "a-10", "a-11", "a-12", "a-17", "a-18", "a-19"}});
    // The note heads: a first button without a key, then "a0" .. "a9".
    bars.push_back({"Toolbar4", true, Join({""}, Keys(0, 9))});
    bars.push_back({"Toolbar2", false,
                    {"暂停", "回头", "向后", "大回头", "大向后", "上一行", "下一行", "打开节拍器", "停止节拍器",
                     "输入音符间距方式"}});
    bars.push_back({"Toolbar3", false, {"弧线", "直线"}});
    return bars;
}

std::string U8(const QString& s) { return s.toStdString(); }

// One tool-bar button: its state as the window is loaded and what a click on it does. `what`
// names the value of the state below that the click changes, and `value` what it then holds;
// `before` are buttons (of the same bar where it has them) pressed first, in order: where the
// window starts with the value the row's button gives, so that the click has something to
// change, or where the row's bar is hidden until a button shows it.
struct ButtonRow {
    std::string bar;
    std::string key;
    bool visible;
    bool enabled;
    Effect effect;
    std::string what = "";
    std::string value = "";
    std::string before = "";
    Prep prep = Prep::None;
};

// The buttons of the bars as the window shows them, with the effect the button dispatcher gives
// each code: a tool (the current tool of the next page click), an input value, a toggle, a
// command, a window. A code in no tool category only becomes the last button pressed (the page
// click reads it), which is all such a button does: its row says so.
std::vector<ButtonRow> DesignButtonRows() {
    const Effect W = Effect::Window, F = Effect::FileDialog, X = Effect::Value, N = Effect::Nothing;
    std::vector<ButtonRow> rows = {
        // Toolbar1(0): file, entry modes, play commands, octaves, marks.
        {"Toolbar1_0", "a1", V, E, F},  // save: the unnamed score asks for its name
        {"Toolbar1_0", "a2", V, E, F},  // open a score
        {"Toolbar1_0", "a3", V, E, X, "gKeyboardPianoMode", "1"},     // computer-keyboard entry on
        {"Toolbar1_0", "a4", V, E, X, "gKeyEntryMode", "1"},          // MIDI-keyboard entry on
        {"Toolbar1_0", "a5", V, E, X, "gPlaybackStatus", "2"},        // play: a run goes on
        {"Toolbar1_0", "a6", V, E, X, "gPlaybackStatus", "2"},        // smooth play: a run goes on
        // Pause and back act on a run only: with nothing playing the press is only remembered.
        {"Toolbar1_0", "a7", V, D, N},  // pause and back: disabled until a run
        {"Toolbar1_0", "a8", V, D, N},
        {"Toolbar1_0", "a9", V, E, X, "gCurrentTool", "9"},           // delete arcs
        {"Toolbar1_0", "a10", V, E, X, "score", "", "", Prep::Block},  // delete the marked block
        {"Toolbar1_0", "a32", V, E, X, "gErrorCheckOn"},              // the duration check toggles
        {"Toolbar1_0", "a11", V, E, X, "gInputOctave", "7"},
        {"Toolbar1_0", "a12", V, E, X, "gInputOctave", "8"},
        {"Toolbar1_0", "a13", V, E, X, "gInputOctave", "9"},
        {"Toolbar1_0", "a14", V, E, X, "gInputOctave", "0", "a15"},
        {"Toolbar1_0", "a15", V, E, X, "gInputOctave", "11"},
        {"Toolbar1_0", "a16", V, E, X, "gInputOctave", "12"},
        {"Toolbar1_0", "a17", V, E, X, "gInputOctave", "13"},
        {"Toolbar1_0", "a18", V, E, X, "gCurrentTool", "18"},  // fermata
        {"Toolbar1_0", "a19", V, E, X, "gCurrentTool", "19"},  // dot
        {"Toolbar1_0", "a20", V, E, X, "gCurrentTool", "20"},  // accent
        {"Toolbar1_0", "a21", V, E, X, "gCurrentTool", "21"},  // staccato
        {"Toolbar1_0", "a22", V, E, X, "gCurrentTool", "22"},  // tenuto
        {"Toolbar1_0", "a23", V, E, X, "gCurrentTool", "23"},  // grace note
        {"Toolbar1_0", "a24", V, E, W, "设置跳转"},             // volta: its number is asked first
        {"Toolbar1_0", "a25", V, E, X, "gCurrentTool", "25"},  // coda
        {"Toolbar1_0", "a26", V, E, X, "gCurrentTool", "26"},  // text
        {"Toolbar1_0", "a27", V, E, X, "gCurrentTool", "27"},  // hairpin
        {"Toolbar1_0", "a28", V, E, X, "gCurrentTool", "28"},
        {"Toolbar1_0", "a29", V, E, X, "gCurrentTool", "29"},
        {"Toolbar1_0", "a30", V, E, X, "gCurrentTool", "30"},  // arc
        {"Toolbar1_0", "a31", V, E, X, "gInputLocked", "1"},   // drag mode on
        // Toolbar1(1): block tools, keys, degrees, arcs, barlines.
        {"Toolbar1_1", "a33", V, E, X, "gCurrentTool", "33"},
        {"Toolbar1_1", "a34", V, E, X, "gCurrentTool", "34"},
        {"Toolbar1_1", "a35", V, E, X, "gCurrentTool", "35"},
        {"Toolbar1_1", "a36", V, E, X, "gCurrentTool", "36"},
        {"Toolbar1_1", "a37", V, E, X, "gCurrentTool", "37"},
        {"Toolbar1_1", "a38", V, E, X, "gCurrentTool", "38"},
        {"Toolbar1_1", "a39", V, E, W, "Form8"},                       // the numbered key chooser
        {"Toolbar1_1", "a40", V, E, X, "gNoRecomputeAfterDot", "1"},   // automatic grouping off
        {"Toolbar1_1", "a41", V, E, X, "gCurrentTool", "41"},
        {"Toolbar1_1", "a43", V, E, X, "gInputDegree", "128"},         // rest
        {"Toolbar1_1", "a44", V, E, X, "gInputDegree", "1"},
        {"Toolbar1_1", "a45", V, E, X, "gInputDegree", "2"},
        {"Toolbar1_1", "a46", V, E, X, "gInputDegree", "4", "a44"},
        {"Toolbar1_1", "a47", V, E, X, "gInputDegree", "8"},
        {"Toolbar1_1", "a48", V, E, X, "gInputDegree", "16"},
        {"Toolbar1_1", "a49", V, E, X, "gInputDegree", "32"},
        {"Toolbar1_1", "a50", V, E, X, "gInputDegree", "64"},
        {"Toolbar1_1", "a42", V, E, X, "gCurrentTool", "42"},          // percussion symbols
        {"Toolbar1_1", "a51", V, E, X, "gCurrentTool", "51"},
        {"Toolbar1_1", "a52", V, E, X, "gCurrentTool", "52"},
        {"Toolbar1_1", "a53", V, E, X, "gCurrentTool", "53"},
        {"Toolbar1_1", "a54", V, E, X, "gCurrentTool", "54"},
        {"Toolbar1_1", "a55", V, E, X, "gCurrentTool", "55"},
        {"Toolbar1_1", "a56", V, E, X, "gCurrentTool", "56"},
        {"Toolbar1_1", "a62", V, E, X, "gLyricEntryView", "1"},
        {"Toolbar1_1", "a57", V, E, X, "meter", "3/4", "a88"},
        {"Toolbar1_1", "a58", V, E, X, "gCurrentTool", "58"},
        {"Toolbar1_1", "a59", V, E, X, "gCurrentTool", "59"},
        {"Toolbar1_1", "a60", V, E, X, "gCurrentTool", "60"},
        {"Toolbar1_1", "a63", V, E, N, "gLastButton", "63"},           // in no tool category
        {"Toolbar1_1", "a61", V, E, X, "gExtSetOffset", "512"},        // the Western symbol set
        // Toolbar1(2): paste and delete tools, undo, durations, marks, palettes.
        {"Toolbar1_2", "a64", V, E, X, "gCurrentTool", "64"},
        {"Toolbar1_2", "a65", V, E, X, "gCurrentTool", "65"},
        {"Toolbar1_2", "a66", V, E, X, "gCurrentTool", "66"},
        {"Toolbar1_2", "a67", V, E, X, "gCurrentTool", "67"},
        {"Toolbar1_2", "a68", V, E, X, "gCurrentTool", "68"},
        {"Toolbar1_2", "a69", V, D, N},  // undo: disabled until an edit
        {"Toolbar1_2", "a70", V, D, N},  // redo: disabled until an undo
        {"Toolbar1_2", "a71", V, E, X, "gShowAllLines", "1"},
        {"Toolbar1_2", "a95", V, E, X, "gInsertModeOn", "1"},
        {"Toolbar1_2", "a72", V, E, X, "gInputTicks", "192"},
        {"Toolbar1_2", "a73", V, E, X, "gInputTicks", "96"},
        {"Toolbar1_2", "a74", V, E, X, "gInputTicks", "48"},
        {"Toolbar1_2", "a75", V, E, X, "gInputTicks", "24"},
        {"Toolbar1_2", "a76", V, E, X, "gInputTicks", "12", "a75"},
        {"Toolbar1_2", "a77", V, E, X, "gInputTicks", "6"},
        {"Toolbar1_2", "a78", V, E, X, "gInputTicks", "4"},
        {"Toolbar1_2", "a79", V, E, X, "gInputTicks", "3"},
        {"Toolbar1_2", "a80", V, E, X, "gCurrentTool", "80"},
        {"Toolbar1_2", "a81", V, E, X, "gCurrentTool", "81"},
        {"Toolbar1_2", "a83", V, E, X, "gCurrentTool", "83"},
        {"Toolbar1_2", "a82", V, E, X, "gCurrentTool", "82"},
        {"Toolbar1_2", "a84", V, E, X, "gCurrentTool", "84"},
        {"Toolbar1_2", "a85", V, E, X, "gCurrentTool", "85"},
        {"Toolbar1_2", "a86", V, E, X, "gCurrentTool", "86"},
        {"Toolbar1_2", "a87", V, E, X, "gCurrentTool", "87"},
        {"Toolbar1_2", "a88", V, E, X, "meter", "4/4", "a57"},
        {"Toolbar1_2", "a89", V, E, X, "gCurrentTool", "89"},
        {"Toolbar1_2", "a90", V, E, X, "gCurrentTool", "90"},
        {"Toolbar1_2", "a91", V, E, X, "gCurrentTool", "91"},
        {"Toolbar1_2", "a93", V, E, N, "gLastButton", "93"},  // in no tool category
        {"Toolbar1_2", "a94", V, E, N, "gLastButton", "94"},  // in no tool category
        {"Toolbar1_2", "a92", V, E, W, "录音Frm"},             // the recorder
        // "akong" carries no code: its click reaches no command at all.
        {"Toolbar1_2", "akong", V, E, N},
        // The palette buttons open their rows of symbol bars (the common symbols are open at
        // start, so their button closes them).
        {"Toolbar1_2", "a96", V, E, X, "bar:Toolbar1_13", "1"},
        {"Toolbar1_2", "a97", V, E, X, "bar:Toolbar1_11", "1"},
        {"Toolbar1_2", "a98", V, E, X, "bar:Toolbar1_8", "1"},
        {"Toolbar1_2", "a99", V, E, X, "bar:Toolbar1_6", "1"},
        {"Toolbar1_2", "a100", V, E, X, "bar:Toolbar1_3", "0"},
        // Toolbar1(30): the staff durations between spare buttons.
        {"Toolbar1_30", "a0", V, E, N, "gLastButton", "0"},  // in no tool category
        {"Toolbar1_30", "a-1", V, E, X, "gStaffInputTicks", "3"},
        {"Toolbar1_30", "a-2", V, E, X, "gStaffInputTicks", "6"},
        {"Toolbar1_30", "a-3", V, E, X, "gStaffInputTicks", "12", "a-2"},
        {"Toolbar1_30", "a-4", V, E, X, "gStaffInputTicks", "24"},
        {"Toolbar1_30", "a-5", V, E, X, "gStaffInputTicks", "48"},
        {"Toolbar1_30", "a-6", V, E, X, "gStaffInputTicks", "96"},
        {"Toolbar1_30", "a-7", V, E, X, "gStaffInputTicks", "192"},
        {"Toolbar1_30", "a-8", V, E, N, "gLastButton", "-8"},  // in no tool category
        {"Toolbar1_30", "a-9", V, E, N, "gLastButton", "-9"},  // in no tool category
        // Toolbar1(31): the layers of new notes, the first row's shifts and spare buttons.
        {"Toolbar1_31", "a-13", V, E, X, "gInputLayer", "0", "a-16"},
        {"Toolbar1_31", "a-14", V, E, X, "gInputLayer", "1"},
        {"Toolbar1_31", "a-15", V, E, X, "gInputLayer", "2"},
        {"Toolbar1_31", "a-16", V, E, X, "gInputLayer", "3"},
        // "输入歌词" here is in no tool category (the lyric view is a62): only remembered.
        {"Toolbar1_31", "a-10", V, E, N, "gLastButton", "-10"},
        {"Toolbar1_31", "a-11", V, E, X, "score", "", "", Prep::StaffNotes},  // staff items one slot up
        {"Toolbar1_31", "a-12", V, E, X, "score", "", "", Prep::StaffNotes},  // one slot down
        {"Toolbar1_31", "a-17", V, E, N, "gLastButton", "-17"},  // in no tool category
        {"Toolbar1_31", "a-18", V, E, N, "gLastButton", "-18"},  // in no tool category
        {"Toolbar1_31", "a-19", V, E, N, "gLastButton", "-19"},  // in no tool category
        // Toolbar4: the head of new staff notes; its first button has no key and no command.
        {"Toolbar4", "", V, E, N},
        {"Toolbar4", "a0", V, E, X, "gStaffNoteKind", "0", "a2"},
        {"Toolbar4", "a1", V, E, X, "gStaffNoteKind", "1", "a2"},
        {"Toolbar4", "a2", V, E, X, "gStaffNoteKind", "2"},
        {"Toolbar4", "a3", V, E, X, "gStaffNoteKind", "3"},
        {"Toolbar4", "a4", V, E, X, "gStaffNoteKind", "4"},
        {"Toolbar4", "a5", V, E, X, "gStaffNoteKind", "5"},
        {"Toolbar4", "a6", V, E, X, "gStaffNoteKind", "6"},
        {"Toolbar4", "a7", V, E, X, "gStaffNoteKind", "7"},
        {"Toolbar4", "a8", V, E, X, "gStaffNoteKind", "8"},
        {"Toolbar4", "a9", V, E, X, "gStaffNoteKind", "9"},
    };
    // The symbol palettes: a symbol becomes the tool of the next page click, its code plus 900.
    // The common symbols (bars 3 to 5) show at start; the others are hidden until their palette
    // button opens them, and are walked after that press.
    for (int code = 101; code <= 340; ++code) {
        const int bar = 3 + (code - 101) / 20;
        const char* opener = bar <= 5 ? "" : bar <= 7 ? "a99" : bar <= 10 ? "a98" : bar <= 12 ? "a97" : "a96";
        rows.push_back({"Toolbar1_" + std::to_string(bar), "a" + std::to_string(code), bar <= 5, E, X,
                        "gCurrentTool", std::to_string(code + 900), opener});
    }
    // The cursor bar is hidden until MIDI-keyboard entry (a4) shows it; its buttons move the
    // input cursor, switch the metronome and the spacing of entered notes. "暂停" runs only the
    // cursor's common tail, which moves nothing while the cursor row is on the page.
    rows.insert(rows.end(), {
        {"Toolbar2", "暂停", H, E, N, "", "", "a4"},
        {"Toolbar2", "回头", H, E, X, "gCursorColumn", "", "a4"},
        {"Toolbar2", "向后", H, E, X, "gCursorColumn", "", "a4"},
        {"Toolbar2", "大回头", H, E, X, "gCursorColumn", "-1", "a4"},
        {"Toolbar2", "大向后", H, E, X, "gCursorColumn", "", "a4 向后 大回头"},
        {"Toolbar2", "上一行", H, E, X, "gCursorLine", "", "a4 下一行"},
        {"Toolbar2", "下一行", H, E, X, "gCursorLine", "", "a4"},
        {"Toolbar2", "打开节拍器", H, E, X, "gMetronomeOff", "0", "a4 停止节拍器"},
        {"Toolbar2", "停止节拍器", H, E, X, "gMetronomeOff", "1", "a4 打开节拍器"},
        {"Toolbar2", "输入音符间距方式", H, E, X, "settings", "", "a4"},
    });
    // The curve bar: nothing shows it.

    for (const char* key : {"弧线", "直线"}) rows.push_back({"Toolbar3", key, H, E, N});
    return rows;
}

// Whether two values of the state are the same: as numbers where both are numbers.
bool SameValue(const std::string& a, const std::string& b) {
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    if (!a.empty() && !b.empty() && *endA == '\0' && *endB == '\0') return x == y;
    return a == b;
}

// Everything of the program a control may change, by name.
struct State {
    std::map<std::string, std::string> values;
    testworld::Snapshot score;
};

// Records every window other than the main window that shows, and closes the modal ones once
// their loop runs, so that a trigger returns.
class WindowWatcher : public QObject {
public:
    explicit WindowWatcher(QWidget* main) : main_(main) { qApp->installEventFilter(this); }
    ~WindowWatcher() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr || !widget->isWindow() || widget == main_ || qobject_cast<QMenu*>(widget)) return false;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::ToolTip || type == Qt::Popup) return false;
        shown.push_back(U8(widget->objectName()));
        open.push_back(widget);
        if (widget->isModal() || QApplication::activeModalWidget() == widget || qobject_cast<QDialog*>(widget)) {
            QPointer<QWidget> guard(widget);
            QTimer::singleShot(0, widget, [guard] {
                if (guard) guard->close();
            });
        }
        return false;
    }
    void CloseAll() {
        for (const QPointer<QWidget>& w : open)
            if (w && w->isVisible()) w->close();
        open.clear();
    }
    std::vector<std::string> shown;

private:
    QWidget* main_;
    std::vector<QPointer<QWidget>> open;
};

class ControlWalkTest : public MainWindowTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The window stays as the fixture made it: its controls are in their start states.
        watcher_ = std::make_unique<WindowWatcher>(form_);
        // The windows the program's start installs besides the main window's own.
        keptJukebox_ = ShowJukeboxWindowHook;
        keptPicker_ = ShowMidiInDevicePicker;
        ShowJukeboxWindowHook = &ShowJukeboxWindow;
        ShowMidiInDevicePicker = [] { ShowMidiDevicePicker(); };
        Script(GetParam());
    }
    void TearDown() override {
        Baseline();
        // The window kept a width the program accepts all along: no control, reset or
        // preparation of the walk raised the box asking for a larger screen.
        for (const ScriptedMessageBoxes::Shown& box : boxes.boxes.shown)
            EXPECT_NE(box.text, gMsgNeedResolution) << "the window became too narrow";
        ResetPlayCommands();
        gSettingsFloats[kSettingExiting] = 0.0f;
        watcher_->CloseAll();
        watcher_.reset();
        DestroyJukeboxWindow();
        ShowJukeboxWindowHook = keptJukebox_;
        ShowMidiInDevicePicker = keptPicker_;
        Script(0);
        MainWindowTest::TearDown();
    }
    // The window's texts in a script, as the language switch sets them (without its new score).
    static void Script(int language) {
        gLanguage = language;
        SetProductTexts();
        ApplyGlobalTexts();
        ApplyForm1Texts();
    }

    // The fixture's score on its first page, every mode left, the main window shown alone.
    void Baseline() {
        // Whether the control just walked started a run (a play button) or left nothing playing.
        const bool nothingPlays = CurrentPlayCommandState() == PlayCommandState::Idle;
        for (int i = 0; i < 10 && QApplication::activeModalWidget() != nullptr; ++i) {
            QApplication::activeModalWidget()->close();
            QApplication::processEvents();
        }
        watcher_->CloseAll();
        // The entry modes a tool-bar button switched on are switched off as their buttons do it
        // (before the play commands' reset, which clears the modes but not the button's switch).
        if (gKeyboardPianoMode == 1) PressButton(3);
        if (gKeyEntryMode == 1) PressButton(4);
        // A run a play button started ends, and the play buttons stand as before it.
        ShutdownPlayback();
        if (CurrentPlayCommandState() != PlayCommandState::Idle) EndPlaybackUi();
        ResetPlayCommands();
        gPlaybackStatus = kPlaybackIdle;
        if (gInputLocked == 1) PressButton(31);
        if (gLyricEntryView == 1) PressButton(62);
        if (gShowAllLines != 0) PressButton(71);
        if (gExtSetOffset != 0) PressButton(kSetToggleButton);
        if (nothingPlays) {
            // Every window the control opened is closed and every mode it began has ended the
            // way its own control ends it: with nothing playing, pause and back stay disabled.
            Settle();
            auto* bar = form_->findChild<QToolBar*>(QStringLiteral("Toolbar1_0"));
            for (const char* key : {"a7", "a8"}) {
                QAction* button = bar != nullptr ? ButtonAction(bar, key) : nullptr;
                if (button == nullptr) {
                    ADD_FAILURE() << "no button " << key;
                    continue;
                }
                EXPECT_FALSE(button->isEnabled()) << key << " is enabled while nothing plays";
            }
        }
        ResetEntryModes();
        // The tool values and the palettes as the program starts them: the common symbols open.
        ResetToolState();
        ResetButtonDispatch();
        ResetToolbarState();
        gCurrentTool = 0;
        gToolSubState = 0;
        for (int i = 3; i <= 14; ++i)
            if (auto* bar = form_->findChild<QToolBar*>(QStringLiteral("Toolbar1_%1").arg(i))) bar->setVisible(i <= 5);
        // Editing unlocked as a run's end leaves it, pause and back disabled again.
        EndPlaybackUi();
        ResetDocument();
        // A few notes, so that a run started by a play button is still playing when looked at.
        ScoreBuilder().Voices(1).Notation(kVoiceJianpu).LastLine(15).Note(3, 0, 1).Note(4, 0, 2).Note(5, 0, 4).Build();
        BuildShownLineList();
        ComputeLineHeights(0);
        gPageFirstLine = 0;
        gScoreModified = 0;
        gScoreFilePath.clear();
        ResetMainWindowInput();
        if (!form_->isVisible()) form_->show();
        gTimer1Enabled = false;  // the editing timer's ticks are no effect of a control
        Settle();
    }

    QAction* Action(const std::string& name) {
        for (QAction* action : form_->findChildren<QAction*>())
            if (U8(action->objectName()) == name && !action->isSeparator()) return action;
        return nullptr;
    }
    // An action of a window the main window owns (the keyboard window's menus), not its own.
    bool InOtherWindow(const QAction* action) const {
        for (const QObject* o = action->parent(); o != nullptr; o = o->parent()) {
            const auto* widget = qobject_cast<const QWidget*>(o);
            if (widget != nullptr && widget->isWindow() && widget != form_ && qobject_cast<const QMenu*>(widget) == nullptr)
                return true;
        }
        return false;
    }
    // The button `key` of a tool bar ("" for the note-head bar's button without a key).
    static QAction* ButtonAction(QToolBar* toolbar, const std::string& key) {
        for (QAction* a : toolbar->actions())
            if (!a->isSeparator() && qobject_cast<QWidgetAction*>(a) == nullptr && U8(a->objectName()) == key) return a;
        return nullptr;
    }
    // Visible as the user reaches it: the entry and every menu above it.
    static bool Reachable(QAction* action) {
        if (!action->isVisible()) return false;
        for (QObject* o = action->parent(); o != nullptr; o = o->parent()) {
            if (auto* menu = qobject_cast<QMenu*>(o); menu != nullptr && !menu->menuAction()->isVisible()) return false;
        }
        return true;
    }

    State Take() {
        State s;
        auto& v = s.values;
        for (QAction* action : form_->findChildren<QAction*>()) {
            const std::string name = U8(action->objectName());
            if (name.empty() || action->isSeparator() || InOtherWindow(action)) continue;
            if (action->isCheckable()) v["check:" + name] = action->isChecked() ? "1" : "0";
            v["enabled:" + name] = action->isEnabled() ? "1" : "0";
            v["visible:" + name] = action->isVisible() ? "1" : "0";
        }
        for (QToolBar* bar : form_->findChildren<QToolBar*>()) v["bar:" + U8(bar->objectName())] = bar->isVisible() ? "1" : "0";
        auto n = [&](const char* key, double value) { v[key] = std::to_string(value); };
        n("gCurrentTool", gCurrentTool);
        n("gGlyphCode", gGlyphCode);
        n("gInputLocked", gInputLocked);
        n("gDragMode", gDragMode);
        n("gSlideInputMode", gSlideInputMode);
        n("gTwoClickStep", gTwoClickStep);
        n("gRangeClickStep", gRangeClickStep);
        n("gStaffNoteKind", gStaffNoteKind);
        n("gInputTicks", gInputTicks);
        n("gInputOctave", gInputOctave);
        n("gInputLayer", gInputLayer);
        n("gStaffInputTicks", gStaffInputTicks);
        n("gInputDegree", gInputDegree);
        n("gCursorStepKind", gCursorStepKind);
        n("gToolSubState", gToolSubState);
        n("gNoRecomputeAfterDot", gNoRecomputeAfterDot);
        n("gShowAllLines", gShowAllLines);
        n("gLyricEntryView", gLyricEntryView);
        n("gExtSetOffset", gExtSetOffset);
        n("gLastButton", gLastButton);
        n("gCursorColumn", gCursorColumn);
        n("gCursorLine", gCursorLine);
        n("gMetronomeOff", gMetronomeOff);
        n("gInsertModeOn", gInsertModeOn);
        n("gKeyEntryMode", gKeyEntryMode);
        n("gKeyboardPianoMode", gKeyboardPianoMode);
        n("gJianpuKeyInput", gJianpuKeyInput);
        n("gErrorCheckOn", gErrorCheckOn);
        n("gArcStyle", gArcStyle);
        n("gClickOnlyInput", gClickOnlyInput);
        n("gKeepPitchOnKeyChange", gKeepPitchOnKeyChange);
        n("gDebugNoteStep", gDebugNoteStep);
        n("gMeasureCheckOff", gMeasureCheckOff);
        n("gPlaybackStatus", gPlaybackStatus);
        n("gZoom", gZoom);
        n("gScoreSizeChoice", gScoreSizeChoice);
        n("gFontZoom", gFontZoom);
        n("gSavedNoteSpacingY", gSavedNoteSpacingY);
        n("gCurrentPage", gCurrentPage);
        n("gPageFirstLine", gPageFirstLine);
        n("voices", gVoiceCount);
        n("lastLine", ScoreLastLine());
        n("modified", gScoreModified);
        n("closing", gSettingsFloats[kSettingExiting]);
        n("mainVisible", form_->isVisible() ? 1 : 0);
        n("picture2", Form1.Picture2Visible ? 1 : 0);
        v["meter"] = std::to_string(static_cast<int>(gSettingsFloats[kSettingMeterNumerator])) + "/" +
                     std::to_string(static_cast<int>(gSettingsFloats[kSettingMeterDenominator]));
        v["path"] = ToUtf8(gScoreFilePath);
        v["text4"] = ToUtf8(Form1.Text4);
        v["prompt"] = ToUtf8(Form1.PromptCaption);
        v["tags"] = ToUtf8(gJpzhxpTag + u"|" + gXpzhjpTag);
        for (int i = 1; i <= 6; ++i) v["status" + std::to_string(i)] = ToUtf8(StatusBar1.Panels[i]);
        std::ostringstream rows;
        for (int line = 0; line <= ScoreLastLine() && line < 64; ++line)
            rows << gLineLayouts[line].kind << ',' << gLineLayouts[line].spacingOffset << ';';
        v["rows"] = rows.str();
        std::ostringstream settings;
        for (int i = 0; i < kSettingsFloatCount; ++i) settings << gSettingsFloats[i] << ',';
        v["settings"] = settings.str();
        v["messages"] = std::to_string(boxes.boxes.shown.size());
        v["dialogs"] = std::to_string(files_.dialogs.shown.size());
        v["addresses"] = std::to_string(files_.dialogs.addresses.size());
        std::string windows;
        for (const std::string& w : watcher_->shown) windows += w + ";";
        v["windows"] = windows;
        s.score = testworld::TakeSnapshot(ScoreLastLine());
        // The line-start barlines are written by every drawing of the page, whatever asked for
        // it (a resize, the window's activation): they are no effect of a control.
        for (auto cell = s.score.begin(); cell != s.score.end();) {
            std::erase_if(cell->second, [](const ScoreItem& item) { return item.code == kCodeLineStartBarline; });
            cell = cell->second.empty() ? s.score.erase(cell) : std::next(cell);
        }
        return s;
    }

    // Lets the event loop turn a few times, as it does between two user actions: posted work,
    // zero-time timers and whatever the window does once per turn of its loop are done.
    static void Settle() { SettleEventLoop(); }

    // What a trigger changed: the state just before it, once the window has settled, and just
    // after it, once the event loop has run. What changes while the window settles before the
    // trigger (a redraw, a resize, a timer, posted work) is left out: only the trigger's own
    // effects count, and a box that shows while nothing is triggered fails the walk.
    struct Fired {
        State before, after;
        std::set<std::string> changed;
        size_t windowsBefore = 0;
        size_t boxesBefore = 0;
        std::set<std::string> noise;
        std::string List() const {
            std::string list;
            for (const std::string& key : changed) list += key + " ";
            return list;
        }
    };
    template <typename Trigger>
    Fired Fire(Trigger trigger) {
        Fired f;
        Settle();
        const State settled = Take();
        const size_t boxesSettled = boxes.boxes.shown.size();
        Settle();
        f.before = Take();
        f.noise = Changed(settled, f.before);
        f.boxesBefore = boxes.boxes.shown.size();
        for (size_t i = boxesSettled; i < f.boxesBefore; ++i)
            ADD_FAILURE() << "a box showed while nothing was triggered: " << ToUtf8(boxes.boxes.shown[i].text);
        f.windowsBefore = watcher_->shown.size();
        trigger();
        Settle();
        f.after = Take();
        f.changed = Changed(f.before, f.after);
        for (const std::string& key : f.noise) f.changed.erase(key);
        // No control makes the window narrower than the design's smallest screen.
        for (size_t i = f.boxesBefore; i < boxes.boxes.shown.size(); ++i)
            EXPECT_NE(boxes.boxes.shown[i].text, gMsgNeedResolution) << "the window became too narrow";
        return f;
    }
    // Whether the trigger showed the window named `name`.
    bool Showed(const Fired& f, const std::string& name) const {
        for (size_t i = f.windowsBefore; i < watcher_->shown.size(); ++i)
            if (watcher_->shown[i] == name) return true;
        return false;
    }
    // The values "key=value ..." of a Values row, each changed by the trigger and now as given;
    // before the trigger none held its value, so that a trigger doing nothing fails.
    static void CheckValues(const Fired& f, const std::string& values) {
        std::istringstream pairs(values);
        for (std::string pair; pairs >> pair;) {
            const std::string key = pair.substr(0, pair.find('='));
            const std::string value = pair.substr(pair.find('=') + 1);
            EXPECT_FALSE(SameValue(f.before.values.at(key), value)) << key << " was already " << value;
            EXPECT_TRUE(f.changed.contains(key)) << "left " << key << "; changed: " << f.List();
            EXPECT_TRUE(SameValue(f.after.values.at(key), value)) << key << " is " << f.after.values.at(key) << ", not " << value;
        }
    }

    // The keys whose values differ, with "score" for a changed score.
    static std::set<std::string> Changed(const State& before, const State& after) {
        std::set<std::string> keys;
        for (const auto& [key, value] : after.values) {
            auto it = before.values.find(key);
            if (it == before.values.end() || it->second != value) keys.insert(key);
        }
        if (!(before.score == after.score)) keys.insert("score");
        return keys;
    }

    void Prepare(Prep prep) {
        switch (prep) {
            case Prep::None: break;
            case Prep::ClickOnly: gClickOnlyInput = 1; break;
            case Prep::StepInput: ClickOptionEntry(u"dbsr"); break;
            case Prep::StyleHorizontal: ClickOptionEntry(u"SPLX"); break;
            case Prep::ArcsMany: ClickOptionEntry(u"CLDC"); break;
            case Prep::OtherCount: ClickOptionEntry(u"yihh"); break;
            case Prep::KeepPitch: gKeepPitchOnKeyChange = 1; break;
            case Prep::BarsMode:
                gBarsPerRowMode = 7;  // none of the five
                Initform();
                break;
            case Prep::ScrollByVoices: ClickOptionEntry(u"gjsbsjd"); break;
            case Prep::RecentFiles: {
                // Five saved scores in the recent list, the newest first.
                for (int i = 4; i >= 0; --i) {
                    const std::filesystem::path file = dataDir.Path() / ("recent" + std::to_string(i) + ".mjp");
                    ASSERT_TRUE(WriteScoreFile(PathText(file), 0, ScoreLastLine(), false));
                    AddRecentFile(PathText(file));
                }
                gScoreFilePath.clear();
                break;
            }
            case Prep::StaffNotes:
                // A staff score with a note on the first row, the row the shift buttons move.
                ResetDocument();
                ScoreBuilder().Voices(1).Notation(kVoiceStaff, 5).LastLine(15).Build();
                testworld::StaffNote(4, 0, 25, 12);
                BuildShownLineList();
                ComputeLineHeights(0);
                gPageFirstLine = 0;
                break;
            case Prep::Edited:
            case Prep::Undone:
                // A note entered by a page click: one undo step, which Undone takes back.
                PressButton(76);
                PressButton(46);
                ClickCanvas(Qt::LeftButton, At(7, 0, 23));
                Settle();
                if (prep == Prep::Undone) {
                    ASSERT_TRUE(Action("undofh")->isEnabled());
                    Action("undofh")->trigger();
                    SettleEventLoop();
                }
                break;
            case Prep::FirstSize:
                // The score at another size than the one the row's entry chooses.
                设置风格1();
                break;
            case Prep::SecondSize:
                设置风格2();
                break;
            case Prep::Block:
                // A note of the first row marked as the selected block.
                SetItemAttr(10, 0, 23, 2, -1);
                SetItemAttr(10, 0, 23, 3, 1);
                SetItemAttr(10, 0, kSlotSelection, 2, 1);
                gBlockMarked = 1;
                break;
        }
        Settle();
    }

    // Triggers the entry as a click in its menu does; a menu is opened and closed.
    void Trigger(QAction* action) {
        if (QMenu* menu = action->menu()) {
            menu->popup(form_->mapToGlobal(QPoint(10, 10)));
            QApplication::processEvents();
            menu->hide();
            return;
        }
        action->trigger();
        SettleEventLoop();
    }

    void CheckMenuRow(const Row& row) {
        SCOPED_TRACE(row.name);
        QAction* action = Action(row.name);
        ASSERT_NE(action, nullptr) << "no entry " << row.name;
        EXPECT_EQ(Reachable(action), row.visible) << row.name;
        // A hidden entry is never enabled in the window, whatever its design says.
        if (row.visible) {
            EXPECT_EQ(action->isEnabled(), row.enabled) << row.name;
        }
        if (!row.visible || !row.enabled || row.effect == Effect::Nothing) return;
        Prepare(row.prep);
        if (row.effect == Effect::Submenu) {
            ASSERT_NE(action->menu(), nullptr) << row.name;
            int shown = 0;
            for (QAction* entry : action->menu()->actions()) shown += entry->isVisible() && !entry->isSeparator();
            EXPECT_GT(shown, 0) << row.name;
            Trigger(action);
            return;
        }
        const Fired f = Fire([&] { Trigger(action); });
        const std::set<std::string>& changed = f.changed;
        const std::string list = f.List();
        switch (row.effect) {
            case Effect::Window: EXPECT_TRUE(Showed(f, row.what)) << row.name << " showed no " << row.what << "; changed: " << list; break;
            case Effect::Message: EXPECT_TRUE(changed.contains("messages")) << row.name << "; changed: " << list; break;
            case Effect::FileDialog: EXPECT_TRUE(changed.contains("dialogs")) << row.name << "; changed: " << list; break;
            case Effect::Address: EXPECT_TRUE(changed.contains("addresses")) << row.name << "; changed: " << list; break;
            case Effect::Value: EXPECT_TRUE(changed.contains(row.what)) << row.name << " left " << row.what << "; changed: " << list; break;
            case Effect::Values: CheckValues(f, row.what); break;
            case Effect::Changes: EXPECT_FALSE(changed.empty()) << row.name << " changed nothing"; break;
            default: break;
        }
        Baseline();
    }

    // The main window active with the page picture focused, as the user types into it: a window
    // shortcut needs its window active.
    void ActivatePage() {
        if (!form_->isVisible()) form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_));
        Canvas()->setFocus(Qt::OtherFocusReason);
        SettleEventLoop();
    }
    // The keys pressed and released on the focused page picture.
    void PressKeys(const QKeySequence& keys) {
        ASSERT_EQ(keys.count(), 1);
        QTest::keyClick(Canvas(), keys[0].key(), keys[0].keyboardModifiers());
        SettleEventLoop();
    }
    ScopedFileDialogs files_;
    std::unique_ptr<WindowWatcher> watcher_;
    void (*keptJukebox_)() = nullptr;
    void (*keptPicker_)() = nullptr;
};

// Every menu entry of the window has a row, and every row its entry in the state of the design;
// each shown and enabled entry does what its row says.
TEST_P(ControlWalkTest, EveryMenuEntryHasItsStartStateAndItsEffect) {
    std::set<std::string> rows;
    for (const Row& row : kMenuRows) rows.insert(row.name);
    for (QAction* action : form_->findChildren<QAction*>()) {
        const std::string name = U8(action->objectName());
        if (name.empty() || action->isSeparator()) continue;
        const QObject* owner = action->parent();
        if (qobject_cast<const QToolBar*>(owner) != nullptr) continue;
        bool inPopup = false;
        for (const QObject* o = owner; o != nullptr; o = o->parent()) inPopup |= o->objectName() == QStringLiteral("tccd");
        if (inPopup || name == "tccd") continue;  // the page's pop-up menu: Parts of the input
        EXPECT_TRUE(rows.contains(name) || !Reachable(action)) << "the entry " << name << " has no row";
    }
    for (const Row& row : kMenuRows) {
        if (std::strcmp(row.name, "m16") == 0) continue;
        CheckMenuRow(row);
    }
    // The exit entry last: it closes the window.
    for (const Row& row : kMenuRows)
        if (std::strcmp(row.name, "m16") == 0) CheckMenuRow(row);
    EXPECT_EQ(gSettingsFloats[kSettingExiting], 1.0f);
}

// Every tool-bar button of the window has a row, and every row its button, in the state of the
// design; each shown and enabled button does what its row says when clicked, and a button whose
// row says it does nothing changes nothing but the last button pressed.
TEST_P(ControlWalkTest, EveryToolbarButtonHasItsStartStateAndItsEffect) {
    std::set<std::string> typed;
    for (const DesignBar& bar : DesignBars()) {
        auto* toolbar = form_->findChild<QToolBar*>(QString::fromStdString(bar.name));
        ASSERT_NE(toolbar, nullptr) << bar.name;
        EXPECT_EQ(toolbar->isVisible(), bar.visible) << bar.name;
        std::multiset<std::string> keys;
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) != nullptr) continue;
            keys.insert(U8(action->objectName()));
        }
        EXPECT_EQ(keys, std::multiset<std::string>(bar.keys.begin(), bar.keys.end())) << bar.name;
        typed.insert(bar.name);
    }
    for (QToolBar* toolbar : form_->findChildren<QToolBar*>())
        EXPECT_TRUE(typed.contains(U8(toolbar->objectName()))) << "the bar " << U8(toolbar->objectName()) << " has no row";

    const std::vector<ButtonRow> rows = DesignButtonRows();
    std::set<std::pair<std::string, std::string>> withRow;
    for (const ButtonRow& row : rows) withRow.insert({row.bar, row.key});
    for (QToolBar* toolbar : form_->findChildren<QToolBar*>()) {
        for (QAction* action : toolbar->actions()) {
            if (action->isSeparator() || qobject_cast<QWidgetAction*>(action) != nullptr) continue;
            EXPECT_TRUE(withRow.contains({U8(toolbar->objectName()), U8(action->objectName())}))
                << "the button " << U8(toolbar->objectName()) << " " << U8(action->objectName()) << " has no row";
        }
    }

    for (const ButtonRow& row : rows) {
        SCOPED_TRACE(row.bar + " " + row.key);
        auto* toolbar = form_->findChild<QToolBar*>(QString::fromStdString(row.bar));
        ASSERT_NE(toolbar, nullptr);
        QAction* action = ButtonAction(toolbar, row.key);
        ASSERT_NE(action, nullptr) << "no button";
        EXPECT_EQ(toolbar->isVisible(), row.visible);
        // A hidden bar's button is walked when a button shows its bar (`before`).
        if (!row.visible && row.before.empty()) continue;
        EXPECT_EQ(action->isEnabled(), row.enabled);
        if (!row.enabled) continue;
        Prepare(row.prep);
        std::istringstream firstKeys(row.before);
        for (std::string key; firstKeys >> key;) {
            QAction* first = ButtonAction(toolbar, key);
            for (QToolBar* other : form_->findChildren<QToolBar*>())
                if (first == nullptr) first = ButtonAction(other, key);
            ASSERT_NE(first, nullptr) << key;
            first->trigger();
            SettleEventLoop();
            watcher_->CloseAll();
        }
        if (!row.visible) {
            ASSERT_TRUE(toolbar->isVisible()) << row.before << " does not show the bar";
        }
        // As the button's click (or, for a button the bar has no room for, its entry in the
        // bar's extension menu) triggers it.
        Fired f = Fire([&] { action->trigger(); });
        // A run started by a play button shows itself after its first steps: wait a while for
        // the value before calling the row wrong.
        for (int wait = 0; wait < 25 && row.effect == Effect::Value && !f.changed.contains(row.what); ++wait) {
            RunEventLoop(20);
            f.after = Take();
            f.changed = Changed(f.before, f.after);
            for (const std::string& key : f.noise) f.changed.erase(key);
        }
        State& after = f.after;
        std::set<std::string>& changed = f.changed;
        const std::string list = f.List();
        if (row.effect == Effect::Value && !row.value.empty()) {
            // The walk starts the button from another value than its own.
            EXPECT_FALSE(SameValue(f.before.values.at(row.what), row.value)) << row.what << " was already " << row.value;
        }
        switch (row.effect) {
            case Effect::Window: EXPECT_TRUE(Showed(f, row.what)) << "showed no " << row.what << "; changed: " << list; break;
            case Effect::FileDialog: EXPECT_TRUE(changed.contains("dialogs")) << "changed: " << list; break;
            case Effect::Value:
                EXPECT_TRUE(changed.contains(row.what)) << "left " << row.what << "; changed: " << list;
                if (!row.value.empty()) {
                    EXPECT_TRUE(SameValue(after.values[row.what], row.value))
                        << row.what << " is " << after.values[row.what] << ", not " << row.value;
                }
                break;
            case Effect::Nothing:
                // At most the last button pressed, which the next page click reads.
                changed.erase("gLastButton");
                EXPECT_TRUE(changed.empty()) << "a button without a command changed: " << list;
                if (!row.value.empty()) {
                    EXPECT_TRUE(SameValue(after.values["gLastButton"], row.value)) << after.values["gLastButton"];
                }
                break;
            default: ADD_FAILURE() << "no check for this effect"; break;
        }
        Baseline();
    }
}

// The row handles and the lyric boxes beside the rows: every shown handle opens the row's
// properties dialog; the lyric boxes start hidden and disabled, and in the lyric entry view each
// shown box takes the text typed into it for its row.
TEST_P(ControlWalkTest, RowHandlesAndLyricBoxesAreControlsToo) {
    PlaceRowControls();
    Settle();
    const int rows = CurrentPageLineCount();
    ASSERT_GT(rows, 1);
    for (int i = 0; i < rows; ++i) {
        SCOPED_TRACE(i);
        auto* handle = form_->findChild<QPushButton*>(QStringLiteral("Command1_%1").arg(i));
        ASSERT_NE(handle, nullptr);
        EXPECT_TRUE(handle->isVisible());
        EXPECT_TRUE(handle->isEnabled());
        auto* box = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_%1").arg(i));
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(box->isEnabled());
        const size_t before = watcher_->shown.size();
        QTest::mouseClick(handle, Qt::LeftButton);
        ASSERT_GT(watcher_->shown.size(), before);
        EXPECT_EQ(watcher_->shown[before], "行设置Dialog");
        Settle();
    }
    PressButton(62);  // the lyric entry view
    Settle();
    for (int i = 0; i < rows && i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* box = form_->findChild<QPlainTextEdit*>(QStringLiteral("Text1_%1").arg(i));
        ASSERT_TRUE(box->isVisible());
        ASSERT_TRUE(box->isEnabled());
        box->setFocus();
        Commit(box, QStringLiteral("词%1").arg(i));
        EXPECT_NE(gRowControls[static_cast<size_t>(i)].Text1Text.find(u"词"), std::u16string::npos);
    }
    PressButton(62);
}

// "自动判断小节时值" switches the one measure check the note entry runs: on, a fifth quarter note
// in a full 4/4 measure beeps and says so in the status bar; off, the same note says nothing.
TEST_P(ControlWalkTest, MeasureCheckEntrySwitchesTheCheckOfEnteredNotes) {
    struct Case {
        bool on;
        int beeps;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.on);
        Baseline();
        ASSERT_EQ(gMeasureCheckOff, 0);
        if (!c.on) {
            Action("zdpdxjsz")->trigger();
            Settle();
            EXPECT_FALSE(Action("zdpdxjsz")->isChecked());
        }
        gSettingsFloats[kSettingMeterNumerator] = 4;
        gSettingsFloats[kSettingMeterDenominator] = 4;
        ScoreBuilder().Voices(1).Notation(kVoiceJianpu).LastLine(15)
            .Note(3, 0, 1).Note(4, 0, 2).Note(5, 0, 3).Note(6, 0, 4).Bar(8, 0).Build();
        BuildShownLineList();
        ComputeLineHeights(0);
        Settle();
        StatusBar1.Panels[1].assign(1, u'-');
        ScopedBeepRecorder beeps;
        PressButton(76);
        PressButton(46);
        ClickCanvas(Qt::LeftButton, At(7, 0, 23));
        ASSERT_EQ(GetItemAttr(7, 0, 23, kAttrCode), kCodeJianpuNote);
        EXPECT_EQ(beeps.recorder.count, c.beeps);
        EXPECT_EQ(StatusBar1.Panels[1] == gMsgMeasureOverflow, c.on) << ToUtf8(StatusBar1.Panels[1]);
        if (!c.on) {
            EXPECT_EQ(StatusBar1.Panels[1], u"-");
        }
        // The entry switches back.
        if (!c.on) {
            Action("zdpdxjsz")->trigger();
            EXPECT_EQ(gMeasureCheckOff, 0);
        }
    }
}

// Every menu shortcut has its row and every row its entry, which shows the keys in its menu.
// Pressed on the page, with the computer-keyboard entry off and on, the keys do what the entry
// does: the value, window or dialog of the row changes.
TEST_P(ControlWalkTest, EveryMenuShortcutDoesWhatItsEntryDoesWithKeyEntryOffAndOn) {
    std::set<std::string> rows;
    for (const ShortcutRow& row : kShortcutRows) rows.insert(row.name);
    for (QAction* action : form_->findChildren<QAction*>()) {
        if (action->shortcut().isEmpty() || InOtherWindow(action)) continue;
        EXPECT_TRUE(rows.contains(U8(action->objectName()))) << "the shortcut of " << U8(action->objectName()) << " has no row";
    }
    // Without and with the keyboard entry of numbered notation ("简谱专用输入"), whose keys are
    // typed on the page.
    enum class Entry { None, JianpuKeys };
    for (Entry entry : {Entry::None, Entry::JianpuKeys}) {
        for (const ShortcutRow& row : kShortcutRows) {
            SCOPED_TRACE(std::string(row.name) + " with keyboard entry " + std::to_string(static_cast<int>(entry)));
            QAction* action = Action(row.name);
            ASSERT_NE(action, nullptr);
            const QKeySequence keys(QString::fromUtf8(row.keys), QKeySequence::PortableText);
            Baseline();
            if (gJianpuKeyInput == 1) Action("简谱专用输入CD")->trigger();
            Prepare(row.prep);
            if (entry == Entry::JianpuKeys) {
                Action("简谱专用输入CD")->trigger();
                ASSERT_EQ(gJianpuKeyInput, 1);
            }
            Settle();
            EXPECT_EQ(action->shortcut(), keys) << "the menu shows no " << row.keys;
            ActivatePage();
            const Fired f = Fire([&] { PressKeys(keys); });
            const std::set<std::string>& changed = f.changed;
            const std::string list = f.List();
            switch (row.effect) {
                case Effect::Window: EXPECT_TRUE(Showed(f, row.what)) << "showed no " << row.what << "; changed: " << list; break;
                case Effect::FileDialog: EXPECT_TRUE(changed.contains("dialogs")) << "changed: " << list; break;
                case Effect::Value: EXPECT_TRUE(changed.contains(row.what)) << "left " << row.what << "; changed: " << list; break;
                case Effect::Changes: EXPECT_FALSE(changed.empty()) << "changed nothing"; break;
                case Effect::Nothing: EXPECT_TRUE(changed.empty()) << "changed: " << list; break;
                default: ADD_FAILURE() << "no check for this effect"; break;
            }
        }
    }
    Baseline();
    if (gJianpuKeyInput == 1) Action("简谱专用输入CD")->trigger();
    Baseline();
}

// The shortcut of an entry the user cannot reach does nothing: undo and redo before there is
// anything to undo or redo, an entry hidden, an entry in a hidden menu.
TEST_P(ControlWalkTest, ShortcutsOfHiddenOrDisabledEntriesDoNothing) {
    struct Case {
        const char* keys;
        const char16_t* hidden;  // the entry or menu hidden first; null: none
    } cases[] = {
        {"Ctrl+Z", nullptr},       // "撤消输入", disabled until an edit
        {"Ctrl+A", nullptr},       // "恢复输入", disabled until an undo
        {"Ctrl+Y", u"CCYF"},       // the entry hidden
        {"Ctrl+I", u"Crsc"},       // the menu above the entry hidden
        {"Ctrl+Shift+F7", u"M4"},  // the top menu hidden
        {"Ctrl+G", u"lock"},       // the menus locked, as playback and the piano keys lock them
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Baseline();
        const bool lock = c.hidden != nullptr && std::u16string_view(c.hidden) == u"lock";
        if (lock) {
            Prepare(Prep::Block);
            LockEditingUi();
        } else if (c.hidden != nullptr) {
            SetMenuVisible(c.hidden, false);
        }
        Settle();
        ActivatePage();
        const Fired f = Fire([&] { PressKeys(QKeySequence(QString::fromUtf8(c.keys), QKeySequence::PortableText)); });
        EXPECT_TRUE(f.changed.empty()) << "changed: " << f.List();
        if (lock) UnlockEditingUi();
        else if (c.hidden != nullptr) SetMenuVisible(c.hidden, true);
    }
    Settle();
}

// The keys of the shortcuts without Ctrl are keys of the numbered-notation keyboard entry: with
// the entry on they trigger no menu entry, they go to the entry as before.
TEST_P(ControlWalkTest, ShortcutKeysWithoutCtrlStayWithTheKeyEntry) {
    Baseline();
    if (gJianpuKeyInput == 0) Action("简谱专用输入CD")->trigger();
    Settle();
    ASSERT_EQ(gJianpuKeyInput, 1);
    // Switched off and on again, the entry puts its cursor on the first row, where notes start.
    Action("简谱专用输入CD")->trigger();
    Action("简谱专用输入CD")->trigger();
    ASSERT_EQ(gJianpuKeyInput, 1);
    int triggered = 0;
    std::string names;
    std::vector<QMetaObject::Connection> counting;
    for (QAction* action : form_->findChildren<QAction*>()) {
        if (InOtherWindow(action)) continue;
        counting.push_back(QObject::connect(action, &QAction::triggered, form_, [&triggered, &names, action] {
            ++triggered;
            names += U8(action->objectName()) + " ";
        }));
    }
    ActivatePage();
    const int32_t column = gCursorColumn, line = gShownLineToLine[gCursorLine];
    ASSERT_NE(Degree(column, line), 1 << 4) << "the cursor's cell holds no 5 before";
    const int32_t ticksBefore = gInputTicks;
    for (const ShortcutRow& row : kShortcutRows) {
        const QKeySequence keys(QString::fromUtf8(row.keys), QKeySequence::PortableText);
        const Qt::KeyboardModifiers rest = keys[0].keyboardModifiers() & ~Qt::ControlModifier;
        QTest::keyClick(Canvas(), keys[0].key(), rest);
        SettleEventLoop();
    }
    EXPECT_EQ(triggered, 0) << names;
    EXPECT_EQ(gJianpuKeyInput, 1);
    // The keys reached the entry: its value keys (A, S, D, G, H) chose another value, and a
    // degree typed now enters its note at the cursor, with that value, and moves the cursor on.
    EXPECT_NE(gInputTicks, ticksBefore) << "the value keys changed nothing";
    QTest::keyClick(Canvas(), Qt::Key_5);
    SettleEventLoop();
    // A note's degree is stored as one bit per degree: 5 is bit 4.
    EXPECT_EQ(Degree(column, line), 1 << 4) << "no 5 entered at the cursor";
    EXPECT_EQ(GetItemAttr(column, line, kSlotMiddle, kAttrDuration), gInputTicks);
    EXPECT_GT(gCursorColumn, column) << "the cursor did not move on";
    for (const QMetaObject::Connection& connection : counting) QObject::disconnect(connection);
    Action("简谱专用输入CD")->trigger();
    Baseline();
}

INSTANTIATE_TEST_SUITE_P(BothScripts, ControlWalkTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Simplified") : std::string("Traditional");
                         });

}  // namespace

}  // namespace notarion
