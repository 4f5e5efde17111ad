#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace store {

// Memory for what a view reads of a large table: the texts and the columns
// of cells. Every page of fresh memory costs a fault when it is first
// touched, and a notebook's text is tens of thousands of pages; a block of
// this size or more is asked of the system in huge pages where it has them,
// which takes the faults down by a factor of 512. Smaller blocks come from
// the ordinary heap.
constexpr std::size_t kLargeBlock = std::size_t(2) << 20;

void* allocateLarge(std::size_t bytes);  // throws std::bad_alloc
void releaseLarge(void* block, std::size_t bytes) noexcept;

// An allocator for the columns of a view: large vectors in huge pages.
template <class T>
struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { releaseLarge(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const LargeAllocator<U>&) const noexcept
    {
        return true;
    }
};

}  // namespace store
