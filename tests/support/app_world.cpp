#include "support/app_world.h"

#include <cstdint>

#include "app/main_window.h"
#include "app/main_window_input.h"
#include "app/midi_input_wiring.h"
#include "app/new_score_wizard.h"
#include "app/option_commands.h"
#include "app/page_commands.h"
#include "app/page_text_window.h"
#include "app/tips.h"
#include "app/tool_commands.h"
#include "support/test_world.h"

namespace notarion::testworld {

namespace {

// Width of the main window in the design, which the interface texts and the layout read.
constexpr int32_t kDesignWindowWidth = 15000;

}  // namespace

void ResetAppWorld() {
    InstallMainWindowPorts();
    ResetMainWindowState();
    ResetPageControls();
    Form1.Width = kDesignWindowWidth;
    HideRowMarkerLines();
    ResetToolCommandState();
    ResetOptionFlags();
    ResetNewScoreWizardHooks();
    ResetPageTextWindowHooks();
    ResetWorld();
    InstallMidiKeyboardEntry();  // the world reset put real-time entry's default hooks back
    ResetMainWindowInput();
    ResetTips();
}

}  // namespace notarion::testworld
