// The main window takes what the score layers tell it through their ports, as in the program.
#include <gtest/gtest.h>

#include "app/main_window.h"

namespace {

class MainWindowEnvironment : public ::testing::Environment {
public:
    void SetUp() override { notarion::InstallMainWindowPorts(); }
};

[[maybe_unused]] ::testing::Environment* const kMainWindow =
    ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

}  // namespace
