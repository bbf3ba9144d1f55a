/*
 * Routes each dialog request to one current FileDialogs object: the one set explicitly, otherwise
 * the default, which starts as an implementation that cancels everything. Both are plain pointers
 * that own nothing, so an installed object has to outlive its use here. The scripted
 * implementation logs each request before it takes the next queued answer.
 */
#include "platform/file_dialog.h"

namespace notarion {

namespace {

// Without a window system every dialog is cancelled and no browser is started.
class CancellingFileDialogs : public FileDialogs {
public:
    std::optional<std::u16string> ShowOpen(const FileDialogRequest&) override { return {}; }
    std::optional<std::u16string> ShowSave(const FileDialogRequest&) override { return {}; }
    std::optional<int32_t> ShowColour(int32_t) override { return {}; }
    void OpenAddress(std::u16string_view) override {}
};

CancellingFileDialogs gCancelling;
// Never null: it starts at the cancelling object and SetDefaultFileDialogs swaps a null for it, so
// CurrentFileDialogs can dereference it unchecked.
FileDialogs* gDefaultDialogs = &gCancelling;
FileDialogs* gDialogs = nullptr;

}  // namespace

FileDialogs& CurrentFileDialogs() { return gDialogs ? *gDialogs : *gDefaultDialogs; }
void SetFileDialogs(FileDialogs* dialogs) { gDialogs = dialogs; }
void SetDefaultFileDialogs(FileDialogs* dialogs) {
    gDefaultDialogs = dialogs ? dialogs : &gCancelling;
}

std::optional<std::u16string> AskOpenPath(std::u16string_view title, std::u16string_view filter,
                                          std::u16string_view fileName) {
    FileDialogRequest request;
    request.title = title;
    request.filter = filter;
    request.filterIndex = 1;
    request.fileName = fileName;
    std::optional<std::u16string> path = CurrentFileDialogs().ShowOpen(request);
    if (path && path->empty()) path.reset();
    return path;
}

std::vector<std::pair<std::u16string, std::u16string>> SplitDialogFilter(std::u16string_view filter) {
    std::vector<std::u16string> parts;
    size_t start = 0;
    // Empty fields between bars are kept, as dropping one would shift every later description and
    // pattern. A final bar leaves start at filter.size(), so no empty field follows it.
    while (start < filter.size()) {
        const size_t bar = filter.find(u'|', start);
        const size_t end = bar == std::u16string_view::npos ? filter.size() : bar;
        parts.emplace_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    // A last description without patterns matches everything: "Text|*.txt|All" gives ("Text",
    // "*.txt") and ("All", "*").
    if (parts.size() % 2 == 1 && !parts.back().empty()) pairs.emplace_back(parts.back(), u"*");
    return pairs;
}

std::optional<std::u16string> ScriptedFileDialogs::NextPath() {
    // An empty queue cancels like a queued nothing, but only the latter uses up an entry.
    if (paths_.empty()) return {};
    std::optional<std::u16string> path = paths_.front();
    paths_.pop_front();
    return path;
}

std::optional<std::u16string> ScriptedFileDialogs::ShowOpen(const FileDialogRequest& request) {
    shown.push_back({Kind::Open, request});
    return NextPath();
}

std::optional<std::u16string> ScriptedFileDialogs::ShowSave(const FileDialogRequest& request) {
    shown.push_back({Kind::Save, request});
    return NextPath();
}

std::optional<int32_t> ScriptedFileDialogs::ShowColour(int32_t initial) {
    shown.push_back({Kind::Colour, {}});
    // A colour request has no field of its own, so the starting colour is recorded in filterIndex.
    shown.back().request.filterIndex = initial;
    if (colours_.empty()) return {};
    std::optional<int32_t> colour = colours_.front();
    colours_.pop_front();
    return colour;
}

}  // namespace notarion
