#include "base/numeric.h"

#include <cmath>

namespace notarion {

int64_t RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    double floorValue = std::floor(value);
    double diff = value - floorValue;
    int64_t result = static_cast<int64_t>(floorValue);
    if (diff > 0.5) return result + 1;
    if (diff < 0.5) return result;
    return (result % 2 == 0) ? result : result + 1;
}

double Fix(double value) { return std::trunc(value); }

double Int(double value) { return std::floor(value); }

}  // namespace notarion
