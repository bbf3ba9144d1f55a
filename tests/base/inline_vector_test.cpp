#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/inline_vector.h"

namespace notarion {
namespace {

using Tones = InlineVector<int32_t, 4>;

std::vector<int32_t> Values(const Tones& v) { return {v.begin(), v.end()}; }

// Lists shorter than, as long as and longer than the room kept in place keep their values through
// a copy, a move, a copy assignment over a list of another length and a move assignment.
TEST(InlineVector, KeepsValuesInPlaceAndPastIt) {
    for (int32_t count : {0, 1, 4, 5, 9}) {
        std::vector<int32_t> want;
        Tones v;
        for (int32_t i = 0; i < count; ++i) {
            v.push_back(100 + i);
            want.push_back(100 + i);
        }
        EXPECT_EQ(Values(v), want) << count;

        const Tones copy(v);
        EXPECT_EQ(Values(copy), want) << count;

        Tones moved(std::move(v));
        EXPECT_EQ(Values(moved), want) << count;
        EXPECT_TRUE(v.empty()) << count;

        for (const Tones& before : {Tones{}, Tones{7, 8}, Tones{1, 2, 3, 4, 5, 6}}) {
            Tones assigned(before);
            assigned = copy;
            EXPECT_EQ(Values(assigned), want) << count;
            Tones moveAssigned(before);
            moveAssigned = Tones(copy);
            EXPECT_EQ(Values(moveAssigned), want) << count;
        }
        // A list that was past its room and takes a short one reads the short one's values.
        Tones big{1, 2, 3, 4, 5, 6};
        big = Tones{9};
        EXPECT_EQ(Values(big), std::vector<int32_t>{9});
    }
}

}  // namespace
}  // namespace notarion
