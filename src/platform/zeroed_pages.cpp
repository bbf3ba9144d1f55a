/*
 * Maps private anonymous pages, which the system supplies zeroed, and turns MAP_FAILED into
 * nullptr so that callers have one failure value to test.
 */
#include "platform/zeroed_pages.h"

#include <sys/mman.h>

namespace notarion {

void* AllocateZeroedPages(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void FreeZeroedPages(void* block, std::size_t bytes) {
    if (block != nullptr && bytes != 0) munmap(block, bytes);
}

}  // namespace notarion
