// Shared main of every test program: a private data folder per process and an offscreen
// Qt application for the tests that draw or open windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string tmpl = (fs::temp_directory_path() / "notarion-test-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    if (dir) setenv("NOTARION_DATA_DIR", dir, 1);
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    if (dir) {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    return rc;
}
