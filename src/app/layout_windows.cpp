/*
 * Carries out the layout centre's template, apply and refresh buttons. Template files go through a
 * file dialog, the load or save, and then the recent-file list; apply and refresh pass the
 * window's edits to the layout before the page follows. Each step runs only if the one before it
 * succeeded.
 */
#include "app/layout_windows.h"

#include <optional>
#include <string>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/main_window_view.h"
#include "app/recent_files.h"
#include "files/layout_templates.h"
#include "layout/layout_centre.h"
#include "model/score_window.h"
#include "platform/file_dialog.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

void NoPreview() {}

constexpr int32_t kSaveTemplate = 4;
constexpr int32_t kLoadTemplate = 6;

// The list keeps a path once: a file that already heads it is not added again.
void RememberTemplateFile(const std::u16string& path) {
    if (path != KSLQM[0]) AddRecentFile(path);
}

void SaveTemplateFromDialog() {
    FileDialogRequest request;
    request.title = gTitleSaveNewFile;
    request.filter = gFilterTemplateFiles;
    request.filterIndex = 1;
    request.fileName = ProposedTemplateName();
    const std::optional<std::u16string> path = CurrentFileDialogs().ShowSave(request);
    if (!path || path->empty()) return;
    if (SaveLayoutTemplate(*path)) RememberTemplateFile(*path);
}

bool LoadTemplateFromDialog() {
    const std::optional<std::u16string> path =
        AskOpenPath(u"调入模板", u"模板文件(*.mmb,*.mjp;*.mus;*.mjw)|*.mmb;*.mjp;*.mus;*.mjw|AllFiles(*.*)|*.*",
                    u"*.mmb;*.mus;*.mjp;*.mjw");
    if (!path) return false;
    // The loader receives the save question as a callback, and its refusal or failure leaves the
    // recent list untouched.
    if (!LoadLayoutTemplate(*path, [] { return SaveQuestionLetsGoOn(); })) return false;
    RememberTemplateFile(*path);
    return true;
}

}  // namespace

void (*RenderPrintPreviewHidden)() = &NoPreview;

bool LayoutCentreTemplate(int32_t index) {
    if (index == kSaveTemplate) {
        // Saving reads nothing into the score, so the result is false even when the file was
        // written.
        SaveTemplateFromDialog();
        return false;
    }
    if (index == kLoadTemplate) return LoadTemplateFromDialog();
    return LoadTemplateByIndex(index);
}

void LayoutCentreApply() {
    if (!ApplyLayoutCentre()) return;
    ApplyVerticalScroll();
}

void LayoutCentreRefresh() {
    if (SeZiWindow.LayoutChanged == 1) {
        if (!SeZiWindow.ApplyLayoutDialog()) return;  // the bad box has been reported
        ApplyVerticalScroll();
        // Cleared only after a successful apply, so refused edits stay pending and the next
        // refresh tries them again.
        SeZiWindow.LayoutChanged = 0;
    }
    UpdateCanvasOverlays();
    RedrawCurrentPage(0);
    RenderPrintPreviewHidden();
}

}  // namespace notarion
