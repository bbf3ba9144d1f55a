#include "model/model_services.h"

namespace notarion {

int32_t gMeasureWidthByBars[7] = {};
std::array<int32_t, 1202> gLineClefOffset = {};

}  // namespace notarion
