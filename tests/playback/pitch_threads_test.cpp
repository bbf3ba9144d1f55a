// Conversions on two threads at once give what single calls give.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "model/staff_pitch.h"

namespace notarion {
namespace {

struct Conversion {
    int32_t clef, keySignature, position, accidental;
};

// Takes every third slot for the listed clefs under all key signatures from -7 to 7. For slots
// from 0 up, (p % 5) - 2 lies between -2 and 2: slot 7 gives 0.
std::vector<Conversion> AllConversions() {
    std::vector<Conversion> all;
    for (int32_t clef : {0, 1, 2, 4, 5})
        for (int32_t sig = -7; sig <= 7; ++sig)
            for (int32_t p = kSlotStaffTop; p <= kSlotStaffBottom; p += 3)
                all.push_back({clef, sig, p, (p % 5) - 2});
    return all;
}

struct Result {
    int32_t key = 0, position = 0, accidental = 0;
    bool operator==(const Result&) const = default;
};

Result Convert(const Conversion& c) {
    Result r;
    // A position without a key becomes -1, which is converted back too, so this case is also
    // compared.
    r.key = StaffPositionToMidiKey(c.clef, c.keySignature, c.position, c.accidental).value_or(-1);
    // If the call leaves the accidental unwritten, 77 stays visible in the result.
    r.accidental = 77;
    r.position = MidiKeyToStaffPosition(c.clef, c.keySignature, r.key, r.accidental);
    return r;
}

TEST(PitchConversionThreads, TwoThreadsAtOnceEqualSingleCalls) {
    const auto all = AllConversions();
    std::vector<Result> expected;
    for (const auto& c : all) expected.push_back(Convert(c));
    // Sized beforehand: each thread writes elements of its own vector, and the inputs are just
    // read.
    std::vector<Result> first(all.size()), second(all.size());
    auto run = [&all](std::vector<Result>& out, bool backwards) {
        for (int round = 0; round < 20; ++round)
            for (size_t i = 0; i < all.size(); ++i) {
                // Opposite directions make the threads work mostly on different inputs at once.
                const size_t k = backwards ? all.size() - 1 - i : i;
                out[k] = Convert(all[k]);
            }
    };
    std::thread a(run, std::ref(first), false), b(run, std::ref(second), true);
    a.join();
    b.join();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

}  // namespace
}  // namespace notarion
