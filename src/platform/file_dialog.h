#pragma once
// Modal file and colour dialogs and the desktop's web browser. The program asks through this
// layer only; tests answer from a script and record what was asked.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// What a command sets on the dialog before showing it. The filter is a list of
// "description|patterns" pairs separated by "|" (patterns joined by ";"); filterIndex counts from 1.
struct FileDialogRequest {
    std::u16string title;
    std::u16string filter;
    int32_t filterIndex = 1;
    std::u16string fileName;  // proposed name; a name holding "*" is a pattern, not a proposal
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or nothing when the user cancelled. The save dialog asks no overwrite
    // question of its own: the commands ask theirs.
    virtual std::optional<std::u16string> ShowOpen(const FileDialogRequest& request) = 0;
    virtual std::optional<std::u16string> ShowSave(const FileDialogRequest& request) = 0;
    // An RGB colour (0x00BBGGRR) starting from `initial`, or nothing when cancelled.
    virtual std::optional<int32_t> ShowColour(int32_t initial) = 0;
    // Hands an address to the desktop's web browser (never through a command line).
    virtual void OpenAddress(std::u16string_view address) = 0;
};

// The dialogs in use: the Qt backend once the application runs, the script in tests.
FileDialogs& CurrentFileDialogs();
void SetFileDialogs(FileDialogs* dialogs);  // nullptr restores the default
void SetDefaultFileDialogs(FileDialogs* dialogs);

// The path chosen in the open dialog of `title`, `filter` (its first entry shown) and the
// proposed `fileName`; nothing when the user cancelled or chose an empty name.
std::optional<std::u16string> AskOpenPath(std::u16string_view title, std::u16string_view filter,
                                          std::u16string_view fileName);

// The filter split into its (description, patterns) pairs; a trailing "|" is ignored.
std::vector<std::pair<std::u16string, std::u16string>> SplitDialogFilter(std::u16string_view filter);

// Test double: records every request and answers from queues (then: cancelled).
class ScriptedFileDialogs : public FileDialogs {
public:
    enum class Kind { Open, Save, Colour };
    struct Shown {
        Kind kind;
        FileDialogRequest request;
    };
    std::optional<std::u16string> ShowOpen(const FileDialogRequest& request) override;
    std::optional<std::u16string> ShowSave(const FileDialogRequest& request) override;
    std::optional<int32_t> ShowColour(int32_t initial) override;
    void OpenAddress(std::u16string_view address) override { addresses.emplace_back(address); }
    // A path answers the next file dialog; nothing cancels it.
    void QueuePath(std::optional<std::u16string> path) { paths_.push_back(std::move(path)); }
    void QueueColour(std::optional<int32_t> colour) { colours_.push_back(colour); }
    std::vector<Shown> shown;
    std::vector<std::u16string> addresses;

private:
    std::optional<std::u16string> NextPath();
    std::deque<std::optional<std::u16string>> paths_;
    std::deque<std::optional<int32_t>> colours_;
};

// Installs a scripted double for the lifetime of the object.
class ScopedFileDialogs {
public:
    ScopedFileDialogs() { SetFileDialogs(&dialogs); }
    ~ScopedFileDialogs() { SetFileDialogs(nullptr); }
    ScopedFileDialogs(const ScopedFileDialogs&) = delete;
    ScopedFileDialogs& operator=(const ScopedFileDialogs&) = delete;
    ScriptedFileDialogs dialogs;
};

}  // namespace notarion
