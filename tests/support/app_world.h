#pragma once
// The test world with the main window: the world of test_world.h, and the main window as the
// window the score layers talk to, at its design width, as in the program.

namespace notarion::testworld {

// Installs the main window's ports, gives the main window its design width and resets the
// world (ResetWorld()).
void ResetAppWorld();

}  // namespace notarion::testworld
