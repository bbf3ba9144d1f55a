/*
 * Declares the Qt backend behind the SaveDialogs interface, so that code asking for a file name
 * needs no Qt types.
 */
#pragma once
// The save-file dialog on QFileDialog.
#include "platform/save_dialog.h"

namespace notarion {

class QtSaveDialogs : public SaveDialogs {
public:
    std::optional<std::filesystem::path> AskSaveFile(std::u16string_view title,
                                                     const std::filesystem::path& initialPath,
                                                     std::u16string_view filter) override;
};

}  // namespace notarion
