#pragma once
#include <atomic>

// The test program's heap allocations (every C++ new), for tests that show a path allocates
// nothing. Link the allocation_count library into the program.
namespace TestSupport {
extern std::atomic<long long> heapAllocations;
}
