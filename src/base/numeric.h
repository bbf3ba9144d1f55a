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

// Same as RoundHalfEven, for the many places that store Long values: a value outside 32 bits
// gives the nearest 32-bit value instead of wrapping round (a field that must refuse such a
// value checks its range first).
int32_t RoundToLong(double value);

}  // namespace notarion
