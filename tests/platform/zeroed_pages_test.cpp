#include "platform/zeroed_pages.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/process_memory.h"

namespace notarion {
namespace {

// A large block is zero and costs no resident memory until its pages are written, also when a
// block of the same size was just given back (the case the C heap gets wrong).
TEST(ZeroedPages, ABlockCostsNothingUntilWritten) {
    constexpr std::size_t kBytes = 24u << 20;
    constexpr std::size_t kPage = 4096;
    FreeZeroedPages(AllocateZeroedPages(kBytes), kBytes);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const long before = ResidentKilobytes();
        auto* block = static_cast<unsigned char*>(AllocateZeroedPages(kBytes));
        ASSERT_NE(block, nullptr);
        EXPECT_LT(ResidentKilobytes() - before, 1024);
        for (std::size_t i = 0; i < kBytes / 4; i += kPage) {
            EXPECT_EQ(block[i], 0) << i;
            block[i] = 7;
        }
        const long written = ResidentKilobytes() - before;
        EXPECT_GE(written, static_cast<long>(kBytes / 4 / 1024) * 3 / 4);
        EXPECT_LT(written, static_cast<long>(kBytes / 2 / 1024));
        FreeZeroedPages(block, kBytes);
    }
    EXPECT_EQ(AllocateZeroedPages(0), nullptr);
}

}  // namespace
}  // namespace notarion
