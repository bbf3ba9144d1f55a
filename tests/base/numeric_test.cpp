/*
 * Checks the rounding helpers: RoundHalfEven and RoundToLong to 64 and 32 bits, Fix towards zero
 * and Int downwards. Tables fix the results at halves and at the integer limits, and a wide sweep
 * then compares both roundings with std::nearbyint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "base/numeric.h"

namespace notarion {
namespace {

TEST(Numeric, RoundHalfEvenFixInt) {
    struct Case {
        double in;
        int64_t round;
        double fix;
        double floor;
    };
    // Negative values tell the three apart: -2.5 rounds to the even -2, Fix also cuts it to -2,
    // and Int goes down to -3.
    const Case cases[] = {
        {0.5, 0, 0, 0},     {1.5, 2, 1, 1},      {2.5, 2, 2, 2},     {3.5, 4, 3, 3},
        {-0.5, 0, 0, -1},   {-1.5, -2, -1, -2},  {-2.5, -2, -2, -3}, {2.4999, 2, 2, 2},
        {2.5001, 3, 2, 2},  {-2.7, -3, -2, -3},  {7, 7, 7, 7},       {-2.1, -2, -2, -3},
        {1e10 + 0.5, 10000000000, 1e10, 1e10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.round) << c.in;
        EXPECT_EQ(Fix(c.in), c.fix) << c.in;
        EXPECT_EQ(Int(c.in), c.floor) << c.in;
    }
}

// Values beyond the integer types saturate instead of overflowing.
TEST(Numeric, RoundingSaturatesOutsideTheIntegerRange) {
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
    constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
    struct Case {
        double in;
        int64_t round;
        int32_t asLong;
    };
    // 2147483647.5 rounds to 2147483648, which fits 64 bits but not 32, so RoundToLong stops at
    // its maximum. Infinity and NaN give 0 and not a limit.
    const Case cases[] = {
        {1e30, kMax64, kMax32},
        {-1e30, kMin64, kMin32},
        {2147483647.5, 2147483648LL, kMax32},
        {2147483647.4, 2147483647, kMax32},
        {-2147483648.5, -2147483648LL, kMin32},
        {-2147483649.0, -2147483649LL, kMin32},
        {4294967296.0, 4294967296LL, kMax32},
        {std::numeric_limits<double>::infinity(), 0, 0},
        {std::nan(""), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.in), c.round) << c.in;
        EXPECT_EQ(RoundToLong(c.in), c.asLong) << c.in;
    }
}

// Rounding gives nearbyint's whole number (half to even) wherever a value stands: at halves,
// just beside them, near the size where a double keeps no fraction, and beyond it.
TEST(Numeric, RoundingMatchesNearbyintEverywhere) {
    // Adding 0.5 to this value gives exactly 1 in double arithmetic, so rounding by floor(v + 0.5)
    // would answer 1 instead of 0.
    const double halfUlpBelowHalf = std::nextafter(0.5, 0.0);
    std::vector<double> values = {0.0, -0.0, halfUlpBelowHalf, -halfUlpBelowHalf,
                                  std::nextafter(1.5, 2.0), std::nextafter(2.5, 2.0),
                                  1e-300, -1e-300, 123456.5, -123456.5, 1e15 + 0.5, -1e15 - 0.5};
    // These are 2^51, 2^52 and 2^53; from 2^52 on a double has no room for a fraction.
    for (const double edge : {2251799813685248.0, 4503599627370496.0, 9007199254740992.0}) {
        for (const double sign : {1.0, -1.0}) {
            double v = sign * edge;
            // Goes back four doubles towards zero, so that the eight collected next run from four
            // below the edge to three beyond it.
            for (int i = 0; i < 4; ++i) v = std::nextafter(v, 0.0);
            for (int i = 0; i < 8; ++i, v = std::nextafter(v, sign * 1e300)) values.push_back(v);
        }
    }
    for (int k = -4000; k <= 4000; ++k) values.push_back(k / 8.0);
    for (const double v : values) {
        const double expected = std::nearbyint(v);
        EXPECT_EQ(RoundHalfEven(v), static_cast<int64_t>(expected)) << std::hexfloat << v;
        // The clamp comes before the cast because converting a double outside int32_t's range is
        // undefined; 1e15 + 0.5 becomes 2147483647.
        EXPECT_EQ(RoundToLong(v), static_cast<int32_t>(std::clamp(expected, -2147483648.0, 2147483647.0)))
            << std::hexfloat << v;
    }
}

}  // namespace
}  // namespace notarion
