/*
 * Carries out option menu entries by name. ClickOptionEntry looks first in a table of switches,
 * then in a table of exclusive choices, and last among entries handled one by one. The tables say
 * how a value changes, when its menu mark is set and whether the page is redrawn, while two lookup
 * functions map names to the global variables that hold the values. OptionValue, SetOptionValue
 * and OptionGroupValue reach the same variables without the side effects of a click, apart from
 * the lyric alignment's own.
 */
#include "app/option_commands.h"

#include <string>

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/main_window_view.h"
#include "app/options.h"
#include "input/key_entry.h"
#include "render/page_redraw_entry.h"
#include "layout/key_change.h"
#include "render/key_time_marks.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_texts.h"
#include "model/voice_playback.h"

namespace notarion {

int32_t gStepInputMode = 0;
int32_t gTrackSounding = 0;

// Clears only these four flags; the other options and the menu marks stay as they are.
void ResetOptionFlags() {
    gMeasureCheckOff = 0;
    gArcKindAutoOff = 0;
    gStepInputMode = 0;
    gTrackSounding = 0;
}

namespace {

void NoForm() {}

void FullRedraw() {
    RedrawPageAt(0);
}

// Sets the lyric alignment switch. While it is on the cells hold the lyrics and every rebuild
// of the texts reads them from there: switched on, it first spreads every line's text into its
// cells, as a score opened with it on has them.
void SetLyricAutoAlign(int16_t value) {
    // Read before the assignment, since only a change from off may spread the texts: repeating
    // "on" would otherwise overwrite cells that already hold the lyrics.
    const bool wasOn = gLyricAutoAlign != 0;
    gLyricAutoAlign = value;
    if (!wasOn) DistributeAllLyrics();
}

// Every row except gcyypzddq needs an entry in ToggleTarget, because RunToggle dereferences its
// result without a check. checkedWhen is the value at which the menu mark shows, so for an "off"
// switch such as clgc it is 0.
constexpr OptionToggle kToggles[] = {
    {u"CCYF", ToggleRule::Flip, true, 1, true},
    {u"LXTS", ToggleRule::Flip, true, 1, true},
    {u"gcyypzddq", ToggleRule::TrueFlag, true, -1, false},
    {u"aqbh", ToggleRule::Flip, true, 0, false},
    {u"zdpdxjsz", ToggleRule::Flip, true, 0, false},
    {u"zdjclxlx", ToggleRule::Flip, true, 0, false},
    {u"xsztxjbh", ToggleRule::Flip, true, 0, true},
    {u"Xsys", ToggleRule::Flip, true, 1, true},
    {u"clgc", ToggleRule::Flip, true, 0, true},
    {u"qztb", ToggleRule::Flip, true, 0, false},
    {u"GZFY", ToggleRule::Flip, true, 0, false},
    {u"ymqh", ToggleRule::Flip, true, 0, false},
    {u"bbsm", ToggleRule::ZeroOrOne, true, 0, false},
    {u"xiansixinxi", ToggleRule::Flip, true, 0, false},
    {u"guanbitisi", ToggleRule::Flip, true, 1, false},
    {u"简谱专用输入CD", ToggleRule::Flip, false, 0, false},
    {u"jccw", ToggleRule::Flip, false, 0, true},
    {u"JPHXFG", ToggleRule::ArcStyle, false, 0, true},
};

// The stored value comes from the row and not from its position: XJJG uses -1, 0, 1, 3 and 2. Each
// group named here must be known to GroupTarget, whose result is dereferenced unchecked.
constexpr OptionGroupEntry kGroupEntries[] = {
    {u"shurufa", u"cgsr", 0, false, false},
    {u"shurufa", u"qjpsr", 1, false, false},
    {u"midisrfs", u"qssr", 0, true, false},
    {u"midisrfs", u"dbsr", 1, true, false},
    {u"YZZH", u"ZRLX", 0, true, true},
    {u"YZZH", u"SPLX", 1, true, true},
    {u"ZDLX", u"CLYC", 0, true, false},
    {u"ZDLX", u"CLDC", 1, true, false},
    {u"jpdx", u"soudiao", 0, false, false},
    {u"jpdx", u"gudindiao", 1, false, false},
    {u"XJJG", u"bzdtj", -1, true, false},
    {u"XJJG", u"ssyf", 0, true, false},
    {u"XJJG", u"sbyf", 1, true, false},
    {u"XJJG", u"yhwxja", 3, true, false},
    {u"XJJG", u"yhwxj", 2, true, false},
    {u"gdym", u"ashyygd", 0, true, false},
    {u"gdym", u"gjsbsjd", 1, true, false},
};

// The 32-bit options of the toggle entries (the lyric alignment is 16-bit and handled apart).
int32_t* ToggleTarget(std::u16string_view entry) {
    if (entry == u"CCYF") return &gHideGuideLines;
    if (entry == u"LXTS") return &gHideMarkHints;
    if (entry == u"aqbh") return &gAutosaveOff;
    if (entry == u"zdpdxjsz") return &gMeasureCheckOff;
    if (entry == u"zdjclxlx") return &gArcKindAutoOff;
    if (entry == u"xsztxjbh") return &gShowMeterChanges;
    if (entry == u"Xsys") return &gShowTimbre;
    if (entry == u"clgc") return &gLyricsOff;
    if (entry == u"qztb") return &gForceSync;
    if (entry == u"GZFY") return &gTrackSounding;
    if (entry == u"ymqh") return &gPageSwitchMode;
    if (entry == u"bbsm") return &gSaveStateOff;
    if (entry == u"xiansixinxi") return &gInfoWindowOff;
    if (entry == u"guanbitisi") return &gHintsOff;
    if (entry == u"简谱专用输入CD") return &gJianpuKeyInput;
    if (entry == u"jccw") return &gErrorCheckOn;
    if (entry == u"JPHXFG") return &gArcStyle;
    return nullptr;
}

// Crsc has no rows in the group table; its entries are handled in ClickOptionEntry, and this line
// lets OptionGroupValue read the count.
int32_t* GroupTarget(std::u16string_view group) {
    if (group == u"shurufa") return &gClickOnlyInput;
    if (group == u"midisrfs") return &gStepInputMode;
    if (group == u"YZZH") return &gLineStyleHorizontal;
    if (group == u"ZDLX") return &gArcPassesMany;
    if (group == u"Crsc") return &gInsertDeleteCount;
    if (group == u"jpdx") return &gKeepPitchOnKeyChange;
    if (group == u"XJJG") return &gBarsPerRowMode;
    if (group == u"gdym") return &gScrollByVoices;
    return nullptr;
}

int32_t Absolute(int32_t v) { return v < 0 ? -v : v; }

void RunToggle(const OptionToggle& row) {
    int32_t value = 0;
    if (row.rule == ToggleRule::TrueFlag) {
        // This switch uses -1 for on, so any other value turns to -1 and -1 turns to 0.
        SetLyricAutoAlign(static_cast<int16_t>(gLyricAutoAlign == -1 ? 0 : -1));
        value = gLyricAutoAlign;
    } else {
        int32_t& target = *ToggleTarget(row.entry);
        // Flip swaps 0 and 1 (|0-1| = 1, |1-1| = 0), and ArcStyle swaps 0 and 2 in the same way.
        // ZeroOrOne turns any non-zero value to 0, where Flip would make 2 out of -1.
        switch (row.rule) {
            case ToggleRule::Flip: target = Absolute(target - 1); break;
            case ToggleRule::ZeroOrOne: target = target == 0 ? 1 : 0; break;
            case ToggleRule::ArcStyle: target = Absolute(target - 2); break;
            case ToggleRule::TrueFlag: break;
        }
        value = target;
    }
    // For clgc a click at 0 gives 1, which differs from its checkedWhen of 0, so the mark goes
    // away.
    if (row.marked) SetMenuChecked(row.entry, value == row.checkedWhen);
    // The arc style and the forced sync are kept in the score file: switching them is a change
    // to save.
    if (row.entry == u"JPHXFG" || row.entry == u"qztb") MarkScoreModified();
    // Form1 keeps its own copies of these two states, which have to follow the option here.
    if (row.entry == u"qztb") Form1.qztbChecked = value == row.checkedWhen;
    if (row.entry == u"xiansixinxi") Form1.Picture2Visible = value == 0;
    if (row.entry == u"简谱专用输入CD") ResetEntryModes();
    if (row.entry == u"jccw") CompilePerformanceOrder(0);
    // Comes last so that the page is drawn with the new value and after the follow-up work above.
    if (row.redraw) FullRedraw();
}

void RunGroupEntry(const OptionGroupEntry& row) {
    *GroupTarget(row.group) = row.value;
    // Clears the marks of the whole group before setting one, so a single choice stays marked even
    // when the current one is clicked again.
    if (row.marked) {
        for (const OptionGroupEntry& other : kGroupEntries)
            if (other.group == row.group) SetMenuChecked(other.entry, false);
        SetMenuChecked(row.entry, true);
    }
    if (row.redraw) FullRedraw();
}

void ShowArticulation(int32_t kind) {
    // The form hook takes no argument, so the kind must be stored before the form opens.
    gArticulationKind = kind;
    ShowArticulationFormModal();
}

}  // namespace

// Both hooks start with an empty function, so their entries can be clicked before a real form is
// installed.
void (*ShowArticulationFormModal)() = &NoForm;
void (*ShowMeasureNumberStyleModal)() = &NoForm;

std::span<const OptionToggle> OptionToggles() { return kToggles; }
std::span<const OptionGroupEntry> OptionGroupEntries() { return kGroupEntries; }

// An unknown name gives 0, the same as an option whose value is 0.
int32_t OptionValue(std::u16string_view entry) {
    if (entry == u"gcyypzddq") return gLyricAutoAlign;
    const int32_t* target = ToggleTarget(entry);
    return target ? *target : 0;
}

// Changes the value only: no menu mark, redraw or modified flag follows as it does after a click.
// Unknown names are ignored.
void SetOptionValue(std::u16string_view entry, int32_t value) {
    if (entry == u"gcyypzddq") {
        SetLyricAutoAlign(static_cast<int16_t>(value));
    } else if (int32_t* target = ToggleTarget(entry)) {
        *target = value;
    }
}

int32_t OptionGroupValue(std::u16string_view group) {
    const int32_t* target = GroupTarget(group);
    return target ? *target : 0;
}

// Clears the marks of crsc1_0 to crsc1_9 and of yihh, which together act as one exclusive choice;
// callers set the new mark afterwards.
void Chancecrsc() {
    for (int i = 0; i < 10; ++i)
        SetMenuChecked(u"crsc1_" + std::u16string(1, static_cast<char16_t>(u'0' + i)), false);
    SetMenuChecked(u"yihh", false);
}

// Returns true when the name was recognised, false when the caller has to look elsewhere.
bool ClickOptionEntry(std::u16string_view entry) {
    for (const OptionToggle& row : kToggles) {
        if (row.entry == entry) {
            RunToggle(row);
            return true;
        }
    }
    for (const OptionGroupEntry& row : kGroupEntries) {
        if (row.entry == entry) {
            RunGroupEntry(row);
            return true;
        }
    }
    // The digit is one less than the count: crsc1_0 gives 1 and crsc1_9 gives 10. The length test
    // comes first so that entry[6] exists.
    if (entry.size() == 7 && entry.substr(0, 6) == u"crsc1_" && entry[6] >= u'0' && entry[6] <= u'9') {
        gInsertDeleteCount = entry[6] - u'0' + 1;
        Chancecrsc();
        SetMenuChecked(entry, true);
        return true;
    }
    if (entry == u"yihh") {
        // Takes the column span at the moment of the click, for example 9 - 4 = 5; later changes
        // of the columns do not alter it.
        gInsertDeleteCount = gEndColumn - gFirstColumn;
        Chancecrsc();
        SetMenuChecked(entry, true);
        return true;
    }
    if (entry == u"zytj") ShowArticulation(1);
    else if (entry == u"YCTZ") ShowArticulation(2);
    else if (entry == u"DZJH") ShowArticulation(3);
    else if (entry == u"PTYFSJ") ShowArticulation(4);
    else if (entry == u"xjxh") ShowMeasureNumberStyleModal();
    else if (entry == u"HFZD") {
        // The defaults are put back before Initform and the redraw, so both work with the restored
        // values.
        RestoreDefaultOptions();
        Initform();
        FullRedraw();
    } else if (entry != u"ZDDD") {
        return false;
    }
    return true;
}

}  // namespace notarion
