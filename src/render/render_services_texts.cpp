// Default redraw hook, until rendering provides the page redraw.
#include "render/render_services.h"

namespace notarion {

namespace {
void DefaultRedrawPage(int32_t&, int32_t&, int32_t&, int32_t&) {}
}  // namespace

void (*RedrawPage)(int32_t&, int32_t&, int32_t&, int32_t&) = &DefaultRedrawPage;

}  // namespace notarion
