// The code page encoder over long texts while every allocation sets errno, as an allocator may do
// even when it succeeds: the output string grows between the converter's stop and the look at
// why it stopped, and a full buffer must not be taken for a sequence it cannot convert.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <string>

#include "base/codec.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NOTARION_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define NOTARION_TEST_ASAN 1
#endif
#ifdef NOTARION_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

std::atomic<bool> gAllocationsSetErrno{false};

// Sets the flag for its scope and clears it again, whatever the test's outcome.
struct AllocationsSetErrno {
    AllocationsSetErrno() { gAllocationsSetErrno.store(true); }
    ~AllocationsSetErrno() { gAllocationsSetErrno.store(false); }
};

}  // namespace

#ifdef NOTARION_TEST_ASAN
namespace {
// Under AddressSanitizer its allocator's hook sets errno, and its own operators keep checking
// that what `new` gave is given back with `delete`.
void SetErrnoOnAllocation(const volatile void*, std::size_t) {
    if (gAllocationsSetErrno.load(std::memory_order_relaxed)) errno = ENOMEM;
}
void NoHookOnFree(const volatile void*) {}
}  // namespace
#else
// The program's allocations, through malloc as the library's own; while the flag is set each
// one leaves errno at ENOMEM.
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    if (gAllocationsSetErrno.load(std::memory_order_relaxed)) errno = ENOMEM;
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace notarion {
namespace {

TEST(CodecErrnoTest, LongTextsEncodeWholeWhenAllocationsSetErrno) {
#ifdef NOTARION_TEST_ASAN
    static const int installed = __sanitizer_install_malloc_and_free_hooks(SetErrnoOnAllocation, NoHookOnFree);
    ASSERT_NE(installed, 0);
#endif
    // Lines as a score file holds them, with Chinese text among them, over several doublings of
    // the output string (1, 2 and 4 MiB).
    std::u16string text;
    std::string expected;
    for (int line = 0; text.size() < 5u * 1024 * 1024; ++line) {
        const std::u16string digits = u"54,11,0,2,-1,666,\"~YY0000\",3,0,24\r\n";
        text += digits;
        expected += "54,11,0,2,-1,666,\"~YY0000\",3,0,24\r\n";
        if (line % 97 == 0) {
            text += u"\u4e2d\r\n";  // 中
            expected += "\xD6\xD0\r\n";
        }
    }
    std::string encoded;
    {
        AllocationsSetErrno scope;
        encoded = EncodeGb18030(text);
    }
    ASSERT_EQ(encoded.size(), expected.size());
    EXPECT_EQ(encoded.find('?'), std::string::npos);
    EXPECT_TRUE(encoded == expected);
}

}  // namespace
}  // namespace notarion
