#pragma once
// The option entries of the main window's menus: every entry that switches a global option,
// the groups of which one entry is checked, and the entries that open an option dialog or
// put the options back to their defaults. Each click sets its value, then its check mark from
// the value, then redraws when the option shows on the page.
#include <cstdint>
#include <span>
#include <string_view>

#include "arcs/arc_options.h"  // gArcKindAutoOff
#include "layout/view_state.h"  // gHintsOff
#include "model/measure_check.h"  // gMeasureCheckOff, switched by "自动判断小节时值"
#include "playback/performance_dialogs.h"  // gArticulationKind

namespace notarion {

// Options that only these entries and the subsystems reading them know.
extern int32_t gStepInputMode;     // MIDI keyboard entry: 0 default, 1 step by step
extern int32_t gTrackSounding;     // "跟踪发音": read by nothing but its own entry

// Puts the options above and the measure check back to their starting values (a new session).
void ResetOptionFlags();

// How a toggle computes its new value from the old one.
enum class ToggleRule {
    Flip,          // v := |v - 1|
    TrueFlag,      // -1 becomes 0, anything else -1
    ZeroOrOne,     // 1 when it was 0, else 0
    ArcStyle,      // v := |v - 2|
};

// One toggle entry. `checkedWhen` is the value that shows the check mark; an entry without a
// check mark has `marked` false.
struct OptionToggle {
    std::u16string_view entry;
    ToggleRule rule;
    bool marked;
    int32_t checkedWhen;
    bool redraw;
};
std::span<const OptionToggle> OptionToggles();
// The value a toggle entry switches (read and written as a 32-bit number).
int32_t OptionValue(std::u16string_view entry);
void SetOptionValue(std::u16string_view entry, int32_t value);

// One entry of a group: the value it sets. Groups without check marks have `marked` false.
struct OptionGroupEntry {
    std::u16string_view group;
    std::u16string_view entry;
    int32_t value;
    bool marked;
    bool redraw;
};
std::span<const OptionGroupEntry> OptionGroupEntries();
// The value of a group ("shurufa", "midisrfs", "YZZH", "ZDLX", "Crsc", "jpdx", "XJJG", "gdym").
int32_t OptionGroupValue(std::u16string_view group);

// Runs the click of an option entry (toggle, group member, `crsc1_<i>`, `yihh`, the dialog
// entries, "恢复预定", "自动颠倒"). False when the name is not an option entry.
bool ClickOptionEntry(std::u16string_view entry);
// Clears the check marks of the insert/delete-count group.
void Chancecrsc();

// Ports of the dialogs the entries open.
// The articulation form, installed by the Qt main window; by default the kind is only set.
extern void (*ShowArticulationFormModal)();
// The measure-number style form, installed by the Qt main window (InstallLayoutWindows).
extern void (*ShowMeasureNumberStyleModal)();

}  // namespace notarion
