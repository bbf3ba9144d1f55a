#include "render/render_services.h"

namespace notarion {

int32_t gLineUnitInt = 0;
GrowableTable<int32_t, -1> gLineClefOffset(kInitialLastLine);

}  // namespace notarion
