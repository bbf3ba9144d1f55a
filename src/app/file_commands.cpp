#include "app/file_commands.h"

#include <filesystem>

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/recent_files.h"
#include "render/page_redraw_entry.h"
#include "render/status_bar.h"
#include "base/numeric.h"
#include "files/new_score.h"
#include "files/score_file.h"
#include "files/score_open.h"
#include "layout/page_coords.h"
#include "layout/whole_systems.h"
#include "model/cell_predicates.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/file_dialog.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "texts/global_texts.h"

namespace notarion {

bool gScoreImportedUnnamed = false;

namespace {

constexpr char16_t kScoreFilesFilter[] =
    u"Notarion文件(*.mjp;*.mus;*.mjw)|*.mjp;*.mus;*.mjw|AllFiles(*.*)|*.*|";
constexpr char16_t kScoreFilesPattern[] = u"*.mus;*.mjp;*.mjw";
constexpr char16_t kMidiFilter[] = u"music Files (*.mid)|*.mid";
constexpr char16_t kMixedFilter[] = u"混排谱 (*.mjw)|*.mjw";
constexpr char16_t kUntitledName[] = u"曲名没有设置";

void NoWizard() {}
void NoAboutBox() {}
bool NoWindowToClose() { return true; }
bool NoMidiReader(const std::u16string&) { return false; }

void FullRedraw() {
    RedrawPageAt(0);
}

// The window title names the score's current file, as opening a file does.
void ShowScoreFileInTitle() {
    CurrentScoreWindow().SetCaption(gAppTitleText + u"-" + FileTitleFromPath(gScoreFilePath));
}

}  // namespace

bool SaveQuestionLetsGoOn() {
    const int32_t answer = AskSaveIfModified();
    if (answer == kAnswerCancel) return false;
    // Only a save that really stored the score lets the command replace it: a cancelled save
    // dialog or a failed write leaves the only copy of the changes open.
    if (answer == kAnswerYes) return SaveCommand() == SaveResult::Saved;
    return true;
}

void (*ShowNewScoreWizardModal)() = &NoWizard;
void (*ShowAboutBoxModal)() = &NoAboutBox;
bool (*CloseMainWindow)() = &NoWindowToClose;
bool (*ReadMidiFileForImport)(const std::u16string&) = &NoMidiReader;

namespace {

// The retired staff format is refused only when a new score starts with a staff voice (the
// reset keeps the voice of line 0), as its files were made by staff-only versions.
bool RefuseRetiredFile(const std::u16string& path, const std::u16string& message) {
    if (!IsStaffVoiceRow(0) || IsOldStaffFile(path) == 0) return false;
    ShowMessage(message, {}, MsgIcon::Warning);
    return true;
}

// Loads a chosen or recent file. A refused or unreadable file leaves the open score, its path,
// its modified mark and the recent list as they were. The caller remembers a loaded score as
// its file holds it once the page is drawn (RememberScoreAsSavedWhenIdle), unless the file was
// cut short: that score holds less than its file and stays changed until it is saved.
bool LoadScore(const std::u16string& path, const std::u16string& retiredMessage) {
    if (RefuseRetiredFile(path, retiredMessage)) return false;
    if (!OpenScoreKeepingOpenOne(path)) return false;
    gScoreImportedUnnamed = false;
    // A file cut short opens unnamed and changed, so that a save cannot overwrite it.
    if (LastScoreReadCutShort()) return true;
    gScoreFilePath = path;
    if (KSLQM[0] != gScoreFilePath) AddRecentFile(gScoreFilePath);
    gScoreModified = 0;
    return true;
}

}  // namespace

void NewScoreCommand() {
    if (!SaveQuestionLetsGoOn()) return;
    gScoreFilePath.clear();
    gScoreImportedUnnamed = false;
    ResetDocument();
    ShowNewScoreWizardModal();
    FullRedraw();
}

void KSLQM_Click(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(KSLQM.size())) return;
    if (!SaveQuestionLetsGoOn()) return;
    const std::u16string path = KSLQM[static_cast<size_t>(index)];
    if (path == gTextBlank || path.empty()) return;
    const bool loaded = LoadScore(path, gMsgFormatNoLongerSupported);
    FullRedraw();
    if (loaded && !LastScoreReadCutShort()) RememberScoreAsSavedWhenIdle();
}

void M12_Click() {
    if (!SaveQuestionLetsGoOn()) return;
    const std::optional<std::u16string> path =
        AskOpenPath(gTitleOpenOldScore, kScoreFilesFilter, kScoreFilesPattern);
    if (!path) return;
    const bool loaded = LoadScore(*path, gMsgFormatNoLongerSupported2);
    FullRedraw();
    if (loaded && !LastScoreReadCutShort()) RememberScoreAsSavedWhenIdle();
}

