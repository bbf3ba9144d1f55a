// Shared main of every test program: a private data folder for the process (each fixture of the
// test world adds one of its own per test) and an offscreen Qt application for the tests that
// draw or open windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scoped_hooks.h"

namespace {

// The offscreen screen is 800 x 600 unless told otherwise: smaller than the smallest screen the
// program supports (1024 x 768, below which its main window asks for a larger resolution), so
// that a window placed inside the screen shrinks below the main window's smallest width. The
// tests get a screen of a user's size instead, at 96 dots per inch, and apart from it a second
// screen of 800 x 600 named "SmallScreen" for the tests of a screen too small: a window shows
// there only when a test puts it there, and a third of 1024 x 768, the smallest screen the
// program supports, named "SmallestUserScreen", for the tests of what fits on it. The platform
// adds its screens in the order of their names, and the first added is the primary one: the
// other screens' names sort after it.
// The file describing them lives beside the process's data folder, not in it, and goes with it.
class UserScreenConfig {
public:
    explicit UserScreenConfig(const std::filesystem::path& dataFolder)
        : path_(dataFolder.string() + "_screen.json") {
        std::ofstream(path_) << R"({"screens": [{"name": "OffscreenScreen", "x": 0, "y": 0, "width": 1280,
            "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "SmallScreen", "x": 4000, "y": 0, "width": 800, "height": 600, "logicalDpi": 96,
            "logicalBaseDpi": 96, "dpr": 1},
            {"name": "SmallestUserScreen", "x": 6000, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96,
            "logicalBaseDpi": 96, "dpr": 1}]})";
    }
    ~UserScreenConfig() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    UserScreenConfig(const UserScreenConfig&) = delete;
    UserScreenConfig& operator=(const UserScreenConfig&) = delete;
    std::string Platform() const { return "offscreen:configfile=" + path_.string(); }

private:
    std::filesystem::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    notarion::testworld::ScopedDataDir dataDir;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The platform's own name stays in the environment for the programs a test starts.
    std::vector<char*> args(argv, argv + argc);
    std::string platformOption = "-platform";
    std::string platform;
    const UserScreenConfig screen(dataDir.Path());
    if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") == 0) {
        platform = screen.Platform();
        args.push_back(platformOption.data());
        args.push_back(platform.data());
    }
    int qtArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    QApplication app(qtArgc, args.data());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
