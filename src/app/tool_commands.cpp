/*
 * Turns a menu entry's name into the action behind it. RunToolCommand first tries the name as a
 * voice count, then walks one chain of comparisons; a name that matches nothing yields false.
 * Windows and score styles are reached through function pointers that hold empty functions until a
 * form replaces them, which keeps this code free of Qt. The two direction tags are globals that
 * the conversion window takes when it opens, so they must be written before it is called, and they
 * keep their values afterwards.
 */
#include "app/tool_commands.h"

#include <array>

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "files/abc_reader.h"
#include "files/score_file.h"
#include "layout/line_dialog.h"
#include "layout/line_width.h"
#include "layout/voice_count.h"
#include "model/barline_commands.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/undo.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/settings.h"
#include "model/lyrics.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "playback/playback_engine.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

namespace {

// Empty targets keep the pointers below non-null, so RunToolCommand can call them without a check.
void Nothing() {}
void NoStyle(int32_t) {}

struct VoiceCountEntry {
    std::u16string_view name;
    int32_t count;
};
// No count may be 0 here: VoiceCountOfEntry returns 0 for a name it can't find, and RunToolCommand
// takes that as no match.
constexpr std::array<VoiceCountEntry, 15> kVoiceCountEntries = {{
    {u"ytor", 2}, {u"zhd3g", 3}, {u"ytos", 4}, {u"zhd5g", 5}, {u"zhd6g", 6}, {u"zhd7g", 7},
    {u"ytob", 8}, {u"zhd9g", 9}, {u"zhd10g", 10}, {u"zhd11g", 11}, {u"zhd12g", 12},
    {u"zhd13g", 13}, {u"zhd14g", 14}, {u"zhd15g", 15}, {u"yto16", 16},
}};

// Decimal digits and the minus sign are ASCII, so widening char by char gives correct UTF-16.
std::u16string Number(int32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

void ShowDebugStep() {
    // The step is written with a blank for its sign: "系统信息:调试音符数 = 15".
    CurrentScoreWindow().SetStatusText(1, std::u16string(u"系统信息:调试音符数 =") +
                                              (gDebugNoteStep >= 0 ? u" " : u"") + Number(gDebugNoteStep));
}

}  // namespace

std::u16string gJpzhxpTag;
std::u16string gXpzhjpTag;

void (*ShowConversionWindow)() = &Nothing;
void (*ShowVoiceCountWindow)() = &Nothing;
void (*ShowSplitWindow)() = &Nothing;
void (*ShowPageTextWindow)() = &Nothing;
void (*ApplyScoreStyle)(int32_t) = &NoStyle;
void (*ShowVoiceSettingsWindow)() = &Nothing;
void (*ShowElectronicKeyboard)() = &Nothing;
void (*ShowMidiInDevicePicker)() = &Nothing;

void ResetToolCommandState() {
    gJpzhxpTag.clear();
    gXpzhjpTag.clear();
}

std::u16string DebugStepCaption(bool add) {
    return Number(gDebugNoteStep) + (add ? gLabelAddFiveNotes : gLabelRemoveFiveNotes);
}

int32_t VoiceCountOfEntry(std::u16string_view name) {
    for (const auto& entry : kVoiceCountEntries)
        if (entry.name == name) return entry.count;
    return 0;
}

void guitar_Click() {
    const std::optional<std::u16string> path =
        AskOpenPath(u"调入guitar", u"music Files (*.jcx)|*.jcx|ABC (*.abc)|*.abc", u"*.jcx");
    if (!path) return;
    const int32_t line = gShownLineToLine[gCursorLine];  // the score line of the cursor row
    EntryCursor cursor{gCursorColumn > gFirstNoteColumn ? gCursorColumn : gFirstNoteColumn + 1,
                       line >= 0 ? line : 0};
    // The input cursor follows the import's own cursor only on success, and its row stays put when
    // the line reached maps to no shown row.
    if (ImportAbcFile(*path, cursor)) {
        gCursorColumn = cursor.column;
        if (gLineToShownLine[cursor.line] >= 0) gCursorLine = gLineToShownLine[cursor.line];
    }
}

bool RunToolCommand(std::u16string_view name) {
    if (const int32_t count = VoiceCountOfEntry(name)) {
        ConvertVoiceCount(gVoiceCount, count, gVoiceCount);
        return true;
    }
    if (name == u"jpzhxp" || name == u"xpzhjp") {
        // Both tags are assigned on each run so that one left from the other direction is cleared:
        // xpzhjp empties the first and puts "WJ" in the second.
        gJpzhxpTag = name == u"jpzhxp" ? u"JW" : u"";
        gXpzhjpTag = name == u"xpzhjp" ? u"WJ" : u"";
        ShowConversionWindow();
    } else if (name == u"zhdrysb") {
        ShowVoiceCountWindow();
    } else if (name == u"FJXWJ") {
        ShowSplitWindow();
    } else if (name == u"guitar") {
        guitar_Click();
    } else if (name == u"kusjcu") {
        DeleteSelectedBlock();
    } else if (name == u"undofh") {
        // The score is laid out again only when a step was really taken back.
        if (UndoStep()) LayOutAfterWholeScoreRestore();
    } else if (name == u"redofh") {
        if (RedoStep()) LayOutAfterWholeScoreRestore();
    } else if (name == u"jxjx") {
        AddBarlinesToEmptyRows();
        RedrawCurrentPage(0);
    } else if (name == u"zdbqxz") {
        FillMeasuresWithRests();
    } else if (name == u"JWGYF") {
        // The limit is tested before adding, so 95 becomes 100 and 100 stays; the status text is
        // written either way.
        if (gDebugNoteStep < 100) gDebugNoteStep += 5;
        ShowDebugStep();
    } else if (name == u"JIANWGYF") {
        // Going down, 10 becomes 5 and 5 stays, so a multiple of five never reaches 0.
        if (gDebugNoteStep > 5) gDebugNoteStep -= 5;
        ShowDebugStep();
    } else if (name == u"zdjgd") {
        ShowMessage(gMsgUseAutoOrchestration);
    } else if (name == u"szysbj") {
        ShowMessage(gMsgVoiceTextHint);
    } else if (name == u"SuRuYewenben") {
        ShowPageTextWindow();
    } else if (name == u"fg1" || name == u"fg2" || name == u"ffgesj") {
        // A style sets the zoom and the note height a save writes: a style other than the one
        // in force changes the score.
        const ScoreSaveStamp before = StampOfScore();
        ApplyScoreStyle(name == u"fg1" ? 1 : name == u"fg2" ? 2 : 3);
        MarkScoreIfChangedSince(before);
        RedrawCurrentPage(0);
    } else if (name == u"xsbsz" || name == u"sezisfbulidu") {
        // The settings window follows only when the dialog reports success.
        if (SetVoiceCountFromDialog(gVoiceCount)) ShowVoiceSettingsWindow();
    } else if (name == u"xingshang") {
        ShowElectronicKeyboard();
    } else if (name == u"xzmdsrsb" || name == u"xzMIDIsc") {  // inputs and outputs: one chooser
        ShowMidiInDevicePicker();
    } else {
        return false;
    }
    // A known name gives true even if its command had no effect, for example after a cancelled
    // file choice.
    return true;
}

}  // namespace notarion
