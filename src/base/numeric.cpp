#include "base/numeric.h"

#include <cmath>
#include <limits>

namespace notarion {

namespace {

// Below 2^51 in size, adding 2^52 leaves no bits for a fraction: the sum is rounded to a whole
// number in the rounding mode in force (half to even, the program's), and taking 2^52 away
// again is exact. This gives nearbyint's value without a call into the maths library.
constexpr double kNoFraction = 4503599627370496.0;  // 2^52
constexpr double kSmallEnough = 2251799813685248.0;  // 2^51

inline bool RoundsBySum(double value) { return value < kSmallEnough && value > -kSmallEnough; }

inline int64_t RoundedBySum(double value) {
    const double r = value >= 0 ? (value + kNoFraction) - kNoFraction : (value - kNoFraction) + kNoFraction;
    return static_cast<int64_t>(r);
}

}  // namespace

int64_t RoundHalfEven(double value) {
    if (RoundsBySum(value)) return RoundedBySum(value);
    if (!std::isfinite(value)) return 0;
    // Beyond 2^62 a double holds only whole numbers; saturate instead of overflowing.
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    if (value >= kLimit) return std::numeric_limits<int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<int64_t>::min();
    // The program keeps the default rounding mode, in which nearbyint rounds a half to even;
    // it is much faster than a floor and a comparison in the audio paths that round per sample.
    return static_cast<int64_t>(std::nearbyint(value));
}

int32_t numeric_detail::RoundToLongOutside(double value) {
    const int64_t r = RoundHalfEven(value);
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

double Fix(double value) { return std::trunc(value); }

double Int(double value) { return std::floor(value); }

}  // namespace notarion
