#pragma once

namespace notarion {

// Starts the application shell and runs it until the main window closes; returns the exit code.
int RunApplication(int argc, char** argv);

}  // namespace notarion
