#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
}  // namespace notarion
