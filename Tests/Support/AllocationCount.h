#pragma once
// Counts every heap allocation of the program it is linked into, so a test can show that a path
// makes none and a benchmark can report how many one iteration makes. The counting allocator is
// AllocationCount.cpp: a test program links the allocation_count library, a benchmark compiles the
// file in (Bench/CMakeLists.txt).
//
// Counted at the C allocator: the program's own malloc, calloc, realloc and the aligned family
// stand in front of the C library's, so C++ new (aligned new too, which reaches aligned_alloc)
// and the C code of SDL and its libraries are counted alike. Each call that hands out memory
// counts once; a realloc counts, since it may move the block; free counts nothing.
//
// Under a sanitizer, which owns malloc itself, only C++ new is counted.
#include <atomic>
#include <cstddef>

namespace TestSupport {

// Every thread's allocations.
inline std::atomic<long long> heapAllocations{0};

namespace detail {
inline thread_local long long threadAllocations = 0;
inline thread_local bool inHook = false;
}  // namespace detail

// Called on the allocating thread after each counted allocation, while set. It may allocate: its
// own allocations are counted but do not call it again.
using AllocationHook = void (*)();
inline std::atomic<AllocationHook> allocationHook{nullptr};

// The calling thread's allocations: a frame's count that another thread (the ad network's, SDL's
// audio) cannot disturb.
inline long long ThreadAllocations() { return detail::threadAllocations; }

namespace detail {
inline void Count() {
    heapAllocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    const AllocationHook hook = allocationHook.load(std::memory_order_relaxed);
    if (hook == nullptr || inHook) return;
    inHook = true;
    hook();
    inHook = false;
}
}  // namespace detail

}  // namespace TestSupport
