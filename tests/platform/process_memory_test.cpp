#include "platform/process_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

namespace notarion {
namespace {

// The reading follows the pages the process touches: 16 MB written show up in it, and a
// reading is never zero while /proc is there.
TEST(ProcessMemory, ResidentKilobytesFollowTheTouchedPages) {
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    constexpr std::size_t kBytes = 16u << 20;
    const auto block = std::make_unique<char[]>(kBytes);
    std::memset(block.get(), 1, kBytes);
    const long after = ResidentKilobytes();
    EXPECT_GE(after - before, static_cast<long>(kBytes / 1024) * 3 / 4);
    EXPECT_EQ(block[kBytes - 1], 1);
}

}  // namespace
}  // namespace notarion
