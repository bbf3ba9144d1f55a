#pragma once
#include <QStringList>

#include "platform/file_dialog.h"

namespace notarion {

// File and colour dialogs as Qt dialogs, addresses through QDesktopServices; installed as the
// default by the application at start-up.
class QtFileDialogs : public FileDialogs {
public:
    std::optional<std::u16string> ShowOpen(const FileDialogRequest& request) override;
    std::optional<std::u16string> ShowSave(const FileDialogRequest& request) override;
    std::optional<int32_t> ShowColour(int32_t initial) override;
    void OpenAddress(std::u16string_view address) override;
};

// The filter in Qt's form: "description (pattern pattern)" entries joined by ";;".
QStringList QtDialogFilters(std::u16string_view filter);

// Points Qt's own per-user settings (the file dialog keeps its history there) into the data
// folder, or nowhere when the data folder may not be used. Called once the application exists.
void KeepQtSettingsInDataFolder();

}  // namespace notarion
