/*
 * Chooses the view that the arc entry talks to: the one set explicitly, else the default, else a
 * silent one, so there is always a reference to return. Registered views are not owned and must
 * outlive their registration.
 */
#include "arcs/arc_entry_view.h"

namespace notarion {

namespace {

class SilentArcEntryView : public ArcEntryView {
public:
    void SetPromptLabel(std::u16string_view) override {}
    void ShowBezierDialog(BezierDialogModel& dialog) override { dialog.Close(); }
};

SilentArcEntryView gSilentView;
ArcEntryView* gDefaultView = nullptr;
ArcEntryView* gView = nullptr;

}  // namespace

ArcEntryView& CurrentArcEntryView() {
    if (gView != nullptr) return *gView;
    if (gDefaultView != nullptr) return *gDefaultView;
    return gSilentView;
}

void SetArcEntryView(ArcEntryView* view) { gView = view; }
void SetDefaultArcEntryView(ArcEntryView* view) { gDefaultView = view; }

void RecordingArcEntryView::ShowBezierDialog(BezierDialogModel& dialog) {
    // Copied before the script runs, since the script may move the points.
    dialogs.push_back(dialog.geometry());
    if (script != nullptr) script(dialog);
    dialog.Close();
}

}  // namespace notarion
