#pragma once
// Number rules of the program: one helper for each kind of real-to-integer conversion.
#include <cstdint>

namespace notarion {

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2);
// 0 for infinities and NaN, the nearest 64-bit value for reals beyond 2^62.
int64_t RoundHalfEven(double value);

// Fix: truncates toward zero: -2.7 -> -2, 2.7 -> 2.
double Fix(double value);

// Int: rounds toward minus infinity: -2.1 -> -3, 2.9 -> 2.
double Int(double value);

namespace numeric_detail {
// RoundToLong for values outside the 32-bit range and for infinities and NaN.
int32_t RoundToLongOutside(double value);
}  // namespace numeric_detail

// Same as RoundHalfEven, for the many places that store Long values: a value outside 32 bits
// gives the nearest 32-bit value instead of wrapping round (a field that must refuse such a
// value checks its range first).
// Inside the 32-bit range, adding 2^52 leaves no bits for a fraction: the sum is rounded to a
// whole number in the rounding mode in force (half to even, the program's), and taking 2^52 away
// again is exact. The layout and the drawing round hundreds of thousands of times a page.
inline int32_t RoundToLong(double value) {
    constexpr double kNoFraction = 4503599627370496.0;  // 2^52
    if (value > -2147483648.0 && value < 2147483647.0) {
        const double r = value >= 0 ? (value + kNoFraction) - kNoFraction : (value - kNoFraction) + kNoFraction;
        return static_cast<int32_t>(r);
    }
    return numeric_detail::RoundToLongOutside(value);
}

}  // namespace notarion
