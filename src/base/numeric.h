#pragma once
// Number rules of the program: one helper for each kind of real-to-integer conversion.
#include <cstdint>

namespace notarion {

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int64_t RoundHalfEven(double value);

// Fix: truncates toward zero: -2.7 -> -2, 2.7 -> 2.
double Fix(double value);

// Int: rounds toward minus infinity: -2.1 -> -3, 2.9 -> 2.
double Int(double value);

// Same as RoundHalfEven, narrowed to 32 bits for the many places that store Long values.
inline int32_t RoundToLong(double value) { return static_cast<int32_t>(RoundHalfEven(value)); }

}  // namespace notarion
