#pragma once
// The page redraw for callers that keep a hook of the same name as RedrawPage
// (render/page_redraw.h): RedrawPageAt(p) is RedrawPage with p as its fourth argument.
#include <cstdint>

namespace notarion {

void RedrawPageAt(int32_t position);

}  // namespace notarion
