#pragma once
// Memory for large tables that are mostly never written: mapped straight from the operating
// system, all zero bytes, and its pages cost no memory and no time until one is written. (The
// C heap cannot promise that: once a large block has been given back, the allocator serves the
// next one of that size from its own heap and clears it, touching every page.)
#include <cstddef>

namespace notarion {

// `bytes` of zero bytes; nullptr when the system refuses them (or `bytes` is 0).
void* AllocateZeroedPages(std::size_t bytes);
// Gives back a block of AllocateZeroedPages with the size it was asked for.
void FreeZeroedPages(void* block, std::size_t bytes);

}  // namespace notarion
