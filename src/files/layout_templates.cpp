#include "files/layout_templates.h"
#include "files/score_open.h"

#include <filesystem>

#include "base/text.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "layout/layout_centre.h"
#include "model/cell_predicates.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

// Keeps the score path and the modified mark as they were on every way out.
struct KeepScoreState {
    std::u16string path = gScoreFilePath;
    int32_t modified = gScoreModified;
    ~KeepScoreState() {
        gScoreFilePath = path;
        gScoreModified = modified;
    }
};

void RefillAndApply() {
    SeZiWindow.Form_Load();
    ApplyLayoutCentre();
    RedrawCurrentPage(0);
}

}  // namespace

std::u16string BuiltInTemplatePath(int32_t index) {
    const char* name = nullptr;
    switch (index) {
        case 5: name = "biaozhunMb.mmb"; break;
        case 2: name = "pinhuaMb.mmb"; break;
        case 3: name = "jinchouMb.mmb"; break;
        case 0: name = "laonianMb.mmb"; break;
        default: return {};
    }
    return (ResourceDir() / "templates" / name).u16string();
}

bool LoadTemplateByIndex(int32_t index) {
    KeepScoreState keep;
    const std::u16string path = index == 7 ? gScoreFilePath : BuiltInTemplatePath(index);
    if (path.empty() || !ReadScoreFile(path, -1)) return false;
    RefillAndApply();
    return true;
}

std::u16string ProposedTemplateName() {
    if (!gScoreFilePath.empty()) return ReplaceExtension(gScoreFilePath, u".mmb");
    if (!gScoreTitle.empty()) return gScoreTitle;
    return u"曲名没有设置.mmb";
}

bool SaveLayoutTemplate(const std::u16string& path) {
    KeepScoreState keep;
    if (std::filesystem::exists(PathOfText(path))) {
        const int answer = CurrentMessageBoxes().Show(gMsgFileExistsOverwrite, gTitleStoreFile,
                                                      MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
        if (answer != kAnswerYes) return false;
    }
    const bool ok = WriteScoreFile(path, 0, ScoreLastLine(), true);
    RedrawCurrentPage(0);
    return ok;
}

bool LoadLayoutTemplate(const std::u16string& path, const std::function<bool()>& askSaveFirst) {
    KeepScoreState keep;
    bool ok = false;
    bool openedWhole = false;
    if (IsStaffVoiceRow(0)) {
        if (IsOldStaffFile(path) == 1) {
            ShowMessage(gMsgFormatNoLongerSupported2);
        } else if (!askSaveFirst || askSaveFirst()) {
            ok = OpenScoreKeepingOpenOne(path);
            // The score now comes from this file, as an open gives it: named and unchanged, or
            // unnamed and changed when the file was cut short (a save must not overwrite it).
            if (ok) {
                const bool cut = LastScoreReadCutShort();
                keep.path = cut ? std::u16string() : gScoreFilePath;
                keep.modified = cut ? 1 : 0;
                openedWhole = !cut;
            }
        }
    } else {
        ok = ReadScoreFile(path, -1);
    }
    if (ok) RefillAndApply();
    // A whole score file opened in place of the score is what its file holds, as an open gives it.
    if (openedWhole) RememberScoreAsSavedWhenIdle();
    return ok;
}

bool ApplyLayoutCentre() {
    if (!SeZiWindow.ApplyLayoutDialog()) return false;
    SetMeasureWidthsFromRow();
    SeZiWindow.LayoutChanged = 0;
    return true;
}

}  // namespace notarion
