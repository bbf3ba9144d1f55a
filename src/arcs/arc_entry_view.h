#pragma once
// What the arc entry needs of the windows above it: the prompt label over the page (界面光标)
// and the modal arc adjustment dialog. The application installs its window; tests install the
// recording double.
#include <string>
#include <string_view>
#include <vector>

#include "arcs/bezier_dialog.h"

namespace notarion {

class ArcEntryView {
public:
    virtual ~ArcEntryView() = default;
    // The prompt label's caption ("v 请输入圆滑尾" between the clicks, "v" afterwards).
    virtual void SetPromptLabel(std::u16string_view caption) = 0;
    // Shows 贝赛尔 modally over the page; returns when it has been closed.
    virtual void ShowBezierDialog(BezierDialogModel& dialog) = 0;
};

ArcEntryView& CurrentArcEntryView();
void SetArcEntryView(ArcEntryView* view);  // nullptr restores the default
// The default view: no label, and the dialog closes at once with the shape it starts with.
void SetDefaultArcEntryView(ArcEntryView* view);

// Test double: records the prompts and the dialog's showings, and runs a script on the dialog
// (drag a point, choose a menu command) before closing it.
class RecordingArcEntryView : public ArcEntryView {
public:
    void SetPromptLabel(std::u16string_view caption) override { prompts.emplace_back(caption); }
    void ShowBezierDialog(BezierDialogModel& dialog) override;
    std::vector<std::u16string> prompts;
    std::vector<BezierDialogGeometry> dialogs;  // the geometry each showing started with
    void (*script)(BezierDialogModel&) = nullptr;
};

class ScopedArcEntryView {
public:
    ScopedArcEntryView() { SetArcEntryView(&view); }
    ~ScopedArcEntryView() { SetArcEntryView(nullptr); }
    RecordingArcEntryView view;
};

}  // namespace notarion
