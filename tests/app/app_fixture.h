#pragma once
// A fresh new score under the simplified interface, with the design's faces installed and
// message boxes answered from a script: the test world as it is.
#include "support/world_fixture.h"

namespace notarion {

class AppTest : public WorldTest {};

}  // namespace notarion
