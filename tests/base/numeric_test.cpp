#include <gtest/gtest.h>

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

}  // namespace
}  // namespace notarion
