#include "store/engine/LargeMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

namespace store {

namespace {

std::size_t roundedUp(std::size_t bytes)
{
    return (bytes + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
}

}  // namespace

// The leak checker looks for pointers in the heap it knows, not in memory
// mapped by hand: under the sanitizers every block is the heap's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif

void* allocateLarge(std::size_t bytes)
{
    if (bytes < kLargeBlock || !kMapLargeBlocks) {
        if (void* p = std::malloc(bytes == 0 ? 1 : bytes))
            return p;
        throw std::bad_alloc();
    }
    // Mapped with room to spare, so that the block can start on a huge-page
    // boundary; what lies before and after it is given back at once.
    const std::size_t size = roundedUp(bytes);
    void* mapped = mmap(nullptr, size + kLargeBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kLargeBlock - 1) / kLargeBlock * kLargeBlock;
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t after = start + size + kLargeBlock - (aligned + size))
        munmap(reinterpret_cast<void*>(aligned + size), after);
    void* block = reinterpret_cast<void*>(aligned);
    // Only advice: without huge pages the block works the same.
    madvise(block, size, MADV_HUGEPAGE);
    return block;
}

void releaseLarge(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    if (bytes < kLargeBlock || !kMapLargeBlocks)
        std::free(block);
    else
        munmap(block, roundedUp(bytes));
}

}  // namespace store
