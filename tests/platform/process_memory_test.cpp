#include "platform/process_memory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "platform/zeroed_pages.h"

namespace notarion {
namespace {

// The reading follows the pages the process touches: 16 MB written show up in it, and a
// reading is never zero while /proc is there. The block is mapped fresh from the system, so its
// pages are not resident before they are written (a heap block may reuse pages another test
// left resident).
TEST(ProcessMemory, ResidentKilobytesFollowTheTouchedPages) {
    constexpr std::size_t kBytes = 16u << 20;
    char* const block = static_cast<char*>(AllocateZeroedPages(kBytes));
    ASSERT_NE(block, nullptr);
    const long before = ResidentKilobytes();
    ASSERT_GT(before, 0);
    std::memset(block, 1, kBytes);
    const long after = ResidentKilobytes();
    EXPECT_GE(after - before, static_cast<long>(kBytes / 1024) * 3 / 4);
    EXPECT_EQ(block[kBytes - 1], 1);
    FreeZeroedPages(block, kBytes);
}

}  // namespace
}  // namespace notarion
