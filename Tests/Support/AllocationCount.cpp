// Counts the program's heap allocations, so tests can show that a path makes none.
#include "Tests/Support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace TestSupport {
std::atomic<long long> heapAllocations{0};
}

// The replacement pairs malloc with free on purpose; the compiler cannot see both halves at once.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    TestSupport::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too: a sanitizer's own would pair its allocation with the free above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    TestSupport::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