std::u16string ImportedScorePath(const std::u16string& midiPath) {
    size_t cut = midiPath.find(u".MID");
    if (cut == std::u16string::npos) cut = midiPath.find(u".mid");
    if (cut == std::u16string::npos) {
        // No MIDI extension: the name keeps its folder and base name and takes ".mus".
        const size_t slash = midiPath.find_last_of(u"/\\");
        const size_t dot = midiPath.rfind(u'.');
        cut = dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)
                  ? dot
                  : midiPath.size();
    }
    return midiPath.substr(0, cut) + u".mus";
}

void 调入MIDI_Click() {
    if (!SaveQuestionLetsGoOn()) return;
    const std::optional<std::u16string> path = AskOpenPath(gTitleOpenOldScore, kMidiFilter, u"*.mid");
    if (!path) return;
    // The reader checks the whole file before it replaces the score; a refused file changes
    // nothing.
    if (!ReadMidiFileForImport(*path)) return;
    gScoreFilePath = ImportedScorePath(*path);
    gScoreTitle = FileTitleFromPath(gScoreFilePath);
    gScoreHeaderFlag = 1;
    // The name comes from the MIDI file, not from the user: a plain save asks for one.
    gScoreImportedUnnamed = true;
    ShowScoreFileInTitle();
    // The page shows the imported score, not the previous one's page.
    FullRedraw();
    // The heading now measured may lower the first page's rows: the systems are kept whole on
    // their pages under it too.
    if (KeepSystemsOnWholePages() > 0) FullRedraw();
    // The status bar tells the imported score's tempo, voices and pages, not the previous one's,
    // and entry starts at its beginning.
    RefreshStatusBar();
    CurrentScoreWindow().ShowScoreStart();
    // The imported score, unchanged since, is closed without a question, as an opened one is.
    RememberScoreAsSavedWhenIdle();
}

std::u16string ExtensionOfKind(int32_t kind) {
    switch (kind) {
        case 5: return u".mus";
        case 10: return u".mjw";
        default: return u".mjp";
    }
}

SaveResult CXWJ_Click() {
    const int32_t kind = ScoreNotationKind();
    FileDialogRequest request;
    request.title = gTitleSaveNewFile;
    request.filterIndex = 1;
    request.filter = kind == 5 ? gFilterStaffFiles : kind == 10 ? std::u16string(kMixedFilter)
                                                                : gFilterJianpuFiles;
    const std::u16string extension = ExtensionOfKind(kind);
    // The current name with the extension of the notation kind; the current path itself changes
    // only once a name is confirmed.
    const std::u16string proposed = ReplaceExtension(gScoreFilePath, extension);
    const bool unnamed = proposed.empty() || proposed == u".mus" || proposed == u".mjp" ||
                         proposed == u".mjw";
    if (!unnamed) {
        request.fileName = proposed;
    } else if (!gScoreTitle.empty()) {
        request.fileName = gScoreTitle;
    } else {
        request.fileName = std::u16string(kUntitledName) + extension;
    }
    const std::optional<std::u16string> chosen = CurrentFileDialogs().ShowSave(request);
    if (!chosen || chosen->empty()) return SaveResult::Cancelled;
    ProcessPendingEvents();
    std::error_code error;
    const std::filesystem::path target(*chosen);
    if (std::filesystem::exists(target, error)) {
        const int answer = CurrentMessageBoxes().Show(gMsgFileExistsOverwrite, gTitleStoreFile,
                                                      MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
        if (answer != kAnswerYes) return SaveResult::Cancelled;
    }
    // The writer reports its own failure and leaves the old file in place.
    if (!SaveScoreFile(*chosen)) return SaveResult::Failed;
    gScoreFilePath = *chosen;
    gScoreImportedUnnamed = false;
    if (KSLQM[0] != gScoreFilePath) AddRecentFile(gScoreFilePath);
    ShowScoreFileInTitle();
    FullRedraw();
    return SaveResult::Saved;
}

SaveResult SaveCommand() {
    if (gScoreFilePath.empty() || gScoreFilePath == u".mus" || gScoreImportedUnnamed)
        return CXWJ_Click();
    if (!SaveScoreFile(gScoreFilePath)) return SaveResult::Failed;
    return SaveResult::Saved;
}

void m16_Click() {
    gSettingsFloats[kSettingExiting] = 1.0f;
    // A refused close leaves the program running and the other windows hiding, not unloading.
    if (!CloseMainWindow()) gSettingsFloats[kSettingExiting] = 0.0f;
}

std::u16string WebPageAddress() {
    const std::filesystem::path readme = ResourceDir().parent_path() / "README.md";
    std::error_code error;
    if (std::filesystem::exists(readme, error)) return readme.u16string();
    return (ResourceDir() / "README.md").u16string();
}

void OpenWebPageCommand() { CurrentFileDialogs().OpenAddress(WebPageAddress()); }

void ZQXTBZ_Click() { ShowMessage(gMsgSeeHelpDocument, {}, MsgIcon::None); }

}  // namespace notarion
