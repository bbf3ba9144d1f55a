#pragma once
// The save-file dialog. The program asks through this layer only; tests answer from a script.
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

class SaveDialogs {
public:
    virtual ~SaveDialogs() = default;
    // Asks for a file to write, starting at `initialPath` (a folder and a suggested name).
    // Nothing when the user cancels. The dialog itself never asks about overwriting: the
    // caller does.
    virtual std::optional<std::filesystem::path> AskSaveFile(std::u16string_view title,
                                                             const std::filesystem::path& initialPath,
                                                             std::u16string_view filter) = 0;
};

// The dialogs in use; the Qt backend once the application runs, a script in tests.
SaveDialogs& CurrentSaveDialogs();
void SetSaveDialogs(SaveDialogs* dialogs);         // nullptr restores the default
void SetDefaultSaveDialogs(SaveDialogs* dialogs);  // installed by the application

// Test double: records every request and answers from a queue (then cancels).
class ScriptedSaveDialogs : public SaveDialogs {
public:
    struct Asked {
        std::u16string title;
        std::filesystem::path initialPath;
        std::u16string filter;
    };
    std::optional<std::filesystem::path> AskSaveFile(std::u16string_view title,
                                                     const std::filesystem::path& initialPath,
                                                     std::u16string_view filter) override;
    // An empty path answers with the suggested initial path.
    void QueueAnswer(std::optional<std::filesystem::path> answer) { answers_.push_back(std::move(answer)); }
    std::vector<Asked> asked;

private:
    std::deque<std::optional<std::filesystem::path>> answers_;
};

class ScopedSaveDialogs {
public:
    ScopedSaveDialogs() { SetSaveDialogs(&dialogs); }
    ~ScopedSaveDialogs() { SetSaveDialogs(nullptr); }
    ScopedSaveDialogs(const ScopedSaveDialogs&) = delete;
    ScopedSaveDialogs& operator=(const ScopedSaveDialogs&) = delete;
    ScriptedSaveDialogs dialogs;
};

}  // namespace notarion
