#pragma once
// User options of the program: what "deza.ini" keeps from one run to the next and what the menu
// "恢复预定" puts back to its defaults.
#include <cstdint>

// Options kept with the values they govern: gBarsPerRowMode (model/barline_commands.h),
// gInsertDeleteCount and gLyricAutoAlign (model/edit_state.h), gBarNumberStyle
// (model/score_texts.h), gKeepPitchOnKeyChange (layout/key_change.h), gHideMarkHints
// (layout/view_state.h), gClefAddManual (input/tool_state.h), gHideGuideLines (render/staff_frame.h), gLineColourScheme
// (render/jianpu_group_lines.h), gLineStyleHorizontal (render/draw_options.h).
#include "arcs/arc_options.h"  // gArcPassesMany
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/barline_commands.h"
#include "model/edit_state.h"
#include "model/input_modes.h"  // gJianpuKeyInput
#include "model/score_texts.h"
#include "render/draw_options.h"
#include "render/jianpu_group_lines.h"
#include "render/staff_frame.h"

namespace notarion {

extern int32_t gScrollByVoices;       // page scrolling: 0 by page rows, 1 by voice count
extern int32_t gChordStacking;        // 0 replace, 1 stack
extern int32_t gConfigField21;
extern int32_t gSaveStateOff;         // options of the run not saved at exit
extern int32_t gPageBannerOn;
extern int32_t gAutoInvert;
extern int32_t gDesktopColour;
extern int32_t gSeZiClassValue;       // the colour kept by the layout centre's helper object
extern int32_t gAutosaveOff;          // 0 autosave on
extern int32_t gRunningMarker;        // running marker as last read from deza.ini
extern int32_t gStartNotation;        // notation of new scores: 1 numbered, 5 staff

// Every user option kept in "deza.ini" (and a few more) to its default.
void RestoreDefaultOptions();

}  // namespace notarion
