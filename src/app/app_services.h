#pragma once
// Application-shell values that the drawing code reads (stand-ins until the shell lands).
#include <string>

namespace notarion {

extern std::u16string gDefaultFontName;

}  // namespace notarion
