#include "app/layout_windows_qt.h"

#include "app/form1_qt.h"
#include "app/layout_windows.h"
#include "app/option_commands.h"
#include "app/page_commands.h"
#include "files/score_file.h"
#include "layout/layout_centre.h"
#include "keyboard/style_window_qt.h"
#include "layout/layout_centre_qt.h"
#include "layout/line_dialog_qt.h"
#include "render/measure_number_dialog_qt.h"

namespace notarion {

namespace {

void NoWindow() {}

// The layout centre: prepared (loaded the first time) and shown modally. Its state lives in
// the window model, so a new Qt form each time shows the same window.
void ShowLayoutCentre() {
    SeZiWindowDialog dialog(MainForm());
    dialog.onTemplate = [&dialog](int index) {
        LayoutCentreTemplate(index);
        // A template read as the whole score hides the window; the command ends behind it.
        if (!SeZiWindow.visible) dialog.reject();
    };
    dialog.onPrint = [] { PrecisePrintCommand(); };
    dialog.onApply = [] { LayoutCentreApply(); };
    dialog.onRefresh = [] { LayoutCentreRefresh(); };
    dialog.Prepare();
    // The window edits the score's layout in place: what it changed is a change to save. A
    // template only saved changes nothing of the score.
    const ScoreSaveStamp shown = StampOfScore();
    dialog.exec();
    MarkScoreIfChangedSince(shown);
}

// The measure-number style form, loaded at each opening; its clicks change the settings at
// once and the page shows them at its next redraw.
void ShowMeasureNumberStyle() {
    小节号风格 dialog(MainForm());
    dialog.exec();
}

}  // namespace

void InstallLayoutWindows() {
    ShowLayoutCentreModal = &ShowLayoutCentre;
    ShowMeasureNumberStyleModal = &ShowMeasureNumberStyle;
    ShowPercussionStyleWindow = &ShowPercussionStyleWindowModal;
}

void UninstallLayoutWindows() {
    ShowLayoutCentreModal = &NoWindow;
    ShowMeasureNumberStyleModal = &NoWindow;
    ShowPercussionStyleWindow = nullptr;
}

}  // namespace notarion
