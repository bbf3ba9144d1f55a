// Shared main of every test program: a private data folder for the process (each fixture of the
// test world adds one of its own per test) and an offscreen Qt application for the tests that
// draw or open windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "support/scoped_hooks.h"

int main(int argc, char** argv) {
    notarion::testworld::ScopedDataDir dataDir;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
