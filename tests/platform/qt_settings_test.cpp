// Qt's own per-user settings (the file dialog's history and last folder) go into the data
// folder like every other per-user file, not into the user's configuration folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFileDialog>
#include <QSettings>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/file_dialog_qt.h"
#include "platform/paths.h"

namespace notarion {
namespace {

namespace fs = std::filesystem;

bool AnyFileUnder(const fs::path& folder) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) return true;
    return false;
}

TEST(QtSettingsTest, TheFileDialogWritesIntoTheDataFolderOnly) {
    const fs::path base = fs::path(std::getenv("NOTARION_DATA_DIR")) / "qt-settings";
    fs::remove_all(base);
    const fs::path data = base / "data";
    const fs::path config = base / "config";
    fs::create_directories(config);
    const std::string savedData = std::getenv("NOTARION_DATA_DIR");
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> oldConfig =
        savedConfig ? std::optional<std::string>(savedConfig) : std::nullopt;
    setenv("NOTARION_DATA_DIR", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    KeepQtSettingsInDataFolder();
    { QFileDialog dialog; }  // keeps its history as it closes
    QSettings(QSettings::UserScope, QStringLiteral("QtProject")).sync();

    EXPECT_TRUE(fs::is_regular_file(data / "QtProject.conf"));
    EXPECT_FALSE(AnyFileUnder(config));

    // Without a usable data folder Qt keeps nothing anywhere.
    fs::remove_all(data);
    fs::create_directories(data);
    ::chmod(data.c_str(), 0777);
    KeepQtSettingsInDataFolder();
    { QFileDialog dialog; }
    EXPECT_FALSE(AnyFileUnder(data));
    EXPECT_FALSE(AnyFileUnder(config));

    setenv("NOTARION_DATA_DIR", savedData.c_str(), 1);
    if (oldConfig) setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    KeepQtSettingsInDataFolder();
    fs::remove_all(base);
}

}  // namespace
}  // namespace notarion
