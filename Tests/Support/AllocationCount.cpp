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
