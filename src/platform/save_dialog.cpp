/*
 * Picks the dialogs that answer a save request: the override first, then the default, then a
 * scripted object that cancels while its queue is empty. Both pointers are borrowed, so an object
 * set here must stay alive until it is replaced.
 */
#include "platform/save_dialog.h"

namespace notarion {

namespace {
ScriptedSaveDialogs gFallbackSaveDialogs;
SaveDialogs* gDefaultSaveDialogs = nullptr;
SaveDialogs* gSaveDialogs = nullptr;
}  // namespace

SaveDialogs& CurrentSaveDialogs() {
    if (gSaveDialogs != nullptr) return *gSaveDialogs;
    if (gDefaultSaveDialogs != nullptr) return *gDefaultSaveDialogs;
    return gFallbackSaveDialogs;
}
void SetSaveDialogs(SaveDialogs* dialogs) { gSaveDialogs = dialogs; }
void SetDefaultSaveDialogs(SaveDialogs* dialogs) { gDefaultSaveDialogs = dialogs; }

std::optional<std::filesystem::path> ScriptedSaveDialogs::AskSaveFile(
    std::u16string_view title, const std::filesystem::path& initialPath, std::u16string_view filter) {
    asked.push_back({std::u16string(title), initialPath, std::u16string(filter)});
    if (answers_.empty()) return std::nullopt;
    std::optional<std::filesystem::path> answer = answers_.front();
    answers_.pop_front();
    // A queued nullopt is a cancel, whereas a queued empty path accepts the suggestion.
    if (answer && answer->empty()) return initialPath;
    return answer;
}

}  // namespace notarion
