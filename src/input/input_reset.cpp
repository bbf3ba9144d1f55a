/*
 * Resets note input by calling each module's own reset. The default window goes last, so anything
 * the earlier resets recorded in it is wiped too; an installed window stays installed.
 */
#include "input/input_reset.h"

#include "input/button_dispatch.h"
#include "input/drag.h"
#include "input/input_cursor.h"
#include "input/input_window.h"
#include "input/key_entry.h"
#include "input/page_mouse.h"
#include "input/pointer_tracking.h"
#include "input/popup_menu.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"

namespace notarion {

void ResetNoteInput() {
    ResetToolState();
    ResetArcClickState();
    ResetToolbarState();
    ResetButtonDispatch();
    ResetPageMouse();
    ResetDrag();
    ResetPointerTracking();
    ResetPopupMenu();
    ResetInputCursor();
    ResetKeyEntry();
    ResetDefaultInputWindow();
}

}  // namespace notarion
